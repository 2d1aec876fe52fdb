/*
 * Gives the static limit its starting value of 64.
 */
#include "scene/LevelPartMap.h"

namespace zirvel {

int LevelPartMap::MaxLoadingCount = 64;

}  // namespace zirvel
