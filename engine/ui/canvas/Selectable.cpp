/*
 * Keeps the pointer and selection flags of a control up to date from events. Selecting is left to
 * the EventSystem; m_hasSelection follows from OnSelect and OnDeselect, not from Select itself.
 */
#include "engine/ui/canvas/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/EventSystem.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable() && e.eventSystem()) e.eventSystem()->SetSelectedGameObject(gameObject(), e);
    // Set even when the control is not interactable; only the selection depends on that.
    m_pointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_pointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { m_pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { m_pointerInside = false; }
void Selectable::OnSelect(BaseEventData&) { m_hasSelection = true; }
void Selectable::OnDeselect(BaseEventData&) { m_hasSelection = false; }

void Selectable::OnDisable() {
    // Cleared directly, so no flag stays set if the matching exit, up or deselect event does not
    // follow.
    m_pointerInside = false;
    m_pointerDown = false;
    m_hasSelection = false;
}

}  // namespace engine::ui
