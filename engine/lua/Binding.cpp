/*
 * Connects C++ classes to Lua: it builds the tables and metatables scripts see, wraps C++ objects
 * and values in userdata, and raises script errors with a source position. RegisterClass creates a
 * ClassRecord with one registry table per member kind, SetParent chains those tables to the
 * base's, and AddMember puts closures into them. Calls from scripts then go directly to an
 * overload or through MethodSet::Dispatch, which tries the overloads in turn. Each StateCore holds
 * the class lookups, the object cache and a queue of registry references, which are released only
 * when no call is running.
 */
#include "engine/lua/Binding.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/internal/PendingRelease.h"

#include "engine/base/Debug.h"
#include "engine/lua/Stack.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace engine::lua::detail {

namespace {

int g_nextTypeSlot = 0;

// Source name of the helper chunks; frames of it are skipped when an error names its place.
constexpr const char* kBindingChunk = "=(binding)";

std::string TypeName(const std::type_info& type) {
    // __cxa_demangle allocates its result with malloc, hence the free. If it fails, the mangled
    // name is used, and freeing the null pointer does nothing.
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : type.name();
    std::free(d);
    return s;
}

// Lua frees only the userdata's memory, so the C++ part has to be destroyed here according to the
// box kind. A value class without destroyValue needs no such step.
int BoxGc(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b) return 0;
    if (b->kind == BoxKind::Object) {
        static_cast<ObjectBox*>(b)->ref.~Ref<Object>();
    } else if (b->kind == BoxKind::Shared) {
        static_cast<SharedBox*>(b)->owner.~shared_ptr<void>();
    } else if (b->cls && b->cls->destroyValue) {
        b->cls->destroyValue(ValuePayload(b, b->cls->valueAlign));
    }
    b->magic = 0;  // a userdata resurrected after finalisation is no longer ours
    return 0;
}

// Assignment to a member without setter, from an instance's __newindex.
int InstanceWriteFail(lua_State* L) {
    auto* cls = static_cast<ClassRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* key = lua_tostring(L, 2);
    // A key that is neither string nor number is reported by its type, so obj[true] = 1 says there
    // is no member boolean.
    std::string k = key ? key : luaL_typename(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->gettersRef);
    lua_pushvalue(L, 2);
    // Not a raw read: getters of base classes are reached through the __index chain and must
    // count, or an inherited read-only property would be reported as missing.
    lua_gettable(L, -2);
    bool hasGetter = !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (hasGetter) RaiseError(L, "property " + cls->name + "." + k + " is read-only");
    RaiseError(L, cls->name + " has no member " + k);
}

int ClassWriteFail(lua_State* L) {
    auto* cls = static_cast<ClassRecord*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* key = lua_tostring(L, 2);
    RaiseError(L, "property " + cls->name + "." + (key ? key : "?") + " is read-only");
}

void NewTable(lua_State* L, int& ref) {
    lua_newtable(L);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

// setmetatable(registry[childRef], {__index = registry[parentRef]})
void ChainTables(lua_State* L, int childRef, int parentRef) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, childRef);
    lua_createtable(L, 0, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, parentRef);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

// Calls the maker at registry[factoryRef] with the values at the given registry slots (and an
// optional C closure over `cls`); leaves the made function on top.
void MakeFunction(lua_State* L, int factoryRef, std::initializer_list<int> refs, lua_CFunction fail,
                  ClassRecord* cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, factoryRef);
    for (int r : refs) lua_rawgeti(L, LUA_REGISTRYINDEX, r);
    int n = static_cast<int>(refs.size());
    // The failure closure goes last, after the tables. With one table and a failure function the
    // maker is called with two arguments.
    if (fail) {
        lua_pushlightuserdata(L, cls);
        lua_pushcclosure(L, fail, 1);
        ++n;
    }
    lua_call(L, n, 1);
}

