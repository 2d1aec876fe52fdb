#pragma once

#include "engine/ui/gui/GComponent.h"

namespace engine::gui {

// A window whose behaviour lives in the scripts: they build it, keep its table and drive it.
// The native side only needs to tell such windows apart from other components.
class LuaWindow : public GComponent {
public:
    LuaWindow() = default;
};

}  // namespace engine::gui
