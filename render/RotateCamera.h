#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Turns a camera around a centre point by one-finger drags, horizontally or vertically, within
// limits around its starting angles; a drag that hit a limit is nudged 2 degrees back inside
// when the finger lifts. Its owner steps it each frame.
class RotateCamera {
public:
    RotateCamera(engine::Camera* camera, engine::Vector3 center, float scale, float horHalfAngleLimit,
                 float verHalfAngleLimit);

    void Update();
    bool Dragging() const { return _dragging; }
    float minHor() const { return _minHor; }
    float maxHor() const { return _maxHor; }
    float minVer() const { return _minVer; }
    float maxVer() const { return _maxVer; }

private:
    void Drag(engine::Vector2 offset);
    void Stop();
    // Turns from position `from`, where the camera had yaw (pitch) `fromAngle`, to `angle`.
    void TurnHorizontal(engine::Vector3 from, float fromAngle, float angle);
    void TurnVertical(engine::Vector3 from, float fromAngle, float angle);
    static float Limit(float value, float min, float max, bool& outside);

    engine::Ref<engine::Camera> _camera;
    engine::Vector3 _center;
    float _scale;
    float _horHalfAngleLimit;
    float _verHalfAngleLimit;
    float _minHor, _maxHor, _minVer, _maxVer;
    bool _outofHor = false;
    bool _outofVer = false;
    engine::Vector2 _startPos;
    engine::Vector3 _camStartAngles;
    engine::Vector3 _camStartPos;
    engine::Vector2 _currDistance;
    bool _dragging = false;
};

enum class GyroInputType { RotateRate = 0, RotateRateUniased = 1, UserAcceleration = 2 };

// Tilts a camera by the phone's gyroscope within a few degrees of its resting angles, in place
// or around `lookAtTarget`. It holds the gyroscope while enabled.
class GyroCamera : public engine::Behaviour {
    ZIRVEL_TYPE(GyroCamera, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<GyroCamera>& t) {
        t.Field("m_gyro_max_x", &GyroCamera::m_gyro_max_x)
            .Field("m_gyro_max_y", &GyroCamera::m_gyro_max_y)
            .Field("m_gyro_max_z", &GyroCamera::m_gyro_max_z)
            .Field("m_gyro_input_type", &GyroCamera::m_gyro_input_type)
            .Field("m_gyro_factor", &GyroCamera::m_gyro_factor)
            .Field("lookAtTarget", &GyroCamera::lookAtTarget)
            .Field("m_upate_rate", &GyroCamera::m_upate_rate);
    }

    float m_gyro_max_x = 5.0f;
    float m_gyro_max_y = 5.0f;
    float m_gyro_max_z = 5.0f;
    GyroInputType m_gyro_input_type = GyroInputType::RotateRate;
    float m_gyro_factor = 1.0f;
    engine::Vector3 lookAtTarget;
    int m_upate_rate = 30;

    engine::Vector3 GyroInput() const { return m_gyro_input; }
    engine::Vector3 CurEuler() const { return m_cur_euler; }
    GyroInputType gyroInputType() const { return m_gyro_input_type; }
    float GyroFactor() const { return m_gyro_factor; }

    // The current local pose becomes the resting one.
    void Initialize();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 m_gyro_input;
    engine::Vector3 m_cur_euler;
    engine::Vector3 m_camera_init_euler;
    engine::Vector3 m_camera_init_position;
    engine::Ref<engine::Transform> mTransform;
};

}  // namespace zirvel
