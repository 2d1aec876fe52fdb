#pragma once

#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/timeline/PlayableDirector.h"
#include "resources/BuildAsset.h"

namespace zirvel {

// What the scripts hand to a movie: the object bound to the output tracks of that name.
struct MovieOverrideData {
    std::string trackName;
    engine::Ref<engine::Object> overrideObj;
    // Moved into the movie's root while the movie plays.
    bool isRoot = false;
};

// The configuration asset of one CG movie.
class MovieConfigItem : public BuildAsset {
    ZIRVEL_TYPE(MovieConfigItem, BuildAsset)

public:
    static void Describe(engine::TypeBuilder<MovieConfigItem>& t) {
        t.Field("MovieItem", &MovieConfigItem::MovieItem)
            .Field("SceneName", &MovieConfigItem::SceneName)
            .Field("moviePlayPosition", &MovieConfigItem::moviePlayPosition)
            .Field("Steps", &MovieConfigItem::Steps);
    }

    // The movie's root template: its director, cameras and lights.
    engine::Ref<engine::GameObject> MovieItem;
    std::string SceneName;
    engine::Vector3 moviePlayPosition;
    // Timeline times in seconds; a step number indexes them.
    std::vector<double> Steps;
};

// Plays the story's CG movies on the game root: the movie's template is placed, its director
// plays (from a step's time), and when the director stops the movie is taken down and the
// script callback gets (table, selection). Actor slots in movies, the game UI and the older
// map's camera are not available yet.
class MovieManager : public engine::Behaviour {
public:
    // Added to the root's scene object on first use while the root exists; null without one.
    static MovieManager* Instance();
    static MovieManager* Current();
    // "Assets/GameRes/movie/" + movieName + ".asset".
    static std::string GetMovieConfigPath(const std::string& movieName);

    // The movie recorded as playing is refused with a warning.
    void PlayMovie(const std::string& movieName, const engine::lua::Value& table, const engine::lua::LuaFunctionRef& callback,
                   int step, const std::vector<MovieOverrideData>* overrides);
    // Stops the current director; its stop runs the movie's end.
    void StopMovie();
    // A movie is recorded as playing, or its director is alive and playing or paused.
    bool IsMovieActive() const;
    void SetMovieSelection(int selection) { currentMovieSelection = selection; }
    // Enables or disables every active camera in the object's hierarchy.
    static void TurnOnCameraAndLights(engine::GameObject* go, bool enable);

    // The director of the movie that plays, or none.
    engine::Ref<engine::PlayableDirector> currentDirector;
    // The choice reported to the scripts when the movie ends.
    int currentMovieSelection = 0;
    // The name of the movie being played; empty when none.
    static std::string playingMovieName;

    void OnDestroy() override;

private:
    struct Movie {
        std::string configPath;
        engine::lua::Value table;
        engine::lua::LuaFunctionRef callback;
        int step = -1;
        std::vector<MovieOverrideData> overrides;
    };
    struct CachedObj {
        engine::Ref<engine::Transform> obj;
        engine::Ref<engine::Transform> parent;
    };

    static engine::Ref<MovieManager>& Slot();
    void Show(MovieConfigItem* config, const std::string& assetName, Movie movie);
    engine::Routine WaitAndPlay(engine::Ref<engine::PlayableDirector> director, engine::Ref<engine::GameObject> instance,
                                MovieConfigItem* config, Movie movie);
    void OnMovieEnd(engine::PlayableDirector* director, const Movie& movie);
    void ResetCachedObjs();

    std::vector<CachedObj> cachedObjs;
};

}  // namespace zirvel
