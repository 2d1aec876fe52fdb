#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace zirvel {

// Reports a press on its scene object to the scripts: "ApiUtils.OnLuaReaction"(actionName).
// The press arrives as the message "OnMouseDown".
class EventClickByFunc : public engine::Behaviour {
public:
    static constexpr const char* kScriptFunction = "ApiUtils.OnLuaReaction";

    std::string actionName;

    void OnMouseDown();
    void Awake() override;
};

}  // namespace zirvel
