/*
 * Boots the game on one registered root object and keeps the process-wide state behind it: the
 * root reference, the immediate-start flag and the frame time. Awake registers the root and then
 * picks one of two starts: InitGame, spread over frames by a coroutine, or InitGameAtOnce, which
 * finishes inside the wake-up when game() had to create the root. Both create the managers before
 * the scripts run, and the game states come up after the scripts. A restart tears down UI,
 * resources and Lua but goes back through StartGame with the same managers. Other subsystems reach
 * all this through the hooks installed in GameRoot.
 */
#include "core/root/GameZirvel.h"

#include "actor/ActorManager.h"
#include "core/base/ZirvelLayer.h"

#include "core/base/EventManager.h"
#include "core/base/GameClock.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/GameSettings.h"
#include "core/bridge/NetworkManager.h"
#include "core/console/Console.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameTypes.h"
#include "core/ui/ExLoader.h"
#include "core/ui/ExUIPackage.h"
#include "core/ui/UIPartsBindings.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/base/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/gui/UIContentScaler.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "resources/CollectingData.h"
#include "resources/DownloadManager.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "scene/LevelManager.h"
#include "scene/LoadingScene2.h"
#include "story/AudioManager.h"
#include "story/TimelineManager.h"
#include "town/AICity.h"

