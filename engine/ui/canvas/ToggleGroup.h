#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"

namespace engine::ui {

class Toggle;

// At most one of its active toggles is on; unless switching off is allowed, exactly one once
// it has started and a toggle was on or is clicked.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void set_allowSwitchOff(bool v) { m_allowSwitchOff = v; }

    // Turns the group's other toggles off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return m_toggles; }

    // Without switching off, a group with toggles but none on turns its first one on.
    void Start() override;

private:
    bool m_allowSwitchOff = false;
    std::vector<Toggle*> m_toggles;  // the enabled toggles of the group (they leave when disabled)
};

}  // namespace engine::ui
