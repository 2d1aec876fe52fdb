/*
 * Answers axis reads through one current manager, held in a static Ref that Awake sets and
 * OnDestroy clears.
 */
#include "engine/dialogue/InputDeviceManager.h"

#include "engine/input/Input.h"

namespace engine::dialogue {

namespace {
Ref<InputDeviceManager>& Current() {
    static Ref<InputDeviceManager> current;
    return current;
}
}  // namespace

InputDeviceManager* InputDeviceManager::instance() { return Current().get(); }

float InputDeviceManager::DefaultGetAxis(const std::string& axisName) { return Input::GetAxis(axisName); }

float InputDeviceManager::GetAxis(const std::string& axisName) {
    InputDeviceManager* m = instance();
    if (!m) return 0.0f;
    return m->GetInputAxis ? m->GetInputAxis(axisName) : DefaultGetAxis(axisName);
}

void InputDeviceManager::Awake() { Current() = this; }

void InputDeviceManager::OnDestroy() {
    // A manager woken later may have taken the place; destroying the older one must not clear it.
    if (Current().get() == this) Current().reset();
}

}  // namespace engine::dialogue
