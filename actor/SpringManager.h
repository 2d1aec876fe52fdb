#pragma once

#include <cstdint>
#include <vector>

#include "actor/SpringBone.h"
#include "actor/SpringCollider.h"
#include "actor/SpringPlatform.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// Drives the spring bones of one skeleton after the animation has posed it: on screen (or in a
// studio room) and with time running, at a fixed step of 1/60 s; above 65 frames per second
// it simulates only every few frames and re-applies the last pose in between.
class SpringManager : public engine::Behaviour {
    ZIRVEL_TYPE(SpringManager, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<SpringManager>& t) {
        t.Field("dynamicRatio", &SpringManager::dynamicRatio)
            .Field("stiffnessForce", &SpringManager::stiffnessForce)
            .Field("dragForce", &SpringManager::dragForce)
            .Field("springBones", &SpringManager::springBones)
            .Field("springColliders", &SpringManager::springColliders)
            .Field("gravity", &SpringManager::gravity);
    }

    static inline float TargetUpdateRate = 60.0f;
    static inline float UpdateInterval = 1.0f / 60.0f;
    static inline float currentUpdateRate = 60.0f;
    static inline float currentUpdateRateRatio = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    void ResetBones() { resetBones = true; }
    void SetStiffnessAndDragForce(float stiffness, float drag);
    // The outermost platform above the manager; a change of platform resets the bones.
    void UpdateParent();
    // The active bones below the manager; a change of their number resets the bones.
    void CollectSpringBones();
    void ResetSpringBones();

    // Without a platform these return their argument.
    engine::Vector3 GetPlatformPosition(const engine::Vector3& worldPos) const {
        const SpringPlatform* p = platform.get();
        return p ? p->transform()->InverseTransformPoint(worldPos) : worldPos;
    }
    engine::Vector3 GetPlatformDirection(const engine::Vector3& worldDir) const {
        const SpringPlatform* p = platform.get();
        return p ? p->transform()->InverseTransformDirection(worldDir) : worldDir;
    }
    engine::Vector3 GetWorldPosition(const engine::Vector3& platformPos) const {
        const SpringPlatform* p = platform.get();
        return p ? p->transform()->TransformPoint(platformPos) : platformPos;
    }
    engine::Vector3 GetWorldDirection(const engine::Vector3& platformDir) const {
        const SpringPlatform* p = platform.get();
        return p ? p->transform()->TransformDirection(platformDir) : platformDir;
    }

    float dynamicRatio = 1.0f;
    float stiffnessForce = 0.0f;
    float dragForce = 0.0f;
    std::vector<engine::Ref<SpringBone>> springBones;
    std::vector<engine::Ref<SpringCollider>> springColliders;
    engine::Vector3 gravity{0.0f, -9.8f, 0.0f};
    bool resetBones = false;
    int32_t FPSOverSwitchUpdateCount = 0;
    int32_t FPSOverSwitchTargetUpdateCount = 0;
    engine::Ref<SpringPlatform> platform;

    // The colliders of the update being run, with their shapes as it began.
    struct LiveCollider {
        SpringCollider* collider;
        ColliderPart part;
        SpringCollider::Shape shape;
    };
    const std::vector<LiveCollider>& liveColliders() const { return m_live; }

    // Simulation updates run since the manager was made (skipped frames not counted).
    int64_t simulatedUpdates() const { return m_simulated; }

private:
    static void MeasureRate();
    void Simulate();
    void SkipFrame();
    void DropCollidersWithoutRadius();

    int64_t m_simulated = 0;
    std::vector<LiveCollider> m_live;
};

// Wind that writes a small random sideways force into every bone of the manager on its object.
class RandomWind : public engine::Behaviour {
    ZIRVEL_TYPE(RandomWind, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<RandomWind>& t) {
        t.Field("isWindActive", &RandomWind::isWindActive).Field("windStrength", &RandomWind::windStrength);
    }
    void Start() override;
    void Update() override;

    bool isWindActive = true;
    float windStrength = 1.0f;

private:
    engine::Ref<SpringManager> m_manager;
};

// Wind that blows mostly along x, swelling with a sine of the time since it started.
class DirectedWind : public engine::Behaviour {
    ZIRVEL_TYPE(DirectedWind, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<DirectedWind>& t) {
        t.Field("isWindActive", &DirectedWind::isWindActive)
            .Field("value1", &DirectedWind::value1)
            .Field("windStrength1", &DirectedWind::windStrength1)
            .Field("frequency", &DirectedWind::frequency)
            .Field("amplitude", &DirectedWind::amplitude)
            .Field("value2", &DirectedWind::value2)
            .Field("windStrength2", &DirectedWind::windStrength2)
            .Field("windStrength3", &DirectedWind::windStrength3);
    }
    void Start() override;
    void Update() override;

    bool isWindActive = true;
    float value1 = 1.0f;
    float windStrength1 = 1.0f;
    float frequency = 1.0f;
    float amplitude = 1.0f;
    float value2 = 1.0f;
    float windStrength2 = 1.0f;
    float windStrength3 = 1.0f;

private:
    engine::Ref<SpringManager> m_manager;
    float m_startTime = 0.0f;
};

}  // namespace zirvel
