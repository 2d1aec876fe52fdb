#pragma once
// Conversions between C++ values and script values: Stack<T>::Push puts a value on the Lua
// stack, Is tells whether the value at an index converts (used to pick overloads), Get reads it
// (only after Is said yes).

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/lua/Binding.h"
#include "engine/lua/LuaRef.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::lua {

template <class T, class Enable = void>
struct Stack;

namespace detail {

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class>
inline constexpr bool kAlwaysFalse = false;

// Script numbers to C++ numbers with defined results everywhere: integers truncate toward zero,
// NaN gives 0, values beyond the 64-bit range saturate, and the 64-bit value then narrows
// modulo 2^n; floats beyond their range become infinities.
template <class T>
T NumberTo(double d) {
    if constexpr (std::is_floating_point_v<T>) {
        if constexpr (sizeof(T) < sizeof(double)) {
            if (d > static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::infinity();
            if (d < -static_cast<double>(std::numeric_limits<T>::max())) return -std::numeric_limits<T>::infinity();
        }
        return static_cast<T>(d);
    } else {
        if (d != d) return T(0);
        if constexpr (std::is_unsigned_v<T>) {
            if (d >= 18446744073709551616.0) return static_cast<T>(~uint64_t(0));
            if (d >= 9223372036854775808.0) return static_cast<T>(static_cast<uint64_t>(d));
        }
        int64_t v;
        if (d >= 9223372036854775807.0) v = std::numeric_limits<int64_t>::max();
        else if (d <= -9223372036854775808.0) v = std::numeric_limits<int64_t>::min();
        else v = static_cast<int64_t>(d);
        return static_cast<T>(v);
    }
}

template <class T>
ClassRecord* ClassOf(lua_State* L) {
    return CoreOf(L)->ClassForSlot(TypeSlot<T>());
}

// Pushes any argument, decaying arrays (string literals) to pointers.
template <class A>
void PushArg(lua_State* L, const A& a) {
    Stack<std::decay_t<A>>::Push(L, a);
}

// Value box creation split so that a throwing constructor leaves no box with a finaliser.
void* BeginValueBox(lua_State* L, ClassRecord* cls);  // pushes the userdata, no metatable yet
void FinishValueBox(lua_State* L, ClassRecord* cls);  // sets the metatable of the box on top
void PushUnboundValue(lua_State* L, const std::type_info& type);  // nil and an error log

template <class T, class V>
void PushValueCopy(lua_State* L, V&& v) {
    ClassRecord* cls = ClassOf<T>(L);
    if (!cls) {
        PushUnboundValue(L, typeid(T));
        return;
    }
    void* p = BeginValueBox(L, cls);
    try {
        new (p) T(std::forward<V>(v));
    } catch (...) {
        lua_pop(L, 1);
        throw;
    }
    FinishValueBox(L, cls);
}

// The plain object at `index`: a value copy or a shared object of class T (or a subclass).
template <class T>
T* ValuePtr(lua_State* L, int index) {
    ClassRecord* cls = ClassOf<T>(L);
    if (!cls) return nullptr;
    Box* b = ToBox(L, index);
    if (!b || b->kind == BoxKind::Object || !b->cls->IsA(cls)) return nullptr;
    return static_cast<T*>(ClassRecord::ValueAs(b, cls));
}

void PushShared(lua_State* L, std::shared_ptr<void> owner, void* ptr, ClassRecord* cls);

inline int AbsIndex(lua_State* L, int i) { return (i > 0 || i <= LUA_REGISTRYINDEX) ? i : lua_gettop(L) + i + 1; }

}  // namespace detail

// Plain value classes: a copy in a userdata of the bound class.
template <class T, class Enable>
struct Stack {
    static_assert(std::is_class_v<T>, "no script conversion for this type");
    static_assert(!std::is_base_of_v<Object, T>, "engine objects pass by pointer or Ref<T>");
    static void Push(lua_State* L, const T& v) { detail::PushValueCopy<T>(L, v); }
    static void Push(lua_State* L, T&& v) { detail::PushValueCopy<T>(L, std::move(v)); }
    static bool Is(lua_State* L, int i) { return detail::ValuePtr<T>(L, i) != nullptr; }
    static T& Get(lua_State* L, int i) { return *detail::ValuePtr<T>(L, i); }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return detail::NumberTo<T>(lua_tonumber(L, i)); }
};

