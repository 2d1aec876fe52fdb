#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Reports a press on its scene object to the scripts: "ApiUtils.OnLuaReaction"(actionName).
// The press arrives as the message "OnMouseDown". Placed on clickable objects in content, which
// gives `actionName`.
class EventClickByFunc : public engine::Behaviour {
    ZIRVEL_TYPE(EventClickByFunc, engine::Behaviour)
public:
    static constexpr const char* kScriptFunction = "ApiUtils.OnLuaReaction";

    static void Describe(engine::TypeBuilder<EventClickByFunc>& t) { t.Field("actionName", &EventClickByFunc::actionName); }

    std::string actionName;

    void OnMouseDown();
    void Awake() override;
};

}  // namespace zirvel
