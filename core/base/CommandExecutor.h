#pragma once

#include <memory>
#include <queue>

#include "engine/base/Object.h"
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
public:
    std::queue<std::shared_ptr<IExecutable>> commandQueue;
    engine::Ref<engine::GameObject> m_executor;
};

}  // namespace zirvel
