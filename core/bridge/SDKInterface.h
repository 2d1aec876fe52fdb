#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/lua/Value.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// The scripts' bridge to the application's activity: calls named methods of the activity and
// receives the activity's messages ("CallFromNative"), each naming the script function that
// gets it. Lives on the root's scene object from the first Instance request.
class SDKInterface : public engine::Behaviour {
public:
    // The activity's class, a setting of the build.
    static std::string activityClassPath;
    // The message the platform sends to the scene object carrying the component.
    static constexpr const char* kMessageMethod = "CallFromNative";

    // The one instance, added to the root's scene object on first request; null without a root.
    static SDKInterface* Instance();
    // Logs "call native function: " + name and calls the activity's method; nothing without a
    // root.
    static void CallNativeFunction(const std::string& funcName, const std::vector<engine::lua::Value>& args);
    // Calls the current activity's method; every failure is logged as "callSdk error:" + why.
    static void CallJavaFunc(const std::string& javaFuncName, const std::vector<engine::lua::Value>& args);

    // A message of the platform: a JSON object whose "FuncName" is the dotted name of the script
    // function that receives the whole text. Logs the name and length, never the content.
    void CallFromNative(const std::string& data);

    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Ref<SDKInterface> m_instance;
};

}  // namespace zirvel
