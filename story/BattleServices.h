#pragma once

namespace zirvel {

// Gives the battle component the story's timeline player and audio service and the current
// map's cameras, building root and camera shake.
void InstallBattleServices();

}  // namespace zirvel
