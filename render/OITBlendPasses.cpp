/*
 * Collects transparent renderers and records their two passes into one camera command buffer,
 * whose textures are blended over the finished image. An OITReporter finds the camera when it is
 * enabled and hands its renderer to that camera's OITBlendPasses. Each real change of the list
 * goes through ResetCommandBuffer, which also sets the flag that OnRenderImage reads to choose
 * between blending and a plain copy.
 */
#include "render/OITBlendPasses.h"

#include <algorithm>

#include "core/base/ZirvelConst.h"
#include "core/base/ZirvelLayer.h"
#include "engine/assets/Shader.h"
#include "engine/render/Graphics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

namespace {
// Each id names both the temporary target and the global texture bound to it later.
const int kPassOne = engine::Shader::PropertyToID("_OITPassOne");
const int kPassTwo = engine::Shader::PropertyToID("_OITPassTwo");
}  // namespace

void OITBlendPasses::Start() {
    m_cam = GetComponent<engine::Camera>();
    // Without a shader no material is made, and OnRenderImage falls back to a plain copy.
    if (blender && !m_blendMaterial) {
        auto* mat = engine::Asset::Create<engine::Material>(blender.get());
        mat->set_name("OITBlend");
        m_blendMaterial = mat;
    }
}

void OITBlendPasses::OnDestroy() {
    if (m_blendMaterial) engine::Object::Destroy(m_blendMaterial.get());
}

void OITBlendPasses::ReportOITRenderer(engine::Renderer* renderer) {
    if (!renderer) return;
    // A renderer listed twice would be drawn twice in each pass.
    if (std::find(m_renderers.begin(), m_renderers.end(), engine::Ref<engine::Renderer>(renderer)) != m_renderers.end()) return;
    m_renderers.emplace_back(renderer);
    ResetCommandBuffer();
}

void OITBlendPasses::RemoveOITRenderer(engine::Renderer* renderer) {
    auto it = std::find(m_renderers.begin(), m_renderers.end(), engine::Ref<engine::Renderer>(renderer));
    if (it == m_renderers.end()) return;
    m_renderers.erase(it);
    ResetCommandBuffer();
}

// The material index doubles as the sub-mesh index. If only the second of three materials has the
// pass, the result is a single draw of sub-mesh 1.
void OITBlendPasses::DrawPass(engine::CommandBuffer& cmd, const std::vector<engine::Ref<engine::Renderer>>& renderers,
                              std::string_view passName) {
    for (const engine::Ref<engine::Renderer>& r : renderers) {
        // A reference can go empty while still listed; it is skipped, not removed.
        if (!r) continue;
        for (size_t i = 0; i < r->sharedMaterialCount(); ++i) {
            engine::Material* mat = r->sharedMaterialAt(i);
            const int pass = mat ? mat->FindPass(passName) : -1;
            if (pass >= 0) cmd.DrawRenderer(r.get(), mat, static_cast<int>(i), pass);
        }
    }
}