template <class E>
struct Stack<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static void Push(lua_State* L, E v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static E Get(lua_State* L, int i) { return static_cast<E>(detail::NumberTo<U>(lua_tonumber(L, i))); }
};

template <>
struct Stack<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <>
struct Stack<std::nullptr_t> {
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i); }
    static std::nullptr_t Get(lua_State*, int) { return nullptr; }
};

template <>
struct Stack<std::string> {
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) {
        size_t n = 0;
        const char* p = lua_tolstring(L, i, &n);
        return std::string(p, n);
    }
};

// Views stay valid while the script string stays on the stack (the length of a call).
template <>
struct Stack<std::string_view> {
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view Get(lua_State* L, int i) {
        size_t n = 0;
        const char* p = lua_tolstring(L, i, &n);
        return std::string_view(p, n);
    }
};

template <>
struct Stack<const char*> {
    static void Push(lua_State* L, const char* s) {
        if (s) lua_pushstring(L, s);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* Get(lua_State* L, int i) { return lua_tostring(L, i); }
};
template <>
struct Stack<char*> : Stack<const char*> {};

// Engine objects: the object's one userdata in the state; null and destroyed objects are nil.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    using U = std::remove_cv_t<T>;
    static void Push(lua_State* L, T* p) { detail::PushObject(L, const_cast<U*>(p), detail::ClassOf<U>(L)); }
    static bool Is(lua_State* L, int i) {
        if (lua_isnil(L, i)) return true;
        detail::ClassRecord* cls = detail::ClassOf<U>(L);
        if (!cls && !std::is_same_v<std::remove_cv_t<T>, Object>) return false;
        return detail::IsObjectOf(L, i, cls);
    }
    static T* Get(lua_State* L, int i) {
        detail::Box* b = detail::ToBox(L, i);
        if (!b || b->kind != detail::BoxKind::Object) return nullptr;
        return static_cast<T*>(static_cast<detail::ObjectBox*>(b)->ref.get());
    }
};

template <class T>
struct Stack<Ref<T>> {
    static void Push(lua_State* L, const Ref<T>& r) { Stack<T*>::Push(L, r.get()); }
    static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
    static Ref<T> Get(lua_State* L, int i) { return Ref<T>(Stack<T*>::Get(L, i)); }
};

// Math values: the runtime scripts' value tables (Vector3 and the others), plain tables with
// the components as numbers before the runtime has started.
template <>
struct Stack<Vector2> {
    static void Push(lua_State* L, const Vector2& v) {
        const float c[2] = {v.x, v.y};
        detail::PushScriptValue(L, detail::ScriptValueKind::Vector2, c, 2);
    }
    static bool Is(lua_State* L, int i) { return detail::IsScriptValue(L, i, detail::ScriptValueKind::Vector2, 2); }
    static Vector2 Get(lua_State* L, int i) {
        float c[2];
        detail::GetScriptValue(L, i, 2, c, false);
        return Vector2(c[0], c[1]);
    }
};
template <>
struct Stack<Vector3> {
    static void Push(lua_State* L, const Vector3& v) {
        const float c[3] = {v.x, v.y, v.z};
        detail::PushScriptValue(L, detail::ScriptValueKind::Vector3, c, 3);
    }
    static bool Is(lua_State* L, int i) { return detail::IsScriptValue(L, i, detail::ScriptValueKind::Vector3, 3); }
    static Vector3 Get(lua_State* L, int i) {
        float c[3];
        detail::GetScriptValue(L, i, 3, c, false);
        return Vector3(c[0], c[1], c[2]);
    }
};
template <>
struct Stack<Vector4> {
    static void Push(lua_State* L, const Vector4& v) {
        const float c[4] = {v.x, v.y, v.z, v.w};
        detail::PushScriptValue(L, detail::ScriptValueKind::Vector4, c, 4);
    }
    static bool Is(lua_State* L, int i) { return detail::IsScriptValue(L, i, detail::ScriptValueKind::Vector4, 4); }
    static Vector4 Get(lua_State* L, int i) {
        float c[4];
        detail::GetScriptValue(L, i, 4, c, false);
        return Vector4(c[0], c[1], c[2], c[3]);
    }
};
template <>
struct Stack<Quaternion> {
    static void Push(lua_State* L, const Quaternion& q) {
        const float c[4] = {q.x, q.y, q.z, q.w};
        detail::PushScriptValue(L, detail::ScriptValueKind::Quaternion, c, 4);
    }
    static bool Is(lua_State* L, int i) { return detail::IsScriptValue(L, i, detail::ScriptValueKind::Quaternion, 4); }
    static Quaternion Get(lua_State* L, int i) {
        float c[4];
        detail::GetScriptValue(L, i, 4, c, false);
        return Quaternion(c[0], c[1], c[2], c[3]);
    }
};
template <>
struct Stack<Color> {
    static void Push(lua_State* L, const Color& v) {
        const float c[4] = {v.r, v.g, v.b, v.a};
        detail::PushScriptValue(L, detail::ScriptValueKind::Color, c, 4);
    }
    static bool Is(lua_State* L, int i) { return detail::IsScriptValue(L, i, detail::ScriptValueKind::Color, 4); }
    static Color Get(lua_State* L, int i) {
        float c[4];
        detail::GetScriptValue(L, i, 4, c, true);
        return Color(c[0], c[1], c[2], c[3]);
    }
};