// All kinds share one map per class, so the prefix keeps a getter and a setter of the same name
// apart: "g:size" and "p:size". Upper case marks the static variants.
std::string SetKey(MethodSet::Kind kind, const std::string& name) {
    switch (kind) {
        case MethodSet::Kind::Method: return "m:" + name;
        case MethodSet::Kind::Static: return "s:" + name;
        case MethodSet::Kind::Ctor: return "c:" + name;
        case MethodSet::Kind::Getter: return "g:" + name;
        case MethodSet::Kind::Setter: return "p:" + name;
        case MethodSet::Kind::StaticGetter: return "G:" + name;
        case MethodSet::Kind::StaticSetter: return "P:" + name;
        case MethodSet::Kind::Function: return "f:" + name;
    }
    return name;
}

}  // namespace

// Slots are counted for the whole process, not per Lua state, so a type has the same index in
// every StateCore and a state's slot table can have gaps.
int NextTypeSlot() { return g_nextTypeSlot++; }

// Only records the reference; DrainReleases gives it back to the registry later, outside running
// calls.
void StateCore::QueueRelease(int ref) { releaseQueue.push_back(ref); }

namespace {

std::unordered_map<StateCore*, std::vector<std::weak_ptr<RefNode>>>& PendingNodes() {
    // Created on first use, so it does not depend on the initialisation order of other static
    // objects.
    static std::unordered_map<StateCore*, std::vector<std::weak_ptr<RefNode>>> pending;
    return pending;
}

}  // namespace

// Held weakly, so waiting in this list does not keep a node alive.
void QueueNodeRelease(StateCore* core, const std::shared_ptr<RefNode>& node) { PendingNodes()[core].push_back(node); }

void TakePendingNodes(StateCore* core) {
    auto it = PendingNodes().find(core);
    if (it == PendingNodes().end()) return;
    // The list is moved out and its map entry erased before any node is visited, so the walk does
    // not depend on the map staying unchanged.
    std::vector<std::weak_ptr<RefNode>> nodes = std::move(it->second);
    PendingNodes().erase(it);
    for (const std::weak_ptr<RefNode>& w : nodes) {
        std::shared_ptr<RefNode> node = w.lock();
        if (!node || node->ref == LUA_NOREF || node->ref == LUA_REFNIL) continue;
        core->releaseQueue.push_back(node->ref);
        // Marks the reference as handed over. A node queued twice is skipped the second time, so
        // its slot is not released twice, which could free a slot already given to another value.
        node->ref = LUA_NOREF;
    }
}

// The map is keyed by address. Entries left behind by a state that is gone could be picked up by a
// new one created at the same address.
void ForgetPendingNodes(StateCore* core) { PendingNodes().erase(core); }

void StateCore::DrainReleases() {
    // Nothing is released while a call is running; the queue simply waits for a later drain at
    // depth 0.
    if (!L || depth != 0) return;
    TakePendingNodes(this);
    // Unref can run a collection step, whose finalisers may queue more: loop until empty.
    while (!releaseQueue.empty()) {
        std::vector<int> pending;
        // Swapping gives the loop a vector of its own, since a finaliser that appends to
        // releaseQueue could otherwise reallocate it during the walk.
        pending.swap(releaseQueue);
        for (int r : pending) luaL_unref(L, LUA_REGISTRYINDEX, r);
    }
}

void PushWhere(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the C function raising the error, so the search starts at its caller. C frames
    // have no current line and are passed over. The result looks like "main.lua:12: ".
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar)) break;
        if (ar.currentline <= 0) continue;
        if (std::strcmp(ar.source, kBindingChunk) == 0) continue;
        lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
        return;
    }
    // An empty string still fills the stack slot, since RaiseError always joins two values.
    lua_pushliteral(L, "");
}

void RaiseError(lua_State* L, const std::string& message) {
    PushWhere(L);
    // Pushed with its length and not as a format, so percent signs in the message stay as they
    // are.
    lua_pushlstring(L, message.data(), message.size());
    lua_concat(L, 2);
    lua_error(L);
    std::abort();  // not reached
}