namespace zirvel {

// A reference, not a copy: writing here also changes GameClock::frameTime, which code below the
// root can read without knowing this class.
double& GameZirvel::frameTime = GameClock::frameTime;
bool GameZirvel::_bootImmediately = false;
engine::Ref<GameZirvel> GameZirvel::_game;

// The function-local static adds the handler once per process, however many roots wake. The comma
// expression only serves to give the static a value.
void GameZirvel::EnsureResetHandler() {
    // A fresh engine run has no root and no frame time yet.
    static const bool registered = (engine::Engine::AddResetHandler([] {
                                        frameTime = 0.0;
                                        _bootImmediately = false;
                                        _game.reset();
                                    }),
                                    true);
    (void)registered;
}

namespace {

// The subsystems below reach the root through GameRoot's hooks from the program's start: a
// manager made on first use asks for the root before anything else has touched it. The hooks
// are filled exactly when this file is part of the program, that is when there can be a root.
const bool s_rootHooks = (GameZirvel::InstallRootHooks(), true);

}  // namespace

// Defined here because the header only forward-declares ResourceManager, and unique_ptr needs the
// complete type to destroy it.
GameZirvel::GameZirvel() = default;
GameZirvel::~GameZirvel() = default;

void GameZirvel::InstallRootHooks() {
    GameRoot::Hooks hooks;
    // With ask true a missing root is created during play; with ask false the hook merely looks.
    // The hooks without this parameter look only, so they cannot trigger a boot.
    hooks.object = [](bool ask) -> engine::GameObject* {
        GameZirvel* root = ask ? game() : existing();
        return root ? root->gameObject() : nullptr;
    };
    hooks.resources = [](bool ask) -> ResourceManager* {
        GameZirvel* root = ask ? game() : existing();
        return root ? root->resManager.get() : nullptr;
    };
    hooks.loadSync = [](std::string_view path) -> engine::Object* {
        GameZirvel* root = existing();
        return root && root->resManager ? root->resManager->LoadSync(path) : nullptr;
    };
    hooks.levels = []() -> LevelManager* {
        GameZirvel* root = existing();
        return root ? root->levelManager.get() : nullptr;
    };
    // nullopt means there was no Lua manager to call, which a caller can tell apart from a call
    // that returned no values.
    hooks.callLua = [](const std::string& name, const std::vector<engine::lua::Value>& args)
        -> std::optional<std::vector<engine::lua::Value>> {
        GameZirvel* root = existing();
        LuaManager* lua = root ? root->luaManager.get() : nullptr;
        if (!lua) return std::nullopt;
        return lua->CallFunction(name, args);
    };
    hooks.setDataCollector = [](CollectingData* collector) {
        if (GameZirvel* root = existing()) root->dataCollector = collector;
    };
    GameRoot::Install(hooks);
}

GameZirvel* GameZirvel::game() {
    // Awake sets _game before it boots anything, so a request made during the immediate start ends
    // here instead of creating a second root.
    if (_game) return _game.get();
    if (!engine::Application::isPlaying()) return nullptr;
    EnsureResetHandler();
    // Must be set before AddComponent, because Awake runs inside that call and reads the flag
    // there.
    _bootImmediately = true;
    engine::GameObject* go = engine::GameObject::Create("GameZirvel");
    go->AddComponent<GameZirvel>();
    return _game.get();
}

void GameZirvel::Awake() {
    EnsureResetHandler();
    // The game's content types are known before any bundle of the run is read.
    RegisterGameTypes();
    // Zip entry names: our archive reader always reads them as UTF-8.
    if (_game && _game.get() != this) {
        // Destroy takes effect at the end of the frame, so the duplicate lives on for a moment.
        // Returning here leaves its _clock empty, and Update then does nothing on it.
        engine::Object::Destroy(gameObject());
        return;
    }
    _game = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // The project's layer table names the game's layers, so masks by layer name hold.
    InstallZirvelLayerNames();

    engine::Screen::set_sleepTimeout(60);
    engine::Application::set_targetFrameRate(30);

    // The period is num/den seconds per tick, so den/num is ticks per second: a nanosecond clock
    // (1/1000000000) gives 1000000000.
    _stopwatchFrequency = static_cast<int64_t>(std::chrono::steady_clock::period::den /
                                               std::chrono::steady_clock::period::num);
    _clock = std::chrono::steady_clock::now();

    // Before anything of the game goes on the network.
    engine::net::HttpClient::set_allowInsecureHttp(HttpLimits::AllowInsecureHttp());

    if (_bootImmediately) {
        // Cleared before the start runs, so the flag is spent even if a script failure throws out
        // of InitGameAtOnce.
        _bootImmediately = false;
        InitGameAtOnce();
    } else {
        StartCoroutine(InitGame());
    }
}

void GameZirvel::Start() {
    // The handler holds a Ref rather than a bare pointer, so a call that comes after the root is
    // gone does nothing.
    m_lowMemoryHandler = engine::Application::lowMemory().Add([ref = engine::Ref<GameZirvel>(this)] {
        if (GameZirvel* self = ref.get()) self->OnLowMemory();
    });
}

void GameZirvel::StepLine(const char* format) {
    GameDebug::LogWarningFormat(format, frameTime - m_stepTime);
    m_stepTime = frameTime;
}

// The part before the first co_await runs inside Awake and logs no step line. Each later co_await
// hands one frame back to the engine, and skipped steps cost no frame.
engine::Routine GameZirvel::InitGame() {
    // 0
    m_startTime = frameTime;
    m_stepTime = frameTime;
    if (auto* scaler = GetComponent<engine::gui::UIContentScaler>()) scaler->set_enabled(!useSimpleMode);
    else GameDebug::LogErrorFormat("UIContentScaler not exist");
    co_await engine::NextFrame();

    StepLine("1. ConfigVar initialized: {0}");
    co_await engine::NextFrame();

    GameDebug::Init(".", "game");
    StepLine("2. GameDebug initialized {0}");
    co_await engine::NextFrame();

    // useBundlesInEditor is read at this point, so it has to be set before the root gets here.
    if (!resManager) resManager = std::make_unique<ResourceManager>(gameObject(), useBundlesInEditor);
    StepLine("3. ResourceManager initialized {0}");
    co_await engine::NextFrame();

    if (!useSimpleMode) {
        netManager = gameObject()->AddComponent<NetworkManager>();
        StepLine("4. NetworkManager initialized {0}");
        co_await engine::NextFrame();
    }

    levelManager = gameObject()->AddComponent<LevelManager>();
    timelineManager = gameObject()->AddComponent<TimelineManager>();
    timelineManager->Init();
    StepLine("5. LevelManager initialized {0}");
    co_await engine::NextFrame();

    luaManager = gameObject()->AddComponent<LuaManager>();
    StepLine("6. LuaManager initialized {0}");
    co_await engine::NextFrame();

    if (!useSimpleMode) {
        downloadManager = gameObject()->AddComponent<DownloadManager>();
        StepLine("18. DownloadManager initialized {0}");
        co_await engine::NextFrame();
    }

    if (LuaManager* lua = luaManager.get()) {
        // A script failure ends the routine here: the engine logs it and the game does not start.
        (void)lua;
        StartScripts();
        StepLine("19. LuaManager start {0}");
        co_await engine::NextFrame();
    }

    GameDebug::LogWarningFormat("------------------> Game init total time: {0}", frameTime - m_startTime);
    GameDebug::OpenDebugReporter(true);
    StartGame();
}

// Runs without a frame between steps, so everything exists when game() returns. The network and
// download managers stay null, and StartGame is not called, so no boot level is loaded. GamePlay
// is started here, while the stepwise boot leaves it to the scripts.
void GameZirvel::InitGameAtOnce() {
    if (!resManager) resManager = std::make_unique<ResourceManager>(gameObject(), useBundlesInEditor);
    levelManager = gameObject()->AddComponent<LevelManager>();
    timelineManager = gameObject()->AddComponent<TimelineManager>();
    timelineManager->Init();
    luaManager = gameObject()->AddComponent<LuaManager>();
    StartScripts();
    StartGameState("GameInDeep");
    StartGameState("GamePlay");
}

void GameZirvel::StartScripts() {
    try {
        luaManager->InitStart();
        luaManager->StartMain();
    } catch (const std::exception& e) {
        // The message is kept for the host, then the exception travels on to end whichever start
        // called this.
        scriptStartFailure = e.what();
        throw;
    }
}

// Replaces a running instance of the state. The old one is removed before the template is looked
// up, so an unknown name still stops a child of that name and starts nothing.
void GameZirvel::StartGameState(const std::string& state) {
    StopGameState(state);
    auto* prefab = engine::Resources::Load<engine::GameObject>("Prefabs/" + state);
    if (!prefab) return;
    engine::GameObject* instance = engine::Instantiate(prefab, transform());
    // StopGameState finds instances by exact name, so the instance must carry the state's name.
    if (instance) instance->set_name(state);
}

void GameZirvel::StopGameState(const std::string& state) {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (child->name() == state) {
            // Immediate destruction keeps StartGameState from having two children of one name
            // until the frame ends. The loop stops afterwards because the child list has just
            // changed.
            engine::Object::DestroyImmediate(child->gameObject());
            return;
        }
    }
}

