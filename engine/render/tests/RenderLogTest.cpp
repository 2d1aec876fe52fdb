/*
 * Checks what the render log records for a frame: the buffers and image effects of cameras, and
 * the immediate commands issued outside them. Tests set up cameras, materials and commands, step
 * the harness once so that the pending work becomes the last frame, and then read
 * RenderLog::last(). Temporary render textures are followed alongside, since each taking and
 * release is expected to show in the counts or in the log. Many expectations go by command index,
 * so adding a command to a test moves the ones after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

// Depth decides the order in which cameras are recorded, lower first.
Camera* MakeCamera(const char* name, float depth) {
    GameObject* go = GameObject::Create(name);
    Camera* cam = go->AddComponent<Camera>();
    cam->set_depth(depth);
    return cam;
}

// Passes are added in the order given, so a pass number used in a Blit or draw is an index into
// this list. The shader is named "Test/" plus the material's name, as in "Test/blend".
Material* MakeMaterial(const char* name, std::vector<std::string> passes) {
    auto* shader = Asset::Create<Shader>(std::string("Test/") + name);
    for (auto& p : passes) shader->AddPass(p);
    auto* mat = Asset::Create<Material>(shader);
    mat->set_name(name);
    return mat;
}

// The result points into the given frame and is null if no camera has the name.
const RenderLogCamera* FindCamera(const RenderLogFrame& f, const std::string& name) {
    for (const auto& c : f.cameras)
        if (c.name == name) return &c;
    return nullptr;
}

// A missing property gives a marker text, so a failed comparison shows that it was absent instead
// of throwing.
std::string Property(const RenderLogCommand& c, const std::string& name) {
    for (const auto& [k, v] : c.properties)
        if (k == name) return v;
    return "<unset>";
}

TEST(RenderTexturePoolTest, TemporariesAreReusedByDescriptionAndReleasedOnce) {
    testkit::GameHarness h;
    RenderTextureDescriptor desc(480, 270, RenderTextureFormat::ARGB32, 0);
    RenderTexture* a = RenderTexture::GetTemporary(desc);
    RenderTexture* b = RenderTexture::GetTemporary(desc);
    // Both are in use at once, so equal descriptions must not share a texture.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isTemporary());
    EXPECT_EQ(a->width(), 480);
    EXPECT_EQ(RenderTexture::temporaryInUseCount(), 2);
    EXPECT_TRUE(RenderTexture::ReleaseTemporary(a));
    // The same description gets the free one back; another size makes a new one.
    EXPECT_EQ(RenderTexture::GetTemporary(desc), a);
    // One row more in height is already a different description.
    RenderTexture* other = RenderTexture::GetTemporary(RenderTextureDescriptor(480, 271, RenderTextureFormat::ARGB32, 0));
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);

    EXPECT_TRUE(RenderTexture::ReleaseTemporary(b));
    // The second release is refused and logs an error. Together with the texture below, which
    // never came from the pool, that makes the two errors counted at the end.
    EXPECT_FALSE(RenderTexture::ReleaseTemporary(b));
    EXPECT_TRUE(h.log().Contains(LogType::Error, "is not a temporary texture in use"));
    auto* own = Asset::Create<RenderTexture>(64, 64, 24);
    EXPECT_FALSE(RenderTexture::ReleaseTemporary(own));
    EXPECT_EQ(h.log().Count(LogType::Error, "is not a temporary texture in use"), 2u);
}

TEST(RenderTexturePoolTest, UnusedTemporariesAreFreedAfterSomeFrames) {
    testkit::GameHarness h;
    // The Ref turns false when its object is destroyed, which lets the test watch the texture
    // without keeping it alive.
    Ref<RenderTexture> rt = RenderTexture::GetTemporary(64, 64);
    RenderTexture::ReleaseTemporary(rt.get());
    // After exactly this many frames the texture is still pooled; the further steps take it past
    // the limit.
    h.Step(RenderTexture::kPoolFrames);
    EXPECT_TRUE(rt);
    h.Step(2);
    EXPECT_FALSE(rt);
    EXPECT_EQ(RenderTexture::temporaryCount(), 0);
}

TEST(RenderLogTest, CamerasRecordTheirBuffersInDepthOrderWithTargetsMaterialsAndProperties) {
    testkit::GameHarness h;
    Camera* late = MakeCamera("late", 5);
    // Created after "late" but of lower depth, so it has to come first in the frame. The disabled
    // camera is not recorded at all, which leaves two.
    MakeCamera("early", -1);
    Camera* off = MakeCamera("off", 0);
    off->set_enabled(false);
    late->set_clearFlags(CameraClearFlags::Nothing);

    Material* mat = MakeMaterial("blend", {"OITPass1", "OITPass2"});
    GameObject* prop = GameObject::Create("glass");
    auto* renderer = prop->AddComponent<MeshRenderer>();
    renderer->set_sharedMaterials({mat});

    const int tmp = Shader::PropertyToID("_OITPassOne");
    auto cb = std::make_shared<CommandBuffer>("OIT");
    // A size of -1 stands for the camera's own pixel size, which the log resolves to 1920x1080.
    cb->GetTemporaryRT(tmp, -1, -1, 8, FilterMode::Bilinear, RenderTextureFormat::ARGBHalf);
    // The first argument is the colour target and the second the depth target, as the destination
    // and depth fields show below.
    cb->SetRenderTarget(tmp, BuiltinRenderTextureType::CameraTarget);
    cb->ClearRenderTarget(false, true, Color(0, 0, 0, 0));
    mat->SetVector("offset", Vector4(0, 1, 0, 0));
    cb->DrawRenderer(renderer, mat, 0, 0);
    mat->SetVector("offset", Vector4(1, 0, 0, 0));  // recorded draws keep the value they had
    cb->SetGlobalTexture("_OITPassOne", tmp);
    late->AddCommandBuffer(CameraEvent::AfterForwardAlpha, cb);

    h.Step();
    const RenderLogFrame& f = RenderLog::last();
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(f.cameras[0].name, "early");
    EXPECT_EQ(f.cameras[1].name, "late");
    const RenderLogCamera* cam = FindCamera(f, "late");
    EXPECT_EQ(cam->clearFlags, "Nothing");
    EXPECT_EQ(cam->renderers, 1);
    ASSERT_EQ(cam->buffers.size(), 1u);
    EXPECT_EQ(cam->buffers[0].event, "AfterForwardAlpha");
    EXPECT_EQ(cam->buffers[0].name, "OIT");
    const auto& cmds = cam->buffers[0].commands;
    // One record for each call made on the buffer: take, set target, clear, draw, set global.
    // Changing the material's vector in between is not a command.
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[0].kind, "GetTemporaryRT");
    EXPECT_EQ(cmds[0].detail, "1920x1080 ARGBHalf depth 8 Bilinear");
    EXPECT_EQ(cmds[1].destination, "_OITPassOne");
    EXPECT_EQ(cmds[1].depth, "CameraTarget");
    EXPECT_EQ(cmds[2].detail, "color (0, 0, 0, 0)");
    EXPECT_EQ(cmds[3].kind, "DrawRenderer");
    EXPECT_EQ(cmds[3].name, "glass");
    EXPECT_EQ(cmds[3].material, "blend");
    EXPECT_EQ(cmds[3].shader, "Test/blend");
    EXPECT_EQ(cmds[3].pass, 0);
    EXPECT_EQ(Property(cmds[3], "offset"), "(0, 1, 0, 0)");
    EXPECT_EQ(cmds[4].kind, "SetGlobalTexture");
    EXPECT_EQ(cmds[4].source, "_OITPassOne");
    // The buffer's temporary goes back when the camera is done; the global saw it meanwhile.
    ASSERT_EQ(cam->commands.size(), 1u);
    EXPECT_EQ(cam->commands[0].kind, "ReleaseTemporary");
    EXPECT_NE(Shader::GetGlobalTexture("_OITPassOne"), nullptr);
    EXPECT_EQ(RenderTexture::temporaryInUseCount(), 0);

    // The same buffer runs again next frame, the same way.
    h.Step();
    // Running a buffer does not use it up; it stays attached until it is removed with the same
    // event and the same pointer.
    EXPECT_EQ(FindCamera(RenderLog::last(), "late")->buffers[0].commands.size(), 5u);
    late->RemoveCommandBuffer(CameraEvent::AfterForwardAlpha, cb);
    h.Step();
    EXPECT_TRUE(FindCamera(RenderLog::last(), "late")->buffers.empty());
}

TEST(RenderLogTest, BadCommandsAreLoggedAndTheFrameGoesOn) {
    testkit::GameHarness h;
    Camera* cam = MakeCamera("cam", 0);
    auto cb = std::make_shared<CommandBuffer>("bad");
    // Three faulty commands come first: releasing a target that was not taken, a material whose
    // shader cannot be found, and a pass number beyond the shader's single pass.
    cb->ReleaseTemporaryRT(Shader::PropertyToID("_NeverTaken"));
    auto* shaderless = Asset::Create<Material>();
    shaderless->set_name("lost");
    shaderless->set_shaderName("Zirvel/Missing");
    cb->Blit(BuiltinRenderTextureType::CameraTarget, BuiltinRenderTextureType::CameraTarget, shaderless, 0);
    Material* onePass = MakeMaterial("one", {"Only"});
    cb->Blit(BuiltinRenderTextureType::CameraTarget, BuiltinRenderTextureType::CameraTarget, onePass, 3);
    // Placed last to show that the commands after a faulty one still run.
    cb->BeginSample("after");
    cam->AddCommandBuffer(CameraEvent::AfterEverything, cb);
    h.Step(2);
    const auto& cmds = RenderLog::last().cameras.at(0).buffers.at(0).commands;
    // Faulty commands are recorded as well, so all four are present.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].detail, "never taken");
    EXPECT_EQ(cmds[3].kind, "BeginSample");
    for (const char* text : {"ReleaseTemporaryRT of '_NeverTaken', a target it never took",
                             "material 'lost' has no shader 'Zirvel/Missing'", "has no pass 3"}) {
        SCOPED_TRACE(text);
        // One line per frame, two frames.
        EXPECT_EQ(h.log().Count(LogType::Error, text), 2u);
    }
}

// An image effect that notes the names of the textures it was given and copies source to
// destination. With fail set it throws after noting them but before the copy, so its entry in the
// log stays without commands.
class Effect : public Behaviour, public CameraCallbacks {
    ZIRVEL_TYPE(Effect, Behaviour)

public:
    static void Describe(TypeBuilder<Effect>&) {}
    bool hasImageEffect() const override { return true; }
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override {
        seen.push_back({src ? src->name() : "null", dst ? dst->name() : "null"});
        if (fail) throw std::runtime_error("effect failed");
        Graphics::Blit(src, dst);
    }
    std::vector<std::pair<std::string, std::string>> seen;
    bool fail = false;
};

TEST(RenderLogTest, ImageEffectsChainFromTheCameraImageToItsTarget) {
    testkit::GameHarness h;
    TypeRegistry::Get().Register<Effect>();
    Camera* cam = MakeCamera("cam", 0);
    auto* first = cam->gameObject()->AddComponent<Effect>();
    auto* second = cam->gameObject()->AddComponent<Effect>();
    auto* disabled = cam->gameObject()->AddComponent<Effect>();
    disabled->set_enabled(false);
    // The first of the two throws, which shows that an exception in one effect does not keep the
    // next from running.
    first->fail = true;
    h.Step();
    const RenderLogCamera& rec = RenderLog::last().cameras.at(0);
    // The disabled component gets no entry, so it takes no place in the chain either.
    ASSERT_EQ(rec.imageEffects.size(), 2u);
    EXPECT_EQ(rec.imageEffects[0].component, "Effect");
    // The first writes a temporary that the second reads; the second writes the screen.
    EXPECT_EQ(rec.imageEffects[0].destination, rec.imageEffects[1].source);
    EXPECT_EQ(rec.imageEffects[1].destination, "Screen");
    EXPECT_TRUE(rec.imageEffects[0].commands.empty());
    ASSERT_EQ(rec.imageEffects[1].commands.size(), 1u);
    // The camera has no target texture yet, so the last effect's Blit ends on the screen.
    EXPECT_EQ(rec.imageEffects[1].commands[0].destination, "Screen");
    EXPECT_TRUE(h.log().Contains(LogType::Exception, "effect failed"));
    EXPECT_TRUE(disabled->seen.empty());
    // The temporary between the two effects is given back even though the first one threw.
    EXPECT_EQ(RenderTexture::temporaryInUseCount(), 0);

    // Into a target texture.
    auto* target = Asset::Create<RenderTexture>(256, 128, 24);
    target->set_name("rt");
    cam->set_targetTexture(target);
    h.Step();
    EXPECT_EQ(RenderLog::last().cameras.at(0).target, "rt");
    EXPECT_EQ(second->seen.back().second, "rt");
    EXPECT_EQ(cam->pixelWidth(), 256);
}

TEST(RenderLogTest, ImmediateBlitsAndCopiesOutsideCameras) {
    testkit::GameHarness h;
    Material* blur = MakeMaterial("blur", {"copy", "step", "final"});
    RenderTexture* a = RenderTexture::GetTemporary(100, 50);
    RenderTexture* b = RenderTexture::GetTemporary(100, 50);
    RenderTexture* small = RenderTexture::GetTemporary(10, 5);
    EXPECT_TRUE(Graphics::CopyTexture(a, b));
    // The sizes 100x50 and 10x5 do not match, so the copy is refused with an error and leaves no
    // command in the log.
    EXPECT_FALSE(Graphics::CopyTexture(a, small));
    EXPECT_TRUE(h.log().Contains(LogType::Error, "differ in size"));
    blur->SetVector("offset", Vector4(0, 1, 0, 0));
    Graphics::Blit(a, b, blur, 1);
    // Blit leaves its destination as the active target.
    EXPECT_EQ(RenderTexture::active(), b);
    // Colour goes to a and depth to b. This becomes the active target that the next Blit, having
    // no destination argument, draws into.
    Graphics::SetRenderTarget(a, b);
    Graphics::Blit(small, blur, 2);
    RenderTexture::ReleaseTemporary(a);
    h.Step();
    const auto& all = RenderLog::last().immediate;
    // Three temporaries taken, one copy, one Blit, one target change, one more Blit and one
    // release make 8.
    ASSERT_EQ(all.size(), 8u);
    // The three temporaries taken, with their descriptions.
    const RenderTexture* taken[] = {a, b, small};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].kind, "GetTemporary");
        EXPECT_EQ(all[i].name, taken[i]->name());
    }
    EXPECT_EQ(all[0].detail, "100x50 Default depth 0 Bilinear");
    EXPECT_EQ(all[2].detail, "10x5 Default depth 0 Bilinear");
    // Skips the three takings, so index 0 is the copy, 1 the first Blit, 2 the target change, 3
    // the second Blit and 4 the release.
    const std::vector<RenderLogCommand> cmds(all.begin() + 3, all.end());
    EXPECT_EQ(cmds[0].kind, "CopyTexture");
    EXPECT_EQ(cmds[1].kind, "Blit");
    EXPECT_EQ(cmds[1].pass, 1);
    EXPECT_EQ(Property(cmds[1], "offset"), "(0, 1, 0, 0)");
    // Blit passes its source to the material as _MainTex, next to the property set by hand.
    EXPECT_EQ(Property(cmds[1], "_MainTex"), a->name());
    EXPECT_EQ(cmds[3].destination, a->name());
    EXPECT_EQ(cmds[3].depth, b->name());
    EXPECT_EQ(cmds[4].kind, "ReleaseTemporary");
    EXPECT_EQ(cmds[4].name, a->name());

    auto lines = RenderLog::ToJsonLines(RenderLog::last());
    // No camera ran, so the immediate commands form the single line, with a null camera.
    ASSERT_EQ(lines.size(), 1u);
    auto j = nlohmann::json::parse(lines[0]);
    EXPECT_TRUE(j["camera"].is_null());
    EXPECT_EQ(j["commands"][0]["kind"], "GetTemporary");
    // The JSON list still includes the three takings, so the first Blit is at 3 + 1 = 4 here and
    // not at 1.
    EXPECT_EQ(j["commands"][4]["properties"]["offset"], "(0, 1, 0, 0)");

    // A texture handed out again from the pool is recorded again.
    RenderTexture* again = RenderTexture::GetTemporary(100, 50);
    const std::string againName = again->name();
    h.Step();
    ASSERT_EQ(RenderLog::last().immediate.size(), 1u);
    EXPECT_EQ(RenderLog::last().immediate[0].kind, "GetTemporary");
    EXPECT_EQ(RenderLog::last().immediate[0].name, againName);
}

}  // namespace
