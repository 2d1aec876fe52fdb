/*
 * Turns a zoom axis into the orbit scale of the free-look camera on the same object. LateUpdate
 * hands the frame time to Step, which moves the axis and then writes the scale; OnEnable writes it
 * without waiting for a frame, and OnDisable sets it back to 1.
 */
#include "render/VirtCamFreeLookZoom.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

VirtCamFreeLookZoom::VirtCamFreeLookZoom() {
    m_ZAxis.Value = 0.5f;
    m_ZAxis.m_MaxSpeed = 1.0f;
    m_ZAxis.m_AccelTime = 0.1f;
    m_ZAxis.m_DecelTime = 0.1f;
    m_ZAxis.m_MinValue = 0.0f;
    m_ZAxis.m_MaxValue = 1.0f;
    m_ZAxis.m_Wrap = false;
}

float VirtCamFreeLookZoom::Scale() const {
    const float t = m_ZAxis.Normalized();
    // With the default scales, a normalized 0.5 gives 0.5 + (1.5 - 0.5) * 0.5 = 1.
    const float s = m_MinScale + (m_MaxScale - m_MinScale) * t;
    // A NaN or infinite result must not reach the rings, so it becomes the neutral 1.
    return std::isfinite(s) ? s : 1.0f;
}

engine::CinemachineFreeLook* VirtCamFreeLookZoom::freeLook() const {
    return gameObject() ? gameObject()->GetComponent<engine::CinemachineFreeLook>() : nullptr;
}

void VirtCamFreeLookZoom::Step(float deltaTime) {
    m_ZAxis.Update(deltaTime);
    if (engine::CinemachineFreeLook* f = freeLook()) f->set_orbitScale(Scale());
}

void VirtCamFreeLookZoom::OnEnable() {
    m_ZAxis.Value = m_ZAxis.Standardize(m_ZAxis.Value);
    if (engine::CinemachineFreeLook* f = freeLook()) f->set_orbitScale(Scale());
}

void VirtCamFreeLookZoom::OnDisable() {
    if (engine::CinemachineFreeLook* f = freeLook()) f->set_orbitScale(1.0f);
}

void VirtCamFreeLookZoom::LateUpdate() { Step(engine::Time::deltaTime()); }

}  // namespace zirvel
