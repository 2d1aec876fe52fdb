#include "engine/ui/gui/GTweener.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/ui/gui/EaseManager.h"
#include "engine/ui/gui/TweenManager.h"

namespace engine::gui {

GTweener* GTweener::Create(Kind kind, int dims, const TweenValue& start, const TweenValue& end, float duration) {
    GTweener* t = TweenManager::CreateTween();
    t->m_state = State::Running;
    if (!t->m_curve) t->m_curve = EaseManager::Get(t->m_ease);
    t->m_kind = kind;
    t->m_dims = static_cast<uint8_t>(dims);
    t->m_duration = duration;
    for (int i = 0; i < 4; ++i) t->m_c[i] = Component{start[i], end[i], start[i], 0.0f};
    t->Refresh();
    return t;
}

void GTweener::Recycle() {
    // Bumped first: handles to the old use read null from here on.
    ++m_serial;
    m_state = State::Ended;
    m_kind = Kind::Call;
    m_dims = 0;
    m_callbacks = 0;
    m_started = m_paused = m_ranToEnd = m_yoyo = m_ignoreEngineTimeScale = m_hasTarget = false;
    m_ease = EaseType::QuadOut;
    m_curve = EaseManager::Get(m_ease);
    m_prop = TweenPropType::None;
    m_repeat = 0;
    m_delay = m_duration = 0.0f;
    m_timeScale = 1.0f;
    m_normalizedTime = 0.0f;
    m_elapsed = 0.0;
    for (Component& c : m_c) c = Component{};
    *m_extras = Extras();
    Refresh();
}

void GTweener::Refresh() {
    m_plain = m_state == State::Running && m_started && m_callbacks == 0 && m_repeat == 0 && m_kind == Kind::Values &&
              m_prop == TweenPropType::None && !m_paused && !m_hasTarget;
}

GTweener* GTweener::SetDelay(float seconds) {
    m_delay = seconds;
    return this;
}

GTweener* GTweener::SetDuration(float seconds) {
    m_duration = seconds;
    return this;
}

GTweener* GTweener::SetEase(EaseType ease) {
    m_ease = static_cast<int>(ease) < kEaseTypeCount ? ease : EaseType::Linear;
    m_curve = EaseManager::Get(m_ease);
    return this;
}

GTweener* GTweener::SetRepeat(int times, bool yoyo) {
    m_repeat = times < 0 ? -1 : times;
    m_yoyo = yoyo;
    Refresh();
    return this;
}

GTweener* GTweener::SetTimeScale(float scale) {
    m_timeScale = scale;
    return this;
}

GTweener* GTweener::SetIgnoreEngineTimeScale(bool ignore) {
    m_ignoreEngineTimeScale = ignore;
    return this;
}

GTweener* GTweener::SetTarget(TweenTargetRef target, TweenPropType prop) {
    m_hasTarget = !target.empty();
    m_extras->target = std::move(target);
    m_prop = prop;
    Refresh();
    return this;
}

GTweener* GTweener::SetUserData(std::any data) {
    m_extras->userData = std::move(data);
    return this;
}

GTweener* GTweener::OnUpdate(Callback callback) {
    m_extras->onUpdate = std::move(callback);
    SetCallbackBit(kUpdate, m_extras->onUpdate || m_extras->onUpdate1);
    return this;
}
GTweener* GTweener::OnUpdate(Callback1 callback) {
    m_extras->onUpdate1 = std::move(callback);
    SetCallbackBit(kUpdate, m_extras->onUpdate || m_extras->onUpdate1);
    return this;
}
GTweener* GTweener::OnStart(Callback callback) {
    m_extras->onStart = std::move(callback);
    SetCallbackBit(kStart, m_extras->onStart || m_extras->onStart1);
    return this;
}
GTweener* GTweener::OnStart(Callback1 callback) {
    m_extras->onStart1 = std::move(callback);
    SetCallbackBit(kStart, m_extras->onStart || m_extras->onStart1);
    return this;
}
GTweener* GTweener::OnComplete(Callback callback) {
    m_extras->onComplete = std::move(callback);
    SetCallbackBit(kComplete, m_extras->onComplete || m_extras->onComplete1);
    return this;
}
GTweener* GTweener::OnComplete(Callback1 callback) {
    m_extras->onComplete1 = std::move(callback);
    SetCallbackBit(kComplete, m_extras->onComplete || m_extras->onComplete1);
    return this;
}

GTweener* GTweener::SetPaused(bool paused) {
    m_paused = paused;
    Refresh();
    return this;
}

void GTweener::Seek(float time) {
    if (m_state != State::Running) return;
    m_elapsed = static_cast<double>(m_delay) + (time > 0.0f ? time : 0.0f);
    Step();
}

void GTweener::Kill(bool complete) {
    if (m_state != State::Running) return;
    if (!complete) {
        m_state = State::Killed;
        Refresh();
        return;
    }
    if (!m_started) {
        m_started = true;
        Refresh();
        RunStart();
        if (m_state != State::Running) return;
    }
    m_state = State::Ended;
    Refresh();
    Place(m_repeat < 0 ? 0 : m_repeat, 1.0);
    ApplyProp();
    RunUpdate();
    RunComplete();
}

void GTweener::ApplyProp() {
    if (m_prop == TweenPropType::None) return;
    if (GTweenTarget* ui = m_extras->target.ui()) ui->SetTweenProp(m_prop, value());
}

// Runs for every tween in every frame; single values, the common case, without the loop.
inline void GTweener::Lerp(float n) {
    if (m_dims == 1) {
        Component& c = m_c[0];
        float v = c.start + (c.end - c.start) * n;
        c.delta = v - c.value;
        c.value = v;
        return;
    }
    for (int i = 0; i < m_dims; ++i) {
        Component& c = m_c[i];
        float v = c.start + (c.end - c.start) * n;
        c.delta = v - c.value;
        c.value = v;
    }
}

inline bool GTweener::Tick(float scaledDt, float unscaledDt) {
    if (m_plain) {
        // Most frames of most tweens: started, inside a single cycle, nothing to check, call
        // or write.
        m_elapsed += (m_ignoreEngineTimeScale ? unscaledDt : scaledDt) * m_timeScale;
        double t = m_elapsed - m_delay;
        double duration = m_duration;
        if (t >= 0.0 && t < duration) {
            float n = m_curve(static_cast<float>(t / duration));
            m_normalizedTime = n;
            Lerp(n);
            return true;
        }
    } else {
        if (m_state != State::Running) return false;
        if (m_hasTarget && !m_extras->target.alive()) {
            m_state = State::Killed;
            Refresh();
            return false;
        }
        if (m_paused) return true;
        m_elapsed += (m_ignoreEngineTimeScale ? unscaledDt : scaledDt) * m_timeScale;
    }
    Step();
    return m_state == State::Running;
}

bool GTweener::TickAll(std::vector<GTweener*>& list, size_t count, float scaledDt, float unscaledDt) {
    bool ended = false;
    // By index and re-read: callbacks may add tweens and move the list.
    for (size_t i = 0; i < count; ++i) {
        if (!list[i]->Tick(scaledDt, unscaledDt)) ended = true;
    }
    return ended;
}

void GTweener::Step() {
    double t = m_elapsed - m_delay;
    if (t < 0.0) {
        if (!m_started) return;
        t = 0.0;
    }
    if (!m_started) {
        m_started = true;
        Refresh();
        RunStart();
        if (m_state != State::Running) return;
    }
    const double duration = m_duration;
    bool ended;
    if (duration <= 0.0) {
        // A zero-length tween ends at once, endless cycles or not.
        ended = true;
    } else if (m_repeat == 0) {
        ended = t >= duration;
        if (!ended) Place(0, t / duration);
    } else {
        ended = m_repeat > 0 && t >= duration * (m_repeat + 1.0);
        double cycles = std::floor(t / duration);
        if (!ended) Place(static_cast<int64_t>(cycles), (t - cycles * duration) / duration);
    }
    if (ended) {
        m_state = State::Ended;
        m_ranToEnd = true;
        Refresh();
        Place(m_repeat < 0 ? 0 : m_repeat, 1.0);
    }
    ApplyProp();
    RunUpdate();
    if (ended && m_state == State::Ended) RunComplete();
}

void GTweener::Place(int64_t cycle, double pos) {
    bool reversed = m_yoyo && (cycle % 2) != 0;
    double linear = reversed ? 1.0 - pos : pos;
    float n = m_curve(static_cast<float>(linear));
    m_normalizedTime = n;
    if (m_kind == Kind::Call) return;
    if (m_kind == Kind::Shake) {
        // The offset shrinks as the shake runs out and is gone at the end.
        float radius = m_state == State::Running ? m_extras->shakeAmplitude * (1.0f - n) : 0.0f;
        for (int i = 0; i < 3; ++i) {
            Component& c = m_c[i];
            float v = c.start;
            if (i < 2 && radius > 0.0f) v += Random::Range(-radius, radius);
            c.delta = v - c.value;
            c.value = v;
        }
        return;
    }
    Lerp(n);
}

void GTweener::Run(uint8_t bit, Callback& c0, Callback1& c1) {
    if (!(m_callbacks & bit)) return;
    // The function is moved out while it runs, so that it may replace its own slot without
    // destroying the running function; it goes back unless the slot got another function
    // meanwhile. A failing callback is reported and the tween goes on: the other tweens of the
    // frame must not be skipped because of it.
    // A callback that recycled the tween (a clean outside the update) leaves a slot that
    // belongs to the next owner: nothing of this one goes back into it.
    State before = m_state;
    const uint32_t serial = m_serial;
    if (c0) {
        Callback f = std::move(c0);
        c0 = nullptr;
        try {
            f();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        if (m_serial != serial) return;
        if (!c0) c0 = std::move(f);
    }
    // A first function that killed or completed the tween stops the second.
    if (c1 && m_state == before) {
        Callback1 f = std::move(c1);
        c1 = nullptr;
        try {
            f(this);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        if (m_serial != serial) return;
        if (!c1) c1 = std::move(f);
    }
    SetCallbackBit(bit, c0 || c1);
}

}  // namespace engine::gui
