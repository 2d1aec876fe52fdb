#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Transform;

// Look-at IK: after the frame's animation it turns the head bone (this object's transform when
// none is set) towards the target, by `weight` (0 leaves the animated pose, 1 looks straight at
// it). It does nothing while disabled or without a target.
//
// With `fadeByArea` it also fades its own weight for its users: while `ikEnabled` and the target
// stands within `areaAngle_Horizontal` degrees to the side and `areaAngle_Vertical_Max` degrees
// up or down of the head's forward direction, the weight moves to 1 at `enterAreaSpeed` a
// second, otherwise to 0 at `exitAreaSpeed`; ToggleIK(false) fades it out and then disables the
// component. Without it the weight is its controller's (SetLookAtWeight) and the head aims
// straight at the target, which the controller moves smoothly itself.
class LookAtIK : public Behaviour {
    ZIRVEL_TYPE(LookAtIK, Behaviour)

public:
    static void Describe(TypeBuilder<LookAtIK>& t) {
        t.Field("target", &LookAtIK::target)
            .Field("head", &LookAtIK::head)
            .Field("weight", &LookAtIK::weight)
            .Field("ikSpeed", &LookAtIK::ikSpeed)
            .Field("areaAngle_Horizontal", &LookAtIK::areaAngle_Horizontal)
            .Field("areaAngle_Vertical_Max", &LookAtIK::areaAngle_Vertical_Max)
            .Field("enterAreaSpeed", &LookAtIK::enterAreaSpeed)
            .Field("exitAreaSpeed", &LookAtIK::exitAreaSpeed)
            .Field("ikEnabled", &LookAtIK::ikEnabled)
            .Field("fadeByArea", &LookAtIK::fadeByArea);
    }

    Ref<Transform> target;
    Ref<Transform> head;
    float weight = 0.0f;
    float ikSpeed = 4.0f;  // how fast the aim point glides after the target (per second)
    float areaAngle_Horizontal = 60.0f;
    float areaAngle_Vertical_Max = 60.0f;
    float enterAreaSpeed = 4.0f;
    float exitAreaSpeed = 2.0f;
    bool ikEnabled = true;
    bool fadeByArea = true;

    // The solver's look-at weight, kept within 0..1.
    void SetLookAtWeight(float w) { weight = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w); }
    // The weight the solver applies, read back.
    float GetIKPositionWeight() const { return weight; }

    // False starts fading out (then the component disables itself); true cancels that.
    void ToggleIK(bool on) { m_exiting = !on; }
    bool exiting() const { return m_exiting; }
    // Whether the target lies within the angles, seen from the head.
    bool InArea() const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    Vector3 m_aim;
    bool m_exiting = false;
    bool m_aimSet = false;
};

}  // namespace engine
