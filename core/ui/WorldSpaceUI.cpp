/*
 * Keeps a UI panel turned along the camera's view and scaled by its depth. Awake finds the panel,
 * OnEnable takes the main camera, SetUpUIItem builds the UI and fixes the base scale, and Follow
 * applies facing and scale in LateUpdate.
 */
#include "core/ui/WorldSpaceUI.h"

#include "core/base/ZirvelMath.h"
#include "core/ui/WorldSpaceUIScale.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

void WorldSpaceUI::Awake() { m_panel = GetComponent<engine::gui::UIPanel>(); }

void WorldSpaceUI::OnEnable() { m_camera = engine::Camera::main(); }

void WorldSpaceUI::SetUpUIItem(const std::string& packageName, const std::string& itemId) {
    if (engine::gui::UIPanel* p = m_panel.get()) {
        p->packageName = packageName;
        p->componentName = itemId;
        p->CreateUI();
    }
    // The base is whatever local scale the transform holds now, including one that Follow has
    // already written.
    cachedScale = ZirvelMath::KeepValidNumber(transform()->localScale(), 4);
}

engine::gui::GComponent* WorldSpaceUI::GetPanel() const {
    engine::gui::UIPanel* p = m_panel.get();
    return p ? p->ui() : nullptr;
}

void WorldSpaceUI::Follow() {
    engine::Camera* cam = m_camera.get();
    if (!cam) return;
    engine::Transform* t = transform();
    engine::Transform* ct = cam->transform();
    const engine::Vector3 forward = ct->forward();
    // The panel takes the camera's direction rather than pointing at its position, so it stays
    // parallel to the view plane.
    t->set_forward(forward);
    if (OneScaleDistance <= 0) return;
    lastDis = WorldSpaceUIScale::ViewDepth(ct->position(), forward, t->position());
    t->set_localScale(WorldSpaceUIScale::Scale(cachedScale, downRatio, OneScaleDistance, lastDis, maxScale));
}

}  // namespace zirvel
