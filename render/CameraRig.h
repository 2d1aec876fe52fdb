#pragma once

#include <functional>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace zirvel {

class ICharacterMotion;

// What the player camera rig asks of the layers above it; the game fills these in.
struct CameraRigServices {
    // Shows or hides the UI stage without telling the scripts.
    static inline std::function<void(bool shown)> setUIShown;
    // Pauses or resumes the dialogue manager's first-person control.
    static inline std::function<void(bool paused)> setFirstPersonPaused;
};

// The character movement component under a target (the first one in the hierarchy), or null.
ICharacterMotion* FindCharacter(engine::Transform* target);

// The step in which a follower moves after its target.
enum class UpdateType { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };

// A camera behaviour that follows a target transform; with `m_AutoTargetPlayer` it takes the
// object tagged "Player" whenever it has no live target.
class AbstractTargetFollower : public engine::Behaviour {
    ZIRVEL_TYPE(AbstractTargetFollower, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<AbstractTargetFollower>& t) {
        t.Field("m_Target", &AbstractTargetFollower::m_Target)
            .Field("m_AutoTargetPlayer", &AbstractTargetFollower::m_AutoTargetPlayer)
            .Field("m_UpdateType", &AbstractTargetFollower::m_UpdateType);
    }

    engine::Transform* Target() const { return m_Target.get(); }
    virtual void SetTarget(engine::Transform* target) { m_Target = target; }
    // The follow step of rigs updated by hand.
    void ManualUpdate();

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    engine::Ref<engine::Transform> m_Target;
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::FixedUpdate;
    engine::Ref<engine::Rigidbody> targetRigidbody;

protected:
    virtual void FollowTarget(float deltaTime) = 0;
    void FindAndTargetPlayer();

private:
    void Step(UpdateType type);
};

// A follower built as root, pivot and camera: the root follows, the pivot tilts, the camera's
// local position sets the distance.
class PivotBasedCameraRig : public AbstractTargetFollower {
    ZIRVEL_TYPE(PivotBasedCameraRig, AbstractTargetFollower)

public:
    static void Describe(engine::TypeBuilder<PivotBasedCameraRig>&) {}

    engine::Transform* GetCameraTransform() const { return m_Cam.get(); }
    engine::Transform* pivot() const { return m_Pivot.get(); }

    void Awake() override;

protected:
    engine::Ref<engine::Transform> m_Cam;
    engine::Ref<engine::Transform> m_Pivot;
    engine::Vector3 m_LastTargetPosition;
};

// The automatic follower: the rig glides after the target and turns to face it, turning less
// while the target spins fast.
class AutoCam : public PivotBasedCameraRig {
    ZIRVEL_TYPE(AutoCam, PivotBasedCameraRig)

public:
    static void Describe(engine::TypeBuilder<AutoCam>& t) {
        t.Field("m_MoveSpeed", &AutoCam::m_MoveSpeed)
            .Field("m_TurnSpeed", &AutoCam::m_TurnSpeed)
            .Field("m_RollSpeed", &AutoCam::m_RollSpeed)
            .Field("m_FollowVelocity", &AutoCam::m_FollowVelocity)
            .Field("m_FollowTilt", &AutoCam::m_FollowTilt)
            .Field("m_SpinTurnLimit", &AutoCam::m_SpinTurnLimit)
            .Field("m_TargetVelocityLowerLimit", &AutoCam::m_TargetVelocityLowerLimit)
            .Field("m_SmoothTurnTime", &AutoCam::m_SmoothTurnTime);
    }

    float m_MoveSpeed = 3.0f;
    float m_TurnSpeed = 1.0f;
    float m_RollSpeed = 0.2f;
    bool m_FollowVelocity = false;
    bool m_FollowTilt = true;
    float m_SpinTurnLimit = 90.0f;
    float m_TargetVelocityLowerLimit = 4.0f;
    float m_SmoothTurnTime = 0.2f;

    float currentTurnAmount() const { return m_CurrentTurnAmount; }
    void FollowTarget(float deltaTime) override;

private:
    float m_LastFlatAngle = 0.0f;
    float m_CurrentTurnAmount = 0.0f;
    float m_TurnSpeedVelocityChange = 0.0f;
    engine::Vector3 m_RollUp = engine::Vector3::up;
};

}  // namespace zirvel
