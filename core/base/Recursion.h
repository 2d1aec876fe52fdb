#pragma once

#include <string>
#include <string_view>

#include "engine/base/Object.h"
#include "engine/base/OrderedMap.h"

namespace engine {
class Transform;
}

namespace zirvel {

class Recursion {
public:
    // Depth first: root, then each child's whole subtree before the next child; the first exact
    // (case-sensitive) name match wins. Null when root is null or nothing matches.
    static engine::Transform* FindChild(engine::Transform* root, std::string_view childName);
    // Empties the name-to-transform cache (the resource manager calls it when it frees memory).
    static void ClearRecursionFindTransform();

    // Name to weak transform; nothing fills it, so FindChild never depends on it.
    static engine::OrderedMap<std::string, engine::Ref<engine::Transform>>& cache();
};

}  // namespace zirvel
