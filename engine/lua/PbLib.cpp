// The "pb" script library: protocol buffer messages as script tables, described by descriptor
// sets that the scripts load at run time.
#include "engine/lua/NativeLibs.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine::lua {

namespace {

namespace gp = google::protobuf;

constexpr int kMaxDepth = 64;
constexpr const char* kPoolKey = "engine.lua.pb";

// One per script state: the loaded descriptors and the message prototypes made from them.
struct PbPool {
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};
};

class Collector : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + (element.empty() ? "" : element + ": ") + message;
    }
    std::string text;
};

PbPool* PoolOf(lua_State* L) {
    return *static_cast<PbPool**>(lua_touserdata(L, lua_upvalueindex(1)));
}

int PoolGc(lua_State* L) {
    auto** p = static_cast<PbPool**>(lua_touserdata(L, 1));
    delete *p;
    *p = nullptr;
    return 0;
}

// Builds `name` from the set after the files it imports; false with `error` set on failure.
bool BuildFile(PbPool& pb, const std::map<std::string, const gp::FileDescriptorProto*>& files, const std::string& name,
               std::set<std::string>& visiting, std::string& error) {
    auto it = files.find(name);
    if (it == files.end()) {
        if (pb.pool.FindFileByName(name)) return true;
        error = "import " + name + " is neither in the set nor loaded";
        return false;
    }
    if (!visiting.insert(name).second) {
        error = "import cycle through " + name;
        return false;
    }
    for (const std::string& dep : it->second->dependency())
        if (!BuildFile(pb, files, dep, visiting, error)) return false;
    visiting.erase(name);
    Collector collector;
    if (!pb.pool.BuildFileCollectingErrors(*it->second, &collector)) {
        error = collector.text.empty() ? "cannot build " + name : collector.text;
        return false;
    }
    return true;
}

int Load(lua_State* L) {
    size_t len = 0;
    const char* bytes = luaL_checklstring(L, 1, &len);
    PbPool* pb = PoolOf(L);
    std::string error;
    {
        gp::FileDescriptorSet set;
        if (!set.ParseFromArray(bytes, static_cast<int>(len))) {
            error = "the bytes are not a descriptor set";
        } else {
            std::map<std::string, const gp::FileDescriptorProto*> files;
            for (const gp::FileDescriptorProto& f : set.file()) files[f.name()] = &f;
            for (const gp::FileDescriptorProto& f : set.file()) {
                std::set<std::string> visiting;
                if (!BuildFile(*pb, files, f.name(), visiting, error)) break;
            }
        }
    }
    if (!error.empty()) {
        lua_pushboolean(L, 0);
        lua_pushstring(L, ("pb.load: " + error).c_str());
        return 2;
    }
    lua_pushboolean(L, 1);
    return 1;
}

// ---- table -> message ----

class Encoder {
public:
    explicit Encoder(lua_State* L) : L(L) {}

    bool Fill(int index, gp::Message* m, int depth) {
        if (depth > kMaxDepth) return Fail("message nesting too deep");
        if (!lua_istable(L, index)) return Fail(std::string("table expected, got ") + luaL_typename(L, index));
        index = index > 0 ? index : lua_gettop(L) + index + 1;
        lua_checkstack(L, 6);
        const gp::Descriptor* d = m->GetDescriptor();
        lua_pushnil(L);
        while (lua_next(L, index)) {
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t n = 0;
                const char* key = lua_tolstring(L, -2, &n);
                const gp::FieldDescriptor* f = d->FindFieldByName(std::string(key, n));
                if (f) {
                    m_path.push_back(f->name());
                    bool ok = f->is_repeated() ? FillRepeated(lua_gettop(L), m, f, depth) : SetSingle(lua_gettop(L), m, f, depth);
                    m_path.pop_back();
                    if (!ok) {
                        lua_pop(L, 2);
                        return false;
                    }
                }
            }
            lua_pop(L, 1);
        }
        return true;
    }

    std::string error;

