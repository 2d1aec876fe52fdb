/*
 * Keeps a process-wide table from class path to the activity installed for it, and implements the
 * desktop activity, which only logs its calls. Install fills the table, Current reads it and turns
 * both a missing entry and a null one into an ActivityError, and an engine reset empties it.
 */
#include "engine/platform/AndroidActivity.h"

#include <map>

#include "engine/base/Debug.h"
#include "engine/platform/PlatformMessages.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

// The transparent std::less<> lets Current search with a string_view without building a
// std::string for the key.
std::map<std::string, std::shared_ptr<AndroidActivity>, std::less<>>& Classes() {
    static std::map<std::string, std::shared_ptr<AndroidActivity>, std::less<>> classes;
    return classes;
}

void EnsureResetHandler() {
    static bool added = false;
    if (added) return;
    added = true;
    Engine::AddResetHandler([] { Classes().clear(); });
}

}  // namespace

void AndroidActivity::Install(std::string classPath, std::shared_ptr<AndroidActivity> activity) {
    EnsureResetHandler();
    PlatformMessages::Wire();
    // Installing a path again replaces its earlier activity, and a null one is stored too, so that
    // Current can tell it from an unknown class.
    Classes()[std::move(classPath)] = std::move(activity);
}

std::shared_ptr<AndroidActivity> AndroidActivity::Current(std::string_view classPath) {
    auto it = Classes().find(classPath);
    if (it == Classes().end()) throw ActivityError("class not found: " + std::string(classPath));
    if (!it->second) throw ActivityError("field currentActivity of " + std::string(classPath) + " is null");
    return it->second;
}

void DesktopActivity::Call(const std::string& method, const std::vector<PlatformValue>& args) {
    Debug::Log("activity call: " + method + " (" + std::to_string(args.size()) + " arguments)");
}

void DesktopActivity::Reply(std::string objectName, std::string method, std::string data) {
    PlatformMessages::Send(std::move(objectName), std::move(method), std::move(data));
}

}  // namespace engine
