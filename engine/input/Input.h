#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"

namespace engine {

// The device's gyroscope. Readings are zero (attitude identity) while it is disabled.
class Gyroscope {
public:
    bool enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    // Seconds between readings, as asked of the device.
    float updateInterval() const { return m_updateInterval; }
    void set_updateInterval(float seconds);
    Vector3 rotationRate() const;
    Vector3 rotationRateUnbiased() const;
    Vector3 userAcceleration() const;
    Vector3 gravity() const;
    Quaternion attitude() const;

private:
    friend class Input;
    bool m_enabled = false;
    float m_updateInterval = 1.0f / 60.0f;
};

// The frame's input, read from the input source at the start of each frame (Engine::Step).
// "Down" and "Up" are true only in the frame the state changed.
class Input {
public:
    // The source read at the start of each frame; without one nothing is pressed.
    static void SetSource(std::shared_ptr<InputSource> source);
    static InputSource* source();

    static int touchCount();
    // Null-phase default touch (with an error) out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();
    static bool multiTouchEnabled();
    // With multi-touch off only the first touch is reported.
    static void set_multiTouchEnabled(bool enabled);

    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By the engine's key names; an unknown name is logged and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // Any key or mouse button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();

    // Virtual axes and buttons by name: the defaults ("Horizontal", "Vertical", "Mouse X",
    // "Mouse Y", "Mouse ScrollWheel", "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel") and
    // any name the source has reported. Other names are logged ("Input Axis X is not setup.")
    // and read 0 / false.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    static Vector3 acceleration();
    static Gyroscope& gyro();
    // Whether the device has a gyroscope (SystemInfo.supportsGyroscope).
    static bool gyroSupported();

    // Engine side: reads the next frame from the source.
    static void BeginFrame();
    static void Reset();

private:
    friend class Gyroscope;
    static const InputFrame& current();
};

}  // namespace engine
