#include "engine/ui/gui/TweenManager.h"

#include <algorithm>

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
    if (m.m_free.empty()) {
        Block b{std::unique_ptr<GTweener[]>(new GTweener[kBlock]),
                std::unique_ptr<GTweener::Extras[]>(new GTweener::Extras[kBlock])};
        // Handed out from the front of the block first.
        for (size_t i = kBlock; i-- > 0;) {
            b.tweeners[i].m_extras = &b.extras[i];
            m.m_free.push_back(&b.tweeners[i]);
        }
        m.m_blocks.push_back(std::move(b));
    }
    GTweener* t = m.m_free.back();
    m.m_free.pop_back();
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
    // Tweens added by callbacks from here on wait for the next frame. Recycling waits for a
    // frame in which a tween was seen ending; one killed after its turn is seen next frame.
    bool ended = GTweener::TickAll(m.m_active, m.m_active.size(), scaled, unscaled);
    m.m_updating = false;
    if (ended) m.Compact();
}

void TweenManager::Compact() {
    size_t kept = 0;
    size_t firstFreed = m_free.size();
    for (GTweener* t : m_active) {
        if (t->running()) {
            m_active[kept++] = t;
        } else {
            t->Recycle();
            m_free.push_back(t);
        }
    }
    m_active.resize(kept);
    // Reversed so that the next tweens are handed out in the order these ran, which keeps a
    // batch of tweens made together in memory order.
    std::reverse(m_free.begin() + static_cast<std::ptrdiff_t>(firstFreed), m_free.end());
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
