/*
 * Keeps a value inside its range and shows it by moving the anchors of the fill and handle. A
 * press or drag becomes a 0..1 fraction in UpdateDrag, then a value in Set, which clamps, rounds,
 * stores, redraws and notifies. The range and rounding setters pass the current value through Set
 * again, so they can raise the change event too.
 */
#include "engine/ui/canvas/Slider.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"

namespace engine::ui {

void Slider::set_minValue(float v) {
    m_minValue = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::set_maxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
    // Set returns early if the value stays the same, yet its place moves: value 5 goes from 0.5 in
    // 0..10 to 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool v) {
    m_wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::set_direction(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

void Slider::set_fillRect(RectTransform* rt) {
    m_fillRect = rt;
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* rt) {
    m_handleRect = rt;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero.
    if (m_maxValue == m_minValue) return 0.0f;
    return Mathf::Clamp01((m_value - m_minValue) / (m_maxValue - m_minValue));
}

void Slider::set_normalizedValue(float t) { set_value(m_minValue + (m_maxValue - m_minValue) * Mathf::Clamp01(t)); }

void Slider::Set(float v, bool notify) {
    float lo = Mathf::Min(m_minValue, m_maxValue), hi = Mathf::Max(m_minValue, m_maxValue);
    // NaN equals nothing, so it would get past the unchanged test below.
    if (std::isnan(v)) v = lo;
    float clamped = Mathf::Clamp(v, lo, hi);
    if (m_wholeNumbers) clamped = std::round(clamped);
    if (clamped == m_value) return;
    m_value = clamped;
    UpdateVisuals();
    // Comes last, so listeners already find the new value and anchors.
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int a = axis();
    if (RectTransform* fill = m_fillRect.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        if (reversed()) {
            // Reversed, the fill grows from the far end: 0.25 covers 0.75 to 1.
            lo[a] = 1.0f - t;
            hi[a] = 1.0f;
        } else {
            lo[a] = 0.0f;
            hi[a] = t;
        }
        fill->set_anchorMin(lo);
        fill->set_anchorMax(hi);
    }
    if (RectTransform* handle = m_handleRect.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[a] = hi[a] = reversed() ? 1.0f - t : t;
        handle->set_anchorMin(lo);
        handle->set_anchorMax(hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* rt = RectTransform::Of(gameObject());
    Canvas* canvas = GetComponentInParent<Canvas>();
    Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, cam, local)) return;
    Rect r = rt->rect();
    int a = axis();
    float size = r.size()[a];
    if (size <= 0.0f) return;
    // Local coordinates start at the pivot: with a rectangle from -50 and size 200, local 0 gives
    // 0.25.
    float t = Mathf::Clamp01((local[a] - r.position()[a]) / size);
    set_normalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace engine::ui
