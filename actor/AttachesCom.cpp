/*
 * Loads an actor's attachments through the prefab pool, one slot per part name, and decides when
 * their renderers are on. OnSkeletonLoaded starts the two slots from the actor's record; each load
 * ends in a callback that joins the item to the actor, hidden at first, and then checks whether
 * all slots are done. Visibility depends on the actor's show state, the item's own rule for the
 * animation state and action, and one override flag. Slots are emptied by giving items back to the
 * pool and killing open requests.
 */
#include "actor/AttachesCom.h"

#include <regex>

#include "actor/Actor.h"
#include "actor/ActorAttachItem.h"
#include "core/base/GameDebug.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncLoadRequest.h"
#include "resources/PrefabPoolManager.h"

namespace zirvel {

namespace {

void GiveBack(ActorAttachItem* item) {
    if (!item || !item->gameObject()) return;
    if (PrefabPoolManager* pool = PrefabPoolManager::Instance()) pool->UnloadPrefab(item->gameObject());
}

}  // namespace

// The load callbacks hold this component and their slot as raw pointers, so open requests are
// killed before either goes away.
AttachesCom::~AttachesCom() {
    for (auto& slot : attachInfos)
        if (slot->request) slot->request->Kill();
}

std::string AttachesCom::GetAttachItemPath(int32_t id) {
    return std::string(ZirvelConst::GameResPath) + "/" + std::string(ZirvelConst::ActorAttachConfigPath) + "/attach_" +
           std::to_string(id) + ".prefab";
}

void AttachesCom::OnSkeletonLoaded() {
    Actor* a = actor();
    if (!a || !a->m_data) return;
    // Read before the first load starts, so nothing that load sets off can change which second id
    // is used.
    int32_t second = a->m_data->attach2;
    LoadAttach("attach1", a->m_data->attach1);
    LoadAttach("attach2", second);
}

// The slots are held through unique_ptr, so the pointer survives growth of the vector, but not
// removal of its slot.
AttachLoadInfo* AttachesCom::GetAttachLoadInfo(const std::string& partName) {
    for (auto& slot : attachInfos)
        if (slot->partName == partName) return slot.get();
    return nullptr;
}

void AttachesCom::LoadAttach(const std::string& partName, int32_t id) {
    std::string path = GetAttachItemPath(id);
    AttachLoadInfo* slot = GetAttachLoadInfo(partName);
    // Also true while that path is still loading, so repeating a call does not restart the load.
    if (slot && slot->path == path) return;
    if (slot) {
        if (slot->attach) GiveBack(slot->attach.get());
        slot->attach = nullptr;
        if (slot->request) slot->request->Kill();
        slot->request = nullptr;
    } else {
        attachInfos.push_back(std::make_unique<AttachLoadInfo>());
        slot = attachInfos.back().get();
        // A new slot carries the part name from the start, so that it is found again.
        slot->partName = partName;
    }
    // Id 0 means no attachment. The test comes after the old item and request are released, so
    // going from 5 to 0 empties the slot and removes it, and a slot created just above is removed
    // as well.
    if (id == 0) {
        for (auto it = attachInfos.begin(); it != attachInfos.end(); ++it) {
            if (it->get() == slot) {
                attachInfos.erase(it);
                break;
            }
        }
        return;
    }
    slot->path = path;
    slot->partName = partName;
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) return;
    engine::Ref<Actor> owner(actor());
    slot->request = pool->LoadPrefabNew(
        path,
        [this, slot, path, owner](engine::Object* loaded) {
            AsyncPrefabLoadRequest* done = slot->request;
            // Cleared before anything else so that IsAllAttachLoaded no longer counts this slot as
            // pending.
            slot->request = nullptr;
            auto* go = dynamic_cast<engine::GameObject*>(loaded);
            if (go && go->alive()) {
                if (ActorAttachItem* item = go->GetComponent<ActorAttachItem>()) {
                    item->AttachToActor(owner.get());
                    slot->attach = item;
                    // Starts hidden; RefreshShowState or one of the triggers turns it on when the
                    // rules allow.
                    item->ToggleRenderers(false);
                    // The attachment joins the body's current animation.
                    if (Actor* a = owner.get()) a->PlayAttachesAnimator();
                } else {
                    GameDebug::LogError("挂载物加载失败，请检查资源：" + path);
                }
            }
            // The request is finished with: back to the pool of requests.
            if (done) done->Kill();
            // Runs after a failed load too, so one missing attachment does not hold up the actor's
            // readiness.
            CheckAllAttachLoaded();
        },
        0);
}

