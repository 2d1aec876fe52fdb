#include "engine/input/Input.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"

namespace engine {

namespace {

const char* const kDefaultAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                                    "Fire1",      "Fire2",    "Fire3",   "Jump",    "Submit",
                                    "Cancel"};

struct InputState {
    std::shared_ptr<InputSource> source;
    InputFrame current;
    InputFrame previous;
    std::vector<Touch> reported;  // touches as reported (multi-touch applied)
    std::set<std::string, std::less<>> knownAxes;
    Gyroscope gyro;
    bool multiTouch = true;
    bool anyKeyDown = false;
};

InputState& I() {
    static InputState state;
    return state;
}

bool KnownAxis(std::string_view name, const char* what) {
    InputState& s = I();
    if (s.knownAxes.count(name)) return true;
    for (const char* d : kDefaultAxes) {
        if (name == d) return true;
    }
    Debug::LogError(std::string("Input ") + what + " " + std::string(name) + " is not setup.");
    return false;
}

bool KeyIndex(KeyCode key, size_t& index) {
    int k = static_cast<int>(key);
    if (k <= 0 || k >= kKeyCodeLimit) return false;
    index = static_cast<size_t>(k);
    return true;
}

// Mouse buttons count as the keys Mouse0..Mouse6.
bool Held(const InputFrame& f, KeyCode key) {
    int k = static_cast<int>(key);
    if (k >= static_cast<int>(KeyCode::Mouse0) && k <= static_cast<int>(KeyCode::Mouse6))
        return f.mouseButtons.test(static_cast<size_t>(k - static_cast<int>(KeyCode::Mouse0)));
    size_t index;
    return KeyIndex(key, index) && f.keys.test(index);
}

std::optional<KeyCode> Named(std::string_view name) {
    auto key = KeyCodeFromName(name);
    if (!key) Debug::LogError("Input Key named: " + std::string(name) + " is unknown");
    return key;
}

bool ValidButton(int button) { return button >= 0 && button < 7; }

}  // namespace

void Input::SetSource(std::shared_ptr<InputSource> source) { I().source = std::move(source); }
InputSource* Input::source() { return I().source.get(); }
const InputFrame& Input::current() { return I().current; }

void Input::BeginFrame() {
    InputState& s = I();
    // The frame that just ended, for the touches' time step.
    float lastFrame = Time::unscaledDeltaTime();
    s.previous = std::move(s.current);
    s.current = InputFrame{};
    if (s.source) {
        try {
            s.source->ReadFrame(s.current);
        } catch (...) {
            Debug::LogCurrentException();
        }
    }
    for (const auto& [name, value] : s.current.axes) s.knownAxes.insert(name);
    for (const auto& name : s.current.buttons) s.knownAxes.insert(name);
    for (Touch& t : s.current.touches) t.deltaTime = t.phase == TouchPhase::Began ? 0.0f : lastFrame;
    s.reported = s.current.touches;
    if (!s.multiTouch && s.reported.size() > 1) s.reported.resize(1);
    s.anyKeyDown = (s.current.keys & ~s.previous.keys).any() ||
                   (s.current.mouseButtons & ~s.previous.mouseButtons).any();
}

void Input::Reset() {
    InputState& s = I();
    s = InputState{};
}

int Input::touchCount() { return static_cast<int>(I().reported.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = I().reported;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Debug::LogError("Index out of bounds.");
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return I().reported; }
bool Input::touchSupported() { return I().current.touchSupported; }
bool Input::multiTouchEnabled() { return I().multiTouch; }
void Input::set_multiTouchEnabled(bool enabled) { I().multiTouch = enabled; }

Vector3 Input::mousePosition() { return I().current.mousePosition; }
Vector2 Input::mouseScrollDelta() { return I().current.mouseScrollDelta; }
bool Input::mousePresent() { return I().current.mousePresent; }

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && I().current.mouseButtons.test(static_cast<size_t>(button));
}
bool Input::GetMouseButtonDown(int button) {
    if (!ValidButton(button)) return false;
    auto b = static_cast<size_t>(button);
    return I().current.mouseButtons.test(b) && !I().previous.mouseButtons.test(b);
}
bool Input::GetMouseButtonUp(int button) {
    if (!ValidButton(button)) return false;
    auto b = static_cast<size_t>(button);
    return !I().current.mouseButtons.test(b) && I().previous.mouseButtons.test(b);
}

bool Input::GetKey(KeyCode key) { return Held(I().current, key); }
bool Input::GetKeyDown(KeyCode key) { return Held(I().current, key) && !Held(I().previous, key); }
bool Input::GetKeyUp(KeyCode key) { return !Held(I().current, key) && Held(I().previous, key); }

bool Input::GetKey(std::string_view name) {
    auto key = Named(name);
    return key && GetKey(*key);
}
bool Input::GetKeyDown(std::string_view name) {
    auto key = Named(name);
    return key && GetKeyDown(*key);
}
bool Input::GetKeyUp(std::string_view name) {
    auto key = Named(name);
    return key && GetKeyUp(*key);
}

bool Input::anyKey() { return I().current.keys.any() || I().current.mouseButtons.any(); }
bool Input::anyKeyDown() { return I().anyKeyDown; }

float Input::GetAxis(std::string_view name) {
    if (!KnownAxis(name, "Axis")) return 0.0f;
    const auto& axes = I().current.axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second.value;
}

float Input::GetAxisRaw(std::string_view name) {
    if (!KnownAxis(name, "Axis")) return 0.0f;
    const auto& axes = I().current.axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second.raw;
}

bool Input::GetButton(std::string_view name) {
    if (!KnownAxis(name, "Button")) return false;
    return I().current.buttons.count(name) > 0;
}
bool Input::GetButtonDown(std::string_view name) {
    if (!KnownAxis(name, "Button")) return false;
    return I().current.buttons.count(name) > 0 && I().previous.buttons.count(name) == 0;
}
bool Input::GetButtonUp(std::string_view name) {
    if (!KnownAxis(name, "Button")) return false;
    return I().current.buttons.count(name) == 0 && I().previous.buttons.count(name) > 0;
}

Vector3 Input::acceleration() { return I().current.acceleration; }
Gyroscope& Input::gyro() { return I().gyro; }
bool Input::gyroSupported() { return I().current.gyroSupported; }

void Gyroscope::set_updateInterval(float seconds) {
    if (!(seconds > 0.0f)) {
        Debug::LogError("Gyroscope.updateInterval must be greater than 0.");
        return;
    }
    m_updateInterval = seconds;
}

Vector3 Gyroscope::rotationRate() const { return m_enabled ? Input::current().gyro.rotationRate : Vector3(); }
Vector3 Gyroscope::rotationRateUnbiased() const {
    return m_enabled ? Input::current().gyro.rotationRateUnbiased : Vector3();
}
Vector3 Gyroscope::userAcceleration() const { return m_enabled ? Input::current().gyro.userAcceleration : Vector3(); }
Vector3 Gyroscope::gravity() const { return m_enabled ? Input::current().gyro.gravity : Vector3(); }
Quaternion Gyroscope::attitude() const { return m_enabled ? Input::current().gyro.attitude : Quaternion::identity; }

}  // namespace engine
