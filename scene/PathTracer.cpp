/*
 * Moves an object along a MapPath: the update callback chosen by m_UpdateMethod gets through Step,
 * which advances the stored position and places the transform.
 */
#include "scene/PathTracer.h"

#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void PathTracer::SetCartPosition(float deltaDistance) {
    MapPath* path = m_Path.get();
    if (!path) return;
    // The position is kept in m_PositionUnits, so m_Speed is in those units per second.
    m_Position = path->StandardizeUnit(trace_Reverse ? m_Position - deltaDistance : m_Position + deltaDistance, m_PositionUnits);
    float native = path->ToNativePathUnits(m_Position, m_PositionUnits);
    float yaw = path->EvaluateOrientation(native).eulerAngles().y;
    if (trace_Reverse) yaw -= 180.0f;
    engine::Transform* t = transform();
    // Only the yaw is kept, so the object stays upright on slopes.
    t->set_rotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    // right() is read after the new rotation is set; in reverse the offset therefore falls on the
    // path's other side.
    t->set_position(path->EvaluatePosition(native) + t->right() * m_HOffset);
}

// Moves the object as well as reporting; pass 0 to advance nothing.
engine::Vector3 PathTracer::GetCartPosition(float deltaDistance) {
    SetCartPosition(deltaDistance);
    return transform()->position();
}

void PathTracer::Step(UpdateMethod phase, float dt) {
    if (m_Speed <= 0.0f || phase != m_UpdateMethod) return;
    // Outside play the object is only kept where its position puts it.
    SetCartPosition(engine::Application::isPlaying() ? m_Speed * dt : 0.0f);
}

void PathTracer::Follow(engine::Component* path, float speed, bool reverse, float horizontalOffset) {
    m_Path = dynamic_cast<MapPath*>(path);
    m_Speed = speed;
    trace_Reverse = reverse;
    m_HOffset = horizontalOffset;
}

void PathTracer::Update() { Step(UpdateMethod::Update, engine::Time::deltaTime()); }
void PathTracer::FixedUpdate() { Step(UpdateMethod::FixedUpdate, engine::Time::fixedDeltaTime()); }
void PathTracer::LateUpdate() { Step(UpdateMethod::LateUpdate, engine::Time::deltaTime()); }

}  // namespace zirvel
