/*
 * Runs the frame loop and the start, shutdown and reset of the engine's process-wide state. Step
 * calls the modules in a fixed order and, between them, the hooks registered for each phase. Hook
 * lists may be changed by the hooks they are running: additions wait in a pending list, removals
 * only set a flag, and TidyHooks applies both once dispatching ends. Step, Shutdown and Reset
 * refuse to run inside a frame, since they would pull state from under the callbacks in progress.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Object.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchGestures.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PlayerPrefs.h"
#include "engine/scene/internal/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/internal/SceneData.h"
#include "engine/scene/internal/SceneInternal.h"
#include "engine/scene/Screen.h"
#include "engine/scene/SystemInfo.h"

namespace engine {

namespace {

// Must equal the number of EnginePhase values, because a phase is cast straight to an index into
// the phases array.
constexpr int kPhaseCount = 5;

struct Hook {
    int id;
    int order;
    long seq;
    std::function<void()> fn;
    HookLifetime lifetime;
    bool removed = false;
};

struct HookList {
    std::vector<Hook> hooks;    // sorted by (order, seq)
    std::vector<Hook> pending;  // added while dispatching
    int dispatching = 0;
};

struct EngineState {
    HookList phases[kPhaseCount];
    std::vector<std::pair<int, std::function<void()>>> resetHandlers;
    std::vector<std::pair<int, std::function<void()>>> shutdownHandlers;
    // One counter numbers hooks, reset handlers and shutdown handlers alike, so an id given to the
    // wrong Remove function matches nothing.
    int nextHookId = 1;
    long nextSeq = 0;
    bool stepping = false;
};

EngineState& E() {
    static EngineState state;
    return state;
}

void InsertSorted(std::vector<Hook>& list, Hook hook) {
    // Lands after equal orders with an earlier seq. With (0, 3) and (10, 1) in the list, a new
    // hook (0, 7) goes between them.
    auto at = std::upper_bound(list.begin(), list.end(), hook, [](const Hook& a, const Hook& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    list.insert(at, std::move(hook));
}

void TidyHooks(HookList& list) {
    // Erasing or inserting during a dispatch would move the hooks under the loop in RunHooks and
    // could destroy the function being called, so the work is left to the TidyHooks call that ends
    // the dispatch.
    if (list.dispatching) return;
    std::erase_if(list.hooks, [](const Hook& h) { return h.removed; });
    std::vector<Hook> pending = std::move(list.pending);
    list.pending.clear();
    for (Hook& h : pending) {
        if (!h.removed) InsertSorted(list.hooks, std::move(h));
    }
}

void RunHooks(EnginePhase phase) {
    HookList& list = E().phases[static_cast<int>(phase)];
    if (list.hooks.empty() && list.pending.empty()) return;
    ++list.dispatching;
    for (size_t i = 0; i < list.hooks.size(); ++i) {
        // The reference stays valid through the call because AddHook sends new hooks to pending
        // while dispatching is above zero, so this vector does not grow.
        Hook& h = list.hooks[i];
        if (h.removed) continue;
        // Guard keeps an exception from skipping the decrement below; with the counter stuck above
        // zero, pending hooks would never be merged.
        detail::Guard([&h] { h.fn(); });
    }
    --list.dispatching;
    TidyHooks(list);
}

// Components of active objects, in hierarchy order, that woke.
void SendApplicationQuit(GameObject* go) {
    // An inactive object ends the descent, as nothing below it can be active in the hierarchy.
    if (!go->activeInHierarchy()) return;
    detail::Snapshot<Component> comps(go->components());
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i];
        // Checked at each turn, since an earlier handler may have destroyed a component that is
        // still in the snapshot.
        if (!c->alive() || !c->awoken()) continue;
        detail::Guard([c] { c->OnApplicationQuit(); });
    }
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) SendApplicationQuit(t->GetChild(i)->gameObject());
}

}  // namespace

void Engine::Initialize(const EngineOptions& options) {
    Application::Configure(options.packagedPath, options.persistentPath, options.temporaryCachePath);
    Application::set_isPlaying(true);
    SceneManager::sceneCount();  // makes the first scene
}

bool Engine::isStepping() { return E().stepping; }

void Engine::Step(double dt) {
    EngineState& e = E();
    if (e.stepping) {
        Debug::LogError("Engine::Step cannot run inside a frame.");
        return;
    }
    e.stepping = true;
    detail::RoutineScheduler::BeginFrame();

    Input::BeginFrame();
    TouchGestures::Process();
    RunHooks(EnginePhase::Input);

    Time::BeginFrame(dt);

    // May run no step or several in one frame, depending on the scaled time gathered so far.
    while (Time::BeginFixedStep()) {
        detail::RoutineScheduler::BeginFixedStep();
        detail::FrameLists::RunFixedUpdate();
        RunHooks(EnginePhase::Physics);
        detail::RoutineScheduler::ResumeFixedStep();
        Time::EndFixedStep();
    }

    // Comes before RunUpdate so that a behaviour started here also gets its first Update in this
    // frame. The fixed steps above have already passed, so its FixedUpdate begins in a later
    // frame.
    detail::FrameLists::RunStarts();
    detail::FrameLists::RunUpdate();

    detail::RoutineScheduler::ResumeFrame();

    RunHooks(EnginePhase::Animation);

    detail::FrameLists::RunLateUpdate();

    RunHooks(EnginePhase::Render);

    detail::RoutineScheduler::ResumeEndOfFrame();
    // Runs after the end-of-frame routines, which can therefore still use objects whose
    // destruction was requested earlier in the frame.
    Object::FlushPendingDestroys(Time::timeAsDouble());
    RunHooks(EnginePhase::EndOfFrame);
    SceneManager::AdvanceOperations();
    // Last, because the hooks and scene operations just above can destroy objects too, and
    // pointers held during the frame must stay readable until their users are finished.
    detail::Graveyard::Flush();

    e.stepping = false;
}

void Engine::Shutdown() {
    if (E().stepping) {
        Debug::LogError("Engine::Shutdown cannot run inside a frame.");
        return;
    }
    for (int s = 0; s < SceneManager::sceneCount(); ++s) {
        for (GameObject* root : SceneManager::GetSceneAt(s).GetRootGameObjects()) {
            if (root->alive()) SendApplicationQuit(root);
        }
    }
    // The persistent scene is not among the indexed scenes, so its roots need a pass of their own.
    for (GameObject* root : SceneManager::persistentScene().GetRootGameObjects()) {
        if (root->alive()) SendApplicationQuit(root);
    }
    // Modules that keep objects outside the scenes (the UI) take them down while the scenes
    // still stand, so that nothing of the engine is left for static destructors at exit.
    auto shutdown = E().shutdownHandlers;
    // Iterates over a copy, so a handler may register another one without upsetting the loop; the
    // new one is not called in this shutdown.
    for (auto& [id, handler] : shutdown) detail::Guard([&handler] { handler(); });
    SceneManager::DestroyAll();
    // An infinite time makes every delayed destroy due, however far ahead it was scheduled.
    Object::FlushPendingDestroys(std::numeric_limits<double>::infinity());
    detail::RoutineScheduler::Reset();
    detail::Graveyard::Flush();
    // Last, so that what OnDestroy stored is kept too.
    PlayerPrefs::Save();
    Application::set_isPlaying(false);
}

void Engine::Reset() {
    EngineState& e = E();
    if (e.stepping) {
        Debug::LogError("Engine::Reset cannot run inside a frame.");
        return;
    }
    // Routines first: their frames may refer to the objects.
    detail::RoutineScheduler::Reset();
    SceneManager::DestroyAll();
    Object::FlushPendingDestroys(std::numeric_limits<double>::infinity());
    auto handlers = e.resetHandlers;
    for (auto& [id, handler] : handlers) detail::Guard([&handler] { handler(); });
    // Repeated because OnDestroy messages and reset handlers may have started routines since the
    // first call.
    detail::RoutineScheduler::Reset();
    SceneManager::Reset();
    detail::FrameLists::Reset();
    detail::Graveyard::Flush();

    // Happens after the reset handlers, so a hook they add with the UntilReset lifetime is dropped
    // again here. Wiring that must survive has to be Permanent.
    for (HookList& list : e.phases) {
        for (Hook& h : list.hooks) {
            if (h.lifetime == HookLifetime::UntilReset) h.removed = true;
        }
        for (Hook& h : list.pending) {
            if (h.lifetime == HookLifetime::UntilReset) h.removed = true;
        }
        TidyHooks(list);
    }

    Time::Reset();
    Input::Reset();
    TouchGestures::Reset();
    Application::Reset();
    Screen::Reset();
    SystemInfo::Reset();
    PlayerPrefs::Reset();
    Debug::ClearLogHandlers();
    Debug::SetStackProvider(nullptr);
    Debug::SetConsoleOutput(true);
}

int Engine::AddHook(EnginePhase phase, std::function<void()> hook, int order, HookLifetime lifetime) {
    EngineState& e = E();
    HookList& list = e.phases[static_cast<int>(phase)];
    Hook h{e.nextHookId++, order, e.nextSeq++, std::move(hook), lifetime};
    int id = h.id;
    // The id is returned either way, and RemoveHook searches pending too, so a hook can be
    // cancelled before its first call.
    if (list.dispatching) list.pending.push_back(std::move(h));
    else InsertSorted(list.hooks, std::move(h));
    return id;
}

void Engine::RemoveHook(int id) {
    // An id does not tell its phase, so every list is searched. An unknown id changes nothing.
    for (HookList& list : E().phases) {
        for (Hook& h : list.hooks) {
            if (h.id == id) h.removed = true;
        }
        for (Hook& h : list.pending) {
            if (h.id == id) h.removed = true;
        }
        TidyHooks(list);
    }
}

int Engine::AddResetHandler(std::function<void()> handler) {
    EngineState& e = E();
    int id = e.nextHookId++;
    e.resetHandlers.emplace_back(id, std::move(handler));
    return id;
}

void Engine::RemoveResetHandler(int id) {
    std::erase_if(E().resetHandlers, [id](const auto& entry) { return entry.first == id; });
}

int Engine::AddShutdownHandler(std::function<void()> handler) {
    EngineState& e = E();
    int id = e.nextHookId++;
    e.shutdownHandlers.emplace_back(id, std::move(handler));
    return id;
}

}  // namespace engine
