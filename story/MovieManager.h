#pragma once

#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/Value.h"
#include "engine/scene/Behaviour.h"
#include "engine/timeline/PlayableDirector.h"

namespace zirvel {

// What the scripts hand to a movie: the object bound to the output tracks of that name.
struct MovieOverrideData {
    std::string trackName;
    engine::Ref<engine::Object> overrideObj;
    // Moved into the movie's root while the movie plays.
    bool isRoot = false;
};

// Plays the story's CG movies on the game root.
class MovieManager : public engine::Behaviour {
public:
    // Added to the root's scene object on first use while the root exists; null without one.
    static MovieManager* Instance();
    static MovieManager* Current();
    // "Assets/GameRes/movie/" + movieName + ".asset".
    static std::string GetMovieConfigPath(const std::string& movieName);

    // Refused (with a warning) while a movie is active. A movie needs its template, actors and
    // timeline tracks, which are not available yet.
    void PlayMovie(const std::string& movieName, const engine::lua::Value& table, const engine::lua::LuaFunctionRef& callback,
                   int step, const std::vector<MovieOverrideData>* overrides);
    // Stops the current director; its stop runs the movie's end.
    void StopMovie();
    // A movie is recorded as playing, or its director is alive and playing or paused.
    bool IsMovieActive() const;

    // The director of the movie that plays, or none.
    engine::Ref<engine::PlayableDirector> currentDirector;
    // The choice reported to the scripts when the movie ends.
    int currentMovieSelection = 0;
    // The name of the movie being played; empty when none.
    static std::string playingMovieName;

    void OnDestroy() override;

private:
    static engine::Ref<MovieManager>& Slot();
};

}  // namespace zirvel
