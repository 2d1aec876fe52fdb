/*
 * Registers the AICityBehaviour enum with the script state, so scripts can name its two values.
 */
#include "town/TownBindings.h"

#include "engine/lua/Class.h"
#include "town/AICity.h"

namespace zirvel {

void BindTown(engine::lua::State& s) {
    engine::lua::Enum<AICityBehaviour>(s, "Zirvel.AICityBehaviour")
        .Value("None", AICityBehaviour::None)
        .Value("Saying", AICityBehaviour::Saying);
}

}  // namespace zirvel