// Plain objects shared with C++: the script holds a share; no copy is made.
template <class T>
struct Stack<std::shared_ptr<T>> {
    static_assert(!std::is_base_of_v<Object, T>, "engine objects pass by pointer or Ref<T>");
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        detail::ClassRecord* cls = detail::ClassOf<std::remove_cv_t<T>>(L);
        if (!cls) {
            detail::PushUnboundValue(L, typeid(T));
            return;
        }
        detail::PushShared(L, std::const_pointer_cast<void>(std::static_pointer_cast<const void>(p)),
                           const_cast<void*>(static_cast<const void*>(p.get())), cls);
    }
    static bool Is(lua_State* L, int i) {
        if (lua_isnil(L, i)) return true;
        detail::Box* b = detail::ToBox(L, i);
        detail::ClassRecord* cls = detail::ClassOf<std::remove_cv_t<T>>(L);
        return b && cls && b->kind == detail::BoxKind::Shared && b->cls->IsA(cls);
    }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        detail::Box* b = detail::ToBox(L, i);
        if (!b || b->kind != detail::BoxKind::Shared) return nullptr;
        auto* sb = static_cast<detail::SharedBox*>(b);
        return std::shared_ptr<T>(sb->owner,
                                  static_cast<T*>(detail::ClassRecord::ValueAs(b, detail::ClassOf<std::remove_cv_t<T>>(L))));
    }
};

template <class T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Stack<T>::Push(L, *v);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return std::optional<T>(Stack<T>::Get(L, i));
    }
};

namespace detail {

// Sequences: script arrays (1-based tables).
template <class C, class E>
struct SequenceStack {
    static void Push(lua_State* L, const C& c) {
        lua_checkstack(L, 4);
        lua_createtable(L, static_cast<int>(c.size()), 0);
        int i = 0;
        for (const auto& e : c) {
            Stack<E>::Push(L, e);
            lua_rawseti(L, -2, ++i);
        }
    }
    static bool Is(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) return false;
        idx = AbsIndex(L, idx);
        lua_checkstack(L, 2);
        size_t n = lua_objlen(L, idx);
        for (size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i));
            bool ok = Stack<E>::Is(L, -1);
            lua_pop(L, 1);
            if (!ok) return false;
        }
        return true;
    }
    static C Get(lua_State* L, int idx) {
        idx = AbsIndex(L, idx);
        C c;
        size_t n = lua_objlen(L, idx);
        if constexpr (std::is_same_v<C, std::vector<E>>) c.reserve(n);
        for (size_t i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i));
            c.push_back(Stack<E>::Get(L, -1));
            lua_pop(L, 1);
        }
        return c;
    }
};

