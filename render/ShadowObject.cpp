/*
 * Keeps an actor's shadow in step with its on/off state and its shadow type. ToggleShadow switches
 * it on or off and joins or leaves the render manager. ApplyShadow sets the renderers' casting
 * mode and has EnsureProjector ask the pool for a projector, which reaches Deliver through a
 * callback, by which time the state may have changed. LateUpdate moves the projector after the
 * object, since it is not a child. FakeShadow works on its own and only attaches itself to an
 * actor.
 */
#include "render/ShadowObject.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/LayerMask.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/HierarchyVersion.h"
#include "engine/scene/Transform.h"
#include "render/RenderManager.h"
#include "render/StudioRoomMarker.h"
#include "resources/PrefabPoolManager.h"

namespace zirvel {

std::string ShadowObject::ProjectorPath() { return std::string(ZirvelConst::GameResPath) + "/movie/Prefabs/ShadowProjector.prefab"; }

std::string ShadowObject::DynamicProjectorPath() {
    return std::string(ZirvelConst::GameResPath) + "/movie/Prefabs/DynamicShadowProjector.prefab";
}

void ShadowObject::set_ShadowType(zirvel::ShadowType type) {
    // The enum's order is the quality order, so the minimum caps it: RealTime (2) under a maximum
    // of FakeProj (1) is stored as FakeProj.
    m_ShadowType = std::min(type, m_MaxShadowQuality);
    ApplyShadow();
}

void ShadowObject::ToggleShadow(bool toggle) {
    // A studio room overrides the request: inside one, true still means off.
    const bool on = toggle && !StudioRoomMarker::IsInside(transform());
    if (on == _enabled) return;
    // Set before the manager is called, because ApplyShadow returns at once while this is false.
    _enabled = on;
    const bool playing = engine::Application::isPlaying();
    if (!on) {
        if (playing)
            if (RenderManager* m = RenderManager::Existing()) m->RemoveShadowObject(this);
        ReleaseShadow();
        return;
    }
    if (playing)
        if (RenderManager* m = RenderManager::Instance()) m->AddShadowObject(this);
}

void ShadowObject::OnTransformParentChanged() { ToggleShadow(!StudioRoomMarker::IsInside(transform())); }

// Empties both slots, so a second call finds nothing to release. A request under way is not
// cancelled: m_requested stays set, and Deliver decides what becomes of the instance.
void ShadowObject::ReleaseShadow() {
    PrefabPoolManager* pool = PrefabPoolManager::Existing();
    for (engine::Ref<engine::GameObject>* slot : {&m_shadowProjector, &dynamicShadowProjector}) {
        if (engine::GameObject* go = slot->get()) {
            if (pool) pool->UnloadPrefab(go);
            else engine::Object::Destroy(go);
        }
        *slot = nullptr;
    }
}

engine::GameObject* ShadowObject::GetShadowProjector() const {
    switch (m_ShadowType) {
        case zirvel::ShadowType::FakeProj: return m_shadowProjector.get();
        case zirvel::ShadowType::RealTime: return dynamicShadowProjector.get();
        default: return nullptr;
    }
}

void ShadowObject::ToggleDynamicShadowProjector(bool toggle) {
    if (toggle == _useDynamicProj) return;
    _useDynamicProj = toggle;
    if (m_ShadowType == zirvel::ShadowType::RealTime) ApplyShadow();
}

void ShadowObject::GatherRenderers() {
    // The lists hold raw pointers, so they are reused only while the hierarchy version stays the
    // same.
    const uint64_t version = engine::HierarchyVersion();
    if (m_gatheredAt == version) return;
    m_skins.clear();
    m_moreCasters.clear();
    std::vector<engine::Renderer*> all;
    gameObject()->GetComponentsInChildren<engine::Renderer>(false).swap(all);
    for (engine::Renderer* r : all) {
        // A skinned renderer goes into both lists: this one serves the log, the other the casting
        // mode.
        if (auto* skin = dynamic_cast<engine::SkinnedMeshRenderer*>(r)) m_skins.push_back(skin);
        if (!dynamic_cast<engine::ParticleSystemRenderer*>(r)) m_moreCasters.push_back(r);
    }
    m_casterCount = m_moreCasters.size();
    // Casters() picks the storage by the same comparison, so the two must agree: 16 renderers go
    // inline, 17 stay in the vector.
    if (m_casterCount <= kInlineCasters) {
        std::copy(m_moreCasters.begin(), m_moreCasters.end(), m_inlineCasters);
        m_moreCasters.clear();
    }
    m_gatheredAt = version;
}

void ShadowObject::ApplyShadow() {
    if (!_enabled) return;
    // Information nobody hears is not built.
    const bool logging = GameDebug::LogHeard();
    if (logging) GameDebug::Log("ShadowObject : " + gameObject()->name() + "On Enable");
    // Gathered after the log call above, whose handlers may change the hierarchy.
    GatherRenderers();
    if (m_ShadowType == zirvel::ShadowType::None) {
        ReleaseShadow();
    } else {
        const auto mode = m_ShadowType == zirvel::ShadowType::FakeProj ? engine::ShadowCastingMode::Off : engine::ShadowCastingMode::On;
        for (engine::Renderer* r : Casters()) r->set_shadowCastingMode(mode);
        EnsureProjector();
    }
    if (!logging) return;
    // Log handlers may change the hierarchy: the skins are held by reference while logging.
    GatherRenderers();
    const std::vector<engine::Ref<engine::SkinnedMeshRenderer>> held(m_skins.begin(), m_skins.end());
    for (const auto& skin : held) {
        // A handler that ran for an earlier skin may have destroyed this one.
        if (!skin) continue;
        GameDebug::Log("Skin : " + skin->gameObject()->name() + " in Shadow object, layer = " +
                       engine::LayerMask::LayerToName(skin->gameObject()->layer()));
    }
}

void ShadowObject::EnsureProjector() {
    if (engine::GameObject* p = m_shadowProjector.get()) {
        if (!p->activeSelf()) p->SetActive(true);
        return;
    }
    if (m_requested) return;
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) return;
    // Set before the call: if the callback ran inside LoadPrefab, setting it afterwards would undo
    // Deliver's reset and block later requests.
    m_requested = true;
    engine::Ref<ShadowObject> self(this);
    pool->LoadPrefab(ProjectorPath(), [self](engine::GameObject* instance) {
        // Null once the object is gone; the instance then has no owner and goes back to the pool.
        if (ShadowObject* s = self.get()) {
            s->Deliver(instance);
        } else if (instance) {
            if (PrefabPoolManager* p = PrefabPoolManager::Existing()) p->UnloadPrefab(instance);
        }
    }, 0);
}

