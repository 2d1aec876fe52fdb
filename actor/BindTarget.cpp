/*
 * Gives the engine's type registry a table pairing BindTarget values with text names, the same
 * enum that BattleCom::GetBindObject takes to find an object of the current fight.
 */
#include "actor/BindTarget.h"

#include "engine/assets/TypeRegistry.h"

namespace zirvel {

// The table is not set up by a static initialiser, so the registry gets these names only when this
// function is called.
void RegisterBindTarget() {
    using B = BindTarget;
    // Each string spells its enumerator exactly, so "Enemy1Skeleton" goes with B::Enemy1Skeleton.
    // The list is written by hand: an enumerator that is added or renamed needs its pair changed
    // here too.
    engine::TypeRegistry::Get().Enum<B>(
        "BindTarget",
        {{"None", B::None}, {"MainCamera", B::MainCamera}, {"EnemyAll", B::EnemyAll}, {"Enemy1", B::Enemy1},
         {"Enemy2", B::Enemy2}, {"Enemy3", B::Enemy3}, {"Enemy4", B::Enemy4}, {"Enemy5", B::Enemy5},
         {"EnemyAllSkeleton", B::EnemyAllSkeleton}, {"Enemy1Skeleton", B::Enemy1Skeleton}, {"Enemy2Skeleton", B::Enemy2Skeleton},
         {"Enemy3Skeleton", B::Enemy3Skeleton}, {"Enemy4Skeleton", B::Enemy4Skeleton}, {"Enemy5Skeleton", B::Enemy5Skeleton},
         {"Attacker", B::Attacker}, {"AttackerSkeleton", B::AttackerSkeleton}, {"Servant", B::Servant},
         {"ServantSkeleton", B::ServantSkeleton}, {"SoldierAll", B::SoldierAll}, {"Soldier1", B::Soldier1},
         {"Soldier2", B::Soldier2}, {"Soldier3", B::Soldier3}, {"Soldier4", B::Soldier4}, {"Soldier5", B::Soldier5},
         {"SoldierAllSkeleton", B::SoldierAllSkeleton}, {"Soldier1Skeleton", B::Soldier1Skeleton},
         {"Soldier2Skeleton", B::Soldier2Skeleton}, {"Soldier3Skeleton", B::Soldier3Skeleton},
         {"Soldier4Skeleton", B::Soldier4Skeleton}, {"Soldier5Skeleton", B::Soldier5Skeleton},
         {"MainCameraTran", B::MainCameraTran}, {"VcamsTrackName", B::VcamsTrackName}, {"AttackerAttach1", B::AttackerAttach1},
         {"AttackerAttach2", B::AttackerAttach2}, {"BattleScene", B::BattleScene}});
}

}  // namespace zirvel
