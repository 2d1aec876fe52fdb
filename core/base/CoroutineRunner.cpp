/*
 * Builds a persistent object around a runner and removes it through that object, so anything else
 * placed on the object goes too.
 */
#include "core/base/CoroutineRunner.h"

#include "engine/scene/GameObject.h"

namespace zirvel {

CoroutineRunner* CoroutineRunner::Create(std::string name) {
    engine::GameObject* go = engine::GameObject::Create(std::move(name));
    auto* runner = go->AddComponent<CoroutineRunner>();
    engine::GameObject::DontDestroyOnLoad(go);
    return runner;
}

void CoroutineRunner::Destroy(CoroutineRunner* runner) {
    if (runner) engine::Object::Destroy(runner->gameObject());
}

}  // namespace zirvel
