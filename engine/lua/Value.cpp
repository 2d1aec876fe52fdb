/*
 * Moves values between C++ and a Lua stack: Push writes the held alternative, FromStack picks one
 * from the Lua type, and the accessors and operator== read it back. Everything branches on type(),
 * which is the variant's index, so the Type enum and the variant's alternatives must keep the same
 * order or std::get throws. The trip is not symmetric: an Array is pushed as a new table, but a
 * table always reads back as a reference.
 */
#include "engine/lua/Value.h"

#include "engine/lua/Binding.h"

namespace engine::lua {

// Returns a reference, so a mismatch needs an object that outlives the call, hence the static
// empty string. Otherwise the reference lasts only while this Value keeps its string.
const std::string& Value::AsString() const {
    static const std::string empty;
    return type() == Type::String ? std::get<std::string>(m_v) : empty;
}

const std::vector<Value>& Value::AsArray() const {
    static const std::vector<Value> empty;
    return type() == Type::Array ? std::get<std::vector<Value>>(m_v) : empty;
}

LuaRef Value::AsRef() const {
    switch (type()) {
        case Type::Table: return std::get<LuaTableRef>(m_v);
        case Type::Function: return std::get<LuaFunctionRef>(m_v);
        case Type::Other: return std::get<LuaRef>(m_v);
        default: return LuaRef();
    }
}

void Value::Push(lua_State* L) const {
    switch (type()) {
        case Type::Nil: lua_pushnil(L); break;
        case Type::Boolean: lua_pushboolean(L, std::get<bool>(m_v) ? 1 : 0); break;
        case Type::Number: lua_pushnumber(L, std::get<double>(m_v)); break;
        case Type::String: {
            const std::string& s = std::get<std::string>(m_v);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case Type::Array: {
            const auto& a = std::get<std::vector<Value>>(m_v);
            // Nested arrays recurse with each outer table still on the stack, so every level
            // reserves its own slots.
            lua_checkstack(L, 4);
            lua_createtable(L, static_cast<int>(a.size()), 0);
            for (size_t i = 0; i < a.size(); ++i) {
                a[i].Push(L);
                // Stores and pops the element just pushed; C++ index 0 becomes script index 1. A
                // Nil element leaves a hole in the table.
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
            break;
        }
        case Type::Object: {
            const ObjectValue& o = std::get<ObjectValue>(m_v);
            // The slot is the same number in every state, but the class record belongs to the
            // state of L, so it is looked up there. A negative or unbound slot passes a null
            // class.
            detail::PushObject(L, o.ref.get(), o.slot >= 0 ? detail::CoreOf(L)->ClassForSlot(o.slot) : nullptr);
            break;
        }
        case Type::Table: std::get<LuaTableRef>(m_v).Push(L); break;
        case Type::Function: std::get<LuaFunctionRef>(m_v).Push(L); break;
        case Type::Other: std::get<LuaRef>(m_v).Push(L); break;
    }
}

// Goes by the actual Lua type without converting, so the string "12" stays a String.
Value Value::FromStack(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* p = lua_tolstring(L, index, &n);
            // The explicit length keeps zero bytes inside the string.
            return Value(std::string(p, n));
        }
        case LUA_TTABLE: return Value(LuaTableRef::FromStack(L, index));
        case LUA_TFUNCTION: return Value(LuaFunctionRef::FromStack(L, index));
        case LUA_TUSERDATA: {
            detail::Box* b = detail::ToBox(L, index);
            if (b && b->kind == detail::BoxKind::Object) {
                Value v;
                Object* obj = static_cast<detail::ObjectBox*>(b)->ref.get();
                // An object box whose reference is empty reads as Nil. Otherwise the box's class
                // slot is kept, so a later Push has a class to fall back on.
                if (obj) v.m_v = ObjectValue{Ref<Object>(obj), b->cls->slot};
                return v;
            }
            return Value(LuaRef::FromStack(L, index));
        }
        case LUA_TNIL:
        case LUA_TNONE: return Value();
        default: return Value(LuaRef::FromStack(L, index));
    }
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Nil: return true;
        case Value::Type::Boolean: return a.AsBool() == b.AsBool();
        case Value::Type::Number: return a.AsNumber() == b.AsNumber();
        case Value::Type::String: return a.AsString() == b.AsString();
        case Value::Type::Array: return a.AsArray() == b.AsArray();
        // Compares the object pointers only; two values with different slots but the same object
        // are equal.
        case Value::Type::Object: return a.AsObject() == b.AsObject();
        default: return a.AsRef().SameValue(b.AsRef());
    }
}

void Stack<Value>::Push(lua_State* L, const Value& v) { v.Push(L); }
Value Stack<Value>::Get(lua_State* L, int i) { return Value::FromStack(L, i); }

}  // namespace engine::lua