template <class M, class K, class V>
struct MapStack {
    static void Push(lua_State* L, const M& m) {
        lua_checkstack(L, 4);
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& kv : m) {
            Stack<K>::Push(L, kv.first);
            Stack<V>::Push(L, kv.second);
            lua_rawset(L, -3);
        }
    }
    static bool Is(lua_State* L, int idx) {
        if (!lua_istable(L, idx)) return false;
        idx = AbsIndex(L, idx);
        lua_checkstack(L, 3);
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            bool ok = Stack<K>::Is(L, -2) && Stack<V>::Is(L, -1);
            lua_pop(L, 1);
            if (!ok) {
                lua_pop(L, 1);
                return false;
            }
        }
        return true;
    }
    static M Get(lua_State* L, int idx) {
        idx = AbsIndex(L, idx);
        M m;
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            K k = Stack<K>::Get(L, -2);
            m.emplace(std::move(k), Stack<V>::Get(L, -1));
            lua_pop(L, 1);
        }
        return m;
    }
};

}  // namespace detail

template <class T, class A>
struct Stack<std::vector<T, A>> : detail::SequenceStack<std::vector<T, A>, T> {};
template <class T, class A>
struct Stack<std::list<T, A>> : detail::SequenceStack<std::list<T, A>, T> {};
template <class T, class A>
struct Stack<std::deque<T, A>> : detail::SequenceStack<std::deque<T, A>, T> {};

template <class T, size_t N>
struct Stack<std::array<T, N>> {
    static void Push(lua_State* L, const std::array<T, N>& a) {
        lua_createtable(L, static_cast<int>(N), 0);
        for (size_t i = 0; i < N; ++i) {
            Stack<T>::Push(L, a[i]);
            lua_rawseti(L, -2, static_cast<int>(i + 1));
        }
    }
    static bool Is(lua_State* L, int idx) {
        return lua_istable(L, idx) && lua_objlen(L, idx) == N && detail::SequenceStack<std::vector<T>, T>::Is(L, idx);
    }
    static std::array<T, N> Get(lua_State* L, int idx) {
        idx = detail::AbsIndex(L, idx);
        std::array<T, N> a{};
        for (size_t i = 0; i < N; ++i) {
            lua_rawgeti(L, idx, static_cast<int>(i + 1));
            a[i] = Stack<T>::Get(L, -1);
            lua_pop(L, 1);
        }
        return a;
    }
};

template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> : detail::MapStack<std::map<K, V, C, A>, K, V> {};
template <class K, class V, class H, class E, class A>
struct Stack<std::unordered_map<K, V, H, E, A>> : detail::MapStack<std::unordered_map<K, V, H, E, A>, K, V> {};
// Script tables have no order: an ordered map read back from a script holds the pairs in the
// order the table gives them.
template <class K, class V, class H, class E>
struct Stack<OrderedMap<K, V, H, E>> : detail::MapStack<OrderedMap<K, V, H, E>, K, V> {};

