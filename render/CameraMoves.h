#pragma once

#include <functional>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// Moves a camera to a target transform along a curve while easing its field of view, and plays
// the face-editing camera animation ("nielian") forwards or backwards. Scripts use it directly.
class CameraTranslate : public engine::Behaviour {
    ZIRVEL_TYPE(CameraTranslate, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraTranslate>& t) {
        t.Field("_camFar", &CameraTranslate::_camFar)
            .Field("_camNear", &CameraTranslate::_camNear)
            .Field("nearFov", &CameraTranslate::nearFov)
            .Field("farFov", &CameraTranslate::farFov)
            .Field("_targetFov", &CameraTranslate::_targetFov)
            .Field("moveDuration", &CameraTranslate::moveDuration)
            .Field("speed", &CameraTranslate::speed)
            .Field("translateCurve", &CameraTranslate::translateCurve)
            .Field("fovCurve", &CameraTranslate::fovCurve)
            .Field("InstantMove", &CameraTranslate::InstantMove);
    }

    static constexpr const char* kFaceClip = "nielian";

    engine::Ref<engine::Transform> _camFar;
    engine::Ref<engine::Transform> _camNear;
    float nearFov = 10.0f;
    float farFov = 30.0f;
    float _targetFov = 30.0f;
    float moveDuration = 1.0f;
    float speed = 1.0f;
    engine::AnimationCurve translateCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve fovCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    bool InstantMove = true;
    std::function<void()> callback;

    bool moving() const { return _moving; }

    void MoveTo(engine::Transform* target, bool animate);
    // The two arguments are accepted and ignored: the animation's end comes through the
    // camera's animation-end handle.
    void MoveToNearPlace(bool animate, std::function<void()> done);
    void MoveToFarPlace(bool animate, std::function<void()> done);

    void Update() override;

private:
    engine::AnimationState* FaceState();

    bool _moving = false;
    engine::Ref<engine::Transform> _target;
    engine::Vector3 _moveStart;
    float _moveElapsed = 0.0f;
};

// Eases a camera's local position towards a goal.
class CameraChangeState : public engine::Behaviour {
    ZIRVEL_TYPE(CameraChangeState, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraChangeState>&) {}

    engine::Vector3 endLocalPos;
    float speed = 0.0f;
    bool isMove() const { return m_isMove; }

    void MoveCamera(engine::Vector3 goal, float speed);

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> camera;
    bool m_isMove = false;
};

// Reports the end of a camera animation once per arming: at the animation's end event
// ("AnimEnd") or after the dead time, whichever comes first.
class CameraAnimEventHandle : public engine::Behaviour {
    ZIRVEL_TYPE(CameraAnimEventHandle, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraAnimEventHandle>&) {}

    std::function<void()> onAnimEnd;
    float deadTime = 0.0f;
    bool invoked = false;
    float timer = 0.0f;

    void InitAnimEventData(std::function<void()> end, float deadTime);
    void AnimEnd();

    void Awake() override;
    void Update() override;
};

// Shakes a camera back and forth along a direction, its speed and reach following two curves
// over the shake's time; afterwards the camera is exactly where it started.
class CameraVibration : public engine::Behaviour {
    ZIRVEL_TYPE(CameraVibration, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraVibration>&) {}

    // The directions a zero direction is replaced by, one chosen at random.
    static const std::vector<engine::Vector3>& randomDirectionList();

    bool isShaking() const { return m_isShaking; }
    engine::Vector3 shakeDirection() const { return m_shakeDirection; }

    void ShakeCamera(float shakeTime, engine::Vector3 direction, engine::AnimationCurve speedCurve,
                     engine::AnimationCurve maxOffsetCurve);

    void Update() override;

private:
    float m_timer = 0.0f;
    engine::Vector3 m_shakeDirection;
    engine::AnimationCurve m_shakeSpeedCurve;
    engine::AnimationCurve m_shakeMaxOffsetCurve;
    float m_shakeTime = 0.0f;
    float m_offset = 0.0f;
    bool m_isShaking = false;
    engine::Vector3 m_originalCameraPos;
    float m_flag = 1.0f;
};

}  // namespace zirvel
