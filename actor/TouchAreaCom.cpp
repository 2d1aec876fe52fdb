/*
 * Puts touch colliders on an actor's bones, as listed in a config asset chosen by the actor's
 * gender. OnEnable starts the load, whose callback keeps the asset and attaches the colliders at
 * once or when the skeleton becomes ready. Release undoes all of this for pooling and destruction,
 * and replaces the m_generation token so that callbacks still pending from before can tell they
 * are out of date.
 */
#include "actor/TouchAreaCom.h"

#include <array>

#include "actor/Actor.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "core/base/ZirvelLayer.h"
#include "engine/base/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/ResourceManager.h"

namespace zirvel {

// Reads the settings back from an existing collider. The object's name becomes the key by which
// AttachTouchArea later finds the bone. A null area sets only partID; an unsupported type keeps
// the bone name and logs an error.
TouchAreaConfig::TouchAreaConfig(engine::Collider* area, int32_t partID_) : partID(partID_) {
    if (!area) return;
    boneName = area->gameObject() ? area->gameObject()->name() : std::string();
    if (auto* c = dynamic_cast<engine::CapsuleCollider*>(area)) {
        type = ColliderType::CAPSULE;
        height = c->height();
        radius = c->radius();
        direction = c->direction();
        center = c->center();
    } else if (auto* b = dynamic_cast<engine::BoxCollider*>(area)) {
        type = ColliderType::BOX;
        center = b->center();
        size = b->size();
    } else if (auto* s = dynamic_cast<engine::SphereCollider*>(area)) {
        type = ColliderType::SPHERE;
        center = s->center();
        radius = s->radius();
    } else {
        const engine::TypeInfo* info = engine::TypeRegistry::Get().TypeOf(*area);
        engine::Debug::LogError("Unspported collider type " + (info ? info->name() : std::string("Collider")) +
                                ", only [Box, Sphere, Capsule] is valid!");
    }
}

// The order of the names must match the gender numbers: 2 gives a path ending in male.asset. A
// number outside 0 to 5 falls back to none.
std::string TouchAreaCom::ConfigPath(int32_t gender) {
    static constexpr std::array<const char*, 6> kNames = {"none", "female", "male", "npcfemale", "npcmale", "monster"};
    const char* name = gender >= 0 && gender < static_cast<int32_t>(kNames.size()) ? kNames[static_cast<size_t>(gender)] : "none";
    return std::string(ZirvelConst::GameResPath) + "/" + std::string(ZirvelConst::TouchAreaItemPath) + "/" + name + ".asset";
}

void TouchAreaCom::OnEnable() {
    // Without both checks, enabling again during or after a load would fetch the asset twice and
    // double the colliders.
    if (!m_Item && !m_loading) LoadItemAndSetUp();
}

void TouchAreaCom::LoadItemAndSetUp() {
    Actor* a = actor();
    if (!a) return;
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) return;
    path = ConfigPath(static_cast<int32_t>(a->GetActorGender()));
    // Set before Load, so that a callback run from inside that call is the last to write it.
    m_loading = true;
    // Held weakly: the token expires when Release replaces it or this component goes away, and the
    // callbacks test it before they touch any member.
    std::weak_ptr<char> generation = m_generation;
    std::string requested = path;
    engine::Ref<Actor> owner(a);
    res->Load(requested, [this, generation, requested, owner](engine::Object* asset) {
        ResourceManager* res = GameRoot::ExistingResources();
        // Switched off, destroyed or pooled meanwhile: the reference goes straight back.
        if (generation.expired() || !owner) {
            if (asset && res) res->Unload(requested);
            return;
        }
        m_loading = false;
        // After a failed load no path is held and m_Item stays null, so the next OnEnable tries
        // again.
        if (!asset) return;
        m_loading = false;
        // Recorded before the cast, so an asset of another type, which leaves m_Item null, is
        // still unloaded by Release.
        m_heldPath = requested;
        m_Item = dynamic_cast<TouchReactionAreaConfigItem*>(asset);
        if (owner->IsSkeletonReady()) {
            AttachTouchArea();
            return;
        }
        owner->ObserveSkeletonLoad([this, generation](Actor* who) {
            if (!generation.expired() && who && who->IsSkeletonReady()) AttachTouchArea();
        });
    });
}

void TouchAreaCom::AttachTouchArea() {
    Actor* a = actor();
    if (!m_Item || !a) return;
    // Entries whose bone this skeleton lacks are skipped, and entries that name the same bone each
    // add a collider of their own.
    for (const TouchAreaConfig& area : m_Item->configs) {
        engine::Transform* bone = a->GetBoneByName(area.boneName);
        if (!bone) continue;
        engine::GameObject* go = bone->gameObject();
        go->set_layer(static_cast<int>(ZirvelLayer::TouchArea));
        engine::Collider* made = nullptr;
        switch (area.type) {
            case ColliderType::BOX: {
                auto* c = go->AddComponent<engine::BoxCollider>();
                c->set_center(area.center);
                c->set_size(area.size);
                made = c;
                break;
            }
            case ColliderType::CAPSULE: {
                auto* c = go->AddComponent<engine::CapsuleCollider>();
                c->set_center(area.center);
                c->set_height(area.height);
                c->set_direction(area.direction);
                c->set_radius(area.radius);
                made = c;
                break;
            }
            case ColliderType::SPHERE: {
                auto* c = go->AddComponent<engine::SphereCollider>();
                c->set_center(area.center);
                c->set_radius(area.radius);
                made = c;
                break;
            }
        }
        if (made) colliders.emplace_back(made);
    }
}

// The first entry with the name wins; -1 means either no match or no config loaded.
int TouchAreaCom::GetPartIDWithBoneName(const std::string& boneName) const {
    if (!m_Item) return -1;
    for (const TouchAreaConfig& area : m_Item->configs)
        if (area.boneName == boneName) return area.partID;
    return -1;
}

// The token is replaced first, which cancels pending callbacks and lets a new load start at once.
// Clearing m_heldPath makes a second call harmless: pooling followed by destruction unloads the
// asset once.
void TouchAreaCom::Release() {
    m_generation = std::make_shared<char>();
    m_loading = false;
    for (const auto& c : colliders)
        if (c) engine::Object::DestroyImmediate(c.get());
    colliders.clear();
    if (!m_heldPath.empty()) {
        if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(m_heldPath);
        m_heldPath.clear();
    }
    m_Item = nullptr;
}

void TouchAreaCom::InPool() { Release(); }

void TouchAreaCom::OnDestroy() {
    IComponent::OnDestroy();
    Release();
}

}  // namespace zirvel
