#pragma once

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/GComponent.h"

namespace engine::gui {

// Shows a component of a package on a scene object (world-space UI): the component is made
// when the panel wakes, or by CreateUI, and disposed with the panel. Its display tree hangs
// from the panel's own node, which follows nothing on the stage.
class UIPanel : public Behaviour {
    ZIRVEL_TYPE(UIPanel, Behaviour)

public:
    static void Describe(TypeBuilder<UIPanel>& t) {
        t.Field("packageName", &UIPanel::packageName).Field("componentName", &UIPanel::componentName);
    }
    std::string packageName;
    std::string componentName;

    // The component, null before it is made or when the package has no such item.
    GComponent* ui() const { return m_ui.get(); }
    // Makes the component (replacing the current one) from packageName and componentName.
    void CreateUI();
    Container* container() { return &m_container; }

    void Awake() override;
    void OnDestroy() override;

private:
    void DisposeUI();
    Container m_container;
    Ref<GComponent> m_ui;
};

}  // namespace engine::gui
