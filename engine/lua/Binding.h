#pragma once
// Runtime side of the class bindings: the userdata layout, the per-state class records and the
// call dispatch shared by every bound member. The templates in Class.h and Stack.h build on it.

#include "engine/base/Object.h"
#include "engine/lua/StateCore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine::lua::detail {

// Every bound userdata starts with this header. The magic is a non-canonical address so that
// a foreign userdata (whose first word is a pointer or small data) is never mistaken for ours.
inline constexpr uint64_t kBoxMagic = 0xB17D5C219E0A77F3ull;

enum class BoxKind : uint32_t { Object, Value, Shared };

struct Box {
    uint64_t magic;
    ClassRecord* cls;  // the class the userdata was made as
    BoxKind kind;
};

// An engine object: one per object per state, holding a weak handle.
struct ObjectBox : Box {
    Ref<Object> ref;
};

// A plain object shared with C++ (std::shared_ptr); `ptr` is the object as the box's class.
struct SharedBox : Box {
    std::shared_ptr<void> owner;
    void* ptr;
};

// A copy of a plain value; the value follows the header at its own alignment.
inline void* ValuePayload(Box* b, size_t align) {
    uintptr_t p = reinterpret_cast<uintptr_t>(b) + sizeof(Box);
    p = (p + align - 1) & ~(static_cast<uintptr_t>(align) - 1);
    return reinterpret_cast<void*>(p);
}

// The box at `index`, or null when the value is not one of ours. (Light userdata have no
// length, so the size test rules them out too.)
inline Box* ToBox(lua_State* L, int index) {
    Box* b = static_cast<Box*>(lua_touserdata(L, index));
    if (!b || lua_objlen(L, index) < sizeof(Box)) return nullptr;
    return b->magic == kBoxMagic ? b : nullptr;
}

struct Overload;

// All overloads of one member name; the script function of the member points at it.
struct MethodSet {
    enum class Kind { Method, Static, Ctor, Getter, Setter, StaticGetter, StaticSetter, Function };
    Kind kind = Kind::Method;
    std::string fullName;  // "Class.Name", as the error texts show it
    const char* memberName = "";
    std::vector<std::shared_ptr<Overload>> overloads;

    // lua_CFunction with the set as its first upvalue (light userdata).
    static int Dispatch(lua_State* L);
    int RaiseArgError(lua_State* L) const;
};

struct Overload {
    virtual ~Overload() = default;
    // Calls when the arguments match (the number of results), -1 when they do not. The stack
    // holds exactly the call's arguments (`top` of them).
    virtual int TryCall(lua_State* L, int top) = 0;
    // The script function of a member with this overload alone: it calls TryCall directly.
    // Upvalues: the overload, then its set.
    lua_CFunction direct = nullptr;
};

// Raises the exception text on top of the stack as a script error.
int RaiseCppError(lua_State* L);

template <class Ov>
int DirectCall(lua_State* L) {
    auto* ov = static_cast<Ov*>(lua_touserdata(L, lua_upvalueindex(1)));
    RunningScope scope(L);
    int r = -1;
    try {
        r = ov->Ov::TryCall(L, lua_gettop(L));
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        r = -2;
    }
    if (r >= 0) return r;
    if (r == -2) return RaiseCppError(L);
    return static_cast<MethodSet*>(lua_touserdata(L, lua_upvalueindex(2)))->RaiseArgError(L);
}

struct ClassRecord {
    std::string name;  // full dotted name, e.g. "Zirvel.Actor"
    StateCore* core = nullptr;
    const std::type_info* type = nullptr;
    int slot = -1;
    bool isObject = false;
    ClassRecord* parent = nullptr;
    void* (*toParent)(void*) = nullptr;  // value classes: this type's pointer -> parent's

    // Value classes.
    size_t valueSize = 0;
    size_t valueAlign = 1;
    void (*destroyValue)(void*) = nullptr;

    // Registry slots.
    int metatableRef = LUA_NOREF;  // of the userdata
    int methodsRef = LUA_NOREF;
    int gettersRef = LUA_NOREF;
    int settersRef = LUA_NOREF;
    int classTableRef = LUA_NOREF;  // the script-visible table (statics, New, enum values)
    int staticsRef = LUA_NOREF;
    int staticGettersRef = LUA_NOREF;
    int staticSettersRef = LUA_NOREF;

