#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "render/ShadowType.h"

namespace zirvel {

// An actor's shadow, following the render quality: nothing, a shadow projector, or engine
// shadows from its renderers plus the projector. The projector comes from the object-template
// pool and lives at the scene root; the object keeps at most one, and none while off or in
// None (a projector delivered after that goes back to the pool). No shadow inside a studio room.
class ShadowObject : public engine::Behaviour {
    ZIRVEL_TYPE(ShadowObject, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ShadowObject>& t) {
        t.Field("m_MaxShadowQuality", &ShadowObject::m_MaxShadowQuality).Field("_useDynamicProj", &ShadowObject::_useDynamicProj);
    }

    static std::string ProjectorPath();
    static std::string DynamicProjectorPath();

    zirvel::ShadowType ShadowType() const { return m_ShadowType; }
    // Stores the value capped by the maximum, then applies it (while on).
    void set_ShadowType(zirvel::ShadowType type);
    zirvel::ShadowType maxShadowQuality() const { return m_MaxShadowQuality; }
    void set_maxShadowQuality(zirvel::ShadowType type) { m_MaxShadowQuality = type; }
    bool isOn() const { return _enabled; }

    void ToggleShadow(bool toggle);
    void ReleaseShadow();
    void UpdateAllRenderers() { ApplyShadow(); }
    engine::GameObject* GetShadowProjector() const;
    engine::GameObject* shadowProjector() const { return m_shadowProjector.get(); }
    bool projectorRequested() const { return m_requested; }
    void ToggleDynamicShadowProjector(bool toggle);
    // Starts bringing in what applying a mode reads (this object and its renderer list).
    // Nothing of the object is read here, so that the requests for many objects overlap.
    void Prefetch() const {
        const char* hot = reinterpret_cast<const char*>(&m_MaxShadowQuality);
        // The state and about the first ten renderers: 128 bytes, wherever they start.
        __builtin_prefetch(hot);
        __builtin_prefetch(hot + 64);
        __builtin_prefetch(hot + 127);
    }
    // The same for the renderers themselves, which applying a mode writes.
    void PrefetchRenderers() const {
        for (const engine::Renderer* r : Casters()) r->PrefetchShadowCastingMode();
    }

    void OnEnable() override { ToggleShadow(true); }
    void OnDisable() override { ToggleShadow(false); }
    void OnTransformParentChanged() override;
    void LateUpdate() override;

private:
    void ApplyShadow();
    // The active renderers below the object, gathered again only after the hierarchy changed.
    void GatherRenderers();
    void EnsureProjector();
    void Deliver(engine::GameObject* instance);

    std::span<engine::Renderer* const> Casters() const {
        return m_casterCount <= kInlineCasters ? std::span<engine::Renderer* const>(m_inlineCasters, m_casterCount)
                                               : std::span<engine::Renderer* const>(m_moreCasters);
    }

    // What applying a mode reads comes first and together (the state, the projector, the
    // renderers), so that a pass over many objects reads as few lines of each as it can.
    zirvel::ShadowType m_MaxShadowQuality = zirvel::ShadowType::RealTime;
    zirvel::ShadowType m_ShadowType = zirvel::ShadowType::None;
    bool _enabled = false;
    bool _useDynamicProj = true;
    bool m_requested = false;  // a projector request is under way
    engine::Ref<engine::GameObject> m_shadowProjector;
    uint64_t m_gatheredAt = 0;  // the hierarchy version the lists below were gathered at
    size_t m_casterCount = 0;
    // The renderers without particle-system renderers: an actor's few are kept in the object
    // itself, so that applying a mode to many objects reads no list elsewhere.
    static constexpr size_t kInlineCasters = 16;
    engine::Renderer* m_inlineCasters[kInlineCasters] = {};
    engine::Ref<engine::GameObject> dynamicShadowProjector;
    std::vector<engine::Renderer*> m_moreCasters;  // used instead when there are more
    std::vector<engine::SkinnedMeshRenderer*> m_skins;
};

// A flat shadow object laid under an actor.
class FakeShadow : public engine::Behaviour {
    ZIRVEL_TYPE(FakeShadow, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<FakeShadow>& t) {
        t.Field("root_bone", &FakeShadow::root_bone).Field("startLocalPosition", &FakeShadow::startLocalPosition);
    }

    // Parents the shadow under the actor's transform, at startLocalPosition, lying flat.
    void SetActor(engine::Component* actor);
    engine::Component* actor() const { return m_actor.get(); }

    engine::Ref<engine::Transform> root_bone;
    engine::Vector3 startLocalPosition{0, 0.02f, 0};

private:
    engine::Ref<engine::Component> m_actor;
};

}  // namespace zirvel
