/*
 * Tags its object as the main camera on waking, and has CameraManager refresh the camera state
 * whenever it is enabled or disabled.
 */
#include "story/StoryCamera.h"

#include "engine/scene/GameObject.h"

namespace zirvel {

void StoryCamera::Awake() {
    RegisterCamera::Awake();
    gameObject()->set_tag("MainCamera");
}

void StoryCamera::OnEnable() { CameraManager::Instance()->RefreshCameraState(true); }
void StoryCamera::OnDisable() { CameraManager::Instance()->RefreshCameraState(true); }

}  // namespace zirvel
