#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/Binding.h"
#include "engine/lua/Stack.h"

namespace zirvel {

// An array of engine objects a script hands to a facade operation. The binding layer refuses a
// destroyed object passed as an argument itself; this does the same for the entries of an array
// argument, naming the entry and the argument. Nil entries read as null.
template <class T>
struct LiveArray {
    std::vector<T*> items;
};

}  // namespace zirvel

namespace engine::lua {

template <class T>
struct Stack<zirvel::LiveArray<T>> {
    static bool Is(lua_State* L, int i) { return Stack<std::vector<T*>>::Is(L, i); }
    static zirvel::LiveArray<T> Get(lua_State* L, int i) {
        i = detail::AbsIndex(L, i);
        zirvel::LiveArray<T> out;
        const size_t n = lua_objlen(L, i);
        out.items.reserve(n);
        for (size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, static_cast<int>(k));
            detail::Box* b = detail::ToBox(L, -1);
            if (b && b->kind == detail::BoxKind::Object && !static_cast<detail::ObjectBox*>(b)->ref.get()) {
                const std::string cls = b->cls ? b->cls->name : std::string("?");
                lua_pop(L, 1);
                throw std::runtime_error("attempt to use a destroyed object of class " + cls + " (entry " +
                                         std::to_string(k) + " of argument " + std::to_string(i) + ")");
            }
            out.items.push_back(Stack<T*>::Get(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const zirvel::LiveArray<T>& a) { Stack<std::vector<T*>>::Push(L, a.items); }
};

}  // namespace engine::lua
