#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

// An input source a test drives frame by frame: what is pressed stays pressed until released;
// touches go Began (in the first frame read after BeginTouch), then Moved (in a frame after
// MoveTouch) or Stationary, then Ended or Canceled (in the frame read after EndTouch or
// CancelTouch), then disappear. The scroll delta lasts one frame.
class ScriptedInput : public InputSource {
public:
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void SetMousePosition(Vector3 position) { m_state.mousePosition = position; }
    void ScrollMouse(Vector2 delta) { m_scroll = delta; }
    void set_mousePresent(bool present) { m_state.mousePresent = present; }

    // Sets both GetAxis and GetAxisRaw; SetAxisRaw sets only the raw value.
    void SetAxis(std::string_view name, float value);
    void SetAxisRaw(std::string_view name, float raw);
    void PressButton(std::string_view name);
    void ReleaseButton(std::string_view name);

    // Returns the finger id (the lowest free one unless given).
    int BeginTouch(Vector2 position, int fingerId = -1);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);
    void SetTapCount(int fingerId, int taps);
    void set_touchSupported(bool supported) { m_state.touchSupported = supported; }

    void SetAcceleration(Vector3 a) { m_state.acceleration = a; }
    void SetGyro(const GyroReading& reading) { m_state.gyro = reading; }
    void set_gyroSupported(bool supported) { m_state.gyroSupported = supported; }

    void ReadFrame(InputFrame& frame) override;

private:
    struct ScriptedTouch {
        int fingerId;
        Vector2 position;
        Vector2 reported;  // position in the last frame read
        int tapCount = 1;
        bool begun = false;     // Began was reported
        bool ending = false;
        bool canceled = false;
    };
    ScriptedTouch* FindTouch(int fingerId);

    InputFrame m_state;  // held keys, buttons, axes, mouse, sensors
    Vector2 m_scroll;
    std::vector<ScriptedTouch> m_touches;
};

}  // namespace engine
