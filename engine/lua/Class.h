#pragma once
// Binding C++ classes to scripts:
//
//   lua::Class<Actor>(state, "Zirvel.Actor")
//       .Base<Component>()
//       .Method("Play", &Actor::Play)                 // overloads: register the name again
//       .Method("Play", [](Actor& a, int layer) {...})
//       .Property("speed", &Actor::speed, &Actor::set_speed)
//       .WriteOnly("scale", &Actor::set_scale)
//       .Field("hp", &Actor::hp)
//       .Static("Find", &Actor::Find);
//
// Objects derived from engine::Object pass as their one userdata per state (weak handle);
// other classes pass by value (a copy in a userdata). Overloads are tried in registration
// order by argument count and types; no match raises "invalid arguments to method: Class.Name"
// ("invalid arguments to ctor method: Class.New" for constructors).

#include "engine/base/Debug.h"
#include "engine/lua/Binding.h"
#include "engine/lua/Stack.h"
#include "engine/lua/State.h"
#include "engine/lua/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine::lua {

namespace detail {

// ---- signatures ----

template <class R, class... A>
struct Signature {
    using Ret = R;
    using Args = std::tuple<A...>;
};

template <class M>
struct CallOperator;
template <class C, class R, class... A>
struct CallOperator<R (C::*)(A...)> : Signature<R, A...> {};
template <class C, class R, class... A>
struct CallOperator<R (C::*)(A...) const> : Signature<R, A...> {};
template <class C, class R, class... A>
struct CallOperator<R (C::*)(A...) noexcept> : Signature<R, A...> {};
template <class C, class R, class... A>
struct CallOperator<R (C::*)(A...) const noexcept> : Signature<R, A...> {};

// Free callables: function pointers, lambdas, std::function.
template <class F, class = void>
struct FreeFn : CallOperator<decltype(&F::operator())> {};
template <class R, class... A>
struct FreeFn<R (*)(A...)> : Signature<R, A...> {};
template <class R, class... A>
struct FreeFn<R (*)(A...) noexcept> : Signature<R, A...> {};

// Member functions: the class they belong to and whether they are const.
template <class M>
struct MemberFn {
    static constexpr bool value = false;
};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...)> : Signature<R, A...> {
    static constexpr bool value = true;
    using Class = C;
};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) noexcept> : MemberFn<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MemberFn<R (C::*)(A...) const noexcept> : MemberFn<R (C::*)(A...)> {};

template <class Tuple>
struct TupleTail;
template <class H, class... T>
struct TupleTail<std::tuple<H, T...>> {
    using Head = H;
    using Type = std::tuple<T...>;
};

template <class T>
T* CastSelf(void* p) {
    if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(p));
    else return static_cast<T*>(p);
}

// What a free callable's first parameter wants from the instance pointer.
template <class P, class T>
decltype(auto) SelfArg(T* self) {
    if constexpr (std::is_pointer_v<P>) return self;
    else return (*self);
}

template <class... A, size_t... I>
bool ArgsMatch(lua_State* L, int first, std::index_sequence<I...>) {
    (void)L;
    (void)first;
    return (Stack<Bare<A>>::Is(L, first + static_cast<int>(I)) && ...);
}

// Engine objects among the arguments: a destroyed one is refused, not passed on as null.
template <class A>
struct IsObjectArg : std::false_type {};
template <class T>
struct IsObjectArg<T*> : std::is_base_of<Object, std::remove_cv_t<T>> {};
template <class T>
struct IsObjectArg<Ref<T>> : std::true_type {};

template <class... A, size_t... I>
void RefuseDestroyedArgs(lua_State* L, int first, std::index_sequence<I...>) {
    (void)L;
    (void)first;
    ((IsObjectArg<Bare<A>>::value ? RefuseDestroyed(L, first + static_cast<int>(I)) : void()), ...);
}

// Calls f(pre..., converted args...) and pushes its results.
template <class R, class... A, class F, class... Pre, size_t... I>
int CallAndPush(lua_State* L, F& f, int first, std::index_sequence<I...>, Pre&&... pre) {
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, std::forward<Pre>(pre)..., Stack<Bare<A>>::Get(L, first + static_cast<int>(I))...);
        return 0;
    } else {
        return Results<R>::Push(
            L, std::invoke(f, std::forward<Pre>(pre)..., Stack<Bare<A>>::Get(L, first + static_cast<int>(I))...));
    }
}

// ---- overloads ----