int MethodSet::RaiseArgError(lua_State* L) const {
    if (kind == Kind::Ctor) RaiseError(L, "invalid arguments to ctor method: " + fullName);
    RaiseError(L, "invalid arguments to method: " + fullName);
}

int RaiseCppError(lua_State* L) { return lua_error(L); }

int MethodSet::Dispatch(lua_State* L) {
    auto* set = static_cast<MethodSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    RunningScope scope(L);
    int top = lua_gettop(L);
    try {
        for (const auto& ov : set->overloads) {
            // A negative result means that the arguments do not fit; zero or more is the number of
            // values returned to Lua. The first overload that accepts wins, so the order of the
            // list decides between overlapping signatures.
            int r = ov->TryCall(L, top);
            if (r >= 0) return r;
        }
    } catch (const std::exception& e) {
        // Raised after the handler so that the C++ exception is finished first.
        lua_pushstring(L, e.what());
        // A real argument count is never negative, so -1 marks that an exception text is on top of
        // the stack.
        top = -1;
    }
    if (top < 0) return lua_error(L);
    return set->RaiseArgError(L);
}

// Adjusts the pointer one inheritance step at a time, because a base may lie at another address
// inside the object. For C derived from B derived from A with target A, it applies C's step, then
// B's, and stops at A. A missing toParent leaves the pointer as it is. The target must be among
// the bases, otherwise the walk runs on to the root. Only shared and value boxes fit here.
void* ClassRecord::ValueAs(Box* b, const ClassRecord* target) {
    void* p = b->kind == BoxKind::Shared ? static_cast<SharedBox*>(b)->ptr : ValuePayload(b, b->cls->valueAlign);
    for (const ClassRecord* c = b->cls; c && c != target; c = c->parent) p = c->toParent ? c->toParent(p) : p;
    return p;
}

void RaiseStale(lua_State* L, int index, const char* member) {
    Box* b = ToBox(L, index);
    std::string cls = b && b->cls ? b->cls->name : "?";
    RaiseError(L, "attempt to use a destroyed object of class " + cls + " (member '" + member + "')");
}

void RaiseStaleArgument(lua_State* L, int index) {
    // A member with one overload calls it directly (upvalues: overload, set); one with several
    // dispatches through its set (the only upvalue).
    auto* set = static_cast<MethodSet*>(lua_touserdata(L, lua_upvalueindex(2)));
    if (!set) set = static_cast<MethodSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    int arg = index;
    std::string member = "?";
    if (set) {
        member = set->fullName;
        using K = MethodSet::Kind;
        // Lua index 2 of a method is the script's first argument, so it is reported as argument 1.
        // Static functions and constructors keep the index.
        if (set->kind == K::Method || set->kind == K::Getter || set->kind == K::Setter) --arg;  // self comes first
    }
    Box* b = ToBox(L, index);
    std::string cls = b && b->cls ? b->cls->name : "?";
    RaiseError(L, "attempt to use a destroyed object of class " + cls + " (argument " + std::to_string(arg) + " of " +
                      member + ")");
}

// Leaves one value on the stack: nil for a null or dead object, otherwise the object's userdata. A
// small memo of recent handles is tried first, then the cache table, and only then is a new box
// made, so that pushing the same object again can give the same userdata and compare equal in
// scripts.
void PushObject(lua_State* L, Object* obj, ClassRecord* staticCls) {
    if (!obj || !obj->alive()) {
        lua_pushnil(L);
        return;
    }
    StateCore* core = staticCls ? staticCls->core : CoreOf(L);
    ClassRecord* cls = staticCls;
    const std::type_info& dyn = typeid(*obj);
    // The object may be of a more derived type than the caller knows. Its exact class is used if
    // it is bound; otherwise the static class has to do.
    if (!staticCls || *staticCls->type != dyn) {
        auto it = core->classByType.find(std::type_index(dyn));
        if (it != core->classByType.end()) cls = it->second;
    }
    if (!cls) {
        lua_pushnil(L);
        Debug::LogError("no script class is bound for " + TypeName(dyn));
        return;
    }
    void* key = obj->handle();
    StateCore::ObjectMemo& memo =
        core->objectMemo[(reinterpret_cast<uintptr_t>(key) >> 4) & (StateCore::kObjectMemoSize - 1)];
    if (memo.handle == key) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, memo.ref);
        return;
    }
    lua_checkstack(L, 5);
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->objectCacheRef);
    lua_pushlightuserdata(L, key);
    lua_rawget(L, -2);
    // Found in the table: the box is copied into the memo's registry slot as well, and the handle
    // is set after it, so the two always name the same object.
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        lua_replace(L, -2);
        lua_pushvalue(L, -1);
        lua_rawseti(L, LUA_REGISTRYINDEX, memo.ref);
        memo.handle = key;
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(ObjectBox));
    new (mem) ObjectBox{{kBoxMagic, cls, BoxKind::Object}, Ref<Object>(obj)};
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    // The stack holds cache, box, key, box at this point, so -4 is the cache table.
    lua_rawset(L, -4);
    lua_remove(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, memo.ref);
    memo.handle = key;
}

