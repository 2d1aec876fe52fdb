#pragma once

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

    void Awake() override;
    void OnDestroy() override;

protected:
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::PostProcessVolume> _volume;
    bool _volumeEnabled = false;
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
