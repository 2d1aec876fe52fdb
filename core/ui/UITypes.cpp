/*
 * Fills the shared type registry with the component and enum types that content refers to by name.
 * The engine's animation and canvas types are registered in the same pass, next to the game
 * components that go with them, and the GUI scaler and panel come last.
 */
#include "core/ui/UITypes.h"

#include "core/ui/AnimatorPrefabs.h"
#include "core/ui/CameraControlAxises.h"
#include "core/ui/Empty4Raycast.h"
#include "core/ui/GuideObj.h"
#include "core/ui/Joystick.h"
#include "core/ui/MobileControl.h"
#include "core/ui/PlayerControl.h"
#include "core/ui/ScreenTapFx.h"
#include "core/ui/SkeletonAnimationControl.h"
#include "core/ui/TextPro.h"
#include "core/ui/UIEraserTexture.h"
#include "core/ui/WorldSpaceUI.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/canvas/CanvasTypes.h"
#include "engine/ui/gui/UIContentScaler.h"
#include "engine/ui/gui/UIPanel.h"

namespace zirvel {

void RegisterUITypes() {
    engine::RegisterAnimTypes();
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<AnimatorPrefabs>();
    r.Register<SkeletonAnimationControl>();
    engine::RegisterCanvasTypes();
    // Enums are registered as pairs of text and value, so data can say "Both" instead of a number.
    // A value added to the enum needs its pair here as well, or its name stays unknown to the
    // registry.
    r.Enum<AxisOption>("AxisOption", {{"Both", AxisOption::Both},
                                      {"OnlyHorizontal", AxisOption::OnlyHorizontal},
                                      {"OnlyVertical", AxisOption::OnlyVertical}});
    r.Register<MobileControl>();
    r.Register<Joystick>();
    r.Register<CameraControlAxises>();
    r.Register<GuideObj>();
    r.Register<JoystickGuide>();
    r.Register<PlayerControl>();
    r.Register<ScreenTapFx>();
    r.Register<WorldSpaceUI>();
    r.Register<UIEraserTexture>();
    r.Register<TextPro>();
    r.Register<Empty4Raycast>();
    using Scaler = engine::gui::UIContentScaler;
    // The two nested enums carry the owner's name in front, as in "UIContentScaler.ScaleMode",
    // which keeps them apart from other enums with the same short name.
    r.Enum<Scaler::ScaleMode>("UIContentScaler.ScaleMode", {{"ConstantPixelSize", Scaler::ScaleMode::ConstantPixelSize},
                                                             {"ScaleWithScreenSize", Scaler::ScaleMode::ScaleWithScreenSize}});
    r.Enum<Scaler::ScreenMatchMode>("UIContentScaler.ScreenMatchMode",
                                    {{"MatchWidthOrHeight", Scaler::ScreenMatchMode::MatchWidthOrHeight},
                                     {"MatchWidth", Scaler::ScreenMatchMode::MatchWidth},
                                     {"MatchHeight", Scaler::ScreenMatchMode::MatchHeight}});
    r.Register<Scaler>();
    r.Register<engine::gui::UIPanel>();
}

}  // namespace zirvel
