/*
 * Renders cameras that carry image effects and compares the commands recorded in the render log
 * with the expected sequence. Each test places prefabs built in SetUp, steps the harness to draw a
 * frame, then reads the effect record of one camera. Shaders are loaded by the tests themselves,
 * so the same prefabs serve both for normal drawing and for the fallback without a shader. The
 * last test covers a component that changes a material value over time instead of drawing.
 */
#include <gtest/gtest.h>

#include "engine/render/PostProcessEffects.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "render/ImageEffectComponents.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::GameObject;
using engine::RenderLogCommand;
using json = nlohmann::json;

const std::string kDir = "Assets/GameRes/vfx/effects/";

// Puts the Camera first and the effect second on one object. The effect is taken by value and
// moved into the result.
json CameraWith(const char* name, json effect) {
    return {{"name", name}, {"components", {{{"type", "Camera"}}, std::move(effect)}}};
}

class ImageEffectComponentsTest : public rendertest::RenderFixture {
protected:
    // Adding a shader's content here does not load it: the gamma test loads it explicitly, and the
    // fallback test relies on it being absent.
    void SetUp() override {
        content.Json(kDir + "gamma.shader",
                     {{"name", "Hidden/UI-GammaCorrection"},
                      {"passes", {"Gamma"}},
                      {"properties", {{{"name", "_Gamma"}, {"type", "Float"}, {"default", 1}}}}});
        content.Json(kDir + "blur2.prefab", CameraWith("blur2", {{"type", "ZStencilBlur"}, {"fields", {{"iteration", 2}}}}));
        content.Json(kDir + "blur0.prefab", CameraWith("blur0", {{"type", "ZStencilBlur"}, {"fields", {{"iteration", 0}}}}));
        content.Json(kDir + "gamma.prefab", CameraWith("gamma", {{"type", "GammaCorrection"}, {"fields", {{"Gamma", 1.8}}}}));
        // The value 8 is the baseline: the stencil test expects the renderer's copy to move from
        // it to 3 while this material stays at 8.
        content.Json(kDir + "stencil.mat", {{"shader", "Zirvel/ZStencilBlur"}, {"floats", {{"_StencilComp", 8}}}});
        // T is set to 0.1 to keep the wait for the change short.
        content.Json(kDir + "stencil.prefab",
                     {{"name", "stencil"},
                      {"components",
                       {{{"type", "MeshRenderer"}, {"fields", {{"sharedMaterials", {{{"$asset", kDir + "stencil.mat"}}}}}}},
                        {{"type", "SetStencilCompare"}, {"fields", {{"T", 0.1}}}}}}});
        content.Json(kDir + "bare.prefab", {{"name", "bare"}, {"components", {{{"type", "SetStencilCompare"}}}}});
        Boot("function Main() end");
    }
    // Gives the camera's first image effect, or null both when the camera has no record and when
    // it ran no effect. The gamma test asks for it again after a step instead of keeping the
    // earlier pointer.
    const engine::RenderLogEffect* Effect(const std::string& camera) {
        const engine::RenderLogCamera* cam = CameraRecord(camera);
        return cam && !cam->imageEffects.empty() ? &cam->imageEffects[0] : nullptr;
    }
};

