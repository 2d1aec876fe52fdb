#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Base of the cameras the registry knows. On creation it finds the camera and the
// post-processing volume of its object, remembers whether that volume started enabled,
// registers, and applies the render manager's post-processing switch.
class RegisterCamera : public engine::Behaviour {
    ZIRVEL_TYPE(RegisterCamera, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<RegisterCamera>&) {}

    engine::Camera* camera() const { return m_camera.get(); }
    engine::PostProcessVolume* volume() const { return _volume.get(); }
    bool volumeEnabled() const { return _volumeEnabled; }
    // A volume that started enabled follows the post-processing switch; others are never touched.
    void RefreshPostProcess();
    // Shows (true) or hides the camera: the base activates or deactivates its own object when
    // that changes anything.
    virtual void ToggleCameraRender(bool toggle);

    void Awake() override;
    void OnDestroy() override;

protected:
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::PostProcessVolume> _volume;
    bool _volumeEnabled = false;
};

// The main camera of a level, or of a space inside a level (`spaceName`). It shows only where
// it belongs: a level's own camera while its scene is the active one, a space's camera while
// the current level bears the space's name.
class LevelCamera : public RegisterCamera {
    ZIRVEL_TYPE(LevelCamera, RegisterCamera)

public:
    static void Describe(engine::TypeBuilder<LevelCamera>& t) { t.Field("spaceName", &LevelCamera::spaceName); }

    std::string spaceName;

    void ToggleCameraRender(bool toggle) override;
    void Awake() override;
};

// A camera that renders into a render texture.
class RTCamera : public RegisterCamera {
    ZIRVEL_TYPE(RTCamera, RegisterCamera)

public:
    static void Describe(engine::TypeBuilder<RTCamera>&) {}
};

// The registry of cameras by their exact kind, in registration order within a kind.
class CameraManager {
public:
    static CameraManager* Instance();

    // Added to the list of its exact class (a class derived from a kind is not registered).
    void RegistCamera(RegisterCamera* camera);
    void UnregistCamera(RegisterCamera* camera);
    // Every registered camera that still exists, kind by kind, refreshes its post-processing.
    void RefreshPostProcessOfAllCameras();
    // Level cameras show with `toggle` while no story camera's object is active, and hide
    // otherwise, in registration order.
    void RefreshCameraState(bool toggle);
    // Until the next registration change or story camera switch, which shows them again.
    void ToggleLevelCameras(bool active) { RefreshCameraState(active); }

    // What the registry asks of the level layer above it (filled in by the game): the current
    // level's name, nothing when there is no level manager or no current level.
    static inline std::function<std::optional<std::string>()> currentLevelName;
    const std::vector<engine::Ref<RegisterCamera>>* CamerasOf(const std::string& kind) const;

    static void Reset();

private:
    // The kinds in table order: LevelCamera, RTCamera, StoryCamera.
    struct Kind {
        std::string name;
        std::vector<engine::Ref<RegisterCamera>> cameras;
    };
    std::vector<Kind> m_AllCameras{{"LevelCamera", {}}, {"RTCamera", {}}, {"StoryCamera", {}}};
};

}  // namespace zirvel
