/*
 * Drives the script-facing Zirvel.ExamPerformance table through small Lua wrappers and checks the
 * effect on engine state. The fixture boots one script for both tests, then each test calls its
 * global functions by name. Results are read from static render settings, from the actor loader's
 * object, or from the values Lua returns.
 */
#include <gtest/gtest.h>

#include "engine/assets/Texture.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Application.h"
#include "render/RenderManager.h"
#include "render/tests/RenderFixture.h"
#include "story/ActorLoader.h"

namespace {

using engine::lua::Value;

// Main is left empty, so booting changes nothing by itself. Rest runs calls that have no result to
// check, then returns two values; an error in one of them would stop it before the return.
constexpr const char* kMain = R"(
function Main() end
local E = Zirvel.ExamPerformance
function Quality(level) E.UpdateQualitySettings(level) end
function Texture(q) E.UpdateTextureQuality(q) end
function Hide(t) E.HideActors(t) end
function Lightmap(tex) return E.ExamLightmapTex(tex) end
function Bone(path) return E.BoneBindingContainPhysicsBone(path) end
function Rest(obj)
    E.HideShadowObjs(true)
    E.ExamLightsInScene()
    E.ExamCamerasInScene()
    E.ClearDefaultMeaterials(nil)
    return E.ExamAsset(obj), E.CheckFemaleAnimation(nil, 3)
end
)";

class ExamPerformanceTest : public rendertest::RenderFixture {
protected:
    void SetUp() override { Boot(kMain); }
};

TEST_F(ExamPerformanceTest, ScriptsSwitchQualityTexturesAndActors) {
    Call("Quality", {Value(3.0)});
    EXPECT_EQ(zirvel::RenderManager::s_quality, zirvel::RenderManager::RenderQualityLevel::High);
    // With play mode off, level 1 must be ignored, so High from the earlier call stays.
    engine::Application::set_isPlaying(false);
    Call("Quality", {Value(1.0)});
    EXPECT_EQ(zirvel::RenderManager::s_quality, zirvel::RenderManager::RenderQualityLevel::High);
    engine::Application::set_isPlaying(true);

    Call("Texture", {Value(2.0)});
    EXPECT_EQ(engine::QualitySettings::globalTextureMipmapLimit(), 2);

    Call("Hide", {Value(false)});
    EXPECT_FALSE(zirvel::ActorLoader::Instance()->gameObject()->activeSelf());
    Call("Hide", {Value(true)});
    EXPECT_TRUE(zirvel::ActorLoader::Instance()->gameObject()->activeSelf());
}

TEST_F(ExamPerformanceTest, AssetChecks) {
    struct Size {
        int w, h;
        bool ok;
    };
    // The last size fails by one texel of height although its area is below 1024x1024, so each
    // side is held to the limit, not the area.
    for (const Size& s : {Size{1024, 1024, true}, Size{2048, 1024, false}, Size{512, 1025, false}}) {
        auto* tex = engine::Asset::Create<engine::Texture2D>(s.w, s.h);
        EXPECT_EQ(Call("Lightmap", {Value(tex)}).at(0).AsBool(), s.ok) << s.w << "x" << s.h;
    }
    EXPECT_TRUE(Call("Bone", {Value("Root/Bip001/Point_Head_End")}).at(0).AsBool());
    EXPECT_FALSE(Call("Bone", {Value("Root/Bip001/Spine")}).at(0).AsBool());
    auto rest = Call("Rest", {Value()});
    // Stops here on a short result, before the indexing below.
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_TRUE(rest[0].AsBool());
    EXPECT_TRUE(rest[1].AsBool());
}

}  // namespace
