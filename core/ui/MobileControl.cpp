/*
 * Keeps the registry of virtual axes and the single current control rig, both static and both
 * cleared on an engine reset. Sticks write their axes, and the dialogue input manager reads them
 * by name through GetAxisDelegate, which Start installs. The first rig to wake becomes the current
 * one; a later one destroys its own component and stays out of the shared state.
 */
#include "core/ui/MobileControl.h"

#include "core/ui/CameraControlAxises.h"
#include "core/base/GameDebug.h"
#include "core/ui/Joystick.h"
#include "engine/base/Debug.h"
#include "engine/dialogue/InputDeviceManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "engine/ui/gui/Stage.h"

namespace zirvel {

namespace {

engine::Ref<MobileControl>& Current() {
    static engine::Ref<MobileControl> current;
    return current;
}

// Called from both the registry and Awake, so the handler is in place whichever is used first, and
// it is added once.
void EnsureReset() {
    static const bool wired = [] {
        engine::Engine::AddResetHandler([] { MobileControl::ResetRegistry(); });
        return true;
    }();
    (void)wired;
}

}  // namespace

void VirtualAxis::Remove() {
    MobileControl::AxisMap& axes = MobileControl::m_VirtualAxes();
    auto* held = axes.get(m_name);
    // The caller needs its own shared pointer to this axis, because the registry's share may be
    // the last one otherwise.
    if (held && held->get() == this) axes.erase(m_name);
}

MobileControl::AxisMap& MobileControl::m_VirtualAxes() {
    static AxisMap axes;
    EnsureReset();
    return axes;
}

MobileControl* MobileControl::current() { return Current().get(); }

void MobileControl::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return;
    AxisMap& axes = m_VirtualAxes();
    // The newcomer wins. The replaced axis lives on for whoever holds it, but its updates no
    // longer reach GetAxisDelegate.
    if (axes.contains(axis->name())) {
        engine::Debug::LogWarning("There is already a virtual axis named " + axis->name() + " registered, remove old one");
        axes.erase(axis->name());
    }
    axes.insert(axis->name(), axis);
}

void MobileControl::UnRegisterVirtualAxis(const std::string& name) { m_VirtualAxes().erase(name); }

float MobileControl::GetAxisDelegate(const std::string& axisName) {
    // An unknown name reads as 0, the same as a stick at rest. Registration keeps null pointers
    // out of the map.
    const auto* axis = m_VirtualAxes().get(axisName);
    return axis ? (*axis)->GetValue() : 0.0f;
}

bool MobileControl::StageHoldsTouch() {
    return engine::gui::Stage::isInstantiated() && engine::gui::Stage::inst()->isTouchOnUI();
}

void MobileControl::ResetRegistry() {
    m_VirtualAxes().clear();
    Current().reset();
}

void MobileControl::EnableControls(bool move, bool camera) {
    // Switching the stick off runs its OnDisable, which ends a drag in progress and unregisters
    // its axes.
    if (Joystick* stick = moveStick.get()) stick->gameObject()->SetActive(move);
    if (CameraControlAxises* area = cameraStick.get()) area->gameObject()->SetActive(camera);
}

void MobileControl::EnableControlRig(bool enabled) {
    engine::Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->gameObject()->SetActive(enabled);
}

bool MobileControl::IsMoveStickEnabled() const {
    Joystick* stick = moveStick.get();
    return stick && stick->Enabled();
}

engine::GameObject* MobileControl::GetTouchedObject(engine::Vector2 screenPoint) const {
    engine::Transform* root = transform();
    // Later siblings are drawn on top, so counting down finds the uppermost match first.
    for (int i = root->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = root->GetChild(i)->gameObject();
        auto* rect = child->GetComponent<engine::ui::RectTransform>();
        if (rect && engine::ui::RectTransformUtility::RectangleContainsScreenPoint(rect, screenPoint, uiCam.get())) return child;
    }
    return nullptr;
}

void MobileControl::Awake() {
    if (MobileControl* other = current(); other && other != this) {
        // Only the component goes, not its object. Destruction is deferred, so OnEnable and Start
        // can still run on the duplicate and check for it themselves.
        engine::Object::Destroy(this);
        return;
    }
    Current() = this;
    EnsureReset();
}

void MobileControl::OnEnable() {
    if (current() != this) return;
    EnableControlRig(true);
}

void MobileControl::Start() {
    if (current() != this) return;
    // The controls get their pointer events through an event system; one that the scene already
    // has is kept.
    if (!engine::ui::EventSystem::current()) {
        engine::GameObject* go = engine::GameObject::Create("EventSystem");
        go->AddComponent<engine::ui::EventSystem>();
        go->AddComponent<engine::ui::StandaloneInputModule>();
    }
    if (auto* manager = engine::dialogue::InputDeviceManager::instance()) {
        // A static function needs no rig, so it stays callable after this component is destroyed.
        manager->GetInputAxis = &MobileControl::GetAxisDelegate;
    } else {
        engine::Debug::LogWarning("input device manager not found");
    }
}

void MobileControl::OnDestroy() {
    // A duplicate being destroyed must not clear the slot of the rig in use.
    if (Current().get() == this) Current().reset();
}

}  // namespace zirvel
