/*
 * Looks up bones by name and grafts extra bone trees onto a socket bone. The name table is filled
 * from rootBone on the first lookup, and grafting and removal then update it without a new full
 * traversal. Until rootBone is set, lookups give null and nothing is marked as built, so a later
 * call can still succeed.
 */
#include "actor/ActorSkeleton.h"

#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

bool ActorSkeleton::LookBonesLookup() {
    if (!rootBone) return false;
    if (!m_hasLookup) {
        TraverseChild(rootBone.get(), bonesLookup, true);
        m_hasLookup = true;
    }
    return true;
}

void ActorSkeleton::TraverseChild(engine::Transform* root, Lookup& lookup, bool addBone) {
    if (!root) return;
    // Parents come before children and an existing key is kept, so the first bone met with a name
    // wins.
    if (addBone) lookup.try_emplace(root->name(), root);
    else lookup.erase(root->name());
    for (int i = 0; i < root->childCount(); ++i) TraverseChild(root->GetChild(i), lookup, addBone);
}

engine::Transform* ActorSkeleton::GetBoneByName(std::string_view name) {
    if (!LookBonesLookup()) return nullptr;
    auto it = bonesLookup.find(std::string(name));
    return it == bonesLookup.end() ? nullptr : it->second.get();
}

// Maps a bone of another skeleton to the one with the same name here.
engine::Transform* ActorSkeleton::GetBoneInSkeleton(engine::Transform* reference) {
    if (!reference) return nullptr;
    return GetBoneByName(reference->gameObject()->name());
}

void ActorSkeleton::AddCustomSkeleton(std::string_view socket, engine::Transform* subSkeleton) {
    engine::Transform* bone = GetBoneByName(socket);
    if (!bone || !subSkeleton) return;
    engine::GameObject* copy = engine::Instantiate(subSkeleton->gameObject(), bone, false);
    if (!copy) return;
    engine::Transform* t = copy->transform();
    t->set_localPosition(subSkeleton->localPosition());
    t->set_localRotation(subSkeleton->localRotation());
    t->set_localScale(subSkeleton->localScale());
    // Must come before the traversal, which uses names as keys, so that the graft's root is found
    // under its source's name.
    copy->set_name(subSkeleton->gameObject()->name());
    TraverseChild(t, bonesLookup, true);
}

void ActorSkeleton::RemoveCustomSkeleton(std::string_view socket) {
    engine::Transform* bone = GetBoneByName(socket);
    if (!bone) return;
    std::vector<engine::Transform*> grafts;
    // Collected first, because unparenting below changes the child list being walked.
    for (int i = 0; i < bone->childCount(); ++i) grafts.push_back(bone->GetChild(i));
    for (engine::Transform* g : grafts) TraverseChild(g, bonesLookup, false);
    for (engine::Transform* g : grafts) {
        g->SetParent(nullptr, false);
        engine::Object::Destroy(g->gameObject());
    }
}

void ActorSkeleton::SetVisible(bool visible) { gameObject()->SetActive(visible); }

}  // namespace zirvel
