#pragma once

#include "engine/lua/State.h"

namespace zirvel {

// The actor's battle operations as the scripts see them, and the battle component's way to its
// script module.
void BindBattle(engine::lua::State& state);

}  // namespace zirvel
