#pragma once

#include <string>
#include <utility>

#include "engine/scene/Behaviour.h"
#include "engine/ui/canvas/EventData.h"

namespace engine::ui {

class EventSystem;

// Turns mouse and touch input into pointer events (enter, exit, down, up, click, begin drag,
// drag, end drag, drop), and the "Submit" and "Cancel" buttons into submit and cancel events
// for the selected object. Sits beside the EventSystem.
class StandaloneInputModule : public Behaviour {
public:
    const std::string& submitButton() const { return m_submitButton; }
    void set_submitButton(std::string name) { m_submitButton = std::move(name); }
    const std::string& cancelButton() const { return m_cancelButton; }
    void set_cancelButton(std::string name) { m_cancelButton = std::move(name); }

    // One frame of input (called by the event system).
    void Process();

    // Seconds within which a second press on the same object counts as a double click.
    static constexpr float kClickInterval = 0.3f;

private:
    EventSystem* system() const;
    PointerEventData& Pointer(int id, bool& created);
    void Raycast(PointerEventData& data);
    void ProcessMouse();
    void ProcessTouches();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);

    std::string m_submitButton = "Submit";
    std::string m_cancelButton = "Cancel";
};

}  // namespace engine::ui