void ShadowObject::Deliver(engine::GameObject* instance) {
    // Cleared even when loading gave null, so that the next ApplyShadow can ask again.
    m_requested = false;
    if (!instance) return;
    // Off, in None, or already served meanwhile: the late instance goes back.
    if (!_enabled || m_ShadowType == zirvel::ShadowType::None || m_shadowProjector) {
        if (PrefabPoolManager* p = PrefabPoolManager::Existing()) p->UnloadPrefab(instance);
        return;
    }
    m_shadowProjector = instance;
    instance->SetActive(true);
    engine::Transform* t = instance->transform();
    // Parented only to place it in the object's space; the detach below keeps the world pose. An
    // unrotated, unscaled object at (5, 0, 1) gives (5, 2, 1).
    t->SetParent(transform(), false);
    t->set_localRotation(engine::Quaternion::identity);
    t->set_localPosition(engine::Vector3(0, 2, 0));
    t->SetParent(nullptr, true);
}

void ShadowObject::LateUpdate() {
    // Only the position is followed; the projector's rotation stays as Deliver left it.
    const engine::Vector3 at = transform()->position();
    for (engine::GameObject* p : {m_shadowProjector.get(), dynamicShadowProjector.get()})
        if (p) p->transform()->set_position(at);
}

void FakeShadow::SetActor(engine::Component* actor) {
    // A null actor changes nothing: the shadow stays with the one it had.
    if (!actor) return;
    engine::Transform* t = transform();
    t->SetParent(actor->transform(), false);
    t->set_localPosition(startLocalPosition);
    t->set_localRotation(engine::Quaternion::Euler(90, 0, 0));
    m_actor = actor;
}

}  // namespace zirvel
