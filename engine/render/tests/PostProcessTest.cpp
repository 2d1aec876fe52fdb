/*
 * Runs post-processing from content to render log. The fixture registers a custom effect, builds
 * profiles and prefabs into a bundle, loads it and creates the shader that the effect draws with.
 * Tests then load a profile directly, or place prefabs in the scene, step the harness and read the
 * commands recorded for the first camera's post-processing buffer. Blending is judged by the
 * values those commands carry, so the numbers in the JSON of SetUp and the expectations of the
 * tests must be changed together.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessEffects.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/GameObject.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using nlohmann::json;

namespace {

// A custom effect as a game registers one: its settings and a renderer drawing through a sheet.
class Tint : public PostProcessEffectSettings {
public:
    // Param ties the name to the field, which is how the "amount" key of a profile reaches it.
    Tint() { Param("amount", amount); }
    FloatParameter amount{0.0f};
};

// Draws the effect with the settings blended for the frame. The sheet is looked up by shader name,
// so the shader made in SetUp must carry the same name; without a sheet nothing is drawn.
class TintRenderer : public PostProcessEffectRenderer<Tint> {
public:
    void Init() override { ++inits; }
    void Render(PostProcessRenderContext& ctx) override {
        PropertySheet* sheet = ctx.propertySheets->Get("Test/Tint");
        if (!sheet) return;
        sheet->properties().SetFloat("amount", settings().amount);
        BlitFullscreenTriangle(*ctx.command, ctx.source, ctx.destination, *sheet, 0);
    }
    // Static because the test has no access to the renderer instance. It outlives a single test,
    // so SetUp puts it back to zero.
    static inline int inits = 0;
};

const std::string kDir = "Assets/GameRes/pp/";

class PostProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Types and effects are registered before content is loaded, because profiles and prefabs
        // refer to them by name.
        engine::RegisterRenderTypes();
        PostProcessEffects::Register<Tint, TintRenderer>("Tint", PostProcessEvent::AfterStack);
        TintRenderer::inits = 0;
        harness = std::make_unique<testkit::GameHarness>();
        content.Runtime("");
        // A plain value such as intensity 2.0 sets the parameter and turns its override on. The
        // object form used for threshold states both, here 0.5 with the override off.
        content.Json(kDir + "look.ppprofile",
                     {{"settings",
                       {{{"type", "Bloom"}, {"intensity", 2.0}, {"threshold", {{"value", 0.5}, {"override", false}}}},
                        {{"type", "Sparkle"}, {"glitter", 1}},
                        {{"type", "Vignette"}, {"active", false}, {"intensity", 0.4}},
                        {{"type", "Tint"}, {"amount", 0.75}}}}});
        content.Json(kDir + "strong.ppprofile", {{"settings", {{{"type", "Bloom"}, {"intensity", 6.0}}}}});
        // volumeLayer is a bit mask: 1 has bit 0 set and so covers layer 0. Layer 3, used by
        // "elsewhere", would need the value 8.
        content.Json(kDir + "cam.prefab",
                     {{"name", "cam"},
                      {"components", {{{"type", "Camera"}}, {{"type", "PostProcessLayer"}, {"fields", {{"volumeLayer", 1}}}}}}});
        // Builds the prefab JSON of a volume. The profile is given as an asset reference by path,
        // so it has to be in the same content as the prefab.
        auto volume = [](const char* name, const char* profile, int layer, float priority) {
            return json{{"name", name},
                        {"layer", layer},
                        {"components",
                         {{{"type", "PostProcessVolume"},
                           {"fields", {{"priority", priority}, {"sharedProfile", {{"$asset", kDir + profile}}}}}}}}};
        };
        content.Json(kDir + "base.prefab", volume("base", "look.ppprofile", 0, 0));
        content.Json(kDir + "top.prefab", volume("top", "strong.ppprofile", 0, 5));
        content.Json(kDir + "elsewhere.prefab", volume("elsewhere", "strong.ppprofile", 3, 9));
        content.Group(kDir + "pp", {kDir + "**"});
        // A fatal failure in SetUp keeps the test body from running, so tests can use the bundle
        // without checking it.
        ASSERT_TRUE(content.Build()) << content.error();
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "pp"));
        ASSERT_NE(bundle, nullptr);
        auto* shader = Asset::Create<Shader>("Test/Tint");
        shader->AddPass("tint");
    }
    // The harness is declared first and would otherwise be destroyed last, after the content its
    // scene was built from.
    void TearDown() override { harness.reset(); }

    GameObject* Place(const std::string& name) {
        return Instantiate(bundle->LoadAsset<GameObject>(kDir + name + ".prefab"));
    }
    // Returns a pointer into the last frame's record, or null if the camera has no such buffer.
    // Fetch it again after a Step, as the tests do, and have a camera in the scene, since at(0)
    // throws without one.
    const RenderLogBuffer* PostBuffer() const {
        for (const auto& b : RenderLog::last().cameras.at(0).buffers)
            if (b.name == "Post-processing") return &b;
        return nullptr;
    }

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
};

TEST_F(PostProcessTest, ProfilesReadFromContentWithOverrideFlags) {
    auto* profile = bundle->LoadAsset<PostProcessProfile>(kDir + "look.ppprofile");
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->settings().size(), 3u);  // the unknown effect is left out
    EXPECT_TRUE(harness->log().Contains(LogType::Error, "unknown effect 'Sparkle'"));
    Bloom* bloom = profile->GetSetting<Bloom>();
    ASSERT_NE(bloom, nullptr);
    EXPECT_TRUE(bloom->intensity.overrideState);
    EXPECT_FLOAT_EQ(bloom->intensity, 2.0f);
    EXPECT_FALSE(bloom->threshold.overrideState);
    EXPECT_FLOAT_EQ(bloom->threshold, 0.5f);
    Vignette* vignette = nullptr;
    ASSERT_TRUE(profile->TryGetSettings(vignette));
    EXPECT_FALSE(vignette->active);
    EXPECT_FALSE(profile->HasSettings<DepthOfField>());
}

TEST_F(PostProcessTest, TheLayerBlendsVolumesByPriorityAndRendersActiveEffects) {
    Place("cam");
    GameObject* base = Place("base");
    harness->Step();
    const RenderLogBuffer* buffer = PostBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->event, "BeforeImageEffects");
    std::vector<std::string> kinds;
    // Joins kind and name as "kind:name", or takes the kind alone where the name is empty, so that
    // one comparison covers the whole order of commands.
    for (const auto& c : buffer->commands) kinds.push_back(c.kind + (c.name.empty() ? "" : ":" + c.name));
    // Bloom is built in and recorded as one step; Tint draws through its sheet; the inactive
    // vignette group does nothing.
    EXPECT_EQ(kinds, (std::vector<std::string>{"BeginSample:PostProcessing", "GetTemporaryRT:_PostProcessTempA", "Blit",
                                               "PostProcessEffect:Bloom", "GetTemporaryRT:_PostProcessTempB",
                                               "BlitFullscreenTriangle", "Blit", "ReleaseTemporaryRT:_PostProcessTempA",
                                               "ReleaseTemporaryRT:_PostProcessTempB", "EndSample:PostProcessing"}));
    // Indexes 3 and 5 are the Bloom and Tint steps of the list above. A new step in front of them
    // shifts these indexes.
    const RenderLogCommand& bloom = buffer->commands[3];
    EXPECT_EQ(bloom.properties[0], (std::pair<std::string, std::string>{"intensity", "2"}));
    const RenderLogCommand& tint = buffer->commands[5];
    // The effects alternate between two temporaries: the image is copied to A, Bloom works there,
    // Tint reads A and writes B, and the final Blit brings B to the camera target.
    EXPECT_EQ(tint.source, "_PostProcessTempA");
    EXPECT_EQ(tint.destination, "_PostProcessTempB");
    EXPECT_EQ(tint.shader, "Test/Tint");
    EXPECT_EQ(tint.properties.at(0).second, "0.75");
    EXPECT_EQ(buffer->commands[6].source, "_PostProcessTempB");
    EXPECT_EQ(buffer->commands[6].destination, "CameraTarget");

    // A volume of higher priority wins; one on a layer the camera's stack ignores gives nothing.
    Place("top");
    Place("elsewhere");
    harness->Step();
    // The intensity goes from the 2 of "base" to the 6 of the stronger profile.
    EXPECT_EQ(PostBuffer()->commands[3].properties[0].second, "6");
    // Two frames have been rendered by now, yet Init ran once: the renderer is kept from frame to
    // frame.
    EXPECT_EQ(TintRenderer::inits, 1);

    // Without volumes the buffer stays empty.
    Object::Destroy(base);
    // Instantiate adds "(Clone)" to the name of the copy, so these are the names to search for.
    for (GameObject* go : {GameObject::Find("top(Clone)"), GameObject::Find("elsewhere(Clone)")}) Object::Destroy(go);
    harness->Step(2);
    // The buffer itself is still attached to the camera, which is why PostBuffer() can be used
    // here without a null check.
    EXPECT_TRUE(PostBuffer()->commands.empty());
}

TEST_F(PostProcessTest, AVolumesOwnProfileIsACopy) {
    GameObject* base = Place("base");
    auto* volume = base->GetComponent<PostProcessVolume>();
    PostProcessProfile* shared = volume->sharedProfile();
    // Reading sharedProfile() makes no copy; the call to profile() below does.
    EXPECT_FALSE(volume->HasInstantiatedProfile());
    PostProcessProfile* own = volume->profile();
    ASSERT_NE(own, shared);
    // The copy is deep enough for its settings to be separate: 9 goes into the copy while the
    // shared profile still says 2.
    own->GetSetting<Bloom>()->intensity.Override(9.0f);
    EXPECT_FLOAT_EQ(shared->GetSetting<Bloom>()->intensity, 2.0f);
    EXPECT_EQ(volume->profileInUse(), own);
    EXPECT_EQ(own->settings().size(), 3u);
}

}  // namespace