// Shared end of the stepwise boot and of a restart. The loader and UI classes are registered
// before GameInDeep starts, and again after DelayRestart has cleared the factory.
void GameZirvel::StartGame() {
    if (resManager) resManager->LoadFont();
    engine::gui::UIObjectFactory::SetLoaderExtension<ExLoader>();
    RegisterUIExtensionClasses();
    StartGameState("GameInDeep");
    if (bootLevel && levelManager) levelManager->LoadLevel(bootLevel->name);
}

void GameZirvel::Restart() { StartCoroutine(DelayRestart()); }

engine::Routine GameZirvel::DelayRestart() {
    // Scripts can ask for the restart themselves, so the wait lets the calling script finish
    // before its Lua state is replaced.
    co_await engine::NextFrame();
    if (LoadingScene2* screen = LoadingScene2::GetInstance()) engine::Object::Destroy(screen);
    ExUIPackage::RemoveAllPackages();
    engine::gui::UIObjectFactory::Clear();
    if (resManager) resManager->RemoveAll();
    if (LuaManager* lua = luaManager.get()) lua->Restart();
    StartGame();
}

// Uses lookups that do not create a service, so clearing pools never brings one to life. Sound
// stops only when force is set.
void GameZirvel::ClearReusablePools(bool force, bool actorForce) {
    if (ActorManager* actors = ActorManager::Existing()) {
        ActorManager::disposeUnusedPlayerActorTime = DisposeUnusedPlayerActorTime;
        actors->ClearPool(actorForce);
    }
    if (PrefabPoolManager* pool = PrefabPoolManager::Existing()) pool->ClearPool(force);
    if (force) {
        if (AudioManager* audio = AudioManager::Current()) audio->StopSound();
    }
}

engine::ui::EventSystem* GameZirvel::UIEventSystem() {
    // The Ref reads as null once its object is destroyed, which leads to a new search.
    if (engine::ui::EventSystem* cached = eventSystem.get()) return cached;
    for (int i = 0; i < transform()->childCount(); ++i) {
        if (auto* found = transform()->GetChild(i)->gameObject()->GetComponentInChildren<engine::ui::EventSystem>(true)) {
            eventSystem = found;
            return found;
        }
    }
    return nullptr;
}

EventManager* GameZirvel::eventManager() {
    if (m_eventManager) return m_eventManager.get();
    engine::Transform* existing = transform()->Find("EventManager");
    if (existing) {
        m_eventManager = existing->gameObject()->GetComponent<EventManager>();
        return m_eventManager.get();
    }
    engine::GameObject* go = engine::GameObject::Create("EventManager");
    go->transform()->SetParent(transform(), false);
    m_eventManager = go->AddComponent<EventManager>();
    return m_eventManager.get();
}

void GameZirvel::ShowMessage(const std::string& msg) {
    if (DebugMessageText) *DebugMessageText = msg;
}

void GameZirvel::Update() {
    // Empty until Awake has registered this root, so a duplicate cannot overwrite the shared frame
    // time.
    if (!_clock) return;
    int64_t ticks = (std::chrono::steady_clock::now() - *_clock).count();
    frameTime = static_cast<double>(ticks) / static_cast<double>(_stopwatchFrequency);
}

void GameZirvel::LateUpdate() {
    // A duplicate may still be alive in this frame; without the check the city would be updated
    // twice.
    if (_game.get() != this) return;
    AICity::Instance()->OnUpdate();
}

void GameZirvel::OnLowMemory() {
    float now = engine::Time::time();
    // Strictly more than the interval must have passed since the last logged warning. As
    // lowMemoryTime starts at 0, the first 30 seconds of play stay quiet with the default setting.
    if (now - lowMemoryTime > lowMemoryTimeRecordTime) {
        GameDebug::LogError("低内存警告");
        lowMemoryTime = now;
    }
}

void GameZirvel::OnDestroy() {
    // Done before the root check, since a duplicate may have subscribed too; -1 stands for no
    // subscription.
    if (m_lowMemoryHandler >= 0) engine::Application::lowMemory().Remove(m_lowMemoryHandler);
    m_lowMemoryHandler = -1;
    // Only the registered root owns the console and the log; a duplicate that removed itself
    // must not switch them off for the rest of the run.
    if (_game.get() != this) return;
    // The root owns the managers it created.
    resManager.reset();
    Console::Shutdown();
    GameDebug::Shutdown();
}

}  // namespace zirvel
