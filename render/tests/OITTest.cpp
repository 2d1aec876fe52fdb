/*
 * Tests order-independent transparency from the reporting renderers to the final blend. A reporter
 * on a transparent object looks for the blending component on the child of the main camera and
 * registers its renderer if one of its materials has both passes. The blender then rebuilds a
 * command buffer that draws the registered renderers into two targets, and an image effect
 * combines these. The tests follow the registered list, the buffers on the camera and the recorded
 * commands, and cover leaving, returning and a missing camera.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/OITBlendPasses.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::GameObject;
using engine::RenderLogCommand;
using zirvel::OITBlendPasses;
using zirvel::OITReporter;
using json = nlohmann::json;

const std::string kDir = "Assets/GameRes/vfx/oit/";

// Refers to the shader by asset path, unlike the stencil material of the image effect tests, which
// uses the shader's name.
json Mat(const char* shader) { return {{"shader", {{"$asset", kDir + shader + ".shader"}}}}; }

class OITTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        content.Json(kDir + "blend.shader", {{"name", "Zirvel/OITBlend"}, {"passes", {"Accumulate", "Resolve"}}});
        // FORWARD comes first, so the two transparency passes have indexes 1 and 2. The half
        // shader lacks the second pass and the plain one has neither, which covers the materials
        // that must be refused.
        content.Json(kDir + "glass.shader", {{"name", "Zirvel/OITGlass"}, {"passes", {"FORWARD", "OITPass1", "OITPass2"}}});
        content.Json(kDir + "half.shader", {{"name", "Zirvel/HalfOIT"}, {"passes", {"OITPass1"}}});
        content.Json(kDir + "plain.shader", {{"name", "Zirvel/Plain"}, {"passes", {"FORWARD"}}});
        content.Json(kDir + "glass.mat", Mat("glass"));
        content.Json(kDir + "half.mat", Mat("half"));
        content.Json(kDir + "plain.mat", Mat("plain"));
        // The main camera sees the level; its child renders the actors and blends.
        content.Json(kDir + "rig.prefab",
                     {{"name", "rig"},
                      {"tag", "MainCamera"},
                      {"components", {{{"type", "Camera"}, {"fields", {{"cullingMask", 1}}}}}},
                      {"children",
                       {{{"name", "actors"},
                         {"components",
                          {{{"type", "Camera"}, {"fields", {{"cullingMask", 1 << 10}, {"depth", 1}}}},
                           {{"type", "OITBlendPasses"}, {"fields", {{"blender", {{"$asset", kDir + "blend.shader"}}}}}}}}}}}});
        // The order of the materials is the order of the sub-meshes. The reporter sits on the same
        // object as the renderer it reports.
        auto transparent = [](const char* name, json materials) {
            json list = json::array();
            for (const auto& m : materials) list.push_back({{"$asset", kDir + m.get<std::string>() + ".mat"}});
            return json{{"name", name},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"fields", {{"sharedMaterials", list}}}}, {{"type", "OITReporter"}}}}};
        };
        // The suitable material is put second, so a drawing that assumed sub-mesh 0 would fail.
        content.Json(kDir + "glass.prefab", transparent("glass", {"plain", "glass"}));
        content.Json(kDir + "half.prefab", transparent("half", {"half", "plain"}));
        Boot("function Main() end");
    }
    // Finds the blender's buffer by name, since the camera may carry buffers of others. Null means
    // that the camera has no record or no such buffer.
    const engine::RenderLogBuffer* OitBuffer() {
        const engine::RenderLogCamera* cam = CameraRecord("actors");
        if (!cam) return nullptr;
        for (const auto& b : cam->buffers)
            if (b.name == "OIT") return &b;
        return nullptr;
    }
    // Null unless the camera ran exactly one effect, so an extra one also fails the tests.
    const engine::RenderLogEffect* Blend() {
        const engine::RenderLogCamera* cam = CameraRecord("actors");
        return cam && cam->imageEffects.size() == 1 ? &cam->imageEffects[0] : nullptr;
    }
};

TEST_F(OITTest, ReportedRenderersDrawBothPassesAndTheImageIsBlended) {
    GameObject* rig = Place(kDir + "rig.prefab");
    // The blender is started before the objects are placed, because a reporter looks for it when
    // it is enabled.
    harness.Step();
    auto* blender = rig->transform()->Find("actors")->gameObject()->GetComponent<OITBlendPasses>();
    ASSERT_NE(blender->blendMaterial(), nullptr);
    GameObject* glass = Place(kDir + "glass.prefab");
    GameObject* half = Place(kDir + "half.prefab");
    auto* reporter = glass->GetComponent<OITReporter>();
    EXPECT_EQ(reporter->cam(), blender->GetComponent<engine::Camera>());
    EXPECT_TRUE(reporter->CheckMaterial());
    // Only one of the two passes: nothing registered.
    EXPECT_FALSE(half->GetComponent<OITReporter>()->CheckMaterial());
    // The glass alone is listed; the half object adds no entry.
    ASSERT_EQ(blender->oitMaterials().size(), 1u);
    EXPECT_TRUE(blender->needOITBlend());

    harness.Step();
    const engine::RenderLogBuffer* buffer = OitBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->event, "AfterForwardAlpha");
    // Each target is taken, set, cleared and drawn into before the next one, and both are
    // published as global textures at the end for the blend. The half object does not appear among
    // the draws.
    EXPECT_EQ(Kinds(buffer->commands),
              (std::vector<std::string>{"GetTemporaryRT:_OITPassOne", "SetRenderTarget", "ClearRenderTarget",
                                        "DrawRenderer:glass(Clone)", "GetTemporaryRT:_OITPassTwo", "SetRenderTarget",
                                        "ClearRenderTarget", "DrawRenderer:glass(Clone)", "SetGlobalTexture:_OITPassOne",
                                        "SetGlobalTexture:_OITPassTwo"}));
    const auto& c = buffer->commands;
    EXPECT_EQ(c[0].detail, "1920x1080 ARGBHalf depth 8 Bilinear");
    EXPECT_EQ(c[4].detail, "1920x1080 RHalf depth 8 Bilinear");
    // Each pass writes to its own colour target but uses the camera's depth, so transparent
    // surfaces can be tested against what the camera has already drawn.
    for (int i : {1, 5}) {
        EXPECT_EQ(c[i].destination, i == 1 ? "_OITPassOne" : "_OITPassTwo");
        EXPECT_EQ(c[i].depth, "CameraTarget");
    }
    // The first target starts from zero.
    EXPECT_NE(c[2].detail.find("(0, 0, 0, 0)"), std::string::npos) << c[2].detail;
    // The second target has a red channel alone, and it starts at 1 rather than 0.
    EXPECT_NE(c[6].detail.find("(1, 0, 0, 1)"), std::string::npos) << c[6].detail;
    // The glass material is the renderer's second: sub-mesh 1, its passes 1 and 2.
    for (int i : {3, 7}) {
        EXPECT_EQ(c[i].shader, "Zirvel/OITGlass");
        EXPECT_EQ(c[i].subMesh, 1);
        EXPECT_EQ(c[i].pass, i == 3 ? 1 : 2);
    }
    const engine::RenderLogEffect* fx = Blend();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->component, "OITBlendPasses");
    ASSERT_EQ(fx->commands.size(), 1u);
    EXPECT_EQ(fx->commands[0].shader, "Zirvel/OITBlend");
    // The index -1 chooses neither of the blend shader's two passes by number.
    EXPECT_EQ(fx->commands[0].pass, -1);
    EXPECT_EQ(fx->commands[0].source, fx->source);
    EXPECT_EQ(Property(fx->commands[0], "_MainTex"), fx->source);
    EXPECT_TRUE(engine::RenderLog::last().problems.empty());

    // The last reporter leaving: no buffers on the camera, and the image passes unchanged.
    glass->SetActive(false);
    EXPECT_TRUE(blender->oitMaterials().empty());
    // With no renderer left the flag must drop as well, so that the effect stops blending textures
    // that are no longer drawn.
    EXPECT_FALSE(blender->needOITBlend());
    EXPECT_EQ(blender->GetComponent<engine::Camera>()->commandBufferCount(), 0);
    harness.Step();
    EXPECT_EQ(OitBuffer(), nullptr);
    ASSERT_NE(Blend(), nullptr);
    ASSERT_EQ(Blend()->commands.size(), 1u);
    // One blit without a material, which is the plain copy.
    EXPECT_TRUE(Blend()->commands[0].material.empty());

    // Enabled again: registered once more, and only once.
    glass->SetActive(true);
    // Switching the component off and on, without touching the object, must not leave a second
    // entry behind.
    reporter->set_enabled(false);
    reporter->set_enabled(true);
    EXPECT_EQ(blender->oitMaterials().size(), 1u);
}

TEST_F(OITTest, RebuildingTakesOffOnlyItsOwnBuffer) {
    GameObject* rig = Place(kDir + "rig.prefab");
    harness.Step();
    GameObject* actors = rig->transform()->Find("actors")->gameObject();
    auto* camera = actors->GetComponent<engine::Camera>();
    // Someone else's buffers on the same camera, one at the blender's own event.
    auto same = std::make_shared<engine::CommandBuffer>("Outline");
    auto other = std::make_shared<engine::CommandBuffer>("Before");
    camera->AddCommandBuffer(engine::CameraEvent::AfterForwardAlpha, same);
    camera->AddCommandBuffer(engine::CameraEvent::BeforeForwardOpaque, other);
    GameObject* glass = Place(kDir + "glass.prefab");
    GameObject* second = Place(kDir + "glass.prefab");
    // The two foreign buffers and one from the blender: both glass objects share a single buffer.
    EXPECT_EQ(camera->commandBufferCount(), 3);
    glass->SetActive(false);  // a rebuild with a renderer left
    // The rebuild takes off the old buffer before adding the new one. A count of 4 would mean that
    // the old one stayed, and 2 that Outline was lost with it.
    EXPECT_EQ(camera->commandBufferCount(), 3);
    harness.Step();
    std::vector<std::string> names;
    for (const auto& b : CameraRecord("actors")->buffers) names.push_back(b.event + ":" + b.name);
    // The rebuilt buffer is added again, so it comes after Outline within the same event.
    EXPECT_EQ(names, (std::vector<std::string>{"BeforeForwardOpaque:Before", "AfterForwardAlpha:Outline", "AfterForwardAlpha:OIT"}));
    second->SetActive(false);  // the last one leaves
    // With the list empty the blender removes its buffer, and the two foreign ones below must
    // survive that.
    EXPECT_FALSE(actors->GetComponent<OITBlendPasses>()->needOITBlend());
    harness.Step();
    names.clear();
    for (const auto& b : CameraRecord("actors")->buffers) names.push_back(b.event + ":" + b.name);
    EXPECT_EQ(names, (std::vector<std::string>{"BeforeForwardOpaque:Before", "AfterForwardAlpha:Outline"}));
}

TEST_F(OITTest, AReporterWithoutAMainCameraRegistersNothing) {
    // Placed before there is a camera, so the lookup on enabling finds nothing and must leave both
    // pointers null.
    GameObject* glass = Place(kDir + "glass.prefab");
    auto* reporter = glass->GetComponent<OITReporter>();
    EXPECT_EQ(reporter->cam(), nullptr);
    EXPECT_EQ(reporter->blender(), nullptr);
    // Once a camera is there, the next enable finds it.
    GameObject* rig = Place(kDir + "rig.prefab");
    harness.Step();
    auto* blender = rig->transform()->Find("actors")->gameObject()->GetComponent<OITBlendPasses>();
    // The arrival of a blender does not make existing reporters register; the lookup is made on
    // enabling.
    EXPECT_TRUE(blender->oitMaterials().empty());
    glass->SetActive(false);
    glass->SetActive(true);
    EXPECT_EQ(reporter->blender(), blender);
    EXPECT_EQ(blender->oitMaterials().size(), 1u);
    // With its camera gone there is no blender to report to.
    engine::Object::Destroy(rig);
    // Destruction is deferred, so the step is needed before the lookup can find the camera gone.
    harness.Step();
    glass->SetActive(false);
    // Enabling repeats the lookup, so the reporter ends up with null and not with a pointer to the
    // destroyed blender.
    glass->SetActive(true);
    EXPECT_EQ(reporter->blender(), nullptr);
}

}  // namespace
