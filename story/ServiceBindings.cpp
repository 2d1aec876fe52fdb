/*
 * Registers MovieOverrideData with the script state, with a default constructor and its fields, so
 * that scripts can fill the overrides MovieManager::PlayMovie takes.
 */
#include "story/ServiceBindings.h"

#include "engine/lua/Class.h"
#include "story/MovieManager.h"

namespace zirvel {

void BindServices(engine::lua::State& s) {
    engine::lua::Class<MovieOverrideData>(s, "Zirvel.MovieOverrideData")
        .Ctor<>()
        .Field("trackName", &MovieOverrideData::trackName)
        .Field("overrideObj", &MovieOverrideData::overrideObj)
        .Field("isRoot", &MovieOverrideData::isRoot);
}

}  // namespace zirvel
