#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ui/gui/EaseType.h"
#include "engine/ui/gui/GTweenTarget.h"
#include "engine/ui/gui/TweenValue.h"

namespace engine::gui {

class TweenManager;

// One running tween, made by GTween and owned by the tween manager's pool. Setters return the
// tweener so that calls chain. A tweener goes back to the pool after the frame in which it
// completed or was killed; hold a GTweenerRef to keep a handle beyond that.
class alignas(64) GTweener {
public:
    using Callback = std::function<void()>;
    using Callback1 = std::function<void(GTweener*)>;

    GTweener(const GTweener&) = delete;
    GTweener& operator=(const GTweener&) = delete;

    GTweener* SetDelay(float seconds);
    float delay() const { return m_delay; }
    GTweener* SetDuration(float seconds);
    float duration() const { return m_duration; }
    GTweener* SetEase(EaseType ease);
    EaseType ease() const { return m_ease; }
    // `times` more cycles after the first (-1: without end); with `yoyo` every other cycle runs
    // backwards.
    GTweener* SetRepeat(int times, bool yoyo = false);
    int repeat() const { return m_repeat; }
    bool yoyo() const { return m_yoyo; }
    // Multiplies the frame time this tween advances by.
    GTweener* SetTimeScale(float scale);
    float timeScale() const { return m_timeScale; }
    // Advances by the real frame time instead of the engine's scaled one.
    GTweener* SetIgnoreEngineTimeScale(bool ignore);
    bool ignoreEngineTimeScale() const { return m_ignoreEngineTimeScale; }
    // Binds the tween to `target` (killed with it) and, with a property, writes the value into
    // that property of a UI target at each update.
    GTweener* SetTarget(TweenTargetRef target, TweenPropType prop = TweenPropType::None);
    const TweenTargetRef& target() const { return m_extras->target; }
    TweenPropType propType() const { return m_prop; }
    GTweener* SetUserData(std::any data);
    const std::any& userData() const { return m_extras->userData; }

    // Each callback kind holds one function of each form; setting one replaces the previous
    // function of that form. Both forms run, the one without argument first.
    GTweener* OnUpdate(Callback callback);
    GTweener* OnUpdate(Callback1 callback);
    GTweener* OnStart(Callback callback);
    GTweener* OnStart(Callback1 callback);
    GTweener* OnComplete(Callback callback);
    GTweener* OnComplete(Callback1 callback);
    // The functions of the argument form (scripts' functions are held in this form).
    const Callback1& onUpdate() const { return m_extras->onUpdate1; }
    const Callback1& onStart() const { return m_extras->onStart1; }
    const Callback1& onComplete() const { return m_extras->onComplete1; }

    GTweener* SetPaused(bool paused);
    bool paused() const { return m_paused; }
    // Jumps to `time` seconds after the delay and updates at once (start, update and, at the
    // end, complete callbacks run as in a normal update).
    void Seek(float time);
    // Stops the tween. With `complete` it first jumps to its end value and runs the update and
    // complete callbacks (and the start callback when it had not started); otherwise no
    // callback runs. Does nothing on a tween that already ended.
    void Kill(bool complete = false);

    TweenValue startValue() const { return Gather(&Component::start); }
    TweenValue endValue() const { return Gather(&Component::end); }
    TweenValue value() const { return Gather(&Component::value); }
    // Change of the value since the previous update.
    TweenValue deltaValue() const { return Gather(&Component::delta); }
    // Eased progress through the current cycle (0 at its start, 1 at its end).
    float normalizedTime() const { return m_normalizedTime; }
    // Seconds elapsed since the tween was made, delay included.
    double elapsedTime() const { return m_elapsed; }
    bool started() const { return m_started; }
    // Ended: ran to its end or was killed with `complete`.
    bool completed() const { return m_state == State::Ended; }
    // Ran through every cycle by time (not cut short by Kill(true)).
    bool allCompleted() const { return m_state == State::Ended && m_ranToEnd; }
    bool killed() const { return m_state == State::Killed; }
    bool running() const { return m_state == State::Running; }