private:
    bool Fail(const std::string& what) {
        if (error.empty()) {
            std::string path;
            for (const std::string& p : m_path) path += (path.empty() || p[0] == '[' ? "" : ".") + p;
            error = path.empty() ? what : "field '" + path + "': " + what;
        }
        return false;
    }

    bool Integer(int index, double lo, double hi, double& out) {
        if (lua_type(L, index) != LUA_TNUMBER) return Fail(std::string("number expected, got ") + luaL_typename(L, index));
        double v = lua_tonumber(L, index);
        if (std::floor(v) != v) return Fail("number has no integer representation");
        if (v < lo || v > hi) return Fail("number out of range");
        out = v;
        return true;
    }

    bool EnumValue(int index, const gp::FieldDescriptor* f, int& out) {
        const gp::EnumDescriptor* e = f->enum_type();
        if (lua_type(L, index) == LUA_TSTRING) {
            const gp::EnumValueDescriptor* v = e->FindValueByName(lua_tostring(L, index));
            if (!v) return Fail(std::string("unknown enum value '") + lua_tostring(L, index) + "' of " + e->full_name());
            out = v->number();
            return true;
        }
        double n = 0;
        if (!Integer(index, -2147483648.0, 2147483647.0, n)) return false;
        out = static_cast<int>(n);
        // Closed (proto2) enumerations take only their declared values.
        if (f->file()->syntax() != gp::FileDescriptor::SYNTAX_PROTO3 && !e->FindValueByNumber(out))
            return Fail("unknown enum value " + std::to_string(out) + " of " + e->full_name());
        return true;
    }

    bool SetSingle(int index, gp::Message* m, const gp::FieldDescriptor* f, int depth) {
        const gp::Reflection* r = m->GetReflection();
        double n = 0;
        switch (f->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32:
                if (!Integer(index, -2147483648.0, 2147483647.0, n)) return false;
                r->SetInt32(m, f, static_cast<int32_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_INT64:
                if (!Integer(index, -9223372036854775808.0, 9223372036854775807.0, n)) return false;
                r->SetInt64(m, f, n >= 9223372036854775807.0 ? INT64_MAX : static_cast<int64_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_UINT32:
                if (!Integer(index, 0, 4294967295.0, n)) return false;
                r->SetUInt32(m, f, static_cast<uint32_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_UINT64:
                if (!Integer(index, 0, 18446744073709551615.0, n)) return false;
                r->SetUInt64(m, f, n >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_DOUBLE:
            case gp::FieldDescriptor::CPPTYPE_FLOAT: {
                if (lua_type(L, index) != LUA_TNUMBER) return Fail(std::string("number expected, got ") + luaL_typename(L, index));
                double v = lua_tonumber(L, index);
                if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE) r->SetDouble(m, f, v);
                else r->SetFloat(m, f, static_cast<float>(v));
                return true;
            }
            case gp::FieldDescriptor::CPPTYPE_BOOL:
                if (lua_type(L, index) != LUA_TBOOLEAN) return Fail(std::string("boolean expected, got ") + luaL_typename(L, index));
                r->SetBool(m, f, lua_toboolean(L, index) != 0);
                return true;
            case gp::FieldDescriptor::CPPTYPE_STRING: {
                if (lua_type(L, index) != LUA_TSTRING) return Fail(std::string("string expected, got ") + luaL_typename(L, index));
                size_t len = 0;
                const char* s = lua_tolstring(L, index, &len);
                r->SetString(m, f, std::string(s, len));
                return true;
            }
            case gp::FieldDescriptor::CPPTYPE_ENUM: {
                int v = 0;
                if (!EnumValue(index, f, v)) return false;
                r->SetEnumValue(m, f, v);
                return true;
            }
            case gp::FieldDescriptor::CPPTYPE_MESSAGE: return Fill(index, r->MutableMessage(m, f), depth + 1);
        }
        return Fail("unsupported field type");
    }

    bool AddOne(int index, gp::Message* m, const gp::FieldDescriptor* f, int depth) {
        const gp::Reflection* r = m->GetReflection();
        double n = 0;
        switch (f->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_INT32:
                if (!Integer(index, -2147483648.0, 2147483647.0, n)) return false;
                r->AddInt32(m, f, static_cast<int32_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_INT64:
                if (!Integer(index, -9223372036854775808.0, 9223372036854775807.0, n)) return false;
                r->AddInt64(m, f, n >= 9223372036854775807.0 ? INT64_MAX : static_cast<int64_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_UINT32:
                if (!Integer(index, 0, 4294967295.0, n)) return false;
                r->AddUInt32(m, f, static_cast<uint32_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_UINT64:
                if (!Integer(index, 0, 18446744073709551615.0, n)) return false;
                r->AddUInt64(m, f, n >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(n));
                return true;
            case gp::FieldDescriptor::CPPTYPE_DOUBLE:
            case gp::FieldDescriptor::CPPTYPE_FLOAT: {
                if (lua_type(L, index) != LUA_TNUMBER) return Fail(std::string("number expected, got ") + luaL_typename(L, index));
                double v = lua_tonumber(L, index);
                if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE) r->AddDouble(m, f, v);
                else r->AddFloat(m, f, static_cast<float>(v));
                return true;
            }
            case gp::FieldDescriptor::CPPTYPE_BOOL:
                if (lua_type(L, index) != LUA_TBOOLEAN) return Fail(std::string("boolean expected, got ") + luaL_typename(L, index));
                r->AddBool(m, f, lua_toboolean(L, index) != 0);
                return true;
            case gp::FieldDescriptor::CPPTYPE_STRING: {
                if (lua_type(L, index) != LUA_TSTRING) return Fail(std::string("string expected, got ") + luaL_typename(L, index));
                size_t len = 0;
                const char* s = lua_tolstring(L, index, &len);
                r->AddString(m, f, std::string(s, len));
                return true;
            }
            case gp::FieldDescriptor::CPPTYPE_ENUM: {
                int v = 0;
                if (!EnumValue(index, f, v)) return false;
                r->AddEnumValue(m, f, v);
                return true;
            }
            case gp::FieldDescriptor::CPPTYPE_MESSAGE: return Fill(index, r->AddMessage(m, f), depth + 1);
        }
        return Fail("unsupported field type");
    }

    bool FillRepeated(int index, gp::Message* m, const gp::FieldDescriptor* f, int depth) {
        if (!lua_istable(L, index)) return Fail(std::string("table expected, got ") + luaL_typename(L, index));
        size_t count = lua_objlen(L, index);
        for (size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            m_path.push_back("[" + std::to_string(i) + "]");
            bool ok = AddOne(lua_gettop(L), m, f, depth);
            m_path.pop_back();
            lua_pop(L, 1);
            if (!ok) return false;
        }
        return true;
    }

    lua_State* L;
    std::vector<std::string> m_path;
};

int Encode(lua_State* L) {
    const char* typeName = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    PbPool* pb = PoolOf(L);
    std::string error;
    bool pushed = false;
    {
        const gp::Descriptor* d = pb->pool.FindMessageTypeByName(typeName);
        if (!d) {
            error = std::string("unknown message type '") + typeName + "'";
        } else {
            std::unique_ptr<gp::Message> m(pb->factory.GetPrototype(d)->New());
            Encoder enc(L);
            if (!enc.Fill(2, m.get(), 0)) {
                error = enc.error;
            } else {
                std::string out;
                if (!m->SerializeToString(&out)) {
                    error = "cannot serialise " + d->full_name();
                } else {
                    lua_pushlstring(L, out.data(), out.size());
                    pushed = true;
                }
            }
        }
    }
    if (pushed) return 1;
    lua_pushstring(L, ("pb.encode: " + error).c_str());
    return lua_error(L);
}

// ---- message -> table ----

void PushMessage(lua_State* L, const gp::Message& m);

void PushEnum(lua_State* L, const gp::EnumDescriptor* e, int value) {
    const gp::EnumValueDescriptor* v = e->FindValueByNumber(value);
    if (v) lua_pushstring(L, v->name().c_str());
    else lua_pushnumber(L, value);
}

void PushSingle(lua_State* L, const gp::Message& m, const gp::FieldDescriptor* f) {
    const gp::Reflection* r = m.GetReflection();
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: lua_pushnumber(L, r->GetInt32(m, f)); break;
        case gp::FieldDescriptor::CPPTYPE_INT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetInt64(m, f))); break;
        case gp::FieldDescriptor::CPPTYPE_UINT32: lua_pushnumber(L, r->GetUInt32(m, f)); break;
        case gp::FieldDescriptor::CPPTYPE_UINT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetUInt64(m, f))); break;
        case gp::FieldDescriptor::CPPTYPE_DOUBLE: lua_pushnumber(L, r->GetDouble(m, f)); break;
        case gp::FieldDescriptor::CPPTYPE_FLOAT: lua_pushnumber(L, r->GetFloat(m, f)); break;
        case gp::FieldDescriptor::CPPTYPE_BOOL: lua_pushboolean(L, r->GetBool(m, f) ? 1 : 0); break;
        case gp::FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            const std::string& s = r->GetStringReference(m, f, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_ENUM: PushEnum(L, f->enum_type(), r->GetEnumValue(m, f)); break;
        case gp::FieldDescriptor::CPPTYPE_MESSAGE: PushMessage(L, r->GetMessage(m, f)); break;
    }
}