TEST_F(ImageEffectComponentsTest, StencilBlurCopiesThroughTheStencilThenBlursEachIteration) {
    ASSERT_NE(Load("Assets/GameRes/gameshaders/blur.shader"), nullptr);
    engine::Screen::SetResolution(1280, 720, true);
    struct Case {
        const char* prefab;
        int iterations;
    };
    // Zero iterations is the edge case: the masked copy and the final blit must still happen, with
    // no blur between them.
    for (const Case& c : {Case{"blur2", 2}, Case{"blur0", 0}}) {
        SCOPED_TRACE(c.prefab);
        GameObject* cam = Place(kDir + c.prefab + ".prefab");
        harness.Step();
        const engine::RenderLogEffect* fx = Effect(cam->name());
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->component, "ZStencilBlur");
        const auto& all = fx->commands;
        // Two temporaries taken, a target change and masked blit, two blits per iteration, then
        // the final blit and two releases. That is 11 commands for blur2 and 7 for blur0. The
        // exact count also guards the indexing below.
        ASSERT_EQ(all.size(), 2u + 2u + 2u * c.iterations + 3u);
        // A and B: screen-sized temporaries with a 24-bit depth buffer, taken first.
        for (int i : {0, 1}) {
            EXPECT_EQ(all[i].kind, "GetTemporary");
            EXPECT_EQ(all[i].detail, "1280x720 Default depth 24 Bilinear");
        }
        EXPECT_NE(all[0].name, all[1].name);
        // Drops the two GetTemporary entries, so index 0 below is the start of the masked copy.
        const std::vector<RenderLogCommand> cmds(all.begin() + 2, all.end());
        // The masked copy: A's colour with the camera image's depth and stencil, pass 2.
        EXPECT_EQ(cmds[0].kind, "SetRenderTarget");
        const std::string a = cmds[0].destination;
        EXPECT_EQ(a, all[0].name);
        EXPECT_EQ(cmds[0].depth, fx->source);
        EXPECT_EQ(cmds[1].kind, "Blit");
        EXPECT_EQ(cmds[1].source, fx->source);
        EXPECT_EQ(cmds[1].destination, a);
        EXPECT_EQ(cmds[1].depth, fx->source);
        EXPECT_EQ(cmds[1].pass, 2);
        for (int i = 0; i < c.iterations; ++i) {
            // Each iteration goes from A to B vertically and back to A horizontally, so the image
            // is in A again whatever the count. For i = 1 the pair is cmds[4] and cmds[5].
            const RenderLogCommand& v = cmds[2 + 2 * i];
            const RenderLogCommand& h = cmds[3 + 2 * i];
            EXPECT_EQ(v.source, a);
            EXPECT_EQ(v.destination, all[1].name);
            EXPECT_EQ(h.destination, a);
            EXPECT_EQ(v.destination, h.source);
            EXPECT_EQ(v.pass, 1);
            EXPECT_EQ(h.pass, 1);
            EXPECT_EQ(Property(v, "offset"), "(0, 1, 0, 0)");
            EXPECT_EQ(Property(h, "offset"), "(1, 0, 0, 0)");
        }
        // Index 6 for two iterations and 2 for none. The source is A in both cases, and no
        // material is used because the blur is already done.
        const RenderLogCommand& out = cmds[2 + 2 * c.iterations];
        EXPECT_EQ(out.source, a);
        EXPECT_EQ(out.destination, "Screen");
        EXPECT_TRUE(out.material.empty());
        // Both given back within the render, A then B.
        EXPECT_EQ(cmds[3 + 2 * c.iterations].kind, "ReleaseTemporary");
        EXPECT_EQ(cmds[3 + 2 * c.iterations].name, all[0].name);
        EXPECT_EQ(cmds[4 + 2 * c.iterations].kind, "ReleaseTemporary");
        EXPECT_EQ(cmds[4 + 2 * c.iterations].name, all[1].name);
        EXPECT_EQ(engine::RenderTexture::temporaryInUseCount(), 0);
        // Destruction is deferred, so the step lets the camera go before the next case places its
        // own.
        engine::Object::Destroy(cam);
        harness.Step();
    }
    EXPECT_TRUE(engine::RenderLog::last().problems.empty());
}

// A missing shader must not blank the screen: each effect falls back to one plain blit from its
// source, and the cause is reported in the log's problems.
TEST_F(ImageEffectComponentsTest, WithoutTheirShadersTheEffectsPassTheImageUnchanged) {
    // Neither blur nor gamma shader was loaded.
    Place(kDir + "blur2.prefab");
    Place(kDir + "gamma.prefab");
    harness.Step();
    for (const char* cam : {"blur2(Clone)", "gamma(Clone)"}) {
        SCOPED_TRACE(cam);
        const engine::RenderLogEffect* fx = Effect(cam);
        ASSERT_NE(fx, nullptr);
        ASSERT_EQ(fx->commands.size(), 1u);
        EXPECT_EQ(fx->commands[0].kind, "Blit");
        EXPECT_EQ(fx->commands[0].source, fx->source);
        EXPECT_EQ(fx->commands[0].destination, "Screen");
        EXPECT_TRUE(fx->commands[0].material.empty());
    }
    // The gamma material is made when the component wakes, the blur's when it first draws.
    const auto& problems = engine::RenderLog::last().problems;
    // Comparing the whole vector fixes both order and number. The gamma line comes first although
    // its camera was placed second.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "GammaCorrection: no shader 'Hidden/UI-GammaCorrection', the image passes unchanged",
                            "ZStencilBlur: no shader 'Zirvel/ZStencilBlur', the image passes unchanged"}));
}