// An instance member: self at index 1, arguments after it.
template <class T, class F, class SelfParam, class R, class ArgsTuple>
struct InstanceOverload;
template <class T, class F, class SelfParam, class R, class... A>
struct InstanceOverload<T, F, SelfParam, R, std::tuple<A...>> final : Overload {
    InstanceOverload(F f, ClassRecord* cls, std::string member) : f(std::move(f)), cls(cls), member(std::move(member)) {
        direct = &DirectCall<InstanceOverload>;
    }
    F f;
    ClassRecord* cls;
    std::string member;

    int TryCall(lua_State* L, int top) override {
        if (top != 1 + static_cast<int>(sizeof...(A))) return -1;
        bool stale = false;
        void* p = InstanceOf(L, 1, cls, &stale);
        if (!p) {
            if (stale) RaiseStale(L, 1, member.c_str());
            return -1;
        }
        if (!ArgsMatch<A...>(L, 2, std::index_sequence_for<A...>{})) return -1;
        RefuseDestroyedArgs<A...>(L, 2, std::index_sequence_for<A...>{});
        T* self = CastSelf<T>(p);
        if constexpr (std::is_member_function_pointer_v<F>) {
            return CallAndPush<R, A...>(L, f, 2, std::index_sequence_for<A...>{}, self);
        } else {
            return CallAndPush<R, A...>(L, f, 2, std::index_sequence_for<A...>{}, SelfArg<SelfParam>(self));
        }
    }
};

// A static function: arguments from index 1.
template <class F, class R, class ArgsTuple>
struct StaticOverload;
template <class F, class R, class... A>
struct StaticOverload<F, R, std::tuple<A...>> final : Overload {
    explicit StaticOverload(F f) : f(std::move(f)) { direct = &DirectCall<StaticOverload>; }
    F f;
    int TryCall(lua_State* L, int top) override {
        if (top != static_cast<int>(sizeof...(A))) return -1;
        if (!ArgsMatch<A...>(L, 1, std::index_sequence_for<A...>{})) return -1;
        RefuseDestroyedArgs<A...>(L, 1, std::index_sequence_for<A...>{});
        return CallAndPush<R, A...>(L, f, 1, std::index_sequence_for<A...>{});
    }
};

// A value class constructed in place in its userdata.
template <class T, class... A>
struct ValueCtorOverload final : Overload {
    explicit ValueCtorOverload(ClassRecord* cls) : cls(cls) { direct = &DirectCall<ValueCtorOverload>; }
    ClassRecord* cls;
    int TryCall(lua_State* L, int top) override {
        if (top != static_cast<int>(sizeof...(A))) return -1;
        if (!ArgsMatch<A...>(L, 1, std::index_sequence_for<A...>{})) return -1;
        RefuseDestroyedArgs<A...>(L, 1, std::index_sequence_for<A...>{});
        Construct(L, std::index_sequence_for<A...>{});
        return 1;
    }
    template <size_t... I>
    void Construct(lua_State* L, std::index_sequence<I...>) {
        void* p = BeginValueBox(L, cls);
        try {
            new (p) T(Stack<Bare<A>>::Get(L, 1 + static_cast<int>(I))...);
        } catch (...) {
            lua_pop(L, 1);
            throw;
        }
        FinishValueBox(L, cls);
    }
};

// Property read: self at index 1. G is a member function, a data member or a callable on self.
template <class T, class G>
struct GetterOverload final : Overload {
    GetterOverload(G g, ClassRecord* cls, std::string member) : g(std::move(g)), cls(cls), member(std::move(member)) {
        direct = &DirectCall<GetterOverload>;
    }
    G g;
    ClassRecord* cls;
    std::string member;
    int TryCall(lua_State* L, int top) override {
        if (top != 1) return -1;
        bool stale = false;
        void* p = InstanceOf(L, 1, cls, &stale);
        if (!p) {
            if (stale) RaiseStale(L, 1, member.c_str());
            return -1;
        }
        T* self = CastSelf<T>(p);
        if constexpr (std::is_member_pointer_v<G>) {
            using R = decltype(std::invoke(g, self));
            return Results<R>::Push(L, std::invoke(g, self));
        } else {
            using P = std::tuple_element_t<0, typename FreeFn<G>::Args>;
            using R = decltype(std::invoke(g, SelfArg<P>(self)));
            return Results<R>::Push(L, std::invoke(g, SelfArg<P>(self)));
        }
    }
};

