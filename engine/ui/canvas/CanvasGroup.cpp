/*
 * Works out what the canvas groups on an object and its ancestors permit, and the product of their
 * alphas. The three queries share one upward walk; with a null object or no enabled group they
 * give true, or 1 for alpha.
 */
#include "engine/ui/canvas/CanvasGroup.h"

#include "engine/base/Mathf.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {

void CanvasGroup::set_alpha(float a) { m_alpha = Mathf::Clamp01(a); }

namespace {

template <class F>
void WalkGroups(const GameObject* go, F&& visit) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!visit(g)) return;
            // Only noted here, so that the other groups on the same object still count before the
            // walk ends.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool allowed = true;
    // The assignment is meant: the first false becomes the result and ends the walk.
    WalkGroups(go, [&](CanvasGroup* g) { return allowed = g->blocksRaycasts(); });
    return allowed;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool allowed = true;
    WalkGroups(go, [&](CanvasGroup* g) { return allowed = g->interactable(); });
    return allowed;
}

float CanvasGroup::Alpha(const GameObject* go) {
    float a = 1.0f;
    WalkGroups(go, [&](CanvasGroup* g) {
        a *= g->alpha();
        return true;
    });
    return a;
}

}  // namespace engine::ui
