#pragma once

#include "engine/lua/Stack.h"
#include "engine/lua/State.h"
#include "engine/ui/gui/GTweener.h"

namespace engine::gui {

// GuiKit.GTween, GuiKit.GTweener, GuiKit.EaseType, GuiKit.TweenPropType and GuiKit.TweenValue.
// Scripts hold tweeners as handles: once a tweener went back to the pool its handle does
// nothing and reads as finished.
void BindGTween(lua::State& state);

}  // namespace engine::gui

namespace engine::lua {

// A tweener reaches scripts as its handle, so that tween callbacks made from script functions
// take the tween as their argument.
template <>
struct Stack<gui::GTweener*> {
    static void Push(lua_State* L, gui::GTweener* t) {
        if (!t) lua_pushnil(L);
        else Stack<gui::GTweenerRef>::Push(L, gui::GTweenerRef(t));
    }
    static bool Is(lua_State* L, int i) { return lua_isnil(L, i) || Stack<gui::GTweenerRef>::Is(L, i); }
    static gui::GTweener* Get(lua_State* L, int i) {
        if (lua_isnil(L, i)) return nullptr;
        return Stack<gui::GTweenerRef>::Get(L, i).get();
    }
};

}  // namespace engine::lua
