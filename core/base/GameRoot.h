#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/Value.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

namespace zirvel {

class CollectingData;
class LevelManager;
class ResourceManager;

// The game root (GameZirvel, core/root) as the subsystems below it reach it. The root sits above
// every subsystem, yet their managers made on first use must ask for it first (which makes and
// boots it during play) and use the managers it owns. The root fills these hooks when the
// program starts; in a program without the root (a subsystem's own tests) they stay empty, and
// every answer is then null or nothing.
class GameRoot {
public:
    struct Hooks {
        // The root's scene object; with `ask`, during play a missing root is made first.
        engine::GameObject* (*object)(bool ask) = nullptr;
        // The root's resource manager (after asking for the root, with `ask`).
        ResourceManager* (*resources)(bool ask) = nullptr;
        // An asset or template loaded synchronously through the root's resource manager.
        engine::Object* (*loadSync)(std::string_view path) = nullptr;
        LevelManager* (*levels)() = nullptr;
        // A script function called by its dotted name through the root's script manager.
        std::optional<std::vector<engine::lua::Value>> (*callLua)(const std::string& name,
                                                                  const std::vector<engine::lua::Value>& args) = nullptr;
        // The resource-load telemetry component entering itself at the root.
        void (*setDataCollector)(CollectingData* collector) = nullptr;
    };
    static void Install(const Hooks& hooks);

    // Asks for the root first: during play a missing root is made (and boots) before this
    // returns. Its scene object, null outside play.
    static engine::GameObject* Ask();
    // The root's scene object when there is a root; never makes one.
    static engine::GameObject* Existing();
    // The root's resource manager after asking for the root; null without either.
    static ResourceManager* AskResources();
    // The existing root's resource manager.
    static ResourceManager* ExistingResources();
    // LoadSync of the existing root's resource manager; null without one.
    static engine::Object* LoadSync(std::string_view path);
    // The existing root's level manager.
    static LevelManager* ExistingLevels();
    // The existing root's script manager calls `name`; nothing without one.
    static std::optional<std::vector<engine::lua::Value>> CallLua(const std::string& name,
                                                                  const std::vector<engine::lua::Value>& args);
    // Enters the telemetry component at the existing root.
    static void SetDataCollector(CollectingData* collector);

private:
    static Hooks s_hooks;
};

}  // namespace zirvel
