#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/OrderedMap.h"
#include "engine/scene/Behaviour.h"

#include "core/ui/CameraControlAxises.h"
#include "core/ui/Joystick.h"
#include "engine/render/Camera.h"

namespace engine {
class GameObject;
}

namespace zirvel {

// One named input value that an on-screen control feeds.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name, bool matchWithInputManager = true)
        : m_name(std::move(name)), matchWithInputManager(matchWithInputManager) {}

    const std::string& name() const { return m_name; }
    float GetValue() const { return m_value; }
    float GetValueRaw() const { return m_value; }
    void Update(float value) { m_value = value; }
    // Unregisters this axis, only while the registry still holds this very axis: a newer axis
    // registered under the same name stays.
    void Remove();

private:
    std::string m_name;
    float m_value = 0.0f;

public:
    bool matchWithInputManager;
};

// The root of the on-screen control rig (move stick and camera area) and the registry of the
// virtual axes that replace the engine's axes for the dialogue system's input manager.
class MobileControl : public engine::Behaviour {
    ZIRVEL_TYPE(MobileControl, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<MobileControl>& t) {
        t.Field("moveStick", &MobileControl::moveStick)
            .Field("cameraStick", &MobileControl::cameraStick)
            .Field("uiCam", &MobileControl::uiCam);
    }

    using AxisMap = engine::OrderedMap<std::string, std::shared_ptr<VirtualAxis>>;
    static AxisMap& m_VirtualAxes();
    static MobileControl* current();

    static void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    static void UnRegisterVirtualAxis(const std::string& name);
    static float GetAxisDelegate(const std::string& axisName);
    // The finger is on a screen of the UI framework: the on-screen controls leave it alone.
    static bool StageHoldsTouch();

    engine::Ref<Joystick> moveStick;
    engine::Ref<CameraControlAxises> cameraStick;
    engine::Ref<engine::Camera> uiCam;

    void EnableControls(bool move, bool camera);
    void EnableControlRig(bool enabled);
    void CheckEnableControlRig() { EnableControlRig(true); }
    bool IsMoveStickEnabled() const;
    // The last direct child of the rig whose rectangle holds the screen point; null when none.
    engine::GameObject* GetTouchedObject(engine::Vector2 screenPoint) const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetRegistry();
};

}  // namespace zirvel