void PushElement(lua_State* L, const gp::Message& m, const gp::FieldDescriptor* f, int i) {
    const gp::Reflection* r = m.GetReflection();
    switch (f->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_INT32: lua_pushnumber(L, r->GetRepeatedInt32(m, f, i)); break;
        case gp::FieldDescriptor::CPPTYPE_INT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetRepeatedInt64(m, f, i))); break;
        case gp::FieldDescriptor::CPPTYPE_UINT32: lua_pushnumber(L, r->GetRepeatedUInt32(m, f, i)); break;
        case gp::FieldDescriptor::CPPTYPE_UINT64: lua_pushnumber(L, static_cast<lua_Number>(r->GetRepeatedUInt64(m, f, i))); break;
        case gp::FieldDescriptor::CPPTYPE_DOUBLE: lua_pushnumber(L, r->GetRepeatedDouble(m, f, i)); break;
        case gp::FieldDescriptor::CPPTYPE_FLOAT: lua_pushnumber(L, r->GetRepeatedFloat(m, f, i)); break;
        case gp::FieldDescriptor::CPPTYPE_BOOL: lua_pushboolean(L, r->GetRepeatedBool(m, f, i) ? 1 : 0); break;
        case gp::FieldDescriptor::CPPTYPE_STRING: {
            std::string scratch;
            const std::string& s = r->GetRepeatedStringReference(m, f, i, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case gp::FieldDescriptor::CPPTYPE_ENUM: PushEnum(L, f->enum_type(), r->GetRepeatedEnumValue(m, f, i)); break;
        case gp::FieldDescriptor::CPPTYPE_MESSAGE: PushMessage(L, r->GetRepeatedMessage(m, f, i)); break;
    }
}