TEST_F(ImageEffectComponentsTest, GammaCorrectionDrawsWithItsValueAndCanBeSwitchedOff) {
    // The shader has to be loaded before the prefab is placed, because the material is made when
    // the component wakes.
    ASSERT_NE(Load(kDir + "gamma.shader"), nullptr);
    GameObject* cam = Place(kDir + "gamma.prefab");
    auto* gamma = cam->GetComponent<zirvel::GammaCorrection>();
    ASSERT_NE(gamma->gammaMat(), nullptr);
    // The prefab's 1.8 must replace the shader's default of 1 before the first frame is drawn.
    EXPECT_FLOAT_EQ(gamma->gammaMat()->GetFloat("_Gamma"), 1.8f);
    harness.Step();
    const engine::RenderLogEffect* fx = Effect(cam->name());
    ASSERT_NE(fx, nullptr);
    ASSERT_EQ(fx->commands.size(), 1u);
    EXPECT_EQ(fx->commands[0].shader, "Hidden/UI-GammaCorrection");
    EXPECT_EQ(fx->commands[0].pass, 0);
    EXPECT_EQ(Property(fx->commands[0], "_Gamma"), "1.8");

    // A value changed at run time has to reach the next frame without the component being
    // recreated.
    gamma->set_Gamma(2.4f);
    harness.Step();
    EXPECT_EQ(Property(Effect(cam->name())->commands[0], "_Gamma"), "2.4");

    // Off (as the close-up camera does): the camera runs no image effect.
    gamma->set_enabled(false);
    harness.Step();
    EXPECT_EQ(Effect(cam->name()), nullptr);

    // Held through a Ref so that it can be tested after the component is gone: it turns false once
    // the material is destroyed, which shows that the component cleans up the material it made.
    engine::Ref<engine::Material> mat = gamma->gammaMat();
    engine::Object::Destroy(cam);
    harness.Step();
    EXPECT_FALSE(mat);
}

TEST_F(ImageEffectComponentsTest, StencilCompareSetsItsOwnMaterialAfterItsPeriod) {
    GameObject* go = Place(kDir + "stencil.prefab");
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    // Read before the first step, while the renderer still has the asset's material. Later checks
    // compare with this pointer, and its value must stay 8.
    engine::Material* shared = renderer->sharedMaterial();
    harness.Step();  // starts: takes the renderer's own copy
    auto* setter = go->GetComponent<zirvel::SetStencilCompare>();
    ASSERT_NE(setter->material(), nullptr);
    EXPECT_NE(setter->material(), shared);
    EXPECT_FLOAT_EQ(setter->material()->GetFloat("_StencilComp"), 8.0f);
    // The start leaves the copied 8 in place; the change to 3 comes with a later step. The check
    // after the wait reports the value if it did not arrive.
    harness.StepUntil([&] { return setter->material()->GetFloat("_StencilComp") == 3.0f; }, 10);
    EXPECT_FLOAT_EQ(setter->material()->GetFloat("_StencilComp"), 3.0f);
    // The counter is below T again after the change, so it does not go on growing past 0.1.
    EXPECT_LT(setter->time, setter->T);
    EXPECT_FLOAT_EQ(shared->GetFloat("_StencilComp"), 8.0f);

    // Without a mesh renderer there is nothing to touch.
    GameObject* bare = Place(kDir + "bare.prefab");
    // Five steps with no material: the counter must still read 0, so time is not even counted
    // without a renderer.
    harness.Step(5);
    auto* idle = bare->GetComponent<zirvel::SetStencilCompare>();
    EXPECT_EQ(idle->material(), nullptr);
    EXPECT_FLOAT_EQ(idle->time, 0.0f);
}

}  // namespace
