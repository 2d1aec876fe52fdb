/*
 * Derives the UI scale factor from screen size and settings and hands it to GRoot. ApplyChange
 * records the screen size it used, and Update applies again once that size differs. A changed
 * setting alone therefore needs a call to ApplyChange.
 */
#include "engine/ui/gui/UIContentScaler.h"

#include <algorithm>

#include "engine/scene/Screen.h"
#include "engine/ui/gui/GRoot.h"

namespace engine::gui {

float UIContentScaler::ComputeScaleFactor() const {
    if (scaleMode != ScaleMode::ScaleWithScreenSize || designResolutionX <= 0 || designResolutionY <= 0) return 1.0f;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (w <= 0.0f || h <= 0.0f) return 1.0f;
    const float sx = w / static_cast<float>(designResolutionX);
    const float sy = h / static_cast<float>(designResolutionY);
    switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidth: return sx;
        case ScreenMatchMode::MatchHeight: return sy;
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // The smaller ratio keeps the whole design on screen: 1000 x 500 on a 2000 x 1500 screen gives
    // min(2, 3) = 2.
    return std::min(sx, sy);
}

void UIContentScaler::ApplyChange() {
    m_screenWidth = Screen::width();
    m_screenHeight = Screen::height();
    GRoot::contentScaleFactor = ComputeScaleFactor();
    // Without a root the factor is just stored.
    if (GRoot::isInstantiated()) GRoot::inst()->ApplyContentScaleFactor();
}

void UIContentScaler::OnEnable() { ApplyChange(); }

void UIContentScaler::OnDisable() {
    GRoot::contentScaleFactor = 1.0f;
    if (GRoot::isInstantiated()) GRoot::inst()->ApplyContentScaleFactor();
}

void UIContentScaler::Update() {
    if (Screen::width() != m_screenWidth || Screen::height() != m_screenHeight) ApplyChange();
}

}  // namespace engine::gui
