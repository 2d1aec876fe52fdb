#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class Transform;
}

namespace zirvel {

class SpringManager;

// Body regions a spring bone may collide with; a bone tests the colliders whose part shares a
// flag with its own collision flags.
enum class ColliderPart : int32_t { None = 0, Head = 1, Body = 2, Arm = 4, Leg = 8, Shoe = 16 };
constexpr ColliderPart operator|(ColliderPart a, ColliderPart b) {
    return static_cast<ColliderPart>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool SharesPart(ColliderPart a, ColliderPart b) { return (static_cast<int32_t>(a) & static_cast<int32_t>(b)) != 0; }

// In-place vector operations of the simulation, so that a step makes no temporaries.
struct SpringOptimizeVector3 {
    static void Vector3Add(engine::Vector3& v, const engine::Vector3& a) {
        v.x += a.x;
        v.y += a.y;
        v.z += a.z;
    }
    static void Vector3Sub(engine::Vector3& v, const engine::Vector3& a) {
        v.x -= a.x;
        v.y -= a.y;
        v.z -= a.z;
    }
    static void Vector3Mul(engine::Vector3& v, float s) {
        v.x *= s;
        v.y *= s;
        v.z *= s;
    }
    static void Vector3ToFloat3(float (&f)[3], const engine::Vector3& v) {
        f[0] = v.x;
        f[1] = v.y;
        f[2] = v.z;
    }
    static void Vector3AddToTempV3(const engine::Vector3& a, const engine::Vector3& b, engine::Vector3& t) {
        t.x = a.x + b.x;
        t.y = a.y + b.y;
        t.z = a.z + b.z;
    }
    static void Vector3SubToTempV3(const engine::Vector3& a, const engine::Vector3& b, engine::Vector3& t) {
        t.x = a.x - b.x;
        t.y = a.y - b.y;
        t.z = a.z - b.z;
    }
    static void Vector3MulToTempV3(const engine::Vector3& a, float s, engine::Vector3& t) {
        t.x = a.x * s;
        t.y = a.y * s;
        t.z = a.z * s;
    }
};

// One simulated bone: its tip (the child bone) is a point mass pulled back to the bone's rest
// direction, damped, pulled by gravity and its row neighbours, kept at the bone's length and
// pushed out of the manager's colliders; the bone then turns to aim at it. Tip positions are
// kept in the space of the manager's platform.
class SpringBone : public engine::Behaviour {
    ZIRVEL_TYPE(SpringBone, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<SpringBone>& t) {
        t.Field("child", &SpringBone::child)
            .Field("boneAxis", &SpringBone::boneAxis)
            .Field("radius", &SpringBone::radius)
            .Field("isUseEachBoneForceSettings", &SpringBone::isUseEachBoneForceSettings)
            .Field("stiffnessForce", &SpringBone::stiffnessForce)
            .Field("dragForce", &SpringBone::dragForce)
            .Field("springForce", &SpringBone::springForce)
            .Field("mass", &SpringBone::mass)
            .Field("threshold", &SpringBone::threshold)
            .Field("neighbors", &SpringBone::neighbors)
            .Field("neighborDrag", &SpringBone::neighborDrag)
            .Field("collisionFlag", &SpringBone::collisionFlag);
    }

    void Awake() override;
    void Start() override;

    SpringManager* SpringMgr() const;
    void set_SpringMgr(SpringManager* manager);

    // The bone's local rotation and the last simulated one go back to rest.
    void ResetRotation();
    // The child's position, in platform space, becomes the current, previous and rest tip.
    void CacheTipPos(const SpringManager* manager);
    // One simulation update; nothing before the bone has started.
    void UpdateSpring(const SpringManager* manager);
    // Re-applies the last simulated rotation (frames the simulation skips).
    void SkipUpdate();

    engine::Ref<engine::Transform> child;
    engine::Vector3 boneAxis{-1.0f, 0.0f, 0.0f};
    float radius = 0.05f;
    bool isUseEachBoneForceSettings = false;
    float stiffnessForce = 0.01f;
    float dragForce = 0.4f;
    engine::Vector3 springForce{0.0f, -0.0001f, 0.0f};
    float mass = 0.0f;
    float threshold = 0.01f;
    float springLength = 0.0f;
    engine::Quaternion localRotation = engine::Quaternion::identity;
    engine::Transform* trs = nullptr;
    engine::Vector3 currTipPos;
    engine::Vector3 prevTipPos;
    std::vector<engine::Ref<SpringBone>> neighbors;
    float neighborDrag = 0.01f;
    engine::Vector3 startTipPos;
    engine::Quaternion lastRotation = engine::Quaternion::identity;
    ColliderPart collisionFlag = ColliderPart::None;
    bool bStart = false;

private:
    // The rest rotation is taken once, whichever of the bone and its manager wakes first.
    void TakeRest();

    engine::Ref<SpringManager> _springMgr;
    engine::Vector3 tempV3;
    bool m_restTaken = false;
};

}  // namespace zirvel
