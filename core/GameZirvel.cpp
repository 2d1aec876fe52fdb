#include "core/GameZirvel.h"

#include "core/Console.h"
#include "core/GameDebug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "resources/ResourceManager.h"

namespace zirvel {

double GameZirvel::frameTime = 0.0;
bool GameZirvel::_bootImmediately = false;
engine::Ref<GameZirvel> GameZirvel::_game;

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

GameZirvel* GameZirvel::game() {
    if (_game) return _game.get();
    if (!engine::Application::isPlaying()) return nullptr;
    EnsureResetHandler();
    _bootImmediately = true;
    engine::GameObject* go = engine::GameObject::Create("GameZirvel");
    go->AddComponent<GameZirvel>();
    return _game.get();
}

void GameZirvel::Awake() {
    EnsureResetHandler();
    // Zip entry names: our archive reader always reads them as UTF-8.
    if (_game && _game.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    _game = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());

    engine::Screen::set_sleepTimeout(60);
    engine::Application::set_targetFrameRate(30);

    _stopwatchFrequency = static_cast<int64_t>(std::chrono::steady_clock::period::den /
                                               std::chrono::steady_clock::period::num);
    _clock = std::chrono::steady_clock::now();

    // The immediate start (the root was made by the first request for it). So far only its
    // first manager, the resource manager, is created here.
    if (_bootImmediately && !resManager) resManager = new ResourceManager(gameObject(), useBundlesInEditor);
}

void GameZirvel::Update() {
    if (!_clock) return;
    int64_t ticks = (std::chrono::steady_clock::now() - *_clock).count();
    frameTime = static_cast<double>(ticks) / static_cast<double>(_stopwatchFrequency);
}

void GameZirvel::OnDestroy() {
    // Only the registered root owns the console and the log; a duplicate that removed itself
    // must not switch them off for the rest of the run.
    if (_game.get() != this) return;
    // The root owns the managers it created.
    delete resManager;
    resManager = nullptr;
    Console::Shutdown();
    GameDebug::Shutdown();
}

}  // namespace zirvel
