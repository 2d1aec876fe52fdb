/*
 * Ties a package component to the life of a scene object: Awake builds it when both names are set,
 * CreateUI replaces it and OnDestroy disposes it.
 */
#include "engine/ui/gui/UIPanel.h"

#include "engine/base/Debug.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

void UIPanel::Awake() {
    if (!packageName.empty() && !componentName.empty()) CreateUI();
}

void UIPanel::CreateUI() {
    // The old component goes first, so a failed creation leaves the panel empty.
    DisposeUI();
    GObject* obj = UIPackage::CreateObject(packageName, componentName);
    auto* c = dynamic_cast<GComponent*>(obj);
    if (!c) {
        if (obj) obj->Dispose();
        Debug::LogError("UIPanel: " + packageName + "/" + componentName + " is not a component");
        return;
    }
    m_ui = c;
    m_container.AddChild(c->displayObject());
}

void UIPanel::DisposeUI() {
    if (GComponent* c = m_ui.get()) {
        // Cleared before Dispose, so a nested call finds nothing to dispose.
        m_ui.reset();
        c->Dispose();
    }
}

void UIPanel::OnDestroy() { DisposeUI(); }

}  // namespace engine::gui
