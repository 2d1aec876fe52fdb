#pragma once

#include <string>

#include "actor/ActorLinks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/UIPanel.h"

namespace zirvel {

// A UI panel in the 3D scene that faces the camera and keeps a readable size: its scale
// follows the view depth (see WorldSpaceUIScale) from the base scale taken when its UI is made.
class WorldSpaceUI : public engine::Behaviour, public IRoleHud {
    ZIRVEL_TYPE(WorldSpaceUI, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<WorldSpaceUI>& t) {
        t.Field("OneScaleDistance", &WorldSpaceUI::OneScaleDistance)
            .Field("downRatio", &WorldSpaceUI::downRatio)
            .Field("cachedScale", &WorldSpaceUI::cachedScale)
            .Field("maxScale", &WorldSpaceUI::maxScale);
    }

    int OneScaleDistance = 4;
    float downRatio = 0.8f;
    engine::Vector3 cachedScale{1.0f, 1.0f, 1.0f};
    engine::Vector3 maxScale{6.0f, 6.0f, 6.0f};
    float lastDis = 0.0f;

    void SetUpCamera(engine::Camera* cam) { m_camera = cam; }
    engine::Camera* camera() const { return m_camera.get(); }
    engine::gui::UIPanel* panel() const { return m_panel.get(); }
    // Gives the panel the package and component, makes its UI, and takes the current local
    // scale (to 4 decimals) as the base scale.
    void SetUpUIItem(const std::string& packageName, const std::string& itemId) override;
    engine::gui::GComponent* GetPanel() const;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override { Follow(); }

    // One frame's facing and scaling; nothing without a camera.
    void Follow();

private:
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::gui::UIPanel> m_panel;
};

}  // namespace zirvel
