#pragma once

#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/canvas/ExecuteEvents.h"
#include "engine/ui/canvas/Graphic.h"

namespace engine::ui {

// Base of the interactive controls: interactable (also through canvas groups), selected by a
// press, and tracking whether the pointer is over it or holding it. Colour transitions are not
// kept: nothing is drawn.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    bool interactable() const { return m_interactable; }
    void set_interactable(bool v) { m_interactable = v; }
    // Interactable, and allowed by the canvas groups above.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return m_targetGraphic.get(); }
    void set_targetGraphic(Graphic* g) { m_targetGraphic = g; }

    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }
    bool hasSelection() const { return m_hasSelection; }
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnDisable() override;

private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
};

}  // namespace engine::ui
