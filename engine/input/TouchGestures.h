#pragma once

#include <functional>
#include <string>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"

namespace engine {

// What a gesture event tells: where the finger (or the middle of two) is and how it moved.
struct Gesture {
    int touchCount = 0;
    int fingerIndex = 0;        // finger id of the single-finger gesture
    Vector2 position;           // the finger, or the middle of the two fingers
    Vector2 startPosition;      // where the gesture began
    Vector2 deltaPosition;      // movement since the last frame
    float deltaTime = 0.0f;     // the frame's time step
    float deltaPinch = 0.0f;    // pinches: how much the finger distance changed (pixels, positive)
    float twistAngle = 0.0f;    // twists: degrees turned since the last frame
    float fingerDistance = 0.0f;
    bool isOverGui = false;            // the gesture began over an element of the engine UI toolkit
    // Scene objects (the input module only sees them as objects).
    Ref<Object> pickedUIElement;   // that element
    Ref<Object> pickedObject;      // the UI element, or else the collider's object under the finger
};

// The touch-gesture library, built on Input and run once a frame after the input is read.
//   one finger: TouchDown in every frame it is held, Swipe in every frame once it has moved
//   (with that frame's movement, zero while it rests), TouchUp when it lifts;
//   two fingers: TouchStart2Fingers when the second one lands, PinchIn / PinchOut when their
//   distance shrinks / grows (while pinches are on), Twist when they turn (while twists are on),
//   TouchUp2Fingers when one of them lifts. After two fingers no single-finger events come until
//   every finger is up.
// Without UI compatibility, gestures that begin over the UI are not reported.
class TouchGestures {
public:
    enum class Event { TouchDown, TouchUp, Swipe, TouchStart2Fingers, PinchIn, PinchOut, Twist, TouchUp2Fingers };
    using Handler = std::function<void(const Gesture&)>;
    // The UI element under a screen point, or null (the UI toolkit fills it in).
    using Picker = std::function<Object*(Vector2 screenPoint)>;

    static int Subscribe(Event event, Handler handler);
    static void Unsubscribe(int id);
    static size_t subscriberCount();

    static bool pinchEnabled();
    static void SetEnablePinch(bool on);
    static bool twistEnabled();
    static void SetEnableTwist(bool on);
    static bool uiCompatibility();
    static void SetUICompatibily(bool on);

    static void SetUIPicker(Picker picker);
    static void SetWorldPicker(Picker picker);

    // The frame's gestures (the frame loop runs it right after reading the input).
    static void Process();
    static void Reset();
};

}  // namespace engine
