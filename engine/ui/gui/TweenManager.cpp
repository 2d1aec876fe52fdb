#include "engine/ui/gui/TweenManager.h"

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

namespace engine::gui {

TweenManager& TweenManager::Instance() {
    // Never destroyed: handles to pooled tweeners stay readable until the process ends, and no
    // callback is torn down after the script state at exit.
    static TweenManager* instance = [] {
        auto* m = new TweenManager();
        Engine::AddHook(EnginePhase::Animation, [] { TweenManager::Update(); }, 0, HookLifetime::Permanent);
        Engine::AddResetHandler([] { TweenManager::Clean(); });
        return m;
    }();
    return *instance;
}

GTweener* TweenManager::CreateTween() {
    TweenManager& m = Instance();
    GTweener* t;
    if (m.m_free.empty()) {
        m.m_all.emplace_back(new GTweener());
        t = m.m_all.back().get();
    } else {
        t = m.m_free.back();
        m.m_free.pop_back();
    }
    m.m_active.push_back(t);
    return t;
}

namespace {
bool Matches(const GTweener* t, const void* key, TweenPropType prop) {
    return t->running() && t->target().key() == key && (prop == TweenPropType::None || t->propType() == prop) &&
           t->target().alive();
}
}  // namespace

bool TweenManager::IsTweening(const void* key, TweenPropType prop) { return GetTween(key, prop) != nullptr; }

GTweener* TweenManager::GetTween(const void* key, TweenPropType prop) {
    if (!key) return nullptr;
    for (GTweener* t : Instance().m_active)
        if (Matches(t, key, prop)) return t;
    return nullptr;
}

bool TweenManager::KillTweens(const void* key, TweenPropType prop, bool complete) {
    if (!key) return false;
    TweenManager& m = Instance();
    bool any = false;
    // By index: complete callbacks may start tweens.
    for (size_t i = 0, n = m.m_active.size(); i < n; ++i) {
        GTweener* t = m.m_active[i];
        if (!Matches(t, key, prop)) continue;
        t->Kill(complete);
        any = true;
    }
    return any;
}

void TweenManager::Update() {
    TweenManager& m = Instance();
    if (m.m_updating) return;
    m.m_updating = true;
    float scaled = Time::deltaTime();
    float unscaled = Time::unscaledDeltaTime();
    // Tweens added by callbacks from here on wait for the next frame.
    for (size_t i = 0, n = m.m_active.size(); i < n; ++i) {
        GTweener* t = m.m_active[i];
        if (!t->running()) continue;
        if (!t->target().empty() && !t->target().alive()) {
            t->Kill(false);
            continue;
        }
        if (t->paused()) continue;
        t->Advance((t->ignoreEngineTimeScale() ? unscaled : scaled) * t->timeScale());
    }
    m.m_updating = false;
    m.Compact();
}

void TweenManager::Compact() {
    size_t kept = 0;
    for (GTweener* t : m_active) {
        if (t->running()) {
            m_active[kept++] = t;
        } else {
            t->Recycle();
            m_free.push_back(t);
        }
    }
    m_active.resize(kept);
}

void TweenManager::Clean() {
    TweenManager& m = Instance();
    for (GTweener* t : m.m_active) t->Kill(false);
    // A clean from inside a callback leaves the recycling to the running update.
    if (!m.m_updating) m.Compact();
}

size_t TweenManager::runningCount() {
    size_t n = 0;
    for (GTweener* t : Instance().m_active) n += t->running() ? 1 : 0;
    return n;
}

size_t TweenManager::pooledCount() { return Instance().m_free.size(); }

}  // namespace engine::gui
