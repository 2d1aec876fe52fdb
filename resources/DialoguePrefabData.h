#pragma once

#include <string>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"

namespace zirvel {

// One placed object template of a dialogue scene's configuration: props, scene props and event
// areas. An empty prefabName skips the entry.
struct DialoguePrefabData {
    std::string prefabName;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 localScale{1.0f, 1.0f, 1.0f};
    bool visible = true;
    // Event areas only: a template shown inside the area; empty for none.
    std::string lookAssetPath;
};

}  // namespace zirvel
