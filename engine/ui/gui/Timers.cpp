#include "engine/ui/gui/Timers.h"

#include <exception>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

namespace engine::gui {

namespace {
constexpr double kIntervalTolerance = 1e-5;
}  // namespace

Timers& Timers::Instance() {
    // Never destroyed, so no callback is torn down after the script state at exit.
    static Timers* instance = [] {
        auto* t = new Timers();
        // After the tweens (order 0) of the same phase.
        Engine::AddHook(EnginePhase::Animation, [] { Timers::Update(); }, 1, HookLifetime::Permanent);
        Engine::AddResetHandler([] { Timers::Clear(); });
        return t;
    }();
    return *instance;
}

Timers::Id Timers::Add(float interval, int repeat, Callback callback, std::any param) {
    Timers& t = Instance();
    if (!callback) return 0;
    Entry e;
    e.id = t.m_nextId++;
    if (t.m_nextId == 0) t.m_nextId = 1;
    e.interval = interval > 0.0f ? interval : 0.0f;
    e.remaining = repeat > 0 ? repeat : 0;
    e.callback = std::move(callback);
    e.param = std::move(param);
    t.m_entries.push_back(std::move(e));
    return t.m_entries.back().id;
}

Timers::Id Timers::CallLater(Callback callback, std::any param) {
    return Add(0.0f, 1, std::move(callback), std::move(param));
}

Timers::Id Timers::AddUpdate(Callback callback, std::any param) {
    return Add(0.0f, 0, std::move(callback), std::move(param));
}

Timers::Entry* Timers::Find(Id id) {
    if (id == 0) return nullptr;
    for (Entry& e : m_entries)
        if (e.id == id && !e.removed) return &e;
    return nullptr;
}

bool Timers::Exists(Id id) { return Instance().Find(id) != nullptr; }

void Timers::Remove(Id id) {
    Timers& t = Instance();
    Entry* e = t.Find(id);
    if (!e) return;
    e->removed = true;
    if (!t.m_updating) t.Compact();
}

void Timers::Update() {
    Timers& t = Instance();
    if (t.m_updating) return;
    t.m_updating = true;
    double dt = Time::deltaTime();
    for (size_t i = 0, n = t.m_entries.size(); i < n; ++i) {
        // Re-read each time: a callback may add timers and move the storage.
        if (t.m_entries[i].removed) continue;
        Entry* e = &t.m_entries[i];
        e->elapsed += dt;
        // Frame times summed in floating point fall a hair short of an interval that is an
        // exact multiple of the frame time; that must not cost a frame.
        if (e->elapsed < e->interval - kIntervalTolerance) continue;
        // The remainder carries into the next interval, but never more than one interval's
        // worth: a long frame fires once, not in a burst.
        e->elapsed = e->elapsed > e->interval ? e->elapsed - e->interval : 0.0;
        if (e->elapsed > e->interval) e->elapsed = e->interval;
        if (e->remaining > 0 && --e->remaining == 0) e->removed = true;
        // A copy: the callback may add timers (moving the storage) or remove this one.
        Callback callback = e->callback;
        std::any param = e->param;
        try {
            callback(param);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
    }
    t.m_updating = false;
    t.Compact();
}

void Timers::Compact() {
    std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
}

void Timers::Clear() {
    Timers& t = Instance();
    for (Entry& e : t.m_entries) e.removed = true;
    if (!t.m_updating) t.Compact();
}

size_t Timers::count() {
    size_t n = 0;
    for (const Entry& e : Instance().m_entries) n += e.removed ? 0 : 1;
    return n;
}

}  // namespace engine::gui
