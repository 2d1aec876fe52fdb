#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// Alpha, interactivity and ray-cast blocking for a UI subtree. Groups multiply down the tree
// until one that ignores its parents.
class CanvasGroup : public Behaviour {
public:
    float alpha() const { return m_alpha; }
    // Clamped to 0..1.
    void set_alpha(float a);
    bool interactable() const { return m_interactable; }
    void set_interactable(bool v) { m_interactable = v; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void set_blocksRaycasts(bool v) { m_blocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void set_ignoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    // What the enabled groups on `go` and above allow.
    static bool AllowsRaycasts(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
    static float Alpha(const GameObject* go);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine::ui
