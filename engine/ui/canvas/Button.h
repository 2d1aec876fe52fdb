#pragma once

#include "engine/ui/canvas/Selectable.h"
#include "engine/ui/canvas/UIEvent.h"

namespace engine::ui {

// Calls its click listeners on a left click (or a submit) while active and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<>& onClick() { return m_onClick; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    void Press();
    UIEvent<> m_onClick;
};

}  // namespace engine::ui
