#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

// The single-instance rule shared by the story's containers: each lives on a scene object of
// its own name, made on first use, detached from any parent and kept across scene loads.
template <class T>
class StoryContainer {
public:
    static T* Instance() {
        if (T* live = Slot().get()) return live;
        engine::GameObject* go = engine::GameObject::Create(T::kObjectName);
        return go->AddComponent<T>();
    }
    static T* Current() { return Slot().get(); }

protected:
    // For Awake: the waking container becomes the instance and leaves any parent.
    static void Adopt(T* self) {
        Slot() = self;
        self->transform()->SetParent(nullptr, true);
        engine::GameObject::DontDestroyOnLoad(self->gameObject());
    }
    // For OnDestroy.
    static void Release(T* self) {
        if (Slot().get() == self) Slot().reset();
    }

private:
    static engine::Ref<T>& Slot() {
        static engine::Ref<T> instance;
        return instance;
    }
};

}  // namespace zirvel