// Each call makes a new userdata, with no cache as for objects. The owner keeps the object alive,
// while ptr is the address members work on; the two need not be equal.
void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, ClassRecord* cls) {
    void* mem = lua_newuserdata(L, sizeof(SharedBox));
    new (mem) SharedBox{{kBoxMagic, cls, BoxKind::Shared}, std::move(owner), ptr};
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
}

void* BeginValueBox(lua_State* L, ClassRecord* cls) {
    // The extra valueAlign bytes leave room to move the payload up to an aligned address; an
    // alignment of 16 can cost up to 15 bytes.
    void* mem = lua_newuserdata(L, sizeof(Box) + cls->valueSize + cls->valueAlign);
    Box* b = new (mem) Box{kBoxMagic, cls, BoxKind::Value};
    return ValuePayload(b, cls->valueAlign);
}

// Called after the value has been constructed in the payload. Only now does the userdata get its
// __gc, so a box whose construction failed is collected without destroying a value that never
// existed.
void FinishValueBox(lua_State* L, ClassRecord* cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
}

void PushUnboundValue(lua_State* L, const std::type_info& type) {
    lua_pushnil(L);
    Debug::LogError("no script class is bound for " + TypeName(type));
}

void* BeginCallableBox(lua_State* L, size_t size, void (*destroy)(void*)) {
    // The payload's alignment is not known here, so the spare bytes cover the strictest standard
    // alignment.
    void* mem = lua_newuserdata(L, sizeof(CallableBox) + alignof(std::max_align_t) + size);
    auto* b = static_cast<CallableBox*>(mem);
    b->destroy = nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, CoreOf(L)->callableMetatableRef);
    lua_setmetatable(L, -2);
    b->destroy = destroy;
    return CallablePayload(b);
}

int RaiseCallableArgError(lua_State* L) { RaiseError(L, "invalid arguments to delegate"); }

int RaiseCppException(lua_State* L) { return lua_error(L); }

void PushScriptValue(lua_State* L, ScriptValueKind kind, const float* comps, int n) {
    StateCore* core = CoreOf(L);
    int k = static_cast<int>(kind);
    // The key references sit in one array, with the color keys starting at 4: component 2 of a
    // color uses entry 6, and of other kinds entry 2.
    int keyBase = kind == ScriptValueKind::Color ? 4 : 0;
    lua_checkstack(L, 4);
    lua_createtable(L, 0, n);
    for (int i = 0; i < n; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->valueKeyRef[keyBase + i]);
        lua_pushnumber(L, static_cast<lua_Number>(comps[i]));
        lua_rawset(L, -3);
    }
    if (core->valueMetatableRef[k] != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->valueMetatableRef[k]);
        lua_setmetatable(L, -2);
    }
}