    // Changes each time the pool hands this tweener out again.
    uint32_t serial() const { return m_serial; }

private:
    friend class TweenManager;
    friend class GTween;
    enum class State : uint8_t { Running, Ended, Killed };
    // What the values mean: nothing (delayed call), 1-4 floats, or a shake around startValue.
    enum class Kind : uint8_t { Call, Values, Shake };
    enum CallbackBit : uint8_t { kStart = 1, kUpdate = 2, kComplete = 4 };

    // What an update rarely needs, kept apart so that the per-frame state of many tweens stays
    // close together in memory.
    struct Extras {
        TweenTargetRef target;
        std::any userData;
        float shakeAmplitude = 0.0f;
        Callback onUpdate, onStart, onComplete;
        Callback1 onUpdate1, onStart1, onComplete1;
    };

    GTweener() = default;

    static GTweener* Create(Kind kind, int dims, const TweenValue& start, const TweenValue& end, float duration);
    void Recycle();
    // One frame of the manager's update for the first `count` tweeners of `list`: the target
    // check, then the time step. True when one of them no longer runs.
    static bool TickAll(std::vector<GTweener*>& list, size_t count, float scaledDt, float unscaledDt);
    bool Tick(float scaledDt, float unscaledDt);
    void Lerp(float n);
    // Recomputes everything from the elapsed time and runs the callbacks that are due.
    void Step();
    // Places the value at linear progress `pos` in cycle `cycle`.
    void Place(int64_t cycle, double pos);
    void ApplyProp();
    void RunStart() { Run(kStart, m_extras->onStart, m_extras->onStart1); }
    void RunUpdate() { Run(kUpdate, m_extras->onUpdate, m_extras->onUpdate1); }
    void RunComplete() { Run(kComplete, m_extras->onComplete, m_extras->onComplete1); }
    void Run(uint8_t bit, Callback& c0, Callback1& c1);
    void SetCallbackBit(uint8_t bit, bool set) {
        m_callbacks = set ? (m_callbacks | bit) : (m_callbacks & ~bit);
        Refresh();
    }
    // Recomputes m_plain after a change of what it depends on.
    void Refresh();

    // One component of the values, its four forms side by side: a float tween's update reads
    // and writes a single cache line of its tweener.
    struct Component {
        float start, end, value, delta;
    };
    TweenValue Gather(float Component::*field) const {
        return TweenValue{m_c[0].*field, m_c[1].*field, m_c[2].*field, m_c[3].*field};
    }

    // Per-frame state first, in the tweener's first cache line.
    double m_elapsed = 0.0;
    float (*m_curve)(float) = nullptr;  // the ease's function
    float m_delay = 0.0f;
    float m_duration = 0.0f;
    float m_timeScale = 1.0f;
    float m_normalizedTime = 0.0f;
    int m_repeat = 0;
    State m_state = State::Ended;
    Kind m_kind = Kind::Call;
    uint8_t m_dims = 0;
    uint8_t m_callbacks = 0;  // CallbackBit of each kind with a function of either form
    bool m_started = false;
    bool m_paused = false;
    bool m_yoyo = false;
    bool m_ignoreEngineTimeScale = false;
    bool m_hasTarget = false;
    bool m_plain = false;  // running, and an update needs no more than the time step and the values
    EaseType m_ease = EaseType::QuadOut;
    TweenPropType m_prop = TweenPropType::None;
    Component m_c[4] = {};
    bool m_ranToEnd = false;
    uint32_t m_serial = 0;
    Extras* m_extras = nullptr;  // owned by the manager's pool
};

// A tweener handle that reads null once its tweener went back to the pool.
class GTweenerRef {
public:
    GTweenerRef() = default;
    GTweenerRef(GTweener* t) : m_tweener(t), m_serial(t ? t->serial() : 0) {}
    GTweener* get() const { return m_tweener && m_tweener->serial() == m_serial ? m_tweener : nullptr; }
    GTweener* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const GTweenerRef& a, const GTweenerRef& b) { return a.get() == b.get(); }

private:
    GTweener* m_tweener = nullptr;
    uint32_t m_serial = 0;
};

}  // namespace engine::gui
