#pragma once

#include "engine/base/Object.h"
#include "engine/ui/canvas/Selectable.h"
#include "engine/ui/canvas/ToggleGroup.h"
#include "engine/ui/canvas/UIEvent.h"

namespace engine::ui {


// An on/off switch, flipped by a click or a submit. In a group, turning one on turns the others
// off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool isOn() const { return m_isOn; }
    void set_isOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    UIEvent<bool>& onValueChanged() { return m_onValueChanged; }

    ToggleGroup* group() const { return m_group.get(); }
    void set_group(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void Flip();

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
    UIEvent<bool> m_onValueChanged;
};

}  // namespace engine::ui