// Accepts either a table carrying the kind's own metatable, whose components are then not checked,
// or a table whose n components are all numbers. Numeric strings do not count.
bool IsScriptValue(lua_State* L, int index, ScriptValueKind kind, int n) {
    if (!lua_istable(L, index)) return false;
    StateCore* core = CoreOf(L);
    int k = static_cast<int>(kind);
    // The pushes below would shift a relative index such as -1, so it is made absolute first.
    index = AbsIndex(L, index);
    if (lua_getmetatable(L, index)) {
        bool same = lua_topointer(L, -1) == core->valueMetatable[k];
        lua_pop(L, 1);
        if (same) return true;
        // When the kind has a metatable, any other one rules the table out. When it has none, the
        // components decide.
        if (core->valueMetatable[k]) return false;  // another value type
    }
    // A plain table with the components as numbers.
    int keyBase = kind == ScriptValueKind::Color ? 4 : 0;
    for (int i = 0; i < n; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->valueKeyRef[keyBase + i]);
        lua_rawget(L, index);
        bool ok = lua_type(L, -1) == LUA_TNUMBER;
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

void GetScriptValue(lua_State* L, int index, int n, float* comps, bool color) {
    StateCore* core = CoreOf(L);
    index = AbsIndex(L, index);
    int keyBase = color ? 4 : 0;
    for (int i = 0; i < n; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, core->valueKeyRef[keyBase + i]);
        lua_rawget(L, index);
        // lua_tonumber gives 0 for a missing component or one that is not a number, so this does
        // not fail on an incomplete table.
        comps[i] = NumberTo<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

// ---- registration ----

ClassRecord* RegisterClass(lua_State* L, const std::string& fullName, const std::type_info& type, int slot,
                           bool isObject, size_t valueSize, size_t valueAlign, void (*destroyValue)(void*)) {
    StateCore* core = CoreOf(L);
    // Registering a type again returns the first record. A different name is logged, but the first
    // name stays.
    if (ClassRecord* existing = core->ClassForSlot(slot)) {
        if (existing->name != fullName)
            Debug::LogError("script class " + existing->name + " registered again as " + fullName);
        return existing;
    }
    auto rec = std::make_unique<ClassRecord>();
    ClassRecord* cls = rec.get();
    cls->name = fullName;
    cls->core = core;
    cls->type = &type;
    cls->slot = slot;
    cls->isObject = isObject;
    cls->valueSize = valueSize;
    // Raised to at least pointer alignment, so a type aligned to 1 is still placed like a pointer.
    cls->valueAlign = valueAlign < alignof(void*) ? alignof(void*) : valueAlign;
    cls->destroyValue = destroyValue;

    lua_checkstack(L, 10);
    // The member tables must exist before the metatables are built, because the makers receive the
    // tables themselves. Members added later go into these same tables and are found without
    // rebuilding anything.
    NewTable(L, cls->methodsRef);
    NewTable(L, cls->gettersRef);
    NewTable(L, cls->settersRef);
    NewTable(L, cls->staticsRef);
    NewTable(L, cls->staticGettersRef);
    NewTable(L, cls->staticSettersRef);

    // Userdata metatable.
    lua_createtable(L, 0, 4);
    MakeFunction(L, core->indexFactoryRef, {cls->methodsRef, cls->gettersRef}, nullptr, cls);
    lua_setfield(L, -2, "__index");
    MakeFunction(L, core->newindexFactoryRef, {cls->settersRef}, &InstanceWriteFail, cls);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_setfield(L, -2, "__name");
    cls->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // Script-visible class table.
    lua_newtable(L);
    lua_createtable(L, 0, 2);
    MakeFunction(L, core->classIndexFactoryRef, {cls->staticGettersRef, cls->staticsRef, cls->methodsRef}, nullptr,
                 cls);
    lua_setfield(L, -2, "__index");
    MakeFunction(L, core->classNewindexFactoryRef, {cls->staticSettersRef, cls->staticGettersRef}, &ClassWriteFail,
                 cls);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    // luaL_ref takes one copy off the stack and PlaceAtPath takes the other.
    lua_pushvalue(L, -1);
    cls->classTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    PlaceAtPath(L, fullName);

    // Slots are shared by all types in the process, so this one may lie well past the end; the
    // entries between stay null.
    if (static_cast<int>(core->classBySlot.size()) <= slot) core->classBySlot.resize(static_cast<size_t>(slot) + 1);
    core->classBySlot[static_cast<size_t>(slot)] = cls;
    core->classByType[std::type_index(type)] = cls;
    core->classes.push_back(std::move(rec));
    return cls;
}

void SetParent(lua_State* L, ClassRecord* cls, ClassRecord* parent, void* (*toParent)(void*)) {
    // Setting the same base again does nothing, while a second, different base is refused.
    if (!parent || cls->parent == parent) return;
    if (cls->parent) {
        Debug::LogError("script class " + cls->name + " already has a base");
        return;
    }
    // A cycle would make walks along the parent links, such as the search for inherited overloads
    // in AddMember, run forever.
    if (parent->IsA(cls)) {
        Debug::LogError("script class " + cls->name + " cannot derive from its own subclass");
        return;
    }
    cls->parent = parent;
    cls->toParent = toParent;
    ChainTables(L, cls->methodsRef, parent->methodsRef);
    ChainTables(L, cls->gettersRef, parent->gettersRef);
    ChainTables(L, cls->settersRef, parent->settersRef);
    ChainTables(L, cls->staticsRef, parent->staticsRef);
    ChainTables(L, cls->staticGettersRef, parent->staticGettersRef);
    ChainTables(L, cls->staticSettersRef, parent->staticSettersRef);
}

void StoreMember(lua_State* L, ClassRecord* cls, MethodSet::Kind kind, const std::string& name);

void AddMember(lua_State* L, ClassRecord* cls, MethodSet::Kind kind, const std::string& name,
               std::shared_ptr<Overload> overload) {
    std::string key = SetKey(kind, name);
    auto it = cls->memberSets.find(key);
    if (it != cls->memberSets.end()) {
        MethodSet* existing = it->second;
        existing->overloads.push_back(std::move(overload));
        // The first registration may have stored a closure bound directly to one overload, so it
        // is replaced once. Later overloads only extend the list that Dispatch reads, and need no
        // new closure.
        if (existing->overloads.size() == 2) {
            // From now on the arguments pick the overload.
            lua_pushlightuserdata(L, existing);
            lua_pushcclosure(L, &MethodSet::Dispatch, 1);
            StoreMember(L, cls, kind, name);
        }
        return;
    }
    auto set = std::make_unique<MethodSet>();
    set->kind = kind;
    set->fullName = cls->name + "." + name;
    cls->ownedNames.push_back(std::make_unique<std::string>(name));
    // The name is kept in its own heap string owned by the class, so the pointer stays valid when
    // ownedNames grows.
    set->memberName = cls->ownedNames.back()->c_str();
    // A subclass overload set starts with the overloads its bases have under that name.
    if (kind == MethodSet::Kind::Method || kind == MethodSet::Kind::Static) {
        // Without this, a subclass overload would hide all base overloads of that name. The
        // nearest base with the name is enough, as its set already began with those above it. The
        // list is copied now, so the base has to be set, and have its overloads, before this
        // point.
        for (ClassRecord* p = cls->parent; p; p = p->parent) {
            auto pit = p->memberSets.find(key);
            if (pit != p->memberSets.end()) {
                set->overloads = pit->second->overloads;
                break;
            }
        }
    }
    set->overloads.push_back(std::move(overload));
    MethodSet* raw = set.get();
    cls->memberSets.emplace(key, raw);
    cls->ownedSets.push_back(std::move(set));

    lua_checkstack(L, 4);
    // A single overload with a direct entry skips the dispatch loop. Its upvalues are the overload
    // and then the set, the order RaiseStaleArgument relies on. Both are raw pointers, kept valid
    // by the class's ownership of the set.
    if (raw->overloads.size() == 1 && raw->overloads[0]->direct) {
        lua_pushlightuserdata(L, raw->overloads[0].get());
        lua_pushlightuserdata(L, raw);
        lua_pushcclosure(L, raw->overloads[0]->direct, 2);
    } else {
        lua_pushlightuserdata(L, raw);
        lua_pushcclosure(L, &MethodSet::Dispatch, 1);
    }
    StoreMember(L, cls, kind, name);
}

// Stores the function on top as member `name` of the kind's table (popping it).
void StoreMember(lua_State* L, ClassRecord* cls, MethodSet::Kind kind, const std::string& name) {
    int table = LUA_NOREF;
    switch (kind) {
        case MethodSet::Kind::Method: table = cls->methodsRef; break;
        case MethodSet::Kind::Getter: table = cls->gettersRef; break;
        case MethodSet::Kind::Setter: table = cls->settersRef; break;
        case MethodSet::Kind::StaticGetter: table = cls->staticGettersRef; break;
        case MethodSet::Kind::StaticSetter: table = cls->staticSettersRef; break;
        case MethodSet::Kind::Static:
        case MethodSet::Kind::Function:
            // Stored twice: in the statics table, which is chained so that subclasses find it, and
            // in the class table, where a lookup on the class itself hits at once.
            lua_rawgeti(L, LUA_REGISTRYINDEX, cls->staticsRef);
            lua_pushlstring(L, name.data(), name.size());
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
            lua_pop(L, 1);
            table = cls->classTableRef;
            break;
        // Goes into the class table only, which SetParent does not chain, so constructors are not
        // passed on through the statics.
        case MethodSet::Kind::Ctor: table = cls->classTableRef; break;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

// A raw write, so it does not trigger the class table's __newindex, which is there for script
// assignments.
void SetClassConstant(lua_State* L, ClassRecord* cls, const std::string& name, double value) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTableRef);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Takes the value on top of the stack and pops it whether or not it succeeds. For "A.B.C" it finds
// or creates A and then B, and stores the value in B under "C". Raw access keeps metamethods on
// the globals out of it.
bool PlaceAtPath(lua_State* L, const std::string& path) {
    int value = lua_gettop(L);
    lua_checkstack(L, 4);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) {
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, value);
            lua_rawset(L, -3);
            lua_settop(L, value - 1);
            return true;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack holds parent, new table, key, new table, so -4 is the parent, and the new
            // table stays on top for the next step.
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            lua_settop(L, value - 1);
            Debug::LogError("cannot place " + path + ": " + part + " is not a table");
            return false;
        }
        // Drops the parent, so only one table lies above the value however long the path is.
        lua_remove(L, -2);
        start = dot + 1;
    }
}

