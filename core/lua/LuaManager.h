#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lua/LuaFileUtils.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/State.h"
#include "engine/lua/Value.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Owns the game's one script state: libraries, bindings, the script bundles, the looper, and
// the one way to call a script function by its dotted name.
class LuaManager : public engine::Behaviour {
public:
    engine::lua::State* lua() const { return m_lua.get(); }
    const std::shared_ptr<LuaFileUtils>& loader() const { return m_loader; }
    engine::lua::LuaLooper* loop() const { return m_loop.get(); }

    void Awake() override;
    void OnDestroy() override;

    void Init();
    void OpenLibs();
    void OpenCJson();
    void OpenLuaSocket();
    void InitStart();
    void InitLuaBundle();
    void StartLooper();
    // Runs "main.lua" and then "Main"; a missing file or a script error raises LuaError.
    void StartMain();

    // Null when the dotted name resolves to no function or the function returns no values.
    std::optional<std::vector<engine::lua::Value>> CallFunction(const std::string& funcName,
                                                               const std::vector<engine::lua::Value>& args);
    template <class T>
    T Require(const std::string& fileName) {
        return m_lua ? m_lua->Require<T>(fileName) : T{};
    }
    void DoString(const std::string& str);
    void DoFile(const std::string& filename);
    void LuaGC();
    void Close();
    void Restart();

    // The chunk name DoString runs its text under.
    static constexpr const char* kDoStringChunk = "LuaManager.DoString";

    // The game's classes as the scripts see them.
    static void RegisterBindings(engine::lua::State& state);

private:

    std::unique_ptr<engine::lua::State> m_lua;
    std::shared_ptr<LuaFileUtils> m_loader;
    engine::Ref<engine::lua::LuaLooper> m_loop;
};

}  // namespace zirvel
