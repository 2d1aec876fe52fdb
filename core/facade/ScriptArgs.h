#pragma once

#include <stdexcept>
#include <string>

#include "engine/lua/Binding.h"
#include "engine/lua/Stack.h"

namespace zirvel {

// An engine object a script hands to a facade operation. Nil reads as null (the operation
// decides what an absent object means); an object that was destroyed is refused with a script
// error naming the argument, so that a script never acts on a dead object unawares.
template <class T>
struct LiveArg {
    T* ptr = nullptr;
    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }
};

}  // namespace zirvel

namespace engine::lua {

template <class T>
struct Stack<zirvel::LiveArg<T>> {
    static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
    static zirvel::LiveArg<T> Get(lua_State* L, int i) {
        detail::Box* b = detail::ToBox(L, i);
        if (b && b->kind == detail::BoxKind::Object && !static_cast<detail::ObjectBox*>(b)->ref.get()) {
            const std::string cls = b->cls ? b->cls->name : std::string("object");
            // Entries of an array argument are read from the top of the stack.
            const std::string which = i > 0 ? "argument " + std::to_string(i) : std::string("an array entry");
            throw std::runtime_error(which + " is a destroyed " + cls);
        }
        return zirvel::LiveArg<T>{Stack<T*>::Get(L, i)};
    }
    static void Push(lua_State* L, const zirvel::LiveArg<T>& a) { Stack<T*>::Push(L, a.ptr); }
};

}  // namespace engine::lua
