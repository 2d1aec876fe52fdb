#include "engine/input/TouchGestures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Time.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

struct Subscriber {
    int id;
    TouchGestures::Event event;
    TouchGestures::Handler handler;
};

struct GestureState {
    std::vector<Subscriber> subscribers;
    int nextId = 1;
    bool pinch = true;
    bool twist = true;
    bool uiCompatibility = true;
    TouchGestures::Picker uiPicker;
    TouchGestures::Picker worldPicker;

    // The gesture under way.
    enum class Phase { Idle, One, Two, WaitAllUp } phase = Phase::Idle;
    int finger = -1;
    bool moved = false;
    bool reported = true;  // false when it began over the UI without compatibility
    Gesture start;         // what was picked when it began
    Vector2 last;          // single finger: last position
    float lastDistance = 0.0f;
    float lastAngle = 0.0f;
};

GestureState& G() {
    static GestureState state;
    return state;
}

void Emit(TouchGestures::Event event, const Gesture& g) {
    GestureState& s = G();
    if (!s.reported) return;
    // A handler may subscribe or unsubscribe; run those present now.
    std::vector<int> ids;
    for (const Subscriber& sub : s.subscribers)
        if (sub.event == event) ids.push_back(sub.id);
    for (int id : ids) {
        auto it = std::find_if(s.subscribers.begin(), s.subscribers.end(), [id](const Subscriber& x) { return x.id == id; });
        if (it == s.subscribers.end()) continue;
        TouchGestures::Handler h = it->handler;
        h(g);
    }
}

const Touch* FindFinger(int id) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

// Picks what lies under the point where a gesture begins.
void Pick(GestureState& s, Vector2 p) {
    s.start = Gesture();
    s.start.startPosition = p;
    Object* ui = s.uiPicker ? s.uiPicker(p) : nullptr;
    s.start.isOverGui = ui != nullptr;
    s.start.pickedUIElement = ui;
    Object* picked = ui ? ui : (s.worldPicker ? s.worldPicker(p) : nullptr);
    s.start.pickedObject = picked;
    s.reported = s.uiCompatibility || !ui;
}

Gesture Base(const GestureState& s, int count) {
    Gesture g = s.start;
    g.touchCount = count;
    g.deltaTime = Time::deltaTime();
    return g;
}

float AngleOf(Vector2 a, Vector2 b) { return std::atan2(b.y - a.y, b.x - a.x) * 57.29578f; }

void TwoFingers(GestureState& s, const Touch& a, const Touch& b) {
    Vector2 mid = (a.position + b.position) * 0.5f;
    float distance = (a.position - b.position).magnitude();
    float angle = AngleOf(a.position, b.position);
    if (s.phase != GestureState::Phase::Two) {
        s.phase = GestureState::Phase::Two;
        Pick(s, mid);
        s.lastDistance = distance;
        s.lastAngle = angle;
        Gesture g = Base(s, 2);
        g.position = mid;
        g.fingerDistance = distance;
        Emit(TouchGestures::Event::TouchStart2Fingers, g);
    }
    if (Lifted(a) || Lifted(b)) {
        Gesture g = Base(s, 2);
        g.position = mid;
        g.fingerDistance = distance;
        Emit(TouchGestures::Event::TouchUp2Fingers, g);
        s.phase = GestureState::Phase::WaitAllUp;
        return;
    }
    float change = distance - s.lastDistance;
    if (s.pinch && change != 0.0f) {
        Gesture g = Base(s, 2);
        g.position = mid;
        g.fingerDistance = distance;
        g.deltaPinch = std::fabs(change);
        Emit(change < 0.0f ? TouchGestures::Event::PinchIn : TouchGestures::Event::PinchOut, g);
    }
    float turn = angle - s.lastAngle;
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    if (s.twist && turn != 0.0f) {
        Gesture g = Base(s, 2);
        g.position = mid;
        g.twistAngle = turn;
        Emit(TouchGestures::Event::Twist, g);
    }
    s.lastDistance = distance;
    s.lastAngle = angle;
}

void OneFinger(GestureState& s, const Touch& t) {
    if (s.phase == GestureState::Phase::Idle || s.finger != t.fingerId) {
        s.phase = GestureState::Phase::One;
        s.finger = t.fingerId;
        s.moved = false;
        s.last = t.position;
        Pick(s, t.position);
    }
    Gesture g = Base(s, 1);
    g.fingerIndex = t.fingerId;
    g.position = t.position;
    g.deltaPosition = t.position - s.last;
    s.last = t.position;
    if (Lifted(t)) {
        Emit(TouchGestures::Event::TouchUp, g);
        s.phase = GestureState::Phase::Idle;
        s.finger = -1;
        return;
    }
    Emit(TouchGestures::Event::TouchDown, g);
    if (g.deltaPosition.x != 0.0f || g.deltaPosition.y != 0.0f) s.moved = true;
    if (s.moved) Emit(TouchGestures::Event::Swipe, g);
}

}  // namespace

int TouchGestures::Subscribe(Event event, Handler handler) {
    if (!handler) return 0;
    GestureState& s = G();
    s.subscribers.push_back({s.nextId, event, std::move(handler)});
    return s.nextId++;
}

void TouchGestures::Unsubscribe(int id) {
    std::erase_if(G().subscribers, [id](const Subscriber& x) { return x.id == id; });
}

size_t TouchGestures::subscriberCount() { return G().subscribers.size(); }

bool TouchGestures::pinchEnabled() { return G().pinch; }
void TouchGestures::SetEnablePinch(bool on) { G().pinch = on; }
bool TouchGestures::twistEnabled() { return G().twist; }
void TouchGestures::SetEnableTwist(bool on) { G().twist = on; }
bool TouchGestures::uiCompatibility() { return G().uiCompatibility; }
void TouchGestures::SetUICompatibily(bool on) { G().uiCompatibility = on; }
void TouchGestures::SetUIPicker(Picker picker) { G().uiPicker = std::move(picker); }
void TouchGestures::SetWorldPicker(Picker picker) { G().worldPicker = std::move(picker); }

void TouchGestures::Process() {
    GestureState& s = G();
    const std::vector<Touch>& touches = Input::touches();
    if (touches.empty()) {
        // The source dropped the fingers without an ending frame.
        if (s.phase == GestureState::Phase::One) {
            Gesture g = Base(s, 1);
            g.fingerIndex = s.finger;
            g.position = s.last;
            Emit(Event::TouchUp, g);
        }
        s.phase = GestureState::Phase::Idle;
        s.finger = -1;
        return;
    }
    if (s.phase == GestureState::Phase::WaitAllUp) {
        if (std::all_of(touches.begin(), touches.end(), Lifted)) s.phase = GestureState::Phase::Idle;
        return;
    }
    if (touches.size() >= 2) {
        if (s.phase == GestureState::Phase::One) {
            // The first finger's swipe ends when the second lands.
            if (const Touch* t = FindFinger(s.finger)) {
                Gesture g = Base(s, 1);
                g.fingerIndex = t->fingerId;
                g.position = t->position;
                Emit(Event::TouchUp, g);
            }
        }
        TwoFingers(s, touches[0], touches[1]);
        return;
    }
    OneFinger(s, touches[0]);
}

void TouchGestures::Reset() {
    GestureState& s = G();
    s.subscribers.clear();
    s.pinch = true;
    s.twist = true;
    s.uiCompatibility = true;
    s.phase = GestureState::Phase::Idle;
    s.finger = -1;
    s.reported = true;
}

}  // namespace engine
