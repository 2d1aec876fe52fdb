/*
 * Passes calls from the scripts out to the Android activity, and messages from the activity back
 * to script functions. An outgoing call goes from CallNativeFunction through CallJavaFunc, which
 * converts the arguments and logs what goes wrong. Incoming text reaches CallFromNative under the
 * message name that Awake registers, and goes on to the Lua manager of the game root. The
 * component is held in m_instance, which Instance fills once a root exists and OnDestroy clears.
 */
#include "core/bridge/SDKInterface.h"

#include <nlohmann/json.hpp>

#include "core/base/GameDebug.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Debug.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/PlatformMessages.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"

namespace zirvel {

std::string SDKInterface::activityClassPath = "com.zirvel.game.GameActivity";
engine::Ref<SDKInterface> SDKInterface::m_instance;

namespace {

// Turns one script value into a platform value. A type without a case here throws, and the error
// counts from 1: index 1 reads "argument 2".
engine::PlatformValue ToPlatform(const engine::lua::Value& v, size_t index) {
    using T = engine::lua::Value::Type;
    switch (v.type()) {
        case T::Nil: return nullptr;
        case T::Boolean: return v.AsBool();
        case T::Number: return v.AsNumber();
        case T::String: return v.AsString();
        default:
            throw engine::ActivityError("argument " + std::to_string(index + 1) +
                                        " is not a number, boolean, text or nil");
    }
}

}  // namespace

// The reference is tested on each call, so once OnDestroy has cleared it the next call adds a
// fresh component, provided there is a root.
SDKInterface* SDKInterface::Instance() {
    if (SDKInterface* existing = m_instance.get()) return existing;
    GameZirvel* root = GameZirvel::existing();
    if (!root) return nullptr;
    m_instance = root->gameObject()->AddComponent<SDKInterface>();
    engine::Debug::LogWarning("SDKInterface initialized");
    return m_instance.get();
}

void SDKInterface::CallNativeFunction(const std::string& funcName, const std::vector<engine::lua::Value>& args) {
    if (!Instance()) return;
    GameDebug::Log("call native function: " + funcName);
    CallJavaFunc(funcName, args);
}

void SDKInterface::CallJavaFunc(const std::string& javaFuncName, const std::vector<engine::lua::Value>& args) {
    try {
        std::vector<engine::PlatformValue> values;
        values.reserve(args.size());
        // Conversion comes before the activity is looked up: one unsuitable argument throws here
        // and the method is not called at all.
        for (size_t i = 0; i < args.size(); ++i) values.push_back(ToPlatform(args[i], i));
        std::shared_ptr<engine::AndroidActivity> activity = engine::AndroidActivity::Current(activityClassPath);
        activity->Call(javaFuncName, values);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("callSdk error:") + e.what());
    } catch (...) {
        engine::Debug::LogError("callSdk error:unknown failure");
    }
}

void SDKInterface::CallFromNative(const std::string& data) {
    // The message may carry account data: only its function name and length are logged, and
    // the name is only ever looked up as a dotted function name.
    const std::string size = " (" + std::to_string(data.size()) + " bytes)";
    // With exceptions turned off, a parse failure gives a discarded value. That is not an object,
    // so it ends in the error branch below.
    nlohmann::json message = nlohmann::json::parse(data, nullptr, false);
    const nlohmann::json* name = nullptr;
    if (message.is_object()) {
        auto it = message.find("FuncName");
        // Points into message, which has to stay alive for as long as name is used.
        if (it != message.end() && it->is_string()) name = &*it;
    }
    if (!name) {
        engine::Debug::Log("call from native:" + size);
        engine::Debug::LogError(message.is_discarded()
                                    ? "call from native: the message is not valid JSON" + size
                                    : "call from native: the message has no \"FuncName\" text" + size);
        return;
    }
    const std::string funcName = name->get<std::string>();
    engine::Debug::Log("call from native: " + funcName + size);
    GameZirvel* root = GameZirvel::existing();
    LuaManager* lua = root ? root->luaManager.get() : nullptr;
    // Without a root or a Lua manager the message ends here, after its name has been logged.
    if (!lua) return;
    lua->CallFunction(funcName, {engine::lua::Value(data)});
}

void SDKInterface::Awake() {
    // The handler is registered once per process, while Wire runs for each component that wakes.
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::MessageRegistry::Register<SDKInterface>(kMessageMethod, &SDKInterface::CallFromNative);
    }
    engine::PlatformMessages::Wire();
}

void SDKInterface::OnDestroy() {
    // Only the component that the reference names may clear it.
    if (m_instance.get() == this) m_instance.reset();
}

}  // namespace zirvel