// Property write: self at index 1, the value at 2.
template <class T, class S, class V>
struct SetterOverload final : Overload {
    SetterOverload(S s, ClassRecord* cls, std::string member) : s(std::move(s)), cls(cls), member(std::move(member)) {
        direct = &DirectCall<SetterOverload>;
    }
    S s;
    ClassRecord* cls;
    std::string member;
    int TryCall(lua_State* L, int top) override {
        if (top != 2) return -1;
        bool stale = false;
        void* p = InstanceOf(L, 1, cls, &stale);
        if (!p) {
            if (stale) RaiseStale(L, 1, member.c_str());
            return -1;
        }
        if (!Stack<Bare<V>>::Is(L, 2)) return -1;
        RefuseDestroyedArgs<V>(L, 2, std::index_sequence_for<V>{});
        T* self = CastSelf<T>(p);
        if constexpr (std::is_member_object_pointer_v<S>) {
            self->*s = Stack<Bare<V>>::Get(L, 2);
        } else if constexpr (std::is_member_function_pointer_v<S>) {
            std::invoke(s, self, Stack<Bare<V>>::Get(L, 2));
        } else {
            using P = std::tuple_element_t<0, typename FreeFn<S>::Args>;
            std::invoke(s, SelfArg<P>(self), Stack<Bare<V>>::Get(L, 2));
        }
        return 0;
    }
};

// The value type a setter takes.
template <class S, class = void>
struct SetterValue;
template <class C, class M>
struct SetterValue<M C::*, std::enable_if_t<!std::is_function_v<M>>> {
    using Type = M;
};
template <class S>
struct SetterValue<S, std::enable_if_t<std::is_member_function_pointer_v<S>>> {
    using Type = std::tuple_element_t<0, typename MemberFn<S>::Args>;
};
template <class S>
struct SetterValue<S, std::enable_if_t<!std::is_member_pointer_v<S>>> {
    using Type = std::tuple_element_t<1, typename FreeFn<S>::Args>;
};

}  // namespace detail

