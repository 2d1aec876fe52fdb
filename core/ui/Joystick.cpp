/*
 * Turns a press, drag and release into two axis values that other code reads by name from
 * MobileControl's registry. The press sets the origin in this rectangle's local coordinates, and
 * each drag is measured from that origin. Nothing moves until a press has been accepted, which
 * _enabled records. Release and disable share PointerUp, which brings the stick and the axes back
 * to rest.
 */
#include "core/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "core/base/GameDebug.h"
#include "core/ui/MobileControl.h"
#include "engine/base/Format.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/EventData.h"
#include "engine/ui/canvas/RectTransform.h"

namespace zirvel {

using engine::Vector2;
using engine::Vector3;

namespace {

std::string Text(Vector2 v) { return engine::Format("({0:F1}, {1:F1})", v.x, v.y); }

void SetLocalZero(const engine::Ref<engine::ui::RectTransform>& r) {
    if (r) r->transform()->set_localPosition(Vector3());
}

void SetAnchored(const engine::Ref<engine::ui::RectTransform>& r, Vector2 p) {
    if (r) r->set_anchoredPosition(p);
}

}  // namespace

void Joystick::OnEnable() {
    CreateVirtualAxes();
    SetLocalZero(stickBackground);
    SetLocalZero(stickImage);
    ResetRotater();
}

void Joystick::Start() {
    if (stickImage) {
        Vector3 p = stickImage->transform()->localPosition();
        // On a first enable OnEnable has already centred the image, so this reads zero unless
        // something moved it in between.
        m_StartPos = Vector2(p.x, p.y);
        m_PresetPos = m_StartPos;
    }
    ResetRotater();
}

void Joystick::OnDisable() {
    _enabled = false;
    // Runs before the axes are removed, so that anyone still holding one reads 0 and not the last
    // drag.
    PointerUp();
    if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Remove();
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Remove();
}

void Joystick::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = std::make_shared<VirtualAxis>(horizontalAxisName);
        MobileControl::RegisterVirtualAxis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = std::make_shared<VirtualAxis>(verticalAxisName);
        MobileControl::RegisterVirtualAxis(m_VerticalVirtualAxis);
    }
}

void Joystick::UpdateVirtualAxes(Vector2 value) {
    // Value and origin share one coordinate space: with origin (40, 20), range 100 and value (90,
    // 20) the axes get 0.5 and 0.
    Vector2 delta = (value - m_StartPos) / static_cast<float>(MovementRange);
    if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(delta.x);
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(delta.y);
}

void Joystick::ResetRotater() {
    if (!rotater) return;
    rotater->transform()->set_localRotation(engine::Quaternion::identity);
    rotater->gameObject()->SetActive(false);
}

Vector2 Joystick::ToLocal(Vector2 screen) const {
    Vector2 local;
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (rect) engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, uiCam.get(), local);
    return local;
}

void Joystick::OnPointerDown(engine::ui::PointerEventData& data) {
    GameDebug::LogWarning("JoyStick OnPointerDown !!!!!!");
    // A refused press leaves _enabled false, so the drags that follow it are ignored too.
    if (MobileControl::StageHoldsTouch()) return;
    _enabled = true;
    m_StartPos = ToLocal(data.position);
    GameDebug::LogWarning("JoyStick Start Pos : " + Text(m_StartPos));
    SetAnchored(stickImage, m_StartPos);
    SetAnchored(stickBackground, m_StartPos);
    SetAnchored(rotater, m_StartPos);
}

void Joystick::OnDrag(engine::ui::PointerEventData& data) {
    GameDebug::LogWarning(engine::Format("JoyStick OnDrag !!!!!! {0}", _enabled));
    if (!_enabled) return;
    Vector2 local = ToLocal(data.position);
    const float range = static_cast<float>(MovementRange);
    Vector2 offset;
    // Whole canvas units, towards zero, within the range.
    if (m_UseX) offset.x = std::clamp(std::trunc(local.x - m_StartPos.x), -range, range);
    // Measured from a start of 20, a local y of 57.9 gives 37, 16.3 gives -3 and 150 gives 100. An
    // unused axis keeps its offset at 0.
    if (m_UseY) offset.y = std::clamp(std::trunc(local.y - m_StartPos.y), -range, range);
    if (stickImage) {
        // The knob stays within a circle although the offset is limited per axis: an offset of
        // (100, 100) with range 100 puts the knob about 70.7 along each axis, while both axes
        // report 1.
        Vector2 knob = m_StartPos + offset.normalized() * std::min(offset.magnitude(), range);
        stickImage->set_anchoredPosition(knob);
        UpdateVirtualAxes(m_StartPos + offset);
    }
    if (rotater) {
        Vector2 dir = offset.normalized();
        float angle = Vector2::Angle(dir, Vector2(1.0f, 0.0f));
        // Angle is unsigned, from 0 to 180, so the sign comes from y: a drag straight down gives
        // 90 and becomes -90.
        if (dir.y < 0.0f) angle = -angle;
        rotater->transform()->set_localEulerAngles(Vector3(0.0f, 0.0f, angle));
        rotater->gameObject()->SetActive(angle != 0.0f);
    }
}

void Joystick::OnPointerUp(engine::ui::PointerEventData&) {
    // The release of a refused press is ignored, but a press that was accepted ends even if the UI
    // framework holds the touch by now.
    if (MobileControl::StageHoldsTouch() && !_enabled) return;
    GameDebug::LogWarning("JoyStick OnPointerUp !!!!!!");
    PointerUp();
}

void Joystick::PointerUp() {
    _enabled = false;
    SetLocalZero(stickImage);
    SetLocalZero(stickBackground);
    ResetRotater();
    m_StartPos = m_PresetPos;
    // Passing the origin itself makes the difference zero, which sets both axes to 0.
    UpdateVirtualAxes(m_StartPos);
}


}  // namespace zirvel
