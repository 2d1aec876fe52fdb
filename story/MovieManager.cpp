/*
 * Runs one movie from its configuration asset to its end. PlayMovie records the name and loads the
 * asset, Show places the template with its cameras off, and WaitAndPlay switches them on, moves
 * the root overrides under the movie and starts the director. The director's stop calls
 * OnMovieEnd, which puts the moved objects back, destroys the movie, unloads the asset and calls
 * the script. The Movie value carries the path, callback and overrides through these steps, while
 * the playing name is static and shared.
 */
#include "story/MovieManager.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Format.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "resources/ResourceManager.h"
#include "story/AudioManager.h"
#include "story/RootService.h"

namespace zirvel {

std::string MovieManager::playingMovieName;

engine::Ref<MovieManager>& MovieManager::Slot() {
    static engine::Ref<MovieManager> instance;
    // The static initializer registers the handler once, on the first call; the name is static and
    // would otherwise outlive an engine reset.
    static const bool registered = (engine::Engine::AddResetHandler([] { playingMovieName.clear(); }), true);
    (void)registered;
    return instance;
}

MovieManager* MovieManager::Current() { return Slot().get(); }
MovieManager* MovieManager::Instance() { return AddToRoot(Slot(), "MovieManager initialized"); }

void MovieManager::OnDestroy() {
    // Another instance being destroyed leaves the slot alone.
    if (Slot().get() == this) Slot().reset();
}

std::string MovieManager::GetMovieConfigPath(const std::string& movieName) { return "Assets/GameRes/movie/" + movieName + ".asset"; }

bool MovieManager::IsMovieActive() const {
    // The name is set before the asset is loaded, so a movie still loading counts as active.
    if (!playingMovieName.empty()) return true;
    // A stopped director reads as paused too; only a valid one is playing or paused.
    engine::PlayableDirector* director = currentDirector.get();
    return director && director->isValid();
}

void MovieManager::TurnOnCameraAndLights(engine::GameObject* go, bool enable) {
    if (!go) return;
    // Lights come with the render module; cameras are switched now.
    for (engine::Camera* cam : go->GetComponentsInChildren<engine::Camera>(false)) cam->set_enabled(enable);
}

void MovieManager::PlayMovie(const std::string& movieName, const engine::lua::Value& table, const engine::lua::LuaFunctionRef& callback,
                             int step, const std::vector<MovieOverrideData>* overrides) {
    if (movieName == playingMovieName) {
        GameDebug::LogWarning(engine::Format("当前正在播放，不需要重复播放 : {0} ", movieName));
        return;
    }
    GameDebug::LogWarning("开始播放剧情 " + movieName);
    playingMovieName = movieName;
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) return;
    // The overrides are copied, so the load's callback does not depend on the caller's vector.
    Movie movie{GetMovieConfigPath(movieName), table, callback, step, overrides ? *overrides : std::vector<MovieOverrideData>{}};
    engine::Ref<MovieManager> self(this);
    // A separate copy, since movie is moved into the callback within the same call that takes the
    // path.
    std::string path = movie.configPath;
    res->Load(path, [self, movie = std::move(movie)](engine::Object* asset) mutable {
        MovieManager* manager = self.get();
        if (!asset) {
            GameDebug::LogError(engine::Format("CG资源加载失败 path : {0}", movie.configPath));
        }
        if (!asset || !manager) {
            // OnMovieEnd will not run for this load, so its path is given back here.
            if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(movie.configPath);
            return;
        }
        manager->Show(dynamic_cast<MovieConfigItem*>(asset), asset->name(), std::move(movie));
    });
}

void MovieManager::Show(MovieConfigItem* config, const std::string& assetName, Movie movie) {
    if (!config || !config->MovieItem) {
        GameDebug::LogError(engine::Format("Movie item is missing in movie config item : {0}", assetName));
        return;
    }
    engine::GameObject* instance = engine::Instantiate(config->MovieItem.get());
    engine::GameObject::DontDestroyOnLoad(instance);
    TurnOnCameraAndLights(instance, false);
    instance->transform()->set_position(config->moviePlayPosition);
    // Actor slots of the movie come with the actor system; a movie without slots is ready.
    engine::PlayableDirector* director = instance->GetComponentInChildren<engine::PlayableDirector>(true);
    if (!director) return;
    StartCoroutine(WaitAndPlay(director, instance, config, std::move(movie)));
}

