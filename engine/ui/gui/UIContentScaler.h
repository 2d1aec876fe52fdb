#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine::gui {

// Sets the UI's content scale factor from the screen size: constant (1), or scaled so that a
// design resolution fits the screen. Disabled, the factor is 1.
class UIContentScaler : public Behaviour {
    ZIRVEL_TYPE(UIContentScaler, Behaviour)

public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, MatchWidth = 1, MatchHeight = 2 };

    static void Describe(TypeBuilder<UIContentScaler>& t) {
        t.Field("scaleMode", &UIContentScaler::scaleMode)
            .Field("screenMatchMode", &UIContentScaler::screenMatchMode)
            .Field("designResolutionX", &UIContentScaler::designResolutionX)
            .Field("designResolutionY", &UIContentScaler::designResolutionY);
    }

    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    int designResolutionX = 0;
    int designResolutionY = 0;

    // The factor the current settings give for the current screen.
    float ComputeScaleFactor() const;
    // Applies the factor to the UI root now.
    void ApplyChange();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};

}  // namespace engine::gui
