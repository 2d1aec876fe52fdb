#pragma once

#include "core/base/TypeName.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace zirvel {

namespace detail {
// The first component of kind T on an active object of the loaded scenes (those kept across
// scene loads included).
template <class T>
T* FindInLoadedScenes() {
    auto search = [](const engine::Scene& scene) -> T* {
        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            if (T* found = root->GetComponentInChildren<T>(false)) return found;
        }
        return nullptr;
    };
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        if (T* found = search(engine::SceneManager::GetSceneAt(i))) return found;
    }
    return search(engine::SceneManager::persistentScene());
}
}  // namespace detail

// Base of a behaviour that exists once in the scenes: Instance finds it and caches it while it
// lives. It never creates one.
template <class T>
class Singleton : public engine::Behaviour {
public:
    // The cached instance while alive; otherwise a search of the loaded scenes. None found
    // logs "[Base] singleton <type> is none." (every time) and gives null.
    static T* Instance() {
        if (s_instance) return s_instance.get();
        T* found = detail::FindInLoadedScenes<T>();
        s_instance = found;
        if (!found) engine::Debug::LogError(engine::Format("[Base] singleton {0} is none.", TypeShortName(typeid(T))));
        return found;
    }

private:
    static inline engine::Ref<T> s_instance;
};

}  // namespace zirvel
