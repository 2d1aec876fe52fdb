/*
 * Keeps the list of registered toggles and turns them off by calling back into Toggle::Set. Both
 * bulk operations permit switching off while they run and put the old setting back afterwards.
 */
#include "engine/ui/canvas/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/canvas/Toggle.h"

namespace engine::ui {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle && std::find(m_toggles.begin(), m_toggles.end(), toggle) == m_toggles.end()) m_toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(m_toggles, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Works on a copy, since a listener called from Set may register or unregister toggles; the
    // search in the loop skips those that have left meanwhile.
    std::vector<Toggle*> others = m_toggles;
    bool saved = m_allowSwitchOff;
    m_allowSwitchOff = true;
    for (Toggle* t : others)
        if (t != toggle && std::find(m_toggles.begin(), m_toggles.end(), t) != m_toggles.end()) t->Set(false, sendCallback);
    m_allowSwitchOff = saved;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : m_toggles)
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool saved = m_allowSwitchOff;
    // Without this, Set would refuse to turn off the last toggle still on.
    m_allowSwitchOff = true;
    std::vector<Toggle*> all = m_toggles;
    for (Toggle* t : all) t->Set(false, sendCallback);
    m_allowSwitchOff = saved;
}

void ToggleGroup::Start() {
    if (!m_allowSwitchOff && !AnyTogglesOn() && !m_toggles.empty()) m_toggles.front()->set_isOn(true);
}

}  // namespace engine::ui
