/*
 * Cameras register themselves on Awake and leave on OnDestroy, and either change makes the manager
 * decide again whether the level cameras show. Active story cameras take precedence over level
 * cameras. The manager only passes on the decision: each level camera then checks the active scene
 * or level name itself. The post-processing switch reaches the volumes through the same lists.
 */
#include "render/CameraManager.h"

#include <algorithm>
#include <memory>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "render/RenderManager.h"

namespace zirvel {

void RegisterCamera::Awake() {
    m_camera = GetComponent<engine::Camera>();
    _volume = GetComponent<engine::PostProcessVolume>();
    // Recorded before RefreshPostProcess runs, because that call overwrites the enabled state
    // being remembered here.
    _volumeEnabled = _volume && _volume->enabled();
    CameraManager::Instance()->RegistCamera(this);
    RefreshPostProcess();
}

void RegisterCamera::OnDestroy() { CameraManager::Instance()->UnregistCamera(this); }

void RegisterCamera::ToggleCameraRender(bool toggle) {
    if (gameObject()->activeSelf() != toggle) gameObject()->SetActive(toggle);
}

void LevelCamera::Awake() {
    // The base runs first because it fills m_camera, which the next line reads.
    RegisterCamera::Awake();
    if (engine::Camera* cam = m_camera.get()) cam->set_allowMSAA(false);
    gameObject()->set_tag("MainCamera");
}

void LevelCamera::ToggleCameraRender(bool toggle) {
    engine::GameObject* go = gameObject();
    if (!toggle) {
        if (go->activeSelf()) go->SetActive(false);
        return;
    }
    bool show = false;
    // Without a space name the scene decides; with one, the level name must match exactly, and a
    // missing hook or level counts as no match.
    if (spaceName.empty()) {
        show = engine::SceneManager::GetActiveScene() == go->scene();
    } else if (CameraManager::currentLevelName) {
        std::optional<std::string> level = CameraManager::currentLevelName();
        show = level && *level == spaceName;
    }
    if (show && !go->activeSelf()) go->SetActive(true);
}

void RegisterCamera::RefreshPostProcess() {
    if (_volume && _volumeEnabled) _volume->set_enabled(RenderManager::s_bPostprocess);
}

namespace {
std::unique_ptr<CameraManager>& Slot() {
    static std::unique_ptr<CameraManager> instance;
    return instance;
}
}  // namespace

CameraManager* CameraManager::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // The static makes the reset handler register once, even though Reset lets a later
        // Instance call build a new manager.
        static const bool wired = (engine::Engine::AddResetHandler([] { CameraManager::Reset(); }), true);
        (void)wired;
        slot = std::make_unique<CameraManager>();
    }
    return slot.get();
}

void CameraManager::Reset() { Slot().reset(); }

void CameraManager::RegistCamera(RegisterCamera* camera) {
    if (!camera) return;
    const engine::TypeInfo* type = engine::TypeRegistry::Get().TypeOf(*camera);
    if (!type) return;
    for (Kind& k : m_AllCameras) {
        // A type whose name is not in the table joins no list, but the refresh below still runs.
        if (k.name != type->name()) continue;
        auto& list = k.cameras;
        // Registering the same camera twice keeps one entry.
        if (std::none_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == camera; })) list.emplace_back(camera);
        break;
    }
    RefreshCameraState(true);
}

void CameraManager::UnregistCamera(RegisterCamera* camera) {
    for (Kind& k : m_AllCameras)
        std::erase_if(k.cameras, [&](const auto& r) { return !r || r.get() == camera; });
    RefreshCameraState(true);
}

void CameraManager::RefreshCameraState(bool toggle) {
    int storyShown = 0;
    // CamerasOf gives null for an unknown kind; the names used in this method are both in the
    // fixed table, so the result can be dereferenced.
    for (const auto& cam : *CamerasOf("StoryCamera"))
        if (cam && cam->gameObject()->activeSelf()) ++storyShown;
    // One active story camera makes this false even when toggle is true.
    const bool show = storyShown == 0 && toggle;
    // A camera may register or go away while another toggles.
    const std::vector<engine::Ref<RegisterCamera>> levels = *CamerasOf("LevelCamera");
    for (const auto& cam : levels)
        if (cam) cam->ToggleCameraRender(show);
}

void CameraManager::RefreshPostProcessOfAllCameras() {
    for (Kind& k : m_AllCameras) {
        const std::vector<engine::Ref<RegisterCamera>> copy = k.cameras;
        for (const auto& cam : copy)
            if (cam) cam->RefreshPostProcess();
    }
}

const std::vector<engine::Ref<RegisterCamera>>* CameraManager::CamerasOf(const std::string& kind) const {
    for (const Kind& k : m_AllCameras)
        if (k.name == kind) return &k.cameras;
    return nullptr;
}

}  // namespace zirvel
