/*
 * Registers the UI component types and the render mode enum with the shared TypeRegistry, in one
 * guarded pass. Base types go in ahead of the types that name them as base here: Selectable comes
 * before the controls built on it.
 */
#include "engine/ui/canvas/CanvasTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Dropdown.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/InputField.h"
#include "engine/ui/canvas/RawImage.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Slider.h"
#include "engine/ui/canvas/StandaloneInputModule.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/Toggle.h"
#include "engine/ui/canvas/ToggleGroup.h"

namespace engine {

void RegisterCanvasTypes() {
    static bool done = false;
    // The flag is set before the registry is touched, so a second call returns here and no type is
    // entered twice.
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    // Pairs each enumerator with the text name it is registered under; renaming a string changes
    // the name without touching the enum.
    r.Enum<ui::RenderMode>("RenderMode", {{"ScreenSpaceOverlay", ui::RenderMode::ScreenSpaceOverlay},
                                          {"ScreenSpaceCamera", ui::RenderMode::ScreenSpaceCamera},
                                          {"WorldSpace", ui::RenderMode::WorldSpace}});
    // Register takes no arguments: a type such as Graphic brings its own description, with its
    // fields listed in Describe.
    r.Register<ui::RectTransform>();
    r.Register<ui::Canvas>();
    r.Register<ui::Graphic>();
    r.Register<ui::Image>();
    r.Register<ui::RawImage>();
    r.Register<ui::Text>();
    // Declare is handed the name and the base type here instead, and no fields are listed for
    // these types.
    r.Declare<ui::EventSystem, Behaviour>("EventSystem");
    r.Declare<ui::StandaloneInputModule, Behaviour>("StandaloneInputModule");
    r.Declare<ui::CanvasGroup, Behaviour>("CanvasGroup");
    r.Declare<ui::Selectable, Behaviour>("Selectable");
    r.Declare<ui::Button, ui::Selectable>("Button");
    r.Declare<ui::Slider, ui::Selectable>("Slider");
    r.Declare<ui::Toggle, ui::Selectable>("Toggle");
    r.Declare<ui::ToggleGroup, Behaviour>("ToggleGroup");
    r.Declare<ui::InputField, ui::Selectable>("InputField");
    r.Declare<ui::Dropdown, ui::Selectable>("Dropdown");
}

}  // namespace engine
