#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Bound to a control: loads a scene by name in place of the current ones.
class LoadExamples : public engine::Behaviour {
    ZIRVEL_TYPE(LoadExamples, engine::Behaviour)

public:
    void LoadExample(const std::string& level);
};

}  // namespace zirvel
