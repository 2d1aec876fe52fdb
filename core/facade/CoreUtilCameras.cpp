#include "core/base/GameDebug.h"
#include "core/base/UserInputManager.h"
#include "core/facade/CoreUtil.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/base/Format.h"
#include "engine/lua/Value.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/Stage.h"
#include "render/CameraManager.h"
#include "render/CameraMoves.h"
#include "render/VirtCamFreeLookZoom.h"

namespace zirvel {

namespace {

// Seconds after which a camera clip counts as ended even without its end event.
constexpr float kCameraClipDeadTime = 5.0f;

engine::Animation* ClipPlayerOf(engine::GameObject* go) {
    engine::Animation* anim = go->GetComponent<engine::Animation>();
    return anim ? anim : go->AddComponent<engine::Animation>();
}

void PlayOnce(engine::Animation* player, engine::AnimationClip* clip) {
    player->playAutomatically = false;
    player->AddClip(clip, clip->name());
    player->Play(clip->name());
}

}  // namespace

void CoreUtil::MoveCamera(engine::Transform* cameraTr, engine::Vector3 endLocalPos, float speed) {
    CameraChangeState* state = cameraTr ? cameraTr->GetComponent<CameraChangeState>() : nullptr;
    if (state) state->MoveCamera(endLocalPos, speed);
}

void CoreUtil::PlayCameraAnimation(engine::AnimationClip* anim, engine::Camera* camera, engine::lua::LuaRef table,
                                   engine::lua::LuaFunctionRef callback, bool hideUI) {
    std::function<void()> onEnd;
    if (!callback.empty()) {
        onEnd = [callback = std::move(callback), table = std::move(table)] {
            callback.Call({engine::lua::Value(table)});
        };
    }
    PlayCameraAnimation(anim, camera, std::move(onEnd), hideUI);
}

void CoreUtil::PlayCameraAnimation(engine::AnimationClip* anim, engine::Camera* camera, std::function<void()> onEnd,
                                   bool hideUI) {
    if (!camera || !anim) return;
    engine::GameObject* go = camera->gameObject();
    engine::Animation* player = ClipPlayerOf(go);
    CameraAnimEventHandle* handle = go->GetComponent<CameraAnimEventHandle>();
    if (!handle) handle = go->AddComponent<CameraAnimEventHandle>();
    if (hideUI) {
        if (engine::Camera* stage = engine::gui::StageCamera::main()) stage->set_enabled(false);
    }
    engine::Ref<engine::Animation> playerRef(player);
    engine::Ref<engine::Transform> cameraTr(camera->transform());
    handle->InitAnimEventData(
        [playerRef, cameraTr, hideUI, onEnd = std::move(onEnd)] {
            if (engine::Animation* p = playerRef.get()) p->Stop();
            if (engine::Transform* t = cameraTr.get()) {
                t->set_localPosition(engine::Vector3(0, 0, 0));
                t->set_localRotation(engine::Quaternion::identity);
                t->set_localScale(engine::Vector3(1, 1, 1));
            }
            if (hideUI) {
                if (engine::Camera* stage = engine::gui::StageCamera::main()) stage->set_enabled(true);
            }
            if (onEnd) onEnd();
        },
        kCameraClipDeadTime);
    PlayOnce(player, anim);
}

void CoreUtil::PlayAnimation(engine::AnimationClip* anim, engine::Component* treasure, engine::lua::LuaRef,
                             engine::lua::LuaFunctionRef, bool) {
    if (!treasure || !anim) return;
    PlayOnce(ClipPlayerOf(treasure->gameObject()), anim);
}

void CoreUtil::ChangeVirtCamFreeLookYAxis(engine::CinemachineFreeLook* virtCamFreeLook, float value) {
    if (virtCamFreeLook) virtCamFreeLook->m_YAxis.m_InputAxisValue = value;
}

void CoreUtil::ChangeVirtCamFreeLookYAxisValue(engine::CinemachineFreeLook* virtCamFreeLook, float value) {
    if (virtCamFreeLook) virtCamFreeLook->m_YAxis.Value = value;
}

void CoreUtil::ChangeVirtCamFreeLookFov(engine::CinemachineFreeLook* virtCamFreeLook, float value) {
    if (virtCamFreeLook) virtCamFreeLook->m_Lens.FieldOfView = value;
}

void CoreUtil::ChangeVirtCamFreeLookZAxis(VirtCamFreeLookZoom* virtCamFreeLookZoom, float value) {
    GameDebug::Log("最后得到的值为:" + engine::Format("{0}", value));
    if (virtCamFreeLookZoom) virtCamFreeLookZoom->m_ZAxis.m_InputAxisValue = value;
}

void CoreUtil::ChangeVirtCamFreeLookZAxisValue(VirtCamFreeLookZoom* virtCamFreeLookZoom, float value) {
    if (virtCamFreeLookZoom) virtCamFreeLookZoom->m_ZAxis.Value = value;
}

void CoreUtil::ToggleLevelCamera(bool toggle) { CameraManager::Instance()->ToggleLevelCameras(toggle); }

void CoreUtil::RefreshGyro() {
    if (UserInputManager* input = UserInputManager::existing()) input->ResumeGyro();
}

void CoreUtil::ForceStopGyro() {
    if (UserInputManager* input = UserInputManager::existing()) input->ForceStopGyro();
}

}  // namespace zirvel