void OITBlendPasses::ResetCommandBuffer() {
    using engine::BuiltinRenderTextureType;
    // Cleared first, so that every early return below leaves OnRenderImage on the plain copy.
    m_needOITBlend = false;
    // A reporter can get here before Start has cached the camera.
    if (!m_cam) m_cam = GetComponent<engine::Camera>();
    engine::Camera* cam = m_cam.get();
    if (!cam) return;
    // Only this component's own buffer goes: other buffers on the camera belong to others.
    if (m_buffer) cam->RemoveCommandBuffer(engine::CameraEvent::AfterForwardAlpha, m_buffer);
    m_buffer = nullptr;
    // With the old buffer already detached, an empty list leaves the camera with no extra work.
    if (m_renderers.empty()) return;
    m_buffer = std::make_shared<engine::CommandBuffer>("OIT");
    engine::CommandBuffer& cmd = *m_buffer;
    // -1: the camera's full size.
    cmd.GetTemporaryRT(kPassOne, -1, -1, 8, engine::FilterMode::Bilinear, engine::RenderTextureFormat::ARGBHalf);
    // Colour goes to the temporary target while depth stays the camera's own, so opaque geometry
    // still hides these draws. The clear therefore touches colour only.
    cmd.SetRenderTarget(kPassOne, BuiltinRenderTextureType::CameraTarget);
    cmd.ClearRenderTarget(false, true, engine::Color(0, 0, 0, 0));
    DrawPass(cmd, m_renderers, ZirvelConst::OITRenderPassOne);
    cmd.GetTemporaryRT(kPassTwo, -1, -1, 8, engine::FilterMode::Bilinear, engine::RenderTextureFormat::RHalf);
    cmd.SetRenderTarget(kPassTwo, BuiltinRenderTextureType::CameraTarget);
    cmd.ClearRenderTarget(false, true, engine::Color(1, 0, 0, 1));
    DrawPass(cmd, m_renderers, ZirvelConst::OITRenderPassTwo);
    // Makes both results readable by the blend material under the names they were drawn to.
    cmd.SetGlobalTexture(kPassOne, kPassOne);
    cmd.SetGlobalTexture(kPassTwo, kPassTwo);
    cam->AddCommandBuffer(engine::CameraEvent::AfterForwardAlpha, m_buffer);
    m_needOITBlend = true;
}

// Both branches write the destination, so the camera's image gets through even when there is
// nothing to blend.
void OITBlendPasses::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    if (m_needOITBlend && m_blendMaterial) {
        m_blendMaterial->set_mainTexture(source);
        engine::Graphics::Blit(source, destination, m_blendMaterial.get(), -1);
    } else {
        engine::Graphics::Blit(source, destination);
    }
}

// --- OITReporter ----------------------------------------------------------------------------

namespace {

// Tests one bit of the mask: a layer numbered 3 would be bit value 8.
bool SeesPlayers(const engine::Camera* cam) {
    return (cam->cullingMask() & (1 << static_cast<int>(ZirvelLayer::Player))) != 0;
}

// The first camera seeing the Player layer on `root`'s object or below it, in hierarchy order.
engine::Camera* PlayerCameraUnder(engine::Transform* root) {
    std::vector<engine::Transform*> pending{root};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        for (engine::Camera* c : t->gameObject()->GetComponents<engine::Camera>())
            if (SeesPlayers(c)) return c;
        // Children are pushed last to first so that the first child is popped next. For a root
        // with children A and B, and C under A, the visit order is root, A, C, B.
        for (int i = t->childCount() - 1; i >= 0; --i) pending.push_back(t->GetChild(i));
    }
    return nullptr;
}

}  // namespace

// Both passes must be on the same material; one pass on each of two materials does not count.
bool OITReporter::CheckMaterial() const {
    if (!m_Renderer) return false;
    for (const engine::Material* mat : m_Renderer->sharedMaterials()) {
        if (mat && mat->FindPass(ZirvelConst::OITRenderPassOne) >= 0 && mat->FindPass(ZirvelConst::OITRenderPassTwo) >= 0)
            return true;
    }
    return false;
}

// The main camera is the default. Its children are searched only when it does not see the Player
// layer itself, and it is kept if none of them does either.
void OITReporter::OnEnable() {
    if (engine::Camera* main = engine::Camera::main()) {
        m_cam = main;
        if (!SeesPlayers(main) && main->transform()->childCount() > 0) {
            if (engine::Camera* c = PlayerCameraUnder(main->transform())) m_cam = c;
        }
    }
    if (m_cam) m_Blender = m_cam->GetComponent<OITBlendPasses>();
    m_Renderer = GetComponent<engine::Renderer>();
    if (m_Blender && CheckMaterial()) m_Blender->ReportOITRenderer(m_Renderer.get());
}

void OITReporter::OnDisable() {
    // Harmless for a renderer that failed CheckMaterial, since removal ignores what is not listed.
    if (m_Blender) m_Blender->RemoveOITRenderer(m_Renderer.get());
}

}  // namespace zirvel
