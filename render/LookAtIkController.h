#pragma once

#include <functional>

#include "engine/assets/TypeRegistry.h"
#include "engine/ik/LookAtIK.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// Makes an actor's head look at a target through the look-at solver on its skeleton: it fades
// the solver's weight in while the target stands within the angles in front of the actor and IK
// is enabled, out otherwise or while exiting (then it switches itself off), and lets a follow
// point "LookAtTargetTemp" glide after the target for the solver to aim at.
class LookAtIkController : public engine::Behaviour {
    ZIRVEL_TYPE(LookAtIkController, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<LookAtIkController>& t) {
        t.Field("lookatTarget", &LookAtIkController::lookatTarget)
            .Field("ikSpeed", &LookAtIkController::ikSpeed)
            .Field("areaAngle_Horizontal", &LookAtIkController::areaAngle_Horizontal)
            .Field("areaAngle_Vertical_Min", &LookAtIkController::areaAngle_Vertical_Min)
            .Field("areaAngle_Vertical_Max", &LookAtIkController::areaAngle_Vertical_Max)
            .Field("enterAreaSpeed", &LookAtIkController::enterAreaSpeed)
            .Field("exitAreaSpeed", &LookAtIkController::exitAreaSpeed)
            .Field("ikEnabled", &LookAtIkController::ikEnabled);
    }

    engine::Ref<engine::LookAtIK> lookAtIK;
    engine::Ref<engine::Transform> actorTransform;
    engine::Ref<engine::GameObject> lookatTarget;
    engine::Ref<engine::GameObject> lookatTargetTemp;
    float ikSpeed = 0.0f;
    engine::Vector3 lookatTargetProjectPos;
    float targetWeight = 0.0f;
    float currentWeight = 0.0f;
    bool ikInfluence = false;
    float areaAngle_Horizontal = 0.0f;
    float areaAngle_Vertical_Min = 0.0f;
    float areaAngle_Vertical_Max = 60.0f;
    float currentAngle_Horizontal = 0.0f;
    float currentAngle_Vertical = 0.0f;
    float resetSpeed = 0.0f;
    float enterAreaSpeed = 0.0f;
    float exitAreaSpeed = 0.0f;
    bool exiting = false;
    bool ikEnabled = false;
    bool isInit = false;
    bool invokeCallBack = false;
    std::function<void()> callback;

    bool IKEnabled() const { return ikEnabled; }
    void set_IKEnabled(bool on) { ikEnabled = on; }
    void Init();
    void ToggleIK(bool toggle) { exiting = !toggle; }
    void SetCallBack(std::function<void()> action);
    void FinishAtOnce();
    bool EnterArea();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
};

}  // namespace zirvel
