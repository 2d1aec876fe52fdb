#pragma once

#include "engine/base/Object.h"
#include "engine/lua/LuaRef.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine::lua {

// A script value as C++ passes it in argument arrays and receives it in result arrays.
// Numbers are 64-bit floats (integers exact up to 2^53). Objects are engine objects bound to a
// script class; tables and functions are references; any other script value (a value-class
// userdata, a coroutine) comes back as a plain reference.
class Value {
public:
    enum class Type { Nil, Boolean, Number, String, Array, Object, Table, Function, Other };

    struct ObjectValue {
        Ref<Object> ref;
        int slot = -1;  // type slot of the static type, used when the dynamic type is not bound
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    template <class N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    Value(N n) : m_v(static_cast<double>(n)) {}
    Value(const char* s) : m_v(std::string(s ? s : "")) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(std::string_view s) : m_v(std::string(s)) {}
    Value(std::vector<Value> a) : m_v(std::move(a)) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Value(T* obj) : m_v(ObjectValue{Ref<Object>(obj), detail::TypeSlot<T>()}) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Value(const Ref<T>& obj) : m_v(ObjectValue{Ref<Object>(obj.get()), detail::TypeSlot<T>()}) {}
    Value(LuaTableRef t) : m_v(std::move(t)) {}
    Value(LuaFunctionRef f) : m_v(std::move(f)) {}
    Value(LuaRef r) : m_v(std::move(r)) {}

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool IsNil() const { return type() == Type::Nil; }

    // Typed reads; a value of another type reads as false / 0 / "" / empty.
    bool AsBool() const { return type() == Type::Boolean ? std::get<bool>(m_v) : false; }
    double AsNumber() const { return type() == Type::Number ? std::get<double>(m_v) : 0.0; }
    const std::string& AsString() const;
    const std::vector<Value>& AsArray() const;
    Object* AsObject() const { return type() == Type::Object ? std::get<ObjectValue>(m_v).ref.get() : nullptr; }
    template <class T>
    T* AsObject() const {
        return dynamic_cast<T*>(AsObject());
    }
    LuaTableRef AsTable() const { return type() == Type::Table ? std::get<LuaTableRef>(m_v) : LuaTableRef(); }
    LuaFunctionRef AsFunction() const {
        return type() == Type::Function ? std::get<LuaFunctionRef>(m_v) : LuaFunctionRef();
    }
    // Any reference-like value (table, function, other) as a plain reference.
    LuaRef AsRef() const;
    const ObjectValue* AsObjectValue() const { return std::get_if<ObjectValue>(&m_v); }

    // Pushes onto L / reads the value at `index` of L.
    void Push(lua_State* L) const;
    static Value FromStack(lua_State* L, int index);

    // Nil, booleans, numbers and strings compare by value, arrays element-wise, objects by
    // object, references by registry slot.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, double, std::string, std::vector<Value>, ObjectValue, LuaTableRef,
                 LuaFunctionRef, LuaRef>
        m_v;
};

}  // namespace engine::lua
