#pragma once

#include <bitset>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // since the touch's previous frame
    float deltaTime = 0.0f; // seconds since the touch's previous frame (0 when it began)
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

struct AxisValue {
    float value = 0.0f;  // GetAxis
    float raw = 0.0f;    // GetAxisRaw
};

struct GyroReading {
    Vector3 rotationRate;
    Vector3 rotationRateUnbiased;
    Vector3 userAcceleration;
    Vector3 gravity;
    Quaternion attitude;
};

// Everything a source reports for one frame: what is held, where things are.
struct InputFrame {
    std::vector<Touch> touches;
    Vector3 mousePosition;
    Vector2 mouseScrollDelta;
    std::bitset<7> mouseButtons;  // held
    std::bitset<kKeyCodeLimit> keys;  // held
    std::map<std::string, AxisValue, std::less<>> axes;
    std::set<std::string, std::less<>> buttons;  // held virtual buttons
    Vector3 acceleration;
    GyroReading gyro;
    bool touchSupported = true;
    bool mousePresent = true;
    bool gyroSupported = true;  // the device has a gyroscope
};

// Where the frame's input comes from: the harness scripts it, the host may replay it.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `frame` (reset to defaults beforehand) with the state of the frame starting now.
    virtual void ReadFrame(InputFrame& frame) = 0;
};

}  // namespace engine
