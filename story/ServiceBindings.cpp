#include "story/ServiceBindings.h"

#include "engine/lua/Class.h"
#include "story/MovieManager.h"
#include "town/AICity.h"

namespace zirvel {

void BindServices(engine::lua::State& s) {
    engine::lua::Class<MovieOverrideData>(s, "Zirvel.MovieOverrideData")
        .Ctor<>()
        .Field("trackName", &MovieOverrideData::trackName)
        .Field("overrideObj", &MovieOverrideData::overrideObj)
        .Field("isRoot", &MovieOverrideData::isRoot);
    engine::lua::Enum<AICityBehaviour>(s, "Zirvel.AICityBehaviour")
        .Value("None", AICityBehaviour::None)
        .Value("Saying", AICityBehaviour::Saying);
}

}  // namespace zirvel
