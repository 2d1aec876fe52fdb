#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/base/Debug.h"

namespace engine {

void ScriptedInput::PressKey(KeyCode key) {
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::Mouse0) && k <= static_cast<int>(KeyCode::Mouse6)) {
        PressMouseButton(k - static_cast<int>(KeyCode::Mouse0));
        return;
    }
    if (k > 0 && k < kKeyCodeLimit) m_state.keys.set(static_cast<size_t>(k));
}

void ScriptedInput::ReleaseKey(KeyCode key) {
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::Mouse0) && k <= static_cast<int>(KeyCode::Mouse6)) {
        ReleaseMouseButton(k - static_cast<int>(KeyCode::Mouse0));
        return;
    }
    if (k > 0 && k < kKeyCodeLimit) m_state.keys.reset(static_cast<size_t>(k));
}

void ScriptedInput::PressMouseButton(int button) {
    if (button >= 0 && button < 7) m_state.mouseButtons.set(static_cast<size_t>(button));
}

void ScriptedInput::ReleaseMouseButton(int button) {
    if (button >= 0 && button < 7) m_state.mouseButtons.reset(static_cast<size_t>(button));
}

void ScriptedInput::SetAxis(std::string_view name, float value) {
    auto& axis = m_state.axes[std::string(name)];
    axis.value = value;
    axis.raw = value;
}

void ScriptedInput::SetAxisRaw(std::string_view name, float raw) { m_state.axes[std::string(name)].raw = raw; }

void ScriptedInput::PressButton(std::string_view name) { m_state.buttons.insert(std::string(name)); }

void ScriptedInput::ReleaseButton(std::string_view name) {
    auto it = m_state.buttons.find(name);
    if (it != m_state.buttons.end()) m_state.buttons.erase(it);
}

ScriptedInput::ScriptedTouch* ScriptedInput::FindTouch(int fingerId) {
    for (ScriptedTouch& t : m_touches) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

int ScriptedInput::BeginTouch(Vector2 position, int fingerId) {
    if (fingerId < 0) {
        fingerId = 0;
        while (FindTouch(fingerId)) ++fingerId;
    } else if (FindTouch(fingerId)) {
        Debug::LogError("ScriptedInput: finger " + std::to_string(fingerId) + " is already touching.");
        return fingerId;
    }
    m_touches.push_back({fingerId, position, position});
    return fingerId;
}

void ScriptedInput::MoveTouch(int fingerId, Vector2 position) {
    if (ScriptedTouch* t = FindTouch(fingerId)) t->position = position;
}

void ScriptedInput::EndTouch(int fingerId) {
    if (ScriptedTouch* t = FindTouch(fingerId)) t->ending = true;
}

void ScriptedInput::CancelTouch(int fingerId) {
    if (ScriptedTouch* t = FindTouch(fingerId)) {
        t->ending = true;
        t->canceled = true;
    }
}

void ScriptedInput::SetTapCount(int fingerId, int taps) {
    if (ScriptedTouch* t = FindTouch(fingerId)) t->tapCount = taps;
}

void ScriptedInput::ReadFrame(InputFrame& frame) {
    frame = m_state;
    frame.mouseScrollDelta = m_scroll;
    m_scroll = Vector2();
    for (ScriptedTouch& t : m_touches) {
        Touch out;
        out.fingerId = t.fingerId;
        out.position = t.position;
        out.tapCount = t.tapCount;
        if (!t.begun) {
            // A touch ended before any frame saw it still begins first.
            out.phase = TouchPhase::Began;
            t.begun = true;
        } else {
            out.deltaPosition = t.position - t.reported;
            if (t.ending) out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else out.phase = t.position.Equals(t.reported) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        t.reported = t.position;
        frame.touches.push_back(out);
    }
    // Touches whose end was just reported are gone from the next frame.
    std::vector<ScriptedTouch> kept;
    for (size_t i = 0; i < m_touches.size(); ++i) {
        const Touch& reported = frame.touches[i];
        bool finished = reported.phase == TouchPhase::Ended || reported.phase == TouchPhase::Canceled;
        if (!finished) kept.push_back(m_touches[i]);
    }
    m_touches = std::move(kept);
}

}  // namespace engine
