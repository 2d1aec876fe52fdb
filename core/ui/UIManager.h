#pragma once

namespace zirvel {

// Switches the whole UI stage on and off and tells the scripts.
class UIManager {
public:
    // Made on first use (logging "UIManager initialized") and kept for the whole run.
    static UIManager* Instance();
    void Init() {}
    // Enables the stage camera and the stage's engine component (each when it exists); with
    // `notify`, calls "uilogic.OnShowUI" with no arguments.
    void ShowUI(bool notify);
    // Disables both; with `notify`, calls "uilogic.OnHideUI" with (false, true).
    void HideUI(bool notify);

private:
    UIManager() = default;
    void SetStage(bool on);
};

}  // namespace zirvel
