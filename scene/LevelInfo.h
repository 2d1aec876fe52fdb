#pragma once

#include <string>

namespace zirvel {

// The build information of a level; its name is the level name the game loads.
struct LevelInfo {
    std::string name;
};

}  // namespace zirvel
