/*
 * Finds a transform by name with a walk that stops at the first match, and holds a separate cache
 * that the walk neither reads nor fills.
 */
#include "core/base/Recursion.h"

#include <vector>

#include "engine/scene/Transform.h"

namespace zirvel {

engine::Transform* Recursion::FindChild(engine::Transform* root, std::string_view childName) {
    if (!root) return nullptr;
    // An explicit stack: deep hierarchies must not exhaust the call stack.
    std::vector<engine::Transform*> pending{root};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        if (t->name() == childName) return t;
        // Pushed last to first, so child 0 is popped next: with children A and B, A's whole
        // subtree is searched before B.
        for (int i = t->childCount() - 1; i >= 0; --i) pending.push_back(t->GetChild(i));
    }
    return nullptr;
}

void Recursion::ClearRecursionFindTransform() { cache().clear(); }

engine::OrderedMap<std::string, engine::Ref<engine::Transform>>& Recursion::cache() {
    static engine::OrderedMap<std::string, engine::Ref<engine::Transform>> map;
    return map;
}

}  // namespace zirvel
