/*
 * Applies a quality level to the engine, the cameras and the registered shadows, and lends UI
 * graphs a blurred still of the scene. A level change sets the static switches first, then passes
 * the new shadow type on to the registry. For the blur, a command buffer on an extra camera fills
 * a small scene texture; ApplyBlur blurs that into a second texture shared by the graphs and
 * counts its users. DisableStencilBlur lowers the count, and LateUpdate gives the shared texture
 * back once it reaches zero. The level and switches are static, so they can be set before a
 * manager exists.
 */
#include "render/RenderManager.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ShadowProjector.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "render/CameraManager.h"
#include "render/ImageEffects.h"
#include "render/ShadowObject.h"
#include "resources/ResourceManager.h"

namespace zirvel {

bool RenderManager::s_bPostprocess = true;
bool RenderManager::ReflectOpen = true;
bool RenderManager::SpringSystem = true;
// None differs from each real level, so the first SetRenderQuality with Low, Medium or High gets
// past the equality test and is applied.
RenderManager::RenderQualityLevel RenderManager::s_quality = RenderManager::RenderQualityLevel::None;
ShadowType RenderManager::curShadowType = ShadowType::RealTime;
engine::Ref<RenderManager> RenderManager::m_instance;

// Repeats the initial values of the definitions above; a changed default has to be changed in both
// places.
void RenderManager::ResetStatics() {
    s_bPostprocess = true;
    ReflectOpen = true;
    SpringSystem = true;
    s_quality = RenderQualityLevel::None;
    curShadowType = ShadowType::RealTime;
    m_instance = nullptr;
}

RenderManager* RenderManager::Instance() {
    if (m_instance) return m_instance.get();
    // The function-local static adds the reset handler once per process, however often the manager
    // itself is made again after a reset.
    static const bool wired = (engine::Engine::AddResetHandler([] { ResetStatics(); }), true);
    (void)wired;
    engine::GameObject* root = GameRoot::Ask();
    if (!root) return nullptr;
    if (m_instance) return m_instance.get();  // the root's start may have made it
    m_instance = root->AddComponent<RenderManager>();
    // m_instance is already set here, so a call to Instance() from within Init gets this object
    // instead of adding a second component.
    m_instance->Init();
    GameDebug::LogWarning("RenderManager initialized");
    return m_instance.get();
}

void RenderManager::Init() {
    m_originHeight = engine::Screen::height();
    m_originWidth = engine::Screen::width();
    engine::Camera* cam = gameObject()->AddComponent<engine::Camera>();
    // An empty culling mask and no clearing let this camera run its command buffer without drawing
    // objects or wiping what lower-depth cameras rendered.
    cam->set_cullingMask(0);
    cam->set_clearFlags(engine::CameraClearFlags::Nothing);
    cam->set_depth(100);
    cam->set_allowHDR(true);
    cam->set_useOcclusionCulling(false);
    cam->set_allowMSAA(false);
    cam->set_enabled(true);
    blurCam = cam;
    const int rate = ImageEffects::LowSampleRate();
    // Integer division: at 1920 x 1080 a rate of 4 would give 480 x 270.
    _sceneColorTex = engine::RenderTexture::GetTemporary(m_originWidth / rate, m_originHeight / rate, 0);
    drawSceneCommand = std::make_shared<engine::CommandBuffer>("DrawScene");
    drawSceneCommand->Blit(engine::BuiltinRenderTextureType::CurrentActive, _sceneColorTex.get(), ImageEffects::BlurMaterial(), 0);
    cam->AddCommandBuffer(engine::CameraEvent::AfterForwardOpaque, drawSceneCommand);
    engine::ShadowProjectorSettings::set_globalCutOffDistance(20.0f);
    PrewarmShaders();
}

// The level is stored first because RefreshQuality reads it, and the shadows come last because
// they take the curShadowType it sets. m_instance is read directly, so choosing a level does not
// create the manager; shadows added later get the type in AddShadowObject.
void RenderManager::SetRenderQuality(RenderQualityLevel level) {
    if (level == s_quality) return;
    s_quality = level;
    RefreshQuality();
    if (RenderManager* m = m_instance.get()) m->RefreshAllShadowObjs();
}

void RenderManager::RefreshQuality() {
    int preset = -1;
    switch (s_quality) {
        case RenderQualityLevel::Low: preset = 0; break;
        case RenderQualityLevel::Medium: preset = 1; break;
        case RenderQualityLevel::High: preset = 2; break;
        // None keeps preset at -1: the engine preset and the switches stay as they are, and only
        // the cameras are refreshed.
        default: break;
    }
    if (preset >= 0) {
        engine::QualitySettings::SetQualityLevel(preset, true);
        engine::ShadowProjectorSettings::set_shadowsOn(true);
        const bool high = s_quality == RenderQualityLevel::High;
        curShadowType = high ? ShadowType::RealTime : ShadowType::FakeProj;
        s_bPostprocess = high;
        ReflectOpen = high;
    }
    CameraManager::Instance()->RefreshPostProcessOfAllCameras();
}

ShadowType RenderManager::GetCurrentShadowType() {
    switch (s_quality) {
        case RenderQualityLevel::High: return ShadowType::RealTime;
        case RenderQualityLevel::Medium: return ShadowType::FakeProj;
        default: return ShadowType::None;
    }
}

// Adding an object twice keeps one entry but applies the current shadow type again.
void RenderManager::AddShadowObject(ShadowObject* shadowObj) {
    if (!shadowObj) return;
    if (std::none_of(allShadowObjects.begin(), allShadowObjects.end(), [&](const auto& r) { return r.get() == shadowObj; }))
        allShadowObjects.emplace_back(shadowObj);
    shadowObj->set_ShadowType(curShadowType);
}

void RenderManager::RemoveShadowObject(ShadowObject* shadowObj) {
    // Also sweeps out entries whose object is gone, so passing null removes just those.
    std::erase_if(allShadowObjects, [&](const auto& r) { return !r || r.get() == shadowObj; });
}

void RenderManager::RefreshAllShadowObjs() {
    const ShadowType mode = curShadowType;
    // Every object and its renderer list are asked for first, all at once, so that the pass in
    // order below does not wait on each object's memory in turn.
    for (const engine::Ref<ShadowObject>& r : allShadowObjects)
        if (const ShadowObject* s = r.get()) s->Prefetch();
    for (size_t i = 0; i < allShadowObjects.size(); ++i) {
        if (i + 1 < allShadowObjects.size())
            if (const ShadowObject* next = allShadowObjects[i + 1].get()) next->PrefetchRenderers();
        if (ShadowObject* s = allShadowObjects[i].get()) s->set_ShadowType(mode);
    }
}

// Two graphs in turn: the first finds the blur dirty, makes the texture and leaves the count at 2
// - 1 = 1; the second reuses the texture and makes it 2. A null or disposed graph is not counted.
void RenderManager::ApplyBlur(engine::gui::GGraph* graph) {
    if (!graph || graph->isDisposed()) return;
    ++blurRefCount;
    if (!blurDirty) {
        PutOnGraph(graph);
        return;
    }
    dirtyObj = graph;
    RefreshBlurTexNew();
}

void RenderManager::EnableStencilBlur() { RefreshBlurTexNew(); }

// The graph is not looked at. The floor at 0 keeps a surplus call from cancelling a later
// ApplyBlur.
void RenderManager::DisableStencilBlur(engine::gui::GGraph*) { blurRefCount = std::max(blurRefCount - 1, 0); }

void RenderManager::RefreshBlurTexNew() {
    if (!_sceneBlurTex) {
        engine::RenderTextureDescriptor desc(m_originWidth, m_originHeight, engine::RenderTextureFormat::ARGB32, 0);
        desc.sRGB = false;  // linear colour space
        _sceneBlurTex = engine::RenderTexture::GetTemporary(desc);
    }
    // A texture already held is drawn over in place, so graphs that show it get the new picture
    // too.
    ImageEffects::BlurImage(_sceneColorTex.get(), _sceneBlurTex.get());
    blurDirty = false;
    if (engine::gui::GGraph* graph = dirtyObj.get()) {
        PutOnGraph(graph);
        dirtyObj = nullptr;
    }
}

void RenderManager::PutOnGraph(engine::gui::GGraph* graph) {
    if (graph->isDisposed()) return;
    auto image = std::make_unique<engine::gui::Image>(std::make_shared<engine::gui::NTexture>(_sceneBlurTex.get()));
    image->size = graph->size();
    image->position = engine::Vector2(0, 0);
    graph->SetNativeObject(std::move(image));
}

void RenderManager::LateUpdate() {
    // The sun alignment of real-time projectors has nothing to turn: no request makes the
    // second projector kind that it aligns (ShadowObject::GetShadowProjector).
    if (blurRefCount <= 0) ReleaseBlur();
}

void RenderManager::ReleaseBlur() {
    if (_sceneBlurTex) engine::RenderTexture::ReleaseTemporary(_sceneBlurTex.get());
    _sceneBlurTex = nullptr;
    // Makes the next ApplyBlur blur again, since no texture is left to share.
    blurDirty = true;
}

void RenderManager::OnDestroy() {
    ReleaseBlur();
    if (_sceneColorTex) engine::RenderTexture::ReleaseTemporary(_sceneColorTex.get());
    _sceneColorTex = nullptr;
    // Cleared only for this object, so destroying a stray second component leaves the registered
    // one in place.
    if (m_instance.get() == this) m_instance = nullptr;
}

void RenderManager::SetResolution(int width, int height) {
    if (engine::Application::platform() == engine::RuntimePlatform::WindowsPlayer) return;
    if (width <= 0 || height <= 0) {
        GameDebug::LogWarning("RenderManager.SetResolution: refused " + std::to_string(width) + " x " +
                              std::to_string(height) + ", sizes must be above 0");
        return;
    }
    engine::Screen::SetResolution(width, height, true);
    // The next blur texture is created at these sizes; one already held keeps its own until it is
    // released.
    m_originWidth = width;
    m_originHeight = height;
}

void RenderManager::PrewarmShaders() {
    if (prewarmList) return;
    ResourceManager* res = GameRoot::ExistingResources();
    // prewarmList is still empty on this return and on a failed load, so a later call tries again;
    // after a success further calls do nothing.
    if (!res) return;
    engine::Object* asset = res->LoadSync(kPrewarmPath);
    auto* collection = dynamic_cast<engine::ShaderVariantCollection*>(asset);
    if (!collection) return;
    prewarmList = collection;
    collection->WarmUp();
}

void RenderManager::ChangeShadowDistance(float dis) {
    // Zero and negative distances are ignored, and an unchanged one is not set again.
    if (dis > 0.0f && dis != engine::QualitySettings::shadowDistance()) engine::QualitySettings::set_shadowDistance(dis);
}

}  // namespace zirvel