// References to script values. Nil converts to an empty reference.
template <>
struct Stack<LuaRef> {
    static void Push(lua_State* L, const LuaRef& r) { r.Push(L); }
    static bool Is(lua_State*, int) { return true; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
};
template <>
struct Stack<LuaFunctionRef> {
    static void Push(lua_State* L, const LuaFunctionRef& r) { r.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
    static LuaFunctionRef Get(lua_State* L, int i) { return LuaFunctionRef::FromStack(L, i); }
};
template <>
struct Stack<LuaTableRef> {
    static void Push(lua_State* L, const LuaTableRef& r) { r.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_istable(L, i); }
    static LuaTableRef Get(lua_State* L, int i) { return LuaTableRef::FromStack(L, i); }
};

// Dynamic values (defined with Value).
template <>
struct Stack<Value> {
    static void Push(lua_State* L, const Value& v);
    static bool Is(lua_State*, int) { return true; }
    static Value Get(lua_State* L, int i);
};

namespace detail {

// Results of a C++ call: void is none, a tuple is several.
template <class R>
struct Results {
    static constexpr int count = 1;
    template <class V>
    static int Push(lua_State* L, V&& v) {
        Stack<Bare<R>>::Push(L, std::forward<V>(v));
        return 1;
    }
};
template <>
struct Results<void> {
    static constexpr int count = 0;
};
template <class... T>
struct Results<std::tuple<T...>> {
    static constexpr int count = sizeof...(T);
    static int Push(lua_State* L, const std::tuple<T...>& t) {
        lua_checkstack(L, static_cast<int>(sizeof...(T)) + 2);
        std::apply([L](const auto&... e) { (Stack<Bare<decltype(e)>>::Push(L, e), ...); }, t);
        return static_cast<int>(sizeof...(T));
    }
};

// Results of a script call read back as C++ values. Numbers, texts and booleans convert as the
// script language converts them (tonumber, tostring, truthiness); a result of any other type
// that does not match reads as the default value.
template <class R>
R ReadOne(lua_State* L, int idx) {
    using B = Bare<R>;
    if constexpr (std::is_same_v<B, bool>) {
        return lua_toboolean(L, idx) != 0;
    } else if constexpr (std::is_arithmetic_v<B>) {
        return NumberTo<B>(lua_tonumber(L, idx));
    } else if constexpr (std::is_same_v<B, std::string>) {
        size_t n = 0;
        const char* p = lua_tolstring(L, idx, &n);
        return p ? std::string(p, n) : std::string();
    } else {
        if (Stack<B>::Is(L, idx)) return B(Stack<B>::Get(L, idx));
        return B{};
    }
}
template <class R>
struct ReadResults {
    static R Read(lua_State* L, int first) { return ReadOne<R>(L, first); }
};
template <class... T>
struct ReadResults<std::tuple<T...>> {
    static std::tuple<T...> Read(lua_State* L, int first) { return ReadAll(L, first, std::index_sequence_for<T...>{}); }
    template <size_t... I>
    static std::tuple<T...> ReadAll(lua_State* L, int first, std::index_sequence<I...>) {
        return std::tuple<T...>(ReadOne<T>(L, first + static_cast<int>(I))...);
    }
};

// A protected call from C++: picks the thread, pushes the error handler, counts the depth and
// restores the stack when it ends.
class CallFrame {
public:
    // `slots`: stack room the caller needs beyond the frame's own.
    explicit CallFrame(StateCore* core, int slots = 0);
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    lua_State* L() const { return m_L; }
    // Calls the function pushed after the handler with `nargs` arguments above it; throws
    // LuaError on a script error. Results start at first().
    void Call(int nargs, int nresults);
    int first() const { return m_base + 2; }
    int resultCount() const { return lua_gettop(m_L) - m_base - 1; }

private:
    StateCore* m_core;
    lua_State* m_L;
    int m_base;
    RunningScope m_scope;
};

}  // namespace detail

// A script function with an optional self table, held where C++ expects a callable. The self
// table, when set, is passed as the first argument.
class LuaDelegate {
public:
    LuaDelegate() = default;
    LuaDelegate(LuaFunctionRef f, LuaTableRef self = {}) : func(std::move(f)), self(std::move(self)) {}

    template <class R = void, class... A>
    R Invoke(const A&... args) const;

    // Releases the function and self references now (or at the next safe point).
    void Dispose() {
        func.Dispose();
        self.Dispose();
    }

