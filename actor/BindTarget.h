#pragma once

#include <cstdint>

namespace zirvel {

// What a skill timeline binds a track or a clip to; the skill runner resolves each value to an
// object of the fight.
enum class BindTarget : int32_t {
    None = 0, MainCamera = 1, EnemyAll = 2, Enemy1 = 3, Enemy2 = 4, Enemy3 = 5, Enemy4 = 6, Enemy5 = 7,
    EnemyAllSkeleton = 8, Enemy1Skeleton = 9, Enemy2Skeleton = 10, Enemy3Skeleton = 11, Enemy4Skeleton = 12,
    Enemy5Skeleton = 13, Attacker = 14, AttackerSkeleton = 15, Servant = 16, ServantSkeleton = 17, SoldierAll = 18,
    Soldier1 = 19, Soldier2 = 20, Soldier3 = 21, Soldier4 = 22, Soldier5 = 23, SoldierAllSkeleton = 24,
    Soldier1Skeleton = 25, Soldier2Skeleton = 26, Soldier3Skeleton = 27, Soldier4Skeleton = 28, Soldier5Skeleton = 29,
    MainCameraTran = 30, VcamsTrackName = 31, AttackerAttach1 = 32, AttackerAttach2 = 33, BattleScene = 34,
};

// Registers the enumeration's names with the type registry, so that content can write them.
void RegisterBindTarget();

}  // namespace zirvel
