#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/vcam/FreeLook.h"

namespace zirvel {

// Beside a free-look camera: its Z axis zooms the camera's orbits. Each late update the axis
// moves by its input (as the free-look camera's own axes do) and the free-look camera's rings
// are scaled to `m_MinScale` at the axis's low end, `m_MaxScale` at its high end and in
// proportion between. Disabled, the rings keep their own size.
class VirtCamFreeLookZoom : public engine::Behaviour {
    ZIRVEL_TYPE(VirtCamFreeLookZoom, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<VirtCamFreeLookZoom>& t) {
        t.Field("m_ZAxis", &VirtCamFreeLookZoom::m_ZAxis)
            .Field("m_MinScale", &VirtCamFreeLookZoom::m_MinScale)
            .Field("m_MaxScale", &VirtCamFreeLookZoom::m_MaxScale);
    }

    VirtCamFreeLookZoom();

    engine::AxisState m_ZAxis;
    float m_MinScale = 0.5f;
    float m_MaxScale = 1.5f;

    // The scale the axis's value gives.
    float Scale() const;
    // The free-look camera on the same object (none: the zoom does nothing).
    engine::CinemachineFreeLook* freeLook() const;

    // Moves the axis by `deltaTime` and applies the scale.
    void Step(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

}  // namespace zirvel
