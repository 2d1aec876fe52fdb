/*
 * Checks a glow effect at two levels: its direction math alone, and the commands that one frame
 * leaves for it in the render log. The frame tests share a fixture that writes a shader, a profile
 * and two prefabs as JSON content and then boots. A test places the camera and the volume, steps
 * the harness, and reads the camera's "Post-processing" buffer. The shader is loaded by the first
 * frame test itself, so the second one gets its missing-shader case simply by leaving that call
 * out.
 */
#include <gtest/gtest.h>

#include "engine/render/PostProcessing.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Screen.h"
#include "render/ZStarGlow.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::RenderLogCommand;

const std::string kDir = "Assets/GameRes/vfx/glow/";

class StarGlowTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        content.Json(kDir + "starglow.shader", {{"name", "Zirvel/ZStarGlow"}, {"passes", {"Bright", "Streak", "Composite"}}});
        // Threshold and intensity differ, so the log shows if one is passed as the other. Angle 90
        // with length 2 repeats a row of the direction table below, which is why the logged offset
        // must read (0, 2, -2, 0).
        content.Json(kDir + "glow.ppprofile",
                     {{"settings",
                       {{{"type", "ZStarGlow"},
                         {"intensity", 0.8},
                         {"threshold", 0.7},
                         {"angle", 90},
                         {"starColor", {1, 0.5, 0.25, 1}},
                         {"length", 2}}}}});
        content.Json(kDir + "cam.prefab",
                     {{"name", "cam"},
                      {"components", {{{"type", "Camera"}}, {{"type", "PostProcessLayer"}, {"fields", {{"volumeLayer", 1}}}}}}});
        content.Json(kDir + "volume.prefab",
                     {{"name", "volume"},
                      {"components",
                       {{{"type", "PostProcessVolume"}, {"fields", {{"sharedProfile", {{"$asset", kDir + "glow.ppprofile"}}}}}}}}});
        Boot("function Main() end");
    }
    // Null means either that the camera has no record or that its record has no buffer of this
    // name, so callers assert on the result before using it.
    const engine::RenderLogBuffer* PostBuffer() const {
        const engine::RenderLogCamera* cam = CameraRecord("cam(Clone)");
        if (!cam) return nullptr;
        for (const auto& b : cam->buffers)
            if (b.name == "Post-processing") return &b;
        return nullptr;
    }
};

