#pragma once

#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/base/Object.h"
#include "engine/ui/canvas/Selectable.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/UIEvent.h"

namespace engine::ui {

// A choice among options. A click (or submit) shows the list: one toggle per option, placed
// under the dropdown on top of its root canvas, with a blocker over the rest of the canvas. A
// click on an option chooses it; a click on the blocker, a cancel or disabling hides the list.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        Ref<Sprite> image;
    };

    const std::vector<OptionData>& options() const { return m_options; }
    void set_options(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // The chosen option, clamped to the options (0 without any).
    int value() const { return m_value; }
    void set_value(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    UIEvent<int>& onValueChanged() { return m_onValueChanged; }

    // Shows the chosen option's text.
    Text* captionText() const { return m_captionText.get(); }
    void set_captionText(Text* text);
    void RefreshShownValue();

    // Height of one option in the list, in canvas units.
    float itemHeight() const { return m_itemHeight; }
    void set_itemHeight(float h) { m_itemHeight = h > 0.0f ? h : 1.0f; }

    void Show();
    void Hide();
    bool IsExpanded() const { return m_list.get() != nullptr; }
    // The shown list (its children are the options in order), or null.
    GameObject* list() const { return m_list.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    void Choose(int index);

    std::vector<OptionData> m_options;
    int m_value = 0;
    Ref<Text> m_captionText;
    float m_itemHeight = 20.0f;
    Ref<GameObject> m_list;
    Ref<GameObject> m_blocker;
    UIEvent<int> m_onValueChanged;
};

}  // namespace engine::ui
