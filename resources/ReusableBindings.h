#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The scripts' view of the poolable objects: Zirvel.Reusable, Zirvel.ReusableGameObject and
// Zirvel.ReusablePrefab.
void BindReusable(engine::lua::State& state);

}  // namespace zirvel
