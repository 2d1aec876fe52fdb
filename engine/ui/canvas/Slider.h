/*
 * Declares a slider whose public setters share one private path for the value and one for the
 * anchors. The direction is reduced to an axis and a reversed flag, which both drawing and
 * dragging use, so the two agree on where a value lies.
 */
#pragma once

#include "engine/base/Object.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Selectable.h"
#include "engine/ui/canvas/UIEvent.h"

namespace engine::ui {

// A value between minValue and maxValue, set by pressing or dragging along its rectangle. The
// fill rectangle's anchors and the handle's follow the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return m_minValue; }
    void set_minValue(float v);
    float maxValue() const { return m_maxValue; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void set_wholeNumbers(bool v);
    Direction direction() const { return m_direction; }
    void set_direction(Direction d);

    // Clamped to the range (and rounded with wholeNumbers).
    float value() const { return m_value; }
    void set_value(float v) { Set(v, true); }
    // The fill and handle still follow; only the event is left out.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0..1 across the range.
    float normalizedValue() const;
    void set_normalizedValue(float t);
    UIEvent<float>& onValueChanged() { return m_onValueChanged; }

    RectTransform* fillRect() const { return m_fillRect.get(); }
    void set_fillRect(RectTransform* rt);
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void set_handleRect(RectTransform* rt);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // The input module turns the threshold on at each press and then calls this, so the slider
    // follows the first movement.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // True where the value grows toward smaller coordinates, so fractions are mirrored as 1 - t.
    bool reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }
    // Index of the vector component to use: 0 for x, 1 for y.
    int axis() const { return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1; }

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LeftToRight;
    float m_value = 0.0f;
    // Either rectangle may be null; UpdateVisuals then skips it.
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    UIEvent<float> m_onValueChanged;
};

}  // namespace engine::ui