// Every field appears: repeated ones as arrays (empty ones too), fields with presence only when
// set, the others with their value or default.
void PushMessage(lua_State* L, const gp::Message& m) {
    luaL_checkstack(L, 4, "message nesting too deep");
    const gp::Descriptor* d = m.GetDescriptor();
    const gp::Reflection* r = m.GetReflection();
    lua_createtable(L, 0, d->field_count());
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* f = d->field(i);
        if (f->is_repeated()) {
            int n = r->FieldSize(m, f);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                PushElement(L, m, f, k);
                lua_rawseti(L, -2, k + 1);
            }
        } else {
            if (f->has_presence() && !r->HasField(m, f)) continue;
            PushSingle(L, m, f);
        }
        lua_setfield(L, -2, f->name().c_str());
    }
}

int Decode(lua_State* L) {
    const char* typeName = luaL_checkstring(L, 1);
    size_t len = 0;
    const char* bytes = luaL_checklstring(L, 2, &len);
    PbPool* pb = PoolOf(L);
    std::string error;
    {
        const gp::Descriptor* d = pb->pool.FindMessageTypeByName(typeName);
        if (!d) {
            error = std::string("unknown message type '") + typeName + "'";
        } else {
            std::unique_ptr<gp::Message> m(pb->factory.GetPrototype(d)->New());
            if (!m->ParseFromArray(bytes, static_cast<int>(len))) error = "cannot parse a " + d->full_name() + " from the bytes";
            else PushMessage(L, *m);
        }
    }
    if (error.empty()) return 1;
    lua_pushstring(L, ("pb.decode: " + error).c_str());
    return lua_error(L);
}

}  // namespace

int NativeLibs::OpenPb(lua_State* L) {
    static const luaL_Reg functions[] = {{"load", &Load}, {"encode", &Encode}, {"decode", &Decode}, {nullptr, nullptr}};
    lua_newtable(L);
    auto** holder = static_cast<PbPool**>(lua_newuserdata(L, sizeof(PbPool*)));
    *holder = nullptr;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &PoolGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    *holder = new PbPool();
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kPoolKey);  // the pool lives as long as the state
    luaL_setfuncs(L, functions, 1);
    // Like the other opened libraries: a global and a loaded module.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "pb");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "pb");
    lua_pop(L, 2);
    return 1;
}

}  // namespace engine::lua
