#pragma once
// Arguments a bound member cannot do without. `NotNil<T>` takes an engine object of class T:
// nil (or a missing argument) does not match, so the call raises the usual argument error; an
// object that was destroyed matches and raises a script error naming its class. `Callable` is a
// script function that must be given, `Given<T>` a shared plain object that must be given.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/lua/Stack.h"

namespace engine::lua {

template <class T>
struct NotNil {
    T* ptr = nullptr;
    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    operator T*() const { return ptr; }
};

struct Callable {
    LuaFunctionRef func;
};

// A plain object shared with C++ that must be given.
template <class T>
struct Given {
    std::shared_ptr<T> ptr;
};

template <class T>
struct Stack<NotNil<T>> {
    static bool Is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && Stack<T*>::Is(L, i); }
    static NotNil<T> Get(lua_State* L, int i) {
        T* p = Stack<T*>::Get(L, i);
        if (!p) {
            detail::Box* b = detail::ToBox(L, i);
            const std::string cls = b && b->cls ? b->cls->name : "?";
            throw std::runtime_error("attempt to pass a destroyed object of class " + cls + " (argument " +
                                     std::to_string(i) + ")");
        }
        return NotNil<T>{p};
    }
};

template <class T>
struct Stack<Given<T>> {
    static bool Is(lua_State* L, int i) { return !lua_isnoneornil(L, i) && Stack<std::shared_ptr<T>>::Is(L, i); }
    static Given<T> Get(lua_State* L, int i) { return Given<T>{Stack<std::shared_ptr<T>>::Get(L, i)}; }
};

template <>
struct Stack<Callable> {
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i); }
    static Callable Get(lua_State* L, int i) { return Callable{LuaFunctionRef::FromStack(L, i)}; }
};

}  // namespace engine::lua
