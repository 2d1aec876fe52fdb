#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// Scripts' NavMesh, NavMeshHit, NavMeshPath, NavMeshAgent and LookAtIkController.
void BindNavigation(engine::lua::State& state);

}  // namespace zirvel
