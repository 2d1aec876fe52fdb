/*
 * Sets a layer over a whole transform tree and switches objects on or off without redundant calls;
 * both helpers ignore null.
 */
#include "core/ZirvelExtensions.h"

#include <vector>

namespace zirvel {

void ZirvelExtensions::SetLayer(engine::Transform* transform, int layer) {
    if (!transform) return;
    // An explicit stack replaces recursion, so a deep hierarchy does not deepen the call stack.
    std::vector<engine::Transform*> pending{transform};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        t->gameObject()->set_layer(layer);
        for (int i = 0; i < t->childCount(); ++i) pending.push_back(t->GetChild(i));
    }
}

void ZirvelExtensions::SetActiveOpt(engine::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace zirvel
