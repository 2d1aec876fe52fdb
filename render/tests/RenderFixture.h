#pragma once

// A booted game whose content has the blur shader, the shader warm-up list, the shadow
// projector template and the templates the render tests place, and a script "main.lua".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameZirvel.h"
#include "core/LuaManager.h"
#include "core/tests/BootFixture.h"
#include "engine/lua/Value.h"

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

    std::vector<engine::lua::Value> Call(const std::string& fn, std::vector<engine::lua::Value> args = {}) {
        auto r = zirvel::GameZirvel::existing()->luaManager->CallFunction(fn, args);
        return r ? *r : std::vector<engine::lua::Value>{};
    }
};

}  // namespace rendertest
