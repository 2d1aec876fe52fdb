#pragma once

#include <memory>
#include <queue>

#include "engine/base/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class GameObject;
}

namespace zirvel {

// A command run on an executing scene object.
class IExecutable {
public:
    virtual ~IExecutable() = default;
    virtual void Execute(engine::GameObject* executor) = 0;
    virtual void Stop(engine::GameObject* executor) = 0;
};

// Holds a first-in first-out queue of commands and the object they run on.
class CommandExecutor : public engine::Behaviour {
    ZIRVEL_TYPE(CommandExecutor, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CommandExecutor>& t) { t.Field("m_executor", &CommandExecutor::m_executor); }

    std::queue<std::shared_ptr<IExecutable>> commandQueue;
    engine::Ref<engine::GameObject> m_executor;
};

}  // namespace zirvel
