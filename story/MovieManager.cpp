#include "story/MovieManager.h"

#include "core/GameDebug.h"
#include "core/GameZirvel.h"
#include "engine/base/Format.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "story/RootService.h"

namespace zirvel {

std::string MovieManager::playingMovieName;

engine::Ref<MovieManager>& MovieManager::Slot() {
    static engine::Ref<MovieManager> instance;
    static const bool registered = (engine::Engine::AddResetHandler([] { playingMovieName.clear(); }), true);
    (void)registered;
    return instance;
}

MovieManager* MovieManager::Current() { return Slot().get(); }

MovieManager* MovieManager::Instance() { return AddToRoot(Slot(), "MovieManager initialized"); }

void MovieManager::OnDestroy() {
    if (Slot().get() == this) Slot().reset();
}

std::string MovieManager::GetMovieConfigPath(const std::string& movieName) { return "Assets/GameRes/movie/" + movieName + ".asset"; }

bool MovieManager::IsMovieActive() const {
    if (!playingMovieName.empty()) return true;
    engine::PlayableDirector* director = currentDirector.get();
    // A stopped director reads as paused too; only a valid one is playing or paused.
    return director && director->isValid();
}

void MovieManager::PlayMovie(const std::string& movieName, const engine::lua::Value&, const engine::lua::LuaFunctionRef&, int,
                             const std::vector<MovieOverrideData>*) {
    if (IsMovieActive()) {
        GameDebug::LogWarning(engine::Format("当前正在播放，不需要重复播放 : {0} ", movieName));
        return;
    }
    GameDebug::LogWarning("MovieManager.PlayMovie " + movieName + ": CG movies are not available yet");
}

void MovieManager::StopMovie() {
    if (engine::PlayableDirector* director = currentDirector.get()) director->Stop();
}

}  // namespace zirvel
