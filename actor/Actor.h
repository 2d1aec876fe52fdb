#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// A character of the game. Only what the story, scene and town services read exists yet;
// loading, appearance and the rest of the actor come with the actor system.
class Actor : public engine::Behaviour {
    ZIRVEL_TYPE(Actor, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<Actor>& t) { t.Field("isPlayer", &Actor::isPlayer); }

    // The actor the user controls.
    bool isPlayer = false;
};

}  // namespace zirvel
