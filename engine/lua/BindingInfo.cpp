/*
 * Builds a sorted, plain-data description of the classes bound in a script state.
 * DescribeBoundClasses walks the class records of the state's core and has Describe turn each one
 * into a BoundClassInfo. Names come from the script tables held in the Lua registry, while
 * overload counts come from the C++ member sets in the class records. The Lua stack is left at the
 * height it had, and the tables are only read.
 */
#include "engine/lua/BindingInfo.h"

#include "engine/lua/Binding.h"
#include "engine/lua/State.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace engine::lua {

namespace {

using detail::ClassRecord;
using detail::MethodSet;

// Falls back to the raw type name when demangling fails. The demangler allocates its result with
// malloc, so the text is copied into s before being freed; freeing null after a failure is
// harmless.
std::string Demangle(const std::type_info* type) {
    if (!type) return "";
    int status = 0;
    char* d = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : type->name();
    std::free(d);
    return s;
}

// The string keys of the registry table at `ref` (raw, own keys only) with the Lua type of each value.
std::map<std::string, int> KeysOf(lua_State* L, int ref) {
    std::map<std::string, int> keys;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // The type test must come before lua_tostring, which would convert a number key in place
        // and confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) keys.emplace(lua_tostring(L, -2), lua_type(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return keys;
}

// A name without a recorded set counts as one overload. The prefix picks the member kind, so 'm'
// and "Play" look up "m:Play".
int Overloads(const ClassRecord& cls, char prefix, const std::string& name) {
    auto it = cls.memberSets.find(std::string(1, prefix) + ":" + name);
    if (it == cls.memberSets.end()) return 1;
    // A set starts with what its bases have under the name: count this class's own.
    size_t inherited = 0;
    // The nearest ancestor having the name is enough, since its set already includes those further
    // up. With 2 overloads there and 5 here, the result is 3.
    for (const ClassRecord* p = cls.parent; p; p = p->parent) {
        auto pit = p->memberSets.find(it->first);
        if (pit != p->memberSets.end()) {
            inherited = pit->second->overloads.size();
            break;
        }
    }
    size_t own = it->second->overloads.size();
    return static_cast<int>(own > inherited ? own - inherited : own);
}

BoundClassInfo Describe(lua_State* L, const ClassRecord& cls) {
    BoundClassInfo info;
    info.name = cls.name;
    info.cppType = Demangle(cls.type);
    info.base = cls.parent ? cls.parent->name : "";
    info.isObject = cls.isObject;
    using K = BoundMemberInfo::Kind;
    auto add = [&](K kind, const std::string& name, int overloads) {
        BoundMemberInfo m;
        m.kind = kind;
        m.name = name;
        m.overloads = overloads;
        info.members.push_back(m);
        // The pointer goes into the vector and is valid only until the next add, so callers use it
        // at once.
        return &info.members.back();
    };

    for (const auto& [name, type] : KeysOf(L, cls.methodsRef)) add(K::Method, name, Overloads(cls, 'm', name));

    // Merges both tables by name into (read, write) pairs that start as false, so a name with only
    // a setter comes out as write-only.
    std::map<std::string, std::pair<bool, bool>> props;
    for (const auto& entry : KeysOf(L, cls.gettersRef)) props[entry.first].first = true;
    for (const auto& entry : KeysOf(L, cls.settersRef)) props[entry.first].second = true;
    for (const auto& [name, rw] : props) {
        BoundMemberInfo* m = add(K::Property, name, 1);
        m->read = rw.first;
        m->write = rw.second;
    }

    std::map<std::string, std::pair<bool, bool>> staticProps;
    for (const auto& entry : KeysOf(L, cls.staticGettersRef)) staticProps[entry.first].first = true;
    for (const auto& entry : KeysOf(L, cls.staticSettersRef)) staticProps[entry.first].second = true;
    for (const auto& [name, rw] : staticProps) {
        BoundMemberInfo* m = add(K::StaticProperty, name, 1);
        m->read = rw.first;
        m->write = rw.second;
    }

    // The class table holds the statics, the constructor, functions written on the stack
    // and constants (tables in it are classes or enums of their own).
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classTableRef);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string name = lua_tostring(L, -2);
            int type = lua_type(L, -1);
            if (type == LUA_TFUNCTION) {
                // "New" is a constructor only when a "c:New" set exists. Functions without an "s:"
                // set, such as those added by Raw, count as one overload.
                if (name == "New" && cls.memberSets.count("c:New"))
                    add(K::Constructor, name, Overloads(cls, 'c', name));
                else
                    add(K::Static, name, cls.memberSets.count("s:" + name) ? Overloads(cls, 's', name) : 1);
            } else if (type == LUA_TNUMBER) {
                add(K::Constant, name, 1)->value = lua_tonumber(L, -1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    // lua_next gives no particular order, so sorting makes the output repeatable. Kinds follow
    // their order in the enum.
    std::sort(info.members.begin(), info.members.end(), [](const BoundMemberInfo& a, const BoundMemberInfo& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.name < b.name;
    });
    return info;
}

}  // namespace

std::vector<BoundClassInfo> DescribeBoundClasses(State& state) {
    std::vector<BoundClassInfo> out;
    lua_State* L = state.L();
    if (!L) return out;
    // The walks hold at most a table, a key and a value at once, well within these 8 slots.
    lua_checkstack(L, 8);
    for (const auto& cls : state.core()->classes) out.push_back(Describe(L, *cls));
    std::sort(out.begin(), out.end(), [](const BoundClassInfo& a, const BoundClassInfo& b) { return a.name < b.name; });
    return out;
}

}  // namespace engine::lua
