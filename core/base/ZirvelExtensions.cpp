/*
 * Creates named children from asset templates, tests whether a point is roughly in the main
 * camera's view, and changes layers and active state. NewChildGameObject and the header's
 * component templates all go through InstantiateChild, so they fail in the same way: an error in
 * the log and null. The other operations accept a null transform or object and do nothing, or
 * answer false.
 */
#include "core/base/ZirvelExtensions.h"

#include <string>
#include <vector>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/Camera.h"

namespace zirvel {

engine::GameObject* ZirvelExtensions::InstantiateChild(engine::Transform* parent, std::string_view path,
                                                      std::string_view name) {
    // Asking for the root creates it during play (and registers the game's types); outside play
    // there may be none.
    if (!GameRoot::AskResources()) {
        GameDebug::LogError("resourceManager is null");
        return nullptr;
    }
    // The cast gives null both when nothing was loaded and when the asset is of another kind, so
    // one check covers both.
    auto* prefab = dynamic_cast<engine::GameObject*>(GameRoot::LoadSync(path));
    if (!prefab) {
        GameDebug::LogError("no object template at " + std::string(path));
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(prefab, parent);
    if (go) go->set_name(std::string(name));
    return go;
}

engine::GameObject* ZirvelExtensions::NewChildGameObject(engine::Transform* parent, std::string_view path,
                                                         std::string_view name) {
    return InstantiateChild(parent, path, name);
}

bool ZirvelExtensions::InMainCameraView(const engine::Transform* transform) {
    if (!transform) return false;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Vector3 position = transform->position();
    const engine::Transform* eye = cam->transform();
    // Behind or beside the camera the projection mirrors x, so that case is ruled out first.
    if (engine::Vector3::Dot(position - eye->position(), eye->forward()) <= 0.0f) return false;
    // Viewport x runs from 0 at the left edge to 1 at the right, so the margin is half a screen:
    // 1.4 passes and 1.6 does not.
    float x = cam->WorldToViewportPoint(position).x;
    return x >= -0.5f && x <= 1.5f;
}

void ZirvelExtensions::SetLayer(engine::Transform* transform, int layer) {
    if (!transform) return;
    // An explicit stack keeps deep hierarchies off the call stack; the visiting order does not
    // matter, as each object gets the same layer.
    std::vector<engine::Transform*> pending{transform};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        t->gameObject()->set_layer(layer);
        for (int i = 0; i < t->childCount(); ++i) pending.push_back(t->GetChild(i));
    }
}

void ZirvelExtensions::SetActiveOpt(engine::GameObject* go, bool active) {
    // Compares the object's own flag, not its parents': under an inactive parent, an object
    // already set active is left alone.
    if (go && go->activeSelf() != active) go->SetActive(active);
}

}  // namespace zirvel
