/*
 * Changes of a toggle's state run through Set: it checks whether the group lets the last toggle on
 * go off, stores the value, has the group turn the others off and then raises the event. Clicks
 * and submits get there through Flip, which does nothing while the toggle is inactive or not
 * interactable.
 */
#include "engine/ui/canvas/Toggle.h"

#include "engine/ui/canvas/ToggleGroup.h"

namespace engine::ui {

void Toggle::set_group(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.get(); old && old != group) old->UnregisterToggle(this);
    m_group = group;
    if (group && isActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (m_isOn) group->NotifyToggleOn(this);
    }
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_group.get()) {
        g->RegisterToggle(this);
        if (m_isOn) g->NotifyToggleOn(this);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_group.get()) g->UnregisterToggle(this);
}

void Toggle::Set(bool on, bool notify) {
    if (m_isOn == on) return;
    ToggleGroup* g = m_group.get();
    bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The last toggle on in a group that does not allow switching off stays on.
    if (grouped && !on && !g->allowSwitchOff()) {
        bool othersOn = false;
        for (Toggle* t : g->toggles()) othersOn = othersOn || (t != this && t->m_isOn);
        if (!othersOn) return;
    }
    // Stored before the group and the listeners hear of it, so both see the new value; the off
    // events of the others come before this toggle's on event.
    m_isOn = on;
    if (grouped && on) g->NotifyToggleOn(this, notify);
    if (notify) m_onValueChanged.Invoke(m_isOn);
}

void Toggle::Flip() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Flip();
}

void Toggle::OnSubmit(BaseEventData&) { Flip(); }

}  // namespace engine::ui
