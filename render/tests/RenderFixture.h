#pragma once

// A booted game whose content has the blur shader, the shader warm-up list, the shadow
// projector template and the templates the render tests place, and a script "main.lua".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/lua/Value.h"
#include "engine/render/RenderLog.h"
#include "resources/ResourceManager.h"

namespace rendertest {

class RenderFixture : public boottest::BootFixture {
protected:
    void Boot(const std::string& mainLua) {
        content.Json("Assets/GameRes/gameshaders/blur.shader",
                     {{"name", "Zirvel/ZStencilBlur"}, {"passes", {"Copy", "Step", "Final"}}});
        content.Json("Assets/GameRes/gameshaders/zirvelShaders.shadervariants",
                     {{"variants",
                       {{{"shader", {{"$asset", "Assets/GameRes/gameshaders/blur.shader"}}}}, {{"shader", "Zirvel/ZStarGlow"}}}}});
        content.Json("Assets/GameRes/movie/Prefabs/ShadowProjector.prefab",
                     {{"name", "ShadowProjector"}, {"components", {{{"type", "ShadowProjector"}}}}});
        Content(mainLua);
        Pack();
        ASSERT_NE(zirvel::GameZirvel::game(), nullptr);
        ASSERT_TRUE(zirvel::GameZirvel::existing()->scriptStartFailure.empty())
            << zirvel::GameZirvel::existing()->scriptStartFailure;
    }

    // A packed asset as the game loads it.
    template <class T = engine::Object>
    T* Load(const std::string& path) {
        return dynamic_cast<T*>(zirvel::GameZirvel::existing()->resManager->LoadSync(path));
    }
    // An instance of a packed template.
    engine::GameObject* Place(const std::string& path, engine::Transform* parent = nullptr) {
        auto* t = Load<engine::GameObject>(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? engine::Instantiate(t, parent) : nullptr;
    }
    // What the named camera recorded in the last frame.
    static const engine::RenderLogCamera* CameraRecord(const std::string& name) {
        for (const auto& c : engine::RenderLog::last().cameras)
            if (c.name == name) return &c;
        return nullptr;
    }
    // Kinds of recorded commands, with the name when there is one ("GetTemporaryRT:_BrightTex").
    static std::vector<std::string> Kinds(const std::vector<engine::RenderLogCommand>& commands) {
        std::vector<std::string> out;
        for (const auto& c : commands) out.push_back(c.kind + (c.name.empty() ? "" : ":" + c.name));
        return out;
    }
    static std::string Property(const engine::RenderLogCommand& c, const std::string& name) {
        for (const auto& [k, v] : c.properties)
            if (k == name) return v;
        return "(unset)";
    }

    std::vector<engine::lua::Value> Call(const std::string& fn, std::vector<engine::lua::Value> args = {}) {
        auto r = zirvel::GameZirvel::existing()->luaManager->CallFunction(fn, args);
        return r ? *r : std::vector<engine::lua::Value>{};
    }
};

}  // namespace rendertest
