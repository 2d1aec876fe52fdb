#pragma once

#include <type_traits>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// Operations on the engine's transforms and scene objects.
class ZirvelExtensions {
public:
    // The object's component of kind T; one is added when it has none.
    template <class T>
    static T* RequestComponent(engine::Transform* transform) {
        static_assert(std::is_base_of_v<engine::Component, T>);
        if (!transform) return nullptr;
        engine::GameObject* go = transform->gameObject();
        if (T* existing = go->GetComponent<T>()) return existing;
        return go->AddComponent<T>();
    }
    // The same for the game's own behaviours.
    template <class T>
    static T* RequestMonoComponent(engine::Transform* transform) {
        static_assert(std::is_base_of_v<engine::Behaviour, T>);
        return RequestComponent<T>(transform);
    }

    // The layer of the transform's object and of every descendant.
    static void SetLayer(engine::Transform* transform, int layer);
    // Calls SetActive only when the object's own state differs.
    static void SetActiveOpt(engine::GameObject* go, bool active);
};

}  // namespace zirvel