// The result packs two perpendicular directions: (cos, sin) in x and y, (-sin, cos) in z and w,
// each times the length. For 90 degrees and length 2 that is (0, 2) and (-2, 0).
TEST(StarGlowDirections, TurnAboutTheViewAxisScaledByLength) {
    struct Case {
        float angle, length;
        engine::Vector4 expected;
    };
    // The sine and the cosine of 45 degrees.
    const float h = 0.70710678f;
    const Case cases[] = {
        {0, 1, {1, 0, 0, 1}},
        {90, 2, {0, 2, -2, 0}},
        {45, 1, {h, h, -h, h}},
        {180, 0.5f, {-0.5f, 0, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        engine::Vector4 d = zirvel::ZStarGlow::Directions(c.angle, c.length);
        // A tolerance is needed because 90 and 180 degrees have no exact radian value in floating
        // point, so the zeros come out as tiny numbers.
        EXPECT_NEAR(d.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(d.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(d.w, c.expected.w, 1e-6f);
    }
}

TEST_F(StarGlowTest, AProfilesGlowRendersAtHalfSizeIntoTheStacksBuffer) {
    ASSERT_NE(Load(kDir + "starglow.shader"), nullptr);
    // Both sides are odd, so halving by truncation (540 x 360) can be told from rounding up (541 x
    // 361).
    engine::Screen::SetResolution(1081, 721, true);
    Place(kDir + "cam.prefab");
    Place(kDir + "volume.prefab");
    harness.Step();
    const engine::RenderLogBuffer* buffer = PostBuffer();
    ASSERT_NE(buffer, nullptr);
    // The whole sequence is compared because the checks below pick commands by position: 5 and 6
    // are the effect's textures, 7 to 10 its draws, 14 the blit that follows it.
    EXPECT_EQ(Kinds(buffer->commands),
              (std::vector<std::string>{"BeginSample:PostProcessing", "GetTemporaryRT:_PostProcessTempA", "Blit",
                                        "GetTemporaryRT:_PostProcessTempB", "BeginSample:ZStarGlow",
                                        "GetTemporaryRT:_BrightTex", "GetTemporaryRT:_StarGlowTex", "BlitFullscreenTriangle",
                                        "BlitFullscreenTriangle", "BlitFullscreenTriangle", "BlitFullscreenTriangle",
                                        "ReleaseTemporaryRT:_BrightTex", "ReleaseTemporaryRT:_StarGlowTex",
                                        "EndSample:ZStarGlow", "Blit", "ReleaseTemporaryRT:_PostProcessTempA",
                                        "ReleaseTemporaryRT:_PostProcessTempB", "EndSample:PostProcessing"}));
    const auto& c = buffer->commands;
    // Half of 1081 x 721 in whole numbers, no depth, the source's format, bilinear.
    EXPECT_EQ(c[5].detail, "540x360 DefaultHDR depth 0 Bilinear");
    EXPECT_EQ(c[6].detail, c[5].detail);

    struct Draw {
        const char* source;
        const char* destination;
        int pass;
    };
    // The two streak draws swap the half-size textures. The second one overwrites the bright
    // pass's result, so _BrightTex holds streaks from then on.
    const Draw draws[] = {{"_PostProcessTempA", "_BrightTex", 0},
                          {"_BrightTex", "_StarGlowTex", 1},
                          {"_StarGlowTex", "_BrightTex", 1},
                          {"_PostProcessTempA", "_PostProcessTempB", 2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RenderLogCommand& d = c[7 + i];
        EXPECT_EQ(d.source, draws[i].source);
        EXPECT_EQ(d.destination, draws[i].destination);
        EXPECT_EQ(d.pass, draws[i].pass);
        EXPECT_EQ(d.shader, "Zirvel/ZStarGlow");
    }
    // Properties are logged as they stand at each draw, which pins down when they are set: offset
    // only after the bright draw, starColor only between the second streak and the composite.
    EXPECT_EQ(Property(c[7], "threshold"), "0.7");
    EXPECT_EQ(Property(c[7], "intensity"), "0.8");
    EXPECT_EQ(Property(c[7], "offset"), "(unset)");
    EXPECT_EQ(Property(c[8], "offset"), "(0, 2, -2, 0)");
    EXPECT_EQ(Property(c[9], "starColor"), "(unset)");
    EXPECT_EQ(Property(c[10], "starColor"), "(1, 0.5, 0.25, 1)");
    // The stack goes on from the effect's destination, not from its source.
    EXPECT_EQ(c[14].source, "_PostProcessTempB");
    EXPECT_TRUE(engine::RenderLog::last().problems.empty());
    EXPECT_EQ(engine::RenderTexture::temporaryInUseCount(), 0);
}

// With no shader, a plain blit from A to B takes the effect's place, so the blit after it still
// finds an image in B. The effect's sample markers and its two textures do not appear.
TEST_F(StarGlowTest, WithoutItsShaderTheImagePassesAndTheFrameGoesOn) {
    Place(kDir + "cam.prefab");
    Place(kDir + "volume.prefab");
    harness.Step();
    const engine::RenderLogBuffer* buffer = PostBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Kinds(buffer->commands),
              (std::vector<std::string>{"BeginSample:PostProcessing", "GetTemporaryRT:_PostProcessTempA", "Blit",
                                        "GetTemporaryRT:_PostProcessTempB", "Blit", "Blit",
                                        "ReleaseTemporaryRT:_PostProcessTempA", "ReleaseTemporaryRT:_PostProcessTempB",
                                        "EndSample:PostProcessing"}));
    EXPECT_EQ(buffer->commands[4].source, "_PostProcessTempA");
    EXPECT_EQ(buffer->commands[4].destination, "_PostProcessTempB");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "no shader 'Zirvel/ZStarGlow'"));
    // A second frame shows that the logged error does not stop later ones from rendering.
    harness.Step();
    EXPECT_NE(PostBuffer(), nullptr);
    EXPECT_EQ(engine::RenderTexture::temporaryInUseCount(), 0);
}

}  // namespace