// With no slots at all the answer is true.
bool AttachesCom::IsAllAttachLoaded() const {
    for (const auto& slot : attachInfos)
        if (slot->request) return false;
    return true;
}

void AttachesCom::CheckAllAttachLoaded() {
    if (IsReady() && IsAllAttachLoaded()) actor()->OnAllAttachLoaded();
}

void AttachesCom::RefreshAttachesLayer(int layer) {
    for (auto& slot : attachInfos)
        if (slot->attach) slot->attach->RefreshAttachesLayer(layer);
}

void AttachesCom::ToggleAttachesShow(bool toggle) {
    m_attachesEnableOverride = toggle;
    RefreshShowState();
}

bool AttachesCom::Allowed(ActorAttachItem& item, int actionIdx) const {
    Actor* a = actor();
    return a && a->GetCurrentShowState() == AppearanceShowState::Normal && item.GetShowShouldShow(a->AnimState(), actionIdx) &&
           m_attachesEnableOverride;
}

void AttachesCom::RefreshShowState() {
    Actor* a = actor();
    if (!a) {
        engine::Debug::LogError("m_actor is null");
        return;
    }
    // Actions are numbered one lower than idle indices: index 1 asks the item about action 0.
    int actionIdx = a->GetIdleIndex() - 1;
    for (auto& slot : attachInfos)
        if (slot->attach) slot->attach->ToggleRenderers(Allowed(*slot->attach, actionIdx));
}

// Works in one direction per call: with toggle true it only switches permitted items on, with
// false it only switches forbidden ones off, and other items keep their state. Outside the Normal
// state both directions switch off.
void AttachesCom::LazyRule(int targetIndex, bool toggle) {
    Actor* a = actor();
    if (!a) return;
    int actionIdx = targetIndex - 1;
    bool normal = a->GetCurrentShowState() == AppearanceShowState::Normal;
    for (auto& slot : attachInfos) {
        ActorAttachItem* item = slot->attach.get();
        if (!item) continue;
        if (!normal) {
            item->LazyToggleRenderers(false);
            continue;
        }
        bool allowed = Allowed(*item, actionIdx);
        if (toggle && allowed) item->LazyToggleRenderers(true);
        else if (!toggle && !allowed) item->LazyToggleRenderers(false);
    }
}

void AttachesCom::TryTriggerAttachShow(int targetIndex) { LazyRule(targetIndex, true); }
void AttachesCom::TryTriggerAttachHide(int targetIndex) { LazyRule(targetIndex, false); }

void AttachesCom::TryTriggerAttachAnimation(const std::string& clipName, float normalizedTime) {
    static const std::regex kLeading("^([0-9]+)_");
    std::string name = clipName;
    for (auto& slot : attachInfos) {
        if (!slot->attach) continue;
        std::smatch m;
        // Removes a leading number and each further occurrence of that same prefix: "12_idle_12_b"
        // becomes "idle_b". A name without leading digits and an underscore passes unchanged.
        if (std::regex_search(name, m, kLeading)) {
            std::string matched = m[0].str();
            for (size_t at = name.find(matched); at != std::string::npos; at = name.find(matched)) name.erase(at, matched.size());
        }
        slot->attach->TryTriggerAnimation(name, normalizedTime);
    }
}

// True shows and false hides, without consulting Allowed or the override flag.
void AttachesCom::hideAttach(bool isShow) {
    for (auto& slot : attachInfos)
        if (slot->attach) slot->attach->ToggleRenderers(isShow);
}

void AttachesCom::ClearAttach() {
    // Items go back and requests are killed before the slots are destroyed, since the callbacks
    // point at those slots.
    for (auto& slot : attachInfos) {
        if (slot->attach) GiveBack(slot->attach.get());
        if (slot->request) slot->request->Kill();
    }
    attachInfos.clear();
}

engine::GameObject* AttachesCom::GetAttachByPartName(const std::string& partName) {
    AttachLoadInfo* slot = GetAttachLoadInfo(partName);
    return slot && slot->attach ? slot->attach->gameObject() : nullptr;
}

void AttachesCom::InPool() {
    IComponent::InPool();
    ClearAttach();
}

void AttachesCom::OnDestroy() {
    IComponent::OnDestroy();
    ClearAttach();
}

}  // namespace zirvel
