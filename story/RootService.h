#pragma once

#include <functional>
#include <type_traits>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// The story managers that live on the game root: added to the root's scene object on first use
// (the root itself is made while the program plays), set up, and announced with a warning.
// Null without a root.
template <class T>
T* AddToRoot(engine::Ref<T>& slot, const char* warning, const std::type_identity_t<std::function<void(T*)>>& setUp = {}) {
    if (slot) return slot.get();
    engine::GameObject* root = GameRoot::Ask();
    if (!root) return nullptr;
    slot = root->AddComponent<T>();
    if (setUp) setUp(slot.get());
    GameDebug::LogWarning(warning);
    return slot.get();
}

}  // namespace zirvel
