#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/gui/GComponent.h"

namespace engine::gui {

// The root of the UI tree on the stage: as large as the stage divided by the content scale
// factor, holding the popups (a stack, the last one on top) and the tooltip.
//
// Popup taps: a popup is not closed by a touch outside it. Instead a short tap (at most 0.2 s
// and 100 pixels from where it began) while a popup is shown is tested: a tap on an element
// placed directly in the top popup, or on anything outside it under the root, is reported to
// `checkPopupsEX` with that popup; taps inside its sub-components or on the bare stage are not.
class GRoot : public GComponent {
public:
    // Stage pixels per root unit, set by the content scaler.
    static inline float contentScaleFactor = 1.0f;

    // The root, created with the stage on first use.
    static GRoot* inst();
    static bool isInstantiated();

    // Sizes the root to the stage under the current contentScaleFactor.
    void ApplyContentScaleFactor();

    // Adds the popup on top of the root and the popup stack; placed below `target` when given,
    // else at the touch position (kept inside the root).
    void ShowPopup(GObject* popup, GObject* target = nullptr);
    void TogglePopup(GObject* popup, GObject* target = nullptr);
    // Takes the popup (every popup when null) off the root and the stack; the caller owns it
    // again.
    void HidePopup(GObject* popup = nullptr);
    bool hasAnyPopup() const;
    // The popups from the bottom to the top; disposed ones are skipped.
    std::vector<GObject*> popupStack() const;

    // Shows `msg` in the tooltip (a component made from tooltipsWinURL when set, else a plain
    // text) near the touch position.
    void ShowTooltips(const std::string& msg);
    // Shows `win` as the tooltip; the root owns it while shown.
    void ShowTooltipsWin(GObject* win);
    void HideTooltips();
    GObject* tooltipWindow() const { return m_tooltip.get(); }
    static inline std::string tooltipsWinURL;

    // The game's handler of taps outside a popup (see above).
    std::function<void(GObject* popup)> checkPopupsEX;
    float _touchexTime = 0.0f;
    float _touchexPosition[2] = {0.0f, 0.0f};
    int ToucheEXMaxMoveDistance = 100;

protected:
    void OnDestroyObject() override;

private:
    GRoot();
    void CheckPopups(bool touchBegin);
    void ClampIntoRoot(GObject* obj);

    std::vector<Ref<GObject>> m_popupStack;
    Ref<GObject> m_tooltip;
    Ref<GObject> m_defaultTooltip;  // made by ShowTooltips, disposed with the root
    int m_beginListener = 0;
    int m_endListener = 0;
};

}  // namespace engine::gui