template <class T>
class Class {
public:
    Class(State& state, const std::string& fullName) : m_L(state.L()) {
        if (!m_L) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            m_cls = detail::RegisterClass(m_L, fullName, typeid(T), detail::TypeSlot<T>(), true, 0, 1, nullptr);
        } else {
            m_cls = detail::RegisterClass(m_L, fullName, typeid(T), detail::TypeSlot<T>(), false, sizeof(T), alignof(T),
                                          [](void* p) { static_cast<T*>(p)->~T(); });
        }
    }

    detail::ClassRecord* record() const { return m_cls; }

    template <class B>
    Class& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
        if (!m_cls) return *this;
        detail::ClassRecord* parent = detail::ClassOf<B>(m_L);
        if (!parent) {
            Debug::LogError("script class " + m_cls->name + ": its base is not bound yet");
            return *this;
        }
        detail::SetParent(m_L, m_cls, parent, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    // New(A...) constructing a value class in place.
    template <class... A>
    Class& Ctor() {
        static_assert(!std::is_base_of_v<Object, T>, "engine objects are made by a factory: Ctor(fn)");
        if (!m_cls) return *this;
        detail::AddMember(m_L, m_cls, detail::MethodSet::Kind::Ctor, "New",
                          std::make_shared<detail::ValueCtorOverload<T, A...>>(m_cls));
        return *this;
    }
    // New(...) through a factory returning T, T* or Ref<T>.
    template <class F>
    Class& Ctor(F factory) {
        AddStatic(detail::MethodSet::Kind::Ctor, "New", std::move(factory));
        return *this;
    }

    // An instance method: a member function, or a callable whose first parameter is the
    // instance (T&, const T& or T*).
    template <class F>
    Class& Method(const std::string& name, F f) {
        if (!m_cls) return *this;
        if constexpr (std::is_member_function_pointer_v<F>) {
            using MF = detail::MemberFn<F>;
            static_assert(std::is_base_of_v<typename MF::Class, T>, "method of another class");
            using Ov = detail::InstanceOverload<T, F, T*, typename MF::Ret, typename MF::Args>;
            detail::AddMember(m_L, m_cls, detail::MethodSet::Kind::Method, name, std::make_shared<Ov>(f, m_cls, name));
        } else {
            using FF = detail::FreeFn<F>;
            using Tail = detail::TupleTail<typename FF::Args>;
            using Ov = detail::InstanceOverload<T, F, typename Tail::Head, typename FF::Ret, typename Tail::Type>;
            detail::AddMember(m_L, m_cls, detail::MethodSet::Kind::Method, name,
                              std::make_shared<Ov>(std::move(f), m_cls, name));
        }
        return *this;
    }

    // A function of the class table: Class.Name(...).
    template <class F>
    Class& Static(const std::string& name, F f) {
        AddStatic(detail::MethodSet::Kind::Static, name, std::move(f));
        return *this;
    }

    // A raw C function in the class table, for members that work on the stack themselves.
    Class& Raw(const std::string& name, lua_CFunction fn) {
        if (!m_cls) return *this;
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_cls->classTableRef);
        lua_pushlstring(m_L, name.data(), name.size());
        lua_pushcfunction(m_L, fn);
        lua_rawset(m_L, -3);
        lua_pop(m_L, 1);
        return *this;
    }

    // Read-only property: a const member function, a data member or a callable on the instance.
    template <class G>
    Class& Property(const std::string& name, G getter) {
        if (!m_cls) return *this;
        detail::AddMember(m_L, m_cls, detail::MethodSet::Kind::Getter, name,
                          std::make_shared<detail::GetterOverload<T, G>>(std::move(getter), m_cls, name));
        return *this;
    }
    template <class G, class S>
    Class& Property(const std::string& name, G getter, S setter) {
        Property(name, std::move(getter));
        if (!m_cls) return *this;
        using V = typename detail::SetterValue<S>::Type;
        detail::AddMember(m_L, m_cls, detail::MethodSet::Kind::Setter, name,
                          std::make_shared<detail::SetterOverload<T, S, V>>(std::move(setter), m_cls, name));
        return *this;
    }
    // Write-only property: scripts assign it; reading it gives nil.
    template <class S>
    Class& WriteOnly(const std::string& name, S setter) {
        if (!m_cls) return *this;
        using V = typename detail::SetterValue<S>::Type;
        detail::AddMember(m_L, m_cls, detail::MethodSet::Kind::Setter, name,
                          std::make_shared<detail::SetterOverload<T, S, V>>(std::move(setter), m_cls, name));
        return *this;
    }
    // A data member, writable unless const.
    template <class C, class M>
    Class& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        if constexpr (std::is_const_v<M>) return Property(name, member);
        else return Property(name, member, member);
    }

    template <class G>
    Class& StaticProperty(const std::string& name, G getter) {
        AddStatic(detail::MethodSet::Kind::StaticGetter, name, std::move(getter));
        return *this;
    }
    template <class G, class S>
    Class& StaticProperty(const std::string& name, G getter, S setter) {
        StaticProperty(name, std::move(getter));
        AddStatic(detail::MethodSet::Kind::StaticSetter, name, std::move(setter));
        return *this;
    }
    template <class V>
    Class& StaticField(const std::string& name, V* field) {
        StaticProperty(name, [field]() -> const V& { return *field; });
        if constexpr (!std::is_const_v<V>) AddStatic(detail::MethodSet::Kind::StaticSetter, name, [field](const V& v) { *field = v; });
        return *this;
    }

    // A number in the class table (constants, enum values nested in a class).
    Class& Constant(const std::string& name, double value) {
        if (m_cls) detail::SetClassConstant(m_L, m_cls, name, value);
        return *this;
    }

private:
    template <class F>
    void AddStatic(detail::MethodSet::Kind kind, const std::string& name, F f) {
        if (!m_cls) return;
        using FF = detail::FreeFn<F>;
        using Ov = detail::StaticOverload<F, typename FF::Ret, typename FF::Args>;
        detail::AddMember(m_L, m_cls, kind, name, std::make_shared<Ov>(std::move(f)));
    }

    lua_State* m_L = nullptr;
    detail::ClassRecord* m_cls = nullptr;
};

// An enumeration: a table of named numbers at the dotted path. Enum values convert to and from
// script numbers without registration; this gives the scripts the names.
template <class E>
class Enum {
public:
    static_assert(std::is_enum_v<E>, "Enum<E>: E must be an enumeration");
    Enum(State& state, const std::string& fullName) : m_core(state.core()->shared_from_this()) {
        lua_State* L = m_core->L;
        if (!L) return;
        lua_newtable(L);
        lua_pushvalue(L, -1);
        m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
        detail::PlaceAtPath(L, fullName);
    }
    Enum(const Enum&) = delete;
    Enum& operator=(const Enum&) = delete;
    ~Enum() {
        if (m_core->L) luaL_unref(m_core->L, LUA_REGISTRYINDEX, m_ref);
    }

    Enum& Value(const std::string& name, E value) {
        lua_State* L = m_core->L;
        if (!L) return *this;
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
        lua_pushlstring(L, name.data(), name.size());
        Stack<E>::Push(L, value);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        return *this;
    }

private:
    std::shared_ptr<detail::StateCore> m_core;
    int m_ref = LUA_NOREF;
};

}  // namespace engine::lua
