/*
 * Drives RenderManager through the script interface and checks what arrives on the engine side.
 * Most tests call a small Lua function from kMain, which goes through Zirvel.RenderManager or
 * Zirvel.CoreUtil, and then compare the returned values with the quality settings, the screen, the
 * cameras' volumes or the render log. Quality level, resolution, platform and shadow distance are
 * global engine state, so the order of calls within a test matters: several expectations build on
 * what the call before left behind.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderLog.h"
#include "engine/render/ShadowProjector.h"
#include "engine/scene/Application.h"
#include "engine/scene/Screen.h"
#include "engine/ui/gui/GGraph.h"
#include "render/CameraManager.h"
#include "render/RenderManager.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::lua::Value;
using zirvel::RenderManager;

// The tests read results by position. Quality returns six values, and the last joins five feature
// checks with "and": true means all five are on, false only that at least one is off.
constexpr const char* kMain = R"(
function Main() end
function Quality(level)
    local R = Zirvel.RenderManager
    R.SetRenderQuality(level)
    return R.s_bPostprocess, R.ReflectOpen, R.curShadowType, R.GetCurrentShadowType(), R.CanHaveVignette(),
        R.CanHaveBloom() and R.CanHaveDof() and R.CanHaveColorGrading() and R.CanHaveAmbientOcclusion()
        and R.CanHaveChormaticAberration()
end
function Blur(graph) Zirvel.CoreUtil.EnableStencilBlur(graph) end
function Unblur(graph) Zirvel.CoreUtil.DisableStencilBlur(graph) end
function References() return Zirvel.RenderManager.Instance.blurRefCount end
function BlurDesc()
    local d = Zirvel.ImageEffects.GetBlurDesc()
    return d.width, d.height, d.depthBufferBits, d.colorFormat, d.msaaSamples, d.sRGB
end
function Resolution(w, h) Zirvel.CoreUtil.SetScreenResolution(w, h) end
function Distance(d) Zirvel.RenderManager.Instance:ChangeShadowDistance(d) end
function Switches(spring, reflect)
    Zirvel.CoreUtil.ToggleSpringSystem(spring)
    Zirvel.CoreUtil.ToggleReflectiong(reflect)
    return Zirvel.RenderManager.SpringSystem, Zirvel.RenderManager.ReflectOpen
end
)";

class RenderManagerTest : public rendertest::RenderFixture {
protected:
    void SetUp() override { Boot(kMain); }
    // Uses EXPECT_NE because the ASSERT_ macros return without a value, which a function returning
    // a pointer does not allow. After a null the test therefore carries on.
    RenderManager* Manager() {
        RenderManager* m = RenderManager::Instance();
        EXPECT_NE(m, nullptr);
        return m;
    }
};

TEST_F(RenderManagerTest, InitMakesTheCaptureCameraSceneCopyAndWarmUp) {
    RenderManager* m = Manager();
    EXPECT_EQ(RenderManager::Instance(), m);
    // Instance() has been called twice by now, yet the start-up message is there once.
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "RenderManager initialized"), 1u);
    EXPECT_EQ(m->gameObject(), zirvel::GameZirvel::existing()->gameObject());
    engine::Camera* cam = m->captureCamera();
    ASSERT_NE(cam, nullptr);
    // With an empty culling mask and no clearing, this camera draws no objects and leaves the
    // picture alone. Its depth of 100 puts it after lower cameras, so it is left with running its
    // command buffer over what they drew.
    EXPECT_EQ(cam->cullingMask(), 0);
    EXPECT_EQ(cam->clearFlags(), engine::CameraClearFlags::Nothing);
    EXPECT_EQ(cam->depth(), 100);
    EXPECT_FALSE(cam->allowMSAA());
    EXPECT_FALSE(cam->useOcclusionCulling());
    // 1920 x 1080 down by 4.
    EXPECT_EQ(m->sceneColorTex()->width(), 480);
    EXPECT_EQ(m->sceneColorTex()->height(), 270);
    EXPECT_EQ(m->sceneColorTex()->depth(), 0);
    EXPECT_FLOAT_EQ(engine::ShadowProjectorSettings::globalCutOffDistance(), 20.0f);
    ASSERT_NE(m->prewarmed(), nullptr);
    // The fixture's warm-up list names two shaders and packs only the blur shader. The one that
    // cannot be found is logged, and the list still counts as warmed up.
    EXPECT_TRUE(m->prewarmed()->isWarmedUp());
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "no shader 'Zirvel/ZStarGlow' to warm up"));

    // A lower camera draws first; the capture camera copies what is there after the opaques.
    engine::GameObject::Create("level")->AddComponent<engine::Camera>();
    harness.Step();
    const auto& cams = engine::RenderLog::last().cameras;
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0].name, "level");
    const auto& copy = cams[1];
    EXPECT_EQ(copy.depth, 100);
    ASSERT_EQ(copy.buffers.size(), 1u);
    EXPECT_EQ(copy.buffers[0].event, "AfterForwardOpaque");
    // Pass 0 is "Copy" in the fixture's shader, whose passes are Copy, Step and Final in that
    // order.
    const auto& blit = copy.buffers[0].commands.at(0);
    EXPECT_EQ(blit.source, "CurrentActive");
    EXPECT_EQ(blit.destination, m->sceneColorTex()->name());
    EXPECT_EQ(blit.shader, "Zirvel/ZStencilBlur");
    EXPECT_EQ(blit.pass, 0);
    EXPECT_TRUE(engine::RenderLog::last().problems.empty());

    // Outside play there is no manager for a missing root.
    harness.Restart();
    engine::Application::set_isPlaying(false);
    EXPECT_EQ(RenderManager::Instance(), nullptr);
}

TEST_F(RenderManagerTest, QualityLevelsDriveThePresetSwitchesShadowModeAndCameraVolumes) {
    Manager();
    // A render-texture camera whose volume started enabled follows the switch; one whose
    // volume started disabled is never touched.
    auto camera = [](const char* name, bool volumeOn) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // Kept inactive while it is put together, so the volume's enabled flag is already settled
        // when RTCamera wakes and looks at it.
        go->SetActive(false);
        go->AddComponent<engine::Camera>();
        go->AddComponent<engine::PostProcessVolume>()->set_enabled(volumeOn);
        go->AddComponent<zirvel::RTCamera>();
        go->SetActive(true);
        return go->GetComponent<engine::PostProcessVolume>();
    };
    engine::PostProcessVolume* follows = camera("rt", true);
    engine::PostProcessVolume* stays = camera("rt-off", false);
    // Starts from a preset other than the 2 the first row expects, so that row has to change it.
    engine::QualitySettings::SetQualityLevel(1);

    // One call and its expected result. post stands for three things at once: the post-process
    // switch, the reflection switch and the volume of the "rt" camera.
    struct Step {
        int level;
        int preset;
        bool post;
        int registryShadow;
        int actorShadow;
        bool vignette;
        bool high;
    };
    // The rows run in order and build on each other. Levels 3, 2 and 1 select presets 2, 1 and 0,
    // while level 0 selects none: its row still expects preset 2 and registry mode 2 from the row
    // before, and only the actors' mode and the effect checks drop.
    const Step steps[] = {
        {3, 2, true, 2, 2, true, true},
        {3, 2, true, 2, 2, true, true},     // the same level again: nothing changes
        {0, 2, true, 2, 0, false, false},   // None after High: switches stay, actors get None
        {2, 1, false, 1, 1, true, false},
        {1, 0, false, 1, 0, false, false},  // Low: the registry's FakeProj, actors' None
    };
    for (const Step& s : steps) {
        // Adds the level to failure messages, as the rows share the same assertions.
        SCOPED_TRACE(s.level);
        auto r = Call("Quality", {Value(static_cast<double>(s.level))});
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), s.preset);
        EXPECT_EQ(r[0].AsBool(), s.post);
        EXPECT_EQ(r[1].AsBool(), s.post);
        EXPECT_EQ(r[2].AsNumber(), s.registryShadow);
        EXPECT_EQ(r[3].AsNumber(), s.actorShadow);
        EXPECT_EQ(r[4].AsBool(), s.vignette);
        EXPECT_EQ(r[5].AsBool(), s.high);
        EXPECT_EQ(follows->enabled(), s.post);
        EXPECT_FALSE(stays->enabled());
    }
    // The last row left reflection off, so true has to flip it. Opposite arguments also show that
    // the two switches do not affect each other.
    auto sw = Call("Switches", {Value(false), Value(true)});
    EXPECT_FALSE(sw.at(0).AsBool());
    EXPECT_TRUE(sw.at(1).AsBool());
}

TEST_F(RenderManagerTest, TheBlurIsSharedWhileReferencedAndRenderedAfreshAfterTheLastRelease) {
    RenderManager* m = Manager();
    auto* a = new engine::gui::GGraph();
    auto* b = new engine::gui::GGraph();
    a->SetSize(300, 200);
    harness.Step();
    // Drops what start-up and the step recorded, so the list read below holds only the commands of
    // the two Blur calls.
    engine::RenderLog::pending().immediate.clear();
    Call("Blur", {Value(a)});
    Call("Blur", {Value(b)});
    EXPECT_EQ(Call("References").at(0).AsNumber(), 2);
    engine::RenderTexture* still = m->sceneBlurTex();
    ASSERT_NE(still, nullptr);
    // The blurred picture has the full screen width, unlike the 480 wide scene copy.
    EXPECT_EQ(still->width(), 1920);
    auto* image = dynamic_cast<engine::gui::Image*>(a->nativeObject());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture->nativeTexture(), still);
    EXPECT_EQ(image->size, engine::Vector2(300, 200));
    EXPECT_EQ(dynamic_cast<engine::gui::Image*>(b->nativeObject())->texture->nativeTexture(), still);

    // One blur was rendered: copy, two vertical-then-horizontal steps, the final pass.
    std::vector<std::string> steps;
    // Turns each blit into its pass number, with the offset added for pass 1 only, since that is
    // where the direction matters. A second blur for graph b would double the six entries.
    for (const auto& c : engine::RenderLog::pending().immediate) {
        if (c.kind != "Blit") continue;
        std::string offset;
        for (const auto& [k, v] : c.properties)
            if (k == "offset") offset = v;
        steps.push_back(std::to_string(c.pass) + (c.pass == 1 ? " " + offset : ""));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"-1", "1 (0, 1, 0, 0)", "1 (1, 0, 0, 0)", "1 (0, 1, 0, 0)",
                                               "1 (1, 0, 0, 0)", "2"}));
    // The working texture is given back as the last command.
    EXPECT_EQ(engine::RenderLog::pending().immediate.back().kind, "ReleaseTemporary");

    Call("Unblur", {Value(a)});
    // Steps a frame before looking, so that a release put off to the next frame would be noticed.
    // Graph b still holds a reference, so the texture has to stay.
    harness.Step();
    EXPECT_EQ(m->sceneBlurTex(), still);
    Call("Unblur", {Value(b)});
    harness.Step();
    EXPECT_EQ(m->sceneBlurTex(), nullptr);
    EXPECT_TRUE(m->isBlurDirty());
    // One release too many must leave the count at 0; a count of -1 would make the next Blur come
    // out at 0 and look unused.
    Call("Unblur", {Value(b)});
    EXPECT_EQ(Call("References").at(0).AsNumber(), 0);
    // A call without a graph must not take a reference, as nobody could give it back.
    Call("Blur", {Value()});
    EXPECT_EQ(Call("References").at(0).AsNumber(), 0);
    Call("Blur", {Value(a)});
    // The texture is there straight after the call, with no step in between.
    EXPECT_NE(m->sceneBlurTex(), nullptr);
    EXPECT_FALSE(m->isBlurDirty());
    a->Dispose();
    b->Dispose();
}

TEST_F(RenderManagerTest, BlurDescriptionResolutionAndShadowDistance) {
    Manager();
    auto d = Call("BlurDesc");
    ASSERT_EQ(d.size(), 6u);
    // A quarter of 1920 x 1080, without depth bits or multisampling.
    EXPECT_EQ(d[0].AsNumber(), 480);
    EXPECT_EQ(d[1].AsNumber(), 270);
    EXPECT_EQ(d[2].AsNumber(), 0);
    EXPECT_EQ(d[3].AsString(), "ARGB32");
    EXPECT_EQ(d[4].AsNumber(), 1);
    EXPECT_FALSE(d[5].AsBool());
    engine::Screen::SetResolution(1081, 601, true);
    // This 270 is the width: 1081 / 4 = 270.25, cut to a whole number. It only looks like the
    // height checked above.
    EXPECT_EQ(Call("BlurDesc").at(0).AsNumber(), 270);

    struct Res {
        int w, h;
        int expectW, expectH;
    };
    // The first row is accepted and moves the screen away from 1081 x 601. The other two each have
    // one side that is not positive, so they are refused and must leave 1280 x 720 in place.
    for (const Res& r : {Res{1280, 720, 1280, 720}, Res{0, 720, 1280, 720}, Res{800, -1, 1280, 720}}) {
        Call("Resolution", {Value(static_cast<double>(r.w)), Value(static_cast<double>(r.h))});
        EXPECT_EQ(engine::Screen::width(), r.expectW);
        EXPECT_EQ(RenderManager::Instance()->originHeight(), r.expectH);
    }
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "refused 0 x 720"));
    engine::Application::set_platform(engine::RuntimePlatform::WindowsPlayer);
    // On the Windows player the call leaves the width at 1280, although 640 x 480 is a valid size.
    Call("Resolution", {Value(640.0), Value(480.0)});
    EXPECT_EQ(engine::Screen::width(), 1280);
    // The platform is global, so it is set back before anything else runs.
    engine::Application::set_platform(engine::RuntimePlatform::LinuxPlayer);

    const float start = engine::QualitySettings::shadowDistance();
    // Zero and negative distances are ignored. The starting value is read first, so the check does
    // not depend on the preset's default.
    for (double d : {0.0, -5.0}) {
        Call("Distance", {Value(d)});
        EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance(), start);
    }
    Call("Distance", {Value(35.0)});
    EXPECT_FLOAT_EQ(engine::QualitySettings::shadowDistance(), 35.0f);
}

}  // namespace
