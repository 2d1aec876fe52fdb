#include "engine/ui/gui/GTweener.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/ui/gui/EaseManager.h"
#include "engine/ui/gui/TweenManager.h"

namespace engine::gui {

GTweener* GTweener::Create(Kind kind, const TweenValue& start, const TweenValue& end, float duration) {
    GTweener* t = TweenManager::CreateTween();
    t->m_state = State::Running;
    t->m_kind = kind;
    t->m_duration = duration;
    t->m_startValue = start;
    t->m_endValue = end;
    t->m_value = start;
    return t;
}

void GTweener::Recycle() {
    // Bumped first: handles to the old use read null from here on.
    ++m_serial;
    m_state = State::Ended;
    m_kind = Kind::Call;
    m_started = m_paused = m_ranToEnd = m_yoyo = m_ignoreEngineTimeScale = false;
    m_ease = EaseType::QuadOut;
    m_prop = TweenPropType::None;
    m_repeat = 0;
    m_delay = m_duration = 0.0f;
    m_timeScale = 1.0f;
    m_normalizedTime = m_shakeAmplitude = 0.0f;
    m_elapsed = 0.0;
    m_startValue = m_endValue = m_value = m_deltaValue = TweenValue();
    m_target = TweenTargetRef();
    m_userData.reset();
    m_onUpdate = m_onStart = m_onComplete = nullptr;
    m_onUpdate1 = m_onStart1 = m_onComplete1 = nullptr;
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
    m_ease = ease;
    return this;
}

GTweener* GTweener::SetRepeat(int times, bool yoyo) {
    m_repeat = times < 0 ? -1 : times;
    m_yoyo = yoyo;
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
    m_target = std::move(target);
    m_prop = prop;
    return this;
}

GTweener* GTweener::SetUserData(std::any data) {
    m_userData = std::move(data);
    return this;
}

GTweener* GTweener::OnUpdate(Callback callback) {
    m_onUpdate = std::move(callback);
    return this;
}
GTweener* GTweener::OnUpdate(Callback1 callback) {
    m_onUpdate1 = std::move(callback);
    return this;
}
GTweener* GTweener::OnStart(Callback callback) {
    m_onStart = std::move(callback);
    return this;
}
GTweener* GTweener::OnStart(Callback1 callback) {
    m_onStart1 = std::move(callback);
    return this;
}
GTweener* GTweener::OnComplete(Callback callback) {
    m_onComplete = std::move(callback);
    return this;
}
GTweener* GTweener::OnComplete(Callback1 callback) {
    m_onComplete1 = std::move(callback);
    return this;
}

GTweener* GTweener::SetPaused(bool paused) {
    m_paused = paused;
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
        return;
    }
    if (!m_started) {
        m_started = true;
        Run(m_onStart, m_onStart1);
        if (m_state != State::Running) return;
    }
    m_state = State::Ended;
    Place(m_repeat < 0 ? 0 : m_repeat, 1.0);
    ApplyProp();
    Run(m_onUpdate, m_onUpdate1);
    Run(m_onComplete, m_onComplete1);
}

void GTweener::ApplyProp() {
    if (m_prop == TweenPropType::None) return;
    if (GTweenTarget* ui = m_target.ui()) ui->SetTweenProp(m_prop, m_value);
}

void GTweener::Advance(float dt) {
    m_elapsed += dt;
    Step();
}

void GTweener::Step() {
    double t = m_elapsed - m_delay;
    if (t < 0.0) {
        if (!m_started) return;
        t = 0.0;
    }
    if (!m_started) {
        m_started = true;
        Run(m_onStart, m_onStart1);
        if (m_state != State::Running) return;
    }
    double duration = m_duration;
    double total = m_repeat < 0 ? std::numeric_limits<double>::infinity() : duration * (m_repeat + 1.0);
    // A zero-length tween with endless cycles would never end; it ends at once like any other.
    bool ended = duration <= 0.0 || t >= total;
    if (ended) {
        m_state = State::Ended;
        m_ranToEnd = true;
        Place(m_repeat < 0 ? 0 : m_repeat, 1.0);
    } else {
        double cycles = std::floor(t / duration);
        Place(static_cast<int64_t>(cycles), (t - cycles * duration) / duration);
    }
    ApplyProp();
    Run(m_onUpdate, m_onUpdate1);
    if (ended && m_state == State::Ended) Run(m_onComplete, m_onComplete1);
}

void GTweener::Place(int64_t cycle, double pos) {
    bool reversed = m_yoyo && (cycle % 2) != 0;
    double linear = reversed ? 1.0 - pos : pos;
    m_normalizedTime = EaseManager::Evaluate(m_ease, static_cast<float>(linear));
    float n = m_normalizedTime;
    TweenValue previous = m_value;
    switch (m_kind) {
    case Kind::Call: return;
    case Kind::Shake: {
        // The offset shrinks as the shake runs out and is gone at the end.
        bool atEnd = m_state != State::Running;
        float radius = atEnd ? 0.0f : m_shakeAmplitude * (1.0f - n);
        m_value = m_startValue;
        if (radius > 0.0f) {
            m_value.x += Random::Range(-radius, radius);
            m_value.y += Random::Range(-radius, radius);
        }
        break;
    }
    case Kind::Double:
        m_value.d = m_startValue.d + (m_endValue.d - m_startValue.d) * static_cast<double>(n);
        m_value.x = static_cast<float>(m_value.d);
        break;
    default:
        for (int i = 0; i < 4; ++i) m_value[i] = m_startValue[i] + (m_endValue[i] - m_startValue[i]) * n;
        m_value.d = m_value.x;
        break;
    }
    for (int i = 0; i < 4; ++i) m_deltaValue[i] = m_value[i] - previous[i];
    m_deltaValue.d = m_value.d - previous.d;
}

void GTweener::Run(Callback& c0, Callback1& c1) {
    // The function is moved out while it runs, so that it may replace its own slot without
    // destroying the running function; it goes back unless the slot got another function
    // meanwhile. A failing callback is reported and the tween goes on: the other tweens of the
    // frame must not be skipped because of it.
    State before = m_state;
    if (c0) {
        Callback f = std::move(c0);
        c0 = nullptr;
        try {
            f();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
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
        if (!c1) c1 = std::move(f);
    }
}

}  // namespace engine::gui