    LuaFunctionRef func;
    LuaTableRef self;
};

namespace detail {

template <class R, class... A>
struct DelegateCall {
    std::shared_ptr<LuaDelegate> delegate;
    R operator()(A... a) const { return delegate->template Invoke<R>(a...); }
};

// A C++ callable kept alive by a userdata for as long as the script holds it.
struct CallableBox {
    void (*destroy)(void*);
    // callable follows at max alignment
};
inline void* CallablePayload(CallableBox* b) {
    uintptr_t p = reinterpret_cast<uintptr_t>(b) + sizeof(CallableBox);
    constexpr uintptr_t a = alignof(std::max_align_t);
    return reinterpret_cast<void*>((p + a - 1) & ~(a - 1));
}
void* BeginCallableBox(lua_State* L, size_t size, void (*destroy)(void*));  // pushes the userdata
int RaiseCallableArgError(lua_State* L);
int RaiseCppException(lua_State* L);  // error object on top: the exception's text

template <class R, class... A>
struct CallableThunk {
    using F = std::function<R(A...)>;
    static int Call(lua_State* L) {
        auto* box = static_cast<CallableBox*>(lua_touserdata(L, lua_upvalueindex(1)));
        F& f = *static_cast<F*>(CallablePayload(box));
        RunningScope scope(L);
        if (lua_gettop(L) < static_cast<int>(sizeof...(A)) || !Match(L, std::index_sequence_for<A...>{}))
            return RaiseCallableArgError(L);
        try {
            return Invoke(L, f, std::index_sequence_for<A...>{});
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
        }
        return RaiseCppException(L);
    }
    template <size_t... I>
    static bool Match(lua_State* L, std::index_sequence<I...>) {
        (void)L;
        return (Stack<Bare<A>>::Is(L, static_cast<int>(I) + 1) && ...);
    }
    template <size_t... I>
    static int Invoke(lua_State* L, F& f, std::index_sequence<I...>) {
        (void)L;
        if constexpr (std::is_void_v<R>) {
            f(Stack<Bare<A>>::Get(L, static_cast<int>(I) + 1)...);
            return 0;
        } else {
            return Results<R>::Push(L, f(Stack<Bare<A>>::Get(L, static_cast<int>(I) + 1)...));
        }
    }
};

}  // namespace detail

// C++ callables: a script function calls back into C++; a callable that wraps a script function
// pushes that function itself. Script functions convert to a callable over a LuaDelegate.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    using F = std::function<R(A...)>;
    static void Push(lua_State* L, const F& f) {
        if (!f) {
            lua_pushnil(L);
            return;
        }
        auto* d = f.template target<detail::DelegateCall<R, A...>>();
        if (d && d->delegate && d->delegate->self.empty()) {
            if (d->delegate->func.Push(L)) return;
            lua_pop(L, 1);
        }
        void* p = detail::BeginCallableBox(L, sizeof(F), [](void* q) { static_cast<F*>(q)->~F(); });
        new (p) F(f);
        lua_pushcclosure(L, &detail::CallableThunk<R, A...>::Call, 1);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_isfunction(L, i); }
    static F Get(lua_State* L, int i) {
        if (!lua_isfunction(L, i)) return F();
        return F(detail::DelegateCall<R, A...>{std::make_shared<LuaDelegate>(LuaFunctionRef::FromStack(L, i))});
    }
};

// The delegate behind a callable made from a script function, or null.
template <class R, class... A>
LuaDelegate* AsLuaDelegate(const std::function<R(A...)>& f) {
    auto* d = f.template target<detail::DelegateCall<R, A...>>();
    return d ? d->delegate.get() : nullptr;
}

// ---- typed calls through references ----

namespace detail {
template <class R>
R DefaultResult() {
    if constexpr (!std::is_void_v<R>) return R{};
}
}  // namespace detail

template <class R, class... A>
R LuaFunctionRef::Invoke(const A&... args) const {
    if (!CheckAlive("function")) return detail::DefaultResult<R>();
    detail::CallFrame frame(core(), static_cast<int>(sizeof...(A)) + 2);
    lua_State* L = frame.L();
    Push(L);
    (detail::PushArg(L, args), ...);
    frame.Call(static_cast<int>(sizeof...(A)), detail::Results<R>::count);
    if constexpr (!std::is_void_v<R>) return detail::ReadResults<R>::Read(L, frame.first());
}

template <class R, class... A>
R LuaDelegate::Invoke(const A&... args) const {
    if (self.empty()) return func.template Invoke<R>(args...);
    return func.template Invoke<R>(self, args...);
}

template <class T>
T LuaTableRef::GetAs(const std::string& key) const {
    if (!alive()) return T{};
    lua_State* L = detail::CallThread(core());
    lua_checkstack(L, 3);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    T v = detail::ReadOne<T>(L, -1);
    lua_pop(L, 2);
    return v;
}

}  // namespace engine::lua
