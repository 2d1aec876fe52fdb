#pragma once

#include <string_view>
#include <type_traits>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// Operations on the engine's transforms and scene objects.
class ZirvelExtensions {
public:
    // The template at `path`, loaded synchronously through the root's resource manager and
    // instantiated under parent with the given name. Null (with an error) when there is no root
    // or resource manager, or the path holds no object template.
    static engine::GameObject* NewChildGameObject(engine::Transform* parent, std::string_view path,
                                                  std::string_view name);
    // The same without the root check in the message; the new object's component of kind T,
    // null when it has none.
    template <class T>
    static T* GetCompoentByNewChild(engine::Transform* parent, std::string_view path, std::string_view name) {
        static_assert(std::is_base_of_v<engine::Component, T>);
        engine::GameObject* go = InstantiateChild(parent, path, name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetMonoCompoentByNewChild(engine::Transform* parent, std::string_view path, std::string_view name) {
        static_assert(std::is_base_of_v<engine::Behaviour, T>);
        return GetCompoentByNewChild<T>(parent, path, name);
    }

    // Whether the position is in front of the main camera and at most half a screen beyond its
    // left or right edge (the height is not tested).
    static bool InMainCameraView(const engine::Transform* transform);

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

private:
    static engine::GameObject* InstantiateChild(engine::Transform* parent, std::string_view path,
                                                std::string_view name);
};

}  // namespace zirvel
