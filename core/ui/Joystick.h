/*
 * Declares the stick component and the state that its pointer handlers share. Enabling creates and
 * registers the axes, and disabling takes them out of the registry again, so they can be read by
 * name only in between. The origin and the _enabled flag carry one gesture from press to release.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/canvas/ExecuteEvents.h"

#include "engine/render/Camera.h"
#include "engine/ui/canvas/RectTransform.h"

namespace zirvel {

// A forward declaration is enough for the shared pointers, and MobileControl.h, which defines the
// class, includes this header itself.
class VirtualAxis;

enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

// The floating move stick: a press places it under the finger, a drag moves the knob within
// `MovementRange` canvas units and writes the offset, scaled to -1..1, to its virtual axes.
class Joystick : public engine::Behaviour,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IDragHandler,
                 public engine::ui::IPointerUpHandler {
    ZIRVEL_TYPE(Joystick, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<Joystick>& t) {
        t.Field("MovementRange", &Joystick::MovementRange)
            .Field("axesToUse", &Joystick::axesToUse)
            .Field("horizontalAxisName", &Joystick::horizontalAxisName)
            .Field("verticalAxisName", &Joystick::verticalAxisName)
            .Field("stickBackground", &Joystick::stickBackground)
            .Field("stickImage", &Joystick::stickImage)
            .Field("rotater", &Joystick::rotater)
            .Field("uiCam", &Joystick::uiCam);
    }

    // Must be positive: it is both the limit of the drag and the divisor that scales it.
    int MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    // Read on each enable, so a new name takes effect at the next one. If two sticks use the same
    // name, the one enabled later takes it over.
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    // This part and the next two may be left unset; the code that moves them checks first.
    engine::Ref<engine::ui::RectTransform> stickBackground;
    engine::Ref<engine::ui::RectTransform> stickImage;
    engine::Ref<engine::ui::RectTransform> rotater;
    engine::Ref<engine::Camera> uiCam;

    // True from an accepted press until release or disable; it is not the component's own enabled
    // state.
    bool Enabled() const { return _enabled; }
    engine::Vector2 startPos() const { return m_StartPos; }
    const std::shared_ptr<VirtualAxis>& horizontalAxis() const { return m_HorizontalVirtualAxis; }
    const std::shared_ptr<VirtualAxis>& verticalAxis() const { return m_VerticalVirtualAxis; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnPointerUp(engine::ui::PointerEventData& data) override;

private:
    void CreateVirtualAxes();
    void UpdateVirtualAxes(engine::Vector2 value);
    void ResetRotater();
    void PointerUp();
    engine::Vector2 ToLocal(engine::Vector2 screen) const;

    engine::Vector2 m_StartPos;
    // Where the origin returns when the finger lifts.
    engine::Vector2 m_PresetPos;
    // Both flags are derived from axesToUse on enable, so changing that field later has no effect
    // until then.
    bool m_UseX = false;
    bool m_UseY = false;
    // Shared with the registry: removal drops the registry's share, and this one lasts until the
    // next enable replaces it.
    std::shared_ptr<VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<VirtualAxis> m_VerticalVirtualAxis;
    bool _enabled = false;
};

}  // namespace zirvel