engine::Routine MovieManager::WaitAndPlay(engine::Ref<engine::PlayableDirector> director, engine::Ref<engine::GameObject> instance,
                                          MovieConfigItem* config, Movie movie) {
    engine::Ref<MovieConfigItem> configRef(config);
    if (AudioManager* audio = AudioManager::Current()) audio->StopSound();
    TurnOnCameraAndLights(instance.get(), true);
    GameDebug::LogWarning("MovieManager: hiding the game UI during a movie is not available yet");
    // Each movie starts with selection 1, which OnMovieEnd reports unless SetMovieSelection
    // changes it meanwhile.
    currentMovieSelection = 1;
    engine::PlayableDirector* d = director.get();
    if (!d || !instance) co_return;
    for (const MovieOverrideData& o : movie.overrides) {
        if (!o.isRoot) continue;
        engine::Object* obj = o.overrideObj.get();
        // An override may be given as a transform, a game object or a component; anything else, or
        // null, is skipped.
        engine::Transform* t = dynamic_cast<engine::Transform*>(obj);
        if (!t) {
            if (auto* go = dynamic_cast<engine::GameObject*>(obj)) t = go->transform();
            else if (auto* c = dynamic_cast<engine::Component*>(obj)) t = c->transform();
        }
        if (!t) continue;
        // An object listed twice is recorded once. A second record would name the movie's root as
        // its parent, and ResetCachedObjs would put the object back there.
        bool recorded = std::any_of(cachedObjs.begin(), cachedObjs.end(), [t](const CachedObj& c) { return c.obj.get() == t; });
        if (recorded) continue;
        cachedObjs.push_back({t, t->parent()});
        t->SetParent(instance->transform(), true);
        t->set_localPosition({0, 0, 0});
        t->set_localRotation(engine::Quaternion::identity);
    }
    // Track bindings need the timeline's tracks, which are not read yet: no track is bound.
    d->Play();
    MovieConfigItem* c = configRef.get();
    // With Steps {0, 4.5}, step 1 starts at 4.5 seconds; step -1 or 2 is out of range and leaves
    // the time as it is.
    if (c && movie.step >= 0 && movie.step < static_cast<int>(c->Steps.size())) d->set_time(c->Steps[static_cast<size_t>(movie.step)]);
    currentDirector = d;
    engine::Ref<MovieManager> self(this);
    // The handler keeps its own copy of movie, because the routine's copy does not outlive the
    // routine.
    d->stopped.Add([self, movie](engine::PlayableDirector* stopped) {
        if (MovieManager* m = self.get()) m->OnMovieEnd(stopped, movie);
    });
    co_return;
}

void MovieManager::ResetCachedObjs() {
    // Moving the list out empties it before any parent changes; objects destroyed meanwhile are
    // skipped.
    std::vector<CachedObj> cached = std::move(cachedObjs);
    cachedObjs.clear();
    for (CachedObj& c : cached) {
        if (engine::Transform* t = c.obj.get()) t->SetParent(c.parent.get(), true);
    }
}

void MovieManager::OnMovieEnd(engine::PlayableDirector* director, const Movie& movie) {
    // Cleared before the script callback, so PlayMovie does not refuse the same name when called
    // from it.
    playingMovieName.clear();
    // The moved objects must leave the movie's root, or they would be destroyed with it.
    ResetCachedObjs();
    // The director is raising its stop: its movie goes at the end of the frame.
    engine::Object::Destroy(director->transform()->root()->gameObject());
    if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(movie.configPath);
    if (movie.callback) movie.callback.Call({movie.table, engine::lua::Value(currentMovieSelection)});
    currentDirector.reset();
}

void MovieManager::StopMovie() {
    if (engine::PlayableDirector* director = currentDirector.get()) director->Stop();
}

}  // namespace zirvel
