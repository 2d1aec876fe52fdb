#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The scripts' view of actors: Zirvel.Actor, Zirvel.ActorManager, Zirvel.AppearanceData,
// Zirvel.RoleAppearanceData, Zirvel.ActorSkeleton and Zirvel.ImportFBXConst.
void BindActors(engine::lua::State& state);
// Zirvel.ActorAnimList, once Zirvel.AssetReportableScriptObject is bound.
void BindActorAnimList(engine::lua::State& state);

}  // namespace zirvel
