#pragma once

// Engine-internal: what a Scene handle refers to.

#include <string>

#include "engine/scene/SiblingList.h"

namespace engine::detail {

struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool loaded = false;
    bool persistent = false;
    // Holds objects that are in no scene (templates); never live.
    bool detached = false;
    bool unloading = false;
    // Its objects are being built by the scene loader (not loaded yet, but objects may move in).
    bool building = false;
    SiblingList<GameObject> roots;
};

}  // namespace engine::detail