// Replaces the key on top with the field's value. The raw read comes first, so a present field,
// even one that is false, costs no protected call, and without a metatable a miss is simply nil.
void SafeGetField(lua_State* L, int index) {
    index = AbsIndex(L, index);
    lua_pushvalue(L, -1);
    lua_rawget(L, index);
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    if (!lua_getmetatable(L, index)) {
        lua_remove(L, -2);
        return;
    }
    // Removes the nil and the metatable, leaving the key on top for the call below.
    lua_pop(L, 2);
    // A miss on a table with a metatable: t[k] through a protected call.
    lua_pushcfunction(L, [](lua_State* S) -> int {
        lua_gettable(S, 1);
        return 1;
    });
    lua_pushvalue(L, index);
    lua_pushvalue(L, -3);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        // An error raised by an __index function is dropped, and the field reads as nil.
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_remove(L, -2);
}

void GetFieldByRef(lua_State* L, int index, int keyRef) {
    index = AbsIndex(L, index);
    lua_rawgeti(L, LUA_REGISTRYINDEX, keyRef);
    lua_rawget(L, index);
    // A raw hit, or a miss on a table without a metatable, is already the answer. Otherwise the
    // key is pushed again for SafeGetField, which can run __index. In both cases exactly one value
    // is added to the stack.
    if (!lua_isnil(L, -1) || !lua_getmetatable(L, index)) return;
    lua_pop(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, keyRef);
    SafeGetField(L, index);
}

}  // namespace engine::lua::detail
