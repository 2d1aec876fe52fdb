#pragma once

namespace engine::gui {
class GObject;
}

namespace zirvel {

// The game's additions to the UI framework's popup handling.
class GuiKitEx {
public:
    // The name the popup mask button carries.
    static constexpr const char* POPUP_MASK_BTN_NAME = "_popup_mask_btn_";

    // Tells the scripts ("uilogic.CallLuaCheckPopupsEX") of a short tap outside a popup that is
    // a script-driven window; any other object, or none, is ignored.
    static void CallLuaCheckPopupsEX(engine::gui::GObject* obj);

    // Makes the UI root report its popup taps here (when the root exists).
    static void Install();
};

}  // namespace zirvel