    std::unordered_map<std::string, MethodSet*> memberSets;  // "m:Name", "s:Name", "g:Name", ...
    std::vector<std::unique_ptr<MethodSet>> ownedSets;
    std::vector<std::unique_ptr<std::string>> ownedNames;

    bool IsA(const ClassRecord* other) const {
        for (const ClassRecord* c = this; c; c = c->parent)
            if (c == other) return true;
        return false;
    }
    // Pointer to the value (or shared object) in `b` as the class `target`, an ancestor of b's
    // class.
    static void* ValueAs(Box* b, const ClassRecord* target);
};

// The instance of class `cls` (or a subclass) at `index`. Object boxes of destroyed objects
// give null with `stale` set. Not one of ours, or another class: null. (Every bound member call
// starts here, hence inline.)
inline void* InstanceOf(lua_State* L, int index, const ClassRecord* cls, bool* stale) {
    Box* b = ToBox(L, index);
    if (!b || (b->cls != cls && !b->cls->IsA(cls))) return nullptr;
    if (b->kind == BoxKind::Object) {
        Object* o = static_cast<ObjectBox*>(b)->ref.get();
        if (!o) *stale = true;
        return o;
    }
    return ClassRecord::ValueAs(b, cls);
}
[[noreturn]] void RaiseStale(lua_State* L, int index, const char* member);
// Refuses a destroyed object handed to the running bound member as the argument at `index`.
[[noreturn]] void RaiseStaleArgument(lua_State* L, int index);
inline void RefuseDestroyed(lua_State* L, int index) {
    Box* b = ToBox(L, index);
    if (b && b->kind == BoxKind::Object && !static_cast<ObjectBox*>(b)->ref.get()) RaiseStaleArgument(L, index);
}

// Pushes `obj` as its one userdata in this state (nil for null or destroyed objects). The
// class is the one bound for the dynamic type, else `staticCls`; with neither, pushes nil and
// logs an error.
void PushObject(lua_State* L, Object* obj, ClassRecord* staticCls);
// Makes a value box for class `cls`; the caller constructs the value at the returned address.
void* NewValueBox(lua_State* L, ClassRecord* cls);

// Object boxes accepted where class `cls` is wanted (cls null: any object).
inline bool IsObjectOf(lua_State* L, int index, const ClassRecord* cls) {
    Box* b = ToBox(L, index);
    if (!b || b->kind != BoxKind::Object) return false;
    return !cls || b->cls->IsA(cls);
}

// Script value tables (Vector3 and the like).
void PushScriptValue(lua_State* L, ScriptValueKind kind, const float* comps, int n);
bool IsScriptValue(lua_State* L, int index, ScriptValueKind kind, int n);
void GetScriptValue(lua_State* L, int index, int n, float* comps, bool color);

// ---- registration (Class.h) ----

// The class of `type` in this state, made (with its script tables placed at `fullName`) on
// first use; a second registration of the same type adds to the same class.
ClassRecord* RegisterClass(lua_State* L, const std::string& fullName, const std::type_info& type, int slot,
                           bool isObject, size_t valueSize, size_t valueAlign, void (*destroyValue)(void*));
// Makes `parent` the base of `cls`: its members become visible through cls, and cls objects
// pass where parent objects are wanted.
void SetParent(lua_State* L, ClassRecord* cls, ClassRecord* parent, void* (*toParent)(void*));
// Adds one overload of a member; the first overload of a name makes its script function.
void AddMember(lua_State* L, ClassRecord* cls, MethodSet::Kind kind, const std::string& name,
               std::shared_ptr<Overload> overload);
// Sets a constant in the class table (enum values).
void SetClassConstant(lua_State* L, ClassRecord* cls, const std::string& name, double value);
// Puts the value on top at the dotted path below the globals (making the tables on the way)
// and pops it. False (logged) when a part of the path holds something other than a table.
bool PlaceAtPath(lua_State* L, const std::string& path);

// Pushes "chunk:line:" of the innermost script frame outside the binding layer.
void PushWhere(lua_State* L);
[[noreturn]] void RaiseError(lua_State* L, const std::string& message);  // with PushWhere

}  // namespace engine::lua::detail
