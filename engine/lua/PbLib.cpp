// The "pb" script library: protocol buffer messages as script tables, described by descriptor
// sets the scripts load at run time. Types, options, default tables and hooks belong to a state;
// each script state has a current one.
#include "engine/lua/NativeLibs.h"
#include "engine/lua/internal/PbLua.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::lua {

using namespace pbcore;

namespace pbcore {

// ---- shared helpers ----

int Raise(lua_State* L, const Failure& f) {
    // A kValue failure carries a script's own error object in a stack slot, so a table thrown by a
    // hook reaches the caller unchanged. The other kinds carry text: kArg also names the argument,
    // and the default raises the text with no position added.
    switch (f.kind) {
        case Failure::kArg: return luaL_argerror(L, f.arg, f.text.c_str());
        case Failure::kValue: lua_pushvalue(L, f.slot); return lua_error(L);
        default: lua_pushlstring(L, f.text.data(), f.text.size()); return lua_error(L);
    }
}

namespace {

// Runs as __gc of the state userdata. The box was built with placement new inside memory owned by
// Lua, so its destructor is called by hand. That drops one shared reference to the PbState, which
// lives on if another owner holds it; Lua then frees the memory itself.
int StateGc(lua_State* L) {
    auto* box = static_cast<StateBox*>(luaL_checkudata(L, 1, kStateMeta));
    box->~StateBox();
    return 0;
}

// Leaves a fresh table on the stack for the script data of one state: default tables, decode hooks
// and encode hooks, each in a subtable keyed by type pointer. The optional "map" and "array"
// entries set through L_defaults account for the rest of the five reserved slots.
void NewEnv(lua_State* L) {
    lua_createtable(L, 0, 5);
    for (const char* k : {"defaults", "hooks", "enchooks"}) {
        lua_newtable(L);
        lua_setfield(L, -2, k);
    }
}

// Pushes a new state userdata and returns its box. The box is constructed before the metatable is
// attached, because from then on a collection may run StateGc on it. The environment table hangs
// on the userdata through lua_setfenv, so hooks and default tables are collected together with
// their state.
StateBox* NewState(lua_State* L) {
    void* mem = lua_newuserdata(L, sizeof(StateBox));
    auto* box = new (mem) StateBox{std::make_shared<PbState>()};
    luaL_getmetatable(L, kStateMeta);
    lua_setmetatable(L, -2);
    NewEnv(L);
    lua_setfenv(L, -2);
    return box;
}

}  // namespace

// Finds the current state in slot 1 of the holder table, which must be upvalue 1 of the running C
// function; OpenPb creates the library closures that way. An empty slot is filled with a new
// state, so callers can rely on a non-null result. lua_rawseti pops the userdata, and from then on
// the holder keeps it alive.
StateBox* Current(lua_State* L) {
    lua_rawgeti(L, lua_upvalueindex(1), 1);
    auto* box = static_cast<StateBox*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (box) return box;
    NewState(L);
    box = static_cast<StateBox*>(lua_touserdata(L, -1));
    lua_rawseti(L, lua_upvalueindex(1), 1);
    return box;
}

// Pushes the current state's environment table, one value in total. Current is called first
// because it may have to create the state; without that, slot 1 could be nil and there would be no
// environment to fetch.
void PushEnv(lua_State* L) {
    Current(L);
    lua_rawgeti(L, lua_upvalueindex(1), 1);
    lua_getfenv(L, -1);
    lua_remove(L, -2);
}

// Picks the type set in which names are looked up: the global one when the holder's "global" flag
// is set and such a state exists, otherwise that of the current state. Options, hooks and default
// tables still come from the current state. The returned shared_ptr keeps the set alive even if a
// script switches states meanwhile.
std::shared_ptr<PbState> Types(lua_State* L, StateBox* current) {
    lua_getfield(L, lua_upvalueindex(1), "global");
    bool global = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (global) {
        if (auto g = GlobalState()) return g;
    }
    return current->state;
}

// Hands out a view without copying, so it is good only while the string, buffer or slice stays
// reachable and unchanged. For other types it returns false and leaves `out` as it was.
bool ToBytes(lua_State* L, int index, std::string_view& out) {
    // The exact type is compared because lua_tolstring would turn a number into a string in place.
    // For a map key that would upset the lua_next loop in Encoder::Map.
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        out = std::string_view(s, n);
        return true;
    }
    if (auto* b = static_cast<Buffer*>(luaL_testudata(L, index, kBufferMeta))) {
        out = b->data;
        return true;
    }
    if (auto* s = static_cast<Slice*>(luaL_testudata(L, index, kSliceMeta))) {
        // A slice without views or without a base counts as zero bytes, not as an error. Otherwise
        // the last view applies, and its part from cur to end is taken: cur 2 and end 5 give three
        // bytes.
        if (s->views.empty() || !s->base) {
            out = std::string_view();
        } else {
            const SliceView& v = s->views.back();
            out = std::string_view(s->base + v.cur, v.end - v.cur);
        }
        return true;
    }
    return false;
}

// Like ToBytes, but raises an argument error that names the actual type. luaL_argerror does not
// return, so `out` is set once the test has been passed.
std::string_view CheckBytes(lua_State* L, int index) {
    std::string_view out;
    if (!ToBytes(L, index, out)) {
        lua_pushfstring(L, "string/buffer/slice expected, got %s", luaL_typename(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return out;
}

// Turns the script range at `index` and `index + 1` (1-based, inclusive, negative from the end,
// defaults 1 and -1) into a 0-based half-open one. With size 5, the pair -3, -1 becomes i = 3 and
// j = 5, so from = 2 and to = 5. Positions outside are clamped, and a range that ends before it
// starts gives 0 and 0.
void CheckRange(lua_State* L, int index, size_t size, size_t& from, size_t& to) {
    lua_Integer i = luaL_optinteger(L, index, 1);
    lua_Integer j = luaL_optinteger(L, index + 1, -1);
    lua_Integer n = static_cast<lua_Integer>(size);
    if (i < 0) i = std::max<lua_Integer>(n + i + 1, 1);
    if (i == 0) i = 1;
    if (j < 0) j = n + j + 1;
    if (j > n) j = n;
    if (i > j) {
        from = 0, to = 0;
        return;
    }
    from = static_cast<size_t>(i - 1);
    to = static_cast<size_t>(j);
}

namespace {

// Gives 0 to 15 for a digit in either case, or -1. ParseHashInteger treats -1 as an error, while
// L_fromhex skips the character.
int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

}  // namespace

// Argument reading shared by result, tohex and fromhex: the bytes at argument 1, cut by the
// optional range in arguments 2 and 3. CheckRange leaves from <= to <= size, so substr cannot
// throw.
std::string_view BytesInRange(lua_State* L) {
    std::string_view bytes = CheckBytes(L, 1);
    size_t i, j;
    CheckRange(L, 2, bytes.size(), i, j);
    return bytes.substr(i, j - i);
}

int BytesResult(lua_State* L) {
    std::string_view bytes = BytesInRange(L);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// Writes two upper-case digits per byte with a space between bytes, so the bytes 10 and 255 become
// "0A FF" and empty input gives an empty string. The unsigned cast matters: a negative char would
// shift to a negative index into the digit table.
int BytesToHex(lua_State* L) {
    std::string_view bytes = BytesInRange(L);
    luaL_Buffer out;
    luaL_buffinit(L, &out);
    static const char digits[] = "0123456789ABCDEF";
    for (size_t k = 0; k < bytes.size(); ++k) {
        if (k) luaL_addchar(&out, ' ');
        auto c = static_cast<unsigned char>(bytes[k]);
        luaL_addchar(&out, digits[c >> 4]);
        luaL_addchar(&out, digits[c & 15]);
    }
    luaL_pushresult(&out);
    return 1;
}

// Parses the '#' notation for 64-bit integers that a double cannot hold exactly. Leading '#', '+'
// and '-' may be mixed, and each '-' flips the sign; decimal or 0x digits must then fill the rest
// of the text, with at least one digit. Larger values wrap modulo 2^64. For "#-0x10", neg is true
// and v is 16, so `out` gets the two's complement of 16.
bool ParseHashInteger(const char* s, size_t n, uint64_t& out) {
    size_t i = 0;
    bool neg = false;
    while (i < n && (s[i] == '#' || s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') neg = !neg;
        ++i;
    }
    uint64_t v = 0;
    if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        if (i == n) return false;
        for (; i < n; ++i) {
            char c = s[i];
            int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<uint64_t>(d);
        }
    } else {
        if (i == n) return false;
        for (; i < n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + static_cast<uint64_t>(s[i] - '0');
        }
    }
    out = neg ? ~v + 1 : v;
    return true;
}

namespace {

// Returns 0 when the number fits a signed 64-bit integer and 2 when it does not. Writing the range
// test negated also turns away NaN, for which comparisons are false, and keeps the cast defined.
// The upper bound is exclusive because 2^63 itself does not fit. Fractions are cut towards zero,
// so 2.9 gives 2.
int FromDouble(double d, uint64_t& out) {
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return 2;
    out = static_cast<uint64_t>(static_cast<int64_t>(d));
    return 0;
}

}  // namespace

// Result codes are 0 for success, 1 for a value that is not a number and 2 for one outside the
// 64-bit range. Strings that Lua converts itself go through double, so "9007199254740993" comes
// out one lower, while "#9007199254740993" goes to ParseHashInteger and stays exact.
int ToInteger(lua_State* L, int index, uint64_t& out) {
    int t = lua_type(L, index);
    if (t == LUA_TNUMBER) return FromDouble(lua_tonumber(L, index), out);
    if (t != LUA_TSTRING) return 1;
    if (lua_isnumber(L, index)) return FromDouble(lua_tonumber(L, index), out);
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return ParseHashInteger(s, n, out) ? 0 : 1;
}

namespace {

bool Unsigned(int type) {
    return type == kTypeUint32 || type == kTypeFixed32 || type == kTypeUint64 || type == kTypeFixed64;
}

// Writes the form that ParseHashInteger reads back, so a 64-bit value survives a round trip
// through a script. The magnitude is formed on unsigned values by ~raw + 1, which works for the
// smallest int64 too. A signed -16 becomes "#-16", or "#-0x10" in hex.
void PushHash(lua_State* L, uint64_t raw, bool isSigned, bool hex) {
    char text[40];
    bool neg = isSigned && static_cast<int64_t>(raw) < 0;
    uint64_t mag = neg ? ~raw + 1 : raw;
    if (hex) std::snprintf(text, sizeof text, "#%s0x%llX", neg ? "-" : "", static_cast<unsigned long long>(mag));
    else std::snprintf(text, sizeof text, "#%s%llu", neg ? "-" : "", static_cast<unsigned long long>(mag));
    lua_pushstring(L, text);
}

}  // namespace

// Pushes an integer as it came off the wire. The 32-bit types are cut to 32 bits and fit a double
// exactly. The sint types are still zigzag coded on arrival and are decoded here, so callers have
// to pass the coded form; PushFieldDefault codes its parsed texts for that reason.
void PushInteger(lua_State* L, uint64_t raw, int type, const PbOptions& options) {
    switch (type) {
        case kTypeInt32:
        case kTypeSfixed32: lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(raw))); return;
        case kTypeSint32: lua_pushnumber(L, static_cast<int32_t>(UnZigZag32(static_cast<uint32_t>(raw)))); return;
        case kTypeUint32:
        case kTypeFixed32: lua_pushnumber(L, static_cast<uint32_t>(raw)); return;
        case kTypeSint64: raw = UnZigZag64(raw); break;
        default: break;
    }
    if (options.int64Mode != 0) {
        // In the two string modes small values remain plain numbers, and a signed one turns into
        // '#' text below -2147483648 or above 4294967295. So 5 is pushed as the number 5, but
        // 5000000000 as "#5000000000" in decimal mode.
        bool isSigned = !Unsigned(type);
        bool wide = isSigned ? (static_cast<int64_t>(raw) < -2147483648LL || static_cast<int64_t>(raw) > 4294967295LL)
                             : raw > 4294967295ULL;
        if (wide) return PushHash(L, raw, isSigned, options.int64Mode == 2);
        if (isSigned) return lua_pushnumber(L, static_cast<double>(static_cast<int64_t>(raw)));
        return lua_pushnumber(L, static_cast<double>(raw));
    }
    lua_pushnumber(L, static_cast<double>(static_cast<int64_t>(raw)));
}

// Indexed by field type number, so the order of the names is fixed. L_typefmt also walks entries 1
// to 18 to turn a name back into its number.
const char* TypeName(int type) {
    static const char* names[] = {"<unknown>", "double",  "float", "int64",  "uint64",   "int32",    "fixed64",
                                  "fixed32",   "bool",    "string", "group", "message", "bytes",    "uint32",
                                  "enum",      "sfixed32", "sfixed64", "sint32", "sint64"};
    return type >= 1 && type <= 18 ? names[type] : names[0];
}

// The wire type of a single value; packed blocks are dealt with by the callers. Type 0 gives -1,
// which no tag can carry, so FieldValue reports a mismatch for such a field.
int WireOf(int type) {
    switch (type) {
        case kTypeDouble:
        case kTypeFixed64:
        case kTypeSfixed64: return kWire64;
        case kTypeFloat:
        case kTypeFixed32:
        case kTypeSfixed32: return kWire32;
        case kTypeString:
        case kTypeBytes:
        case kTypeMessage: return kWireBytes;
        case kTypeGroup: return kWireGStart;
        case 0: return -1;
        default: return kWireVarint;
    }
}

// Ordered by wire number, 0 to 5. Other values, such as -1 from WireOf or the 6 and 7 that three
// tag bits can hold, give the placeholder and do not index the table.
const char* WireName(int wire) {
    static const char* names[] = {"varint", "64bit", "bytes", "gstart", "gend", "32bit"};
    return wire >= 0 && wire <= 5 ? names[wire] : "<unknown>";
}

// Seven bits per byte, lowest group first, with the high bit set on each byte but the last. 300 is
// written as AC 02: its low seven bits are 0x2C, with 0x80 added, and 300 >> 7 leaves 2. Ten bytes
// are enough for 64 bits.
void PutVarint(std::string& out, uint64_t v) {
    char tmp[10];
    int n = 0;
    while (v >= 0x80) {
        tmp[n++] = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    tmp[n++] = static_cast<char>(v);
    out.append(tmp, static_cast<size_t>(n));
}

// Takes the bytes by shifting, so the output is little-endian on every machine. `bytes` must not
// exceed 8, the size of the temporary; the scalar writers pass 4 or 8.
void PutFixed(std::string& out, uint64_t v, int bytes) {
    char tmp[8];
    for (int i = 0; i < bytes; ++i) tmp[i] = static_cast<char>(v >> (8 * i));
    out.append(tmp, static_cast<size_t>(bytes));
}

}  // namespace pbcore

namespace {

// ---- the writer ----

void PutTag(std::string& out, int32_t number, int wire) {
    // Going through uint32_t first keeps the number from being sign-extended into the upper bits.
    // Field 1 with wire type 2 gives 1 << 3 | 2, the single byte 0x0A.
    PutVarint(out, static_cast<uint64_t>(static_cast<uint32_t>(number)) << 3 | static_cast<uint64_t>(wire));
}

// Length prefixes: one byte is reserved, widened when the value turns out longer.
size_t BeginLength(std::string& out) {
    out.push_back('\0');
    // This is the position of the first payload byte, one past the placeholder. EndLength has to
    // be given the same value.
    return out.size();
}

// Fills in the prefix once the payload is complete. Five bytes fit the placeholder; 200 bytes need
// C8 01, so one byte is replaced by two and the payload moves up. Nested prefixes have to be
// closed from the inside out, because the outer length must count an inner prefix that has grown.
void EndLength(std::string& out, size_t start) {
    size_t len = out.size() - start;
    if (len < 0x80) {
        out[start - 1] = static_cast<char>(len);
        return;
    }
    std::string prefix;
    PutVarint(prefix, len);
    out.replace(start - 1, 1, prefix);
}

// Tells the types whose repeated values may come as a packed block. FieldValue needs this since a
// packed block and a string or message element share the length-delimited wire type.
bool IsNumericType(int type) {
    return type != 0 && type != kTypeString && type != kTypeBytes && type != kTypeMessage && type != kTypeGroup;
}

// Numbers written for a scalar of `type` from the 64 bits given.
void PutScalar(std::string& out, int type, uint64_t v) {
    switch (type) {
        case kTypeSint32: PutVarint(out, ZigZag32(static_cast<uint32_t>(v))); return;
        case kTypeSint64: PutVarint(out, ZigZag64(v)); return;
        case kTypeInt32:
        // A negative int32 or enum is sign-extended to 64 bits, as the protocol buffer encoding
        // demands, so -1 takes ten bytes. uint32 is cut to 32 bits instead and takes five at most.
        case kTypeEnum: PutVarint(out, static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))))); return;
        case kTypeUint32: PutVarint(out, static_cast<uint32_t>(v)); return;
        case kTypeFixed32:
        case kTypeSfixed32: PutFixed(out, v, 4); return;
        case kTypeFixed64:
        case kTypeSfixed64: PutFixed(out, v, 8); return;
        default: PutVarint(out, v); return;
    }
}

// ---- encoding ----

class Encoder {
public:
    // `env` is the stack index of the state's environment table and `errSlot` that of a slot kept
    // free for a hook's error value. Both must be absolute and stay in place during the whole run.
    // `out` is appended to and may already hold data.
    Encoder(lua_State* L, const PbOptions& o, int env, int errSlot, std::string& out)
        : L(L), opt(o), env(env), errSlot(errSlot), out(out) {}

    // Meaningful once a method has returned false. EncodeInto moves it out, cuts the output back
    // and then raises it.
    Failure fail;

    // Returns false so that callers can write `return Fail(...)`. The default kind blames argument
    // 2, where encode takes its table; `plain` gives the text without an argument number.
    bool Fail(const std::string& text, bool plain = false) {
        fail.kind = plain ? Failure::kPlain : Failure::kArg;
        fail.arg = 2;
        fail.text = text;
        return false;
    }

    // Replaces the value at `index` by what the type's encode hook gives.
    bool Hook(PbType* t, int index) {
        // `index` has to be absolute, because the lookup and the call push values above it. Hooks
        // are found by type pointer, and a type with no function stored leaves the value as it is.
        if (!opt.encHooks) return true;
        lua_getfield(L, env, "enchooks");
        lua_pushlightuserdata(L, t);
        lua_rawget(L, -2);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 2);
            return true;
        }
        lua_pushvalue(L, index);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            // lua_replace pops the error object into errSlot and the following pop removes the
            // hook table. The stack is balanced again, and the error object survives until Raise
            // pushes it.
            lua_replace(L, errSlot);
            lua_pop(L, 1);
            fail.kind = Failure::kValue;
            fail.slot = errSlot;
            return false;
        }
        // A nil result keeps the original value, which the hook may have changed in place. In a
        // map loop `index` is the value slot, so overwriting it leaves the key for lua_next alone.
        if (!lua_isnil(L, -1)) lua_replace(L, index);
        else lua_pop(L, 1);
        lua_pop(L, 1);
        return true;
    }

    bool Message(PbType* t, int index, int depth) {
        // Also catches a table that contains itself, which would otherwise recurse without end.
        if (depth > kMaxDepth) return Fail("message nesting too deep", true);
        if (!lua_checkstack(L, 8)) return Fail("stack overflow", true);
        index = AbsIndex(index);
        // With encodeOrder the fields follow t->sorted; otherwise they follow lua_next, whose
        // order can differ between tables of equal content. Map entries use lua_next in both
        // modes. Access is raw either way, so a value visible only through a default metatable is
        // not encoded.
        if (opt.encodeOrder) {
            for (PbField* f : t->sorted) {
                if (!t->Live(f)) continue;
                lua_pushlstring(L, f->name.data(), f->name.size());
                lua_rawget(L, index);
                bool ok = lua_isnil(L, -1) || Field(t, f, lua_gettop(L), depth);
                lua_pop(L, 1);
                if (!ok) return false;
            }
            return true;
        }
        lua_pushnil(L);
        while (lua_next(L, index)) {
            // Only string keys can name a field. The test also keeps lua_tolstring from converting
            // a numeric key in place, which would break the lua_next loop. Names the type does not
            // know are ignored without an error.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t n = 0;
                const char* k = lua_tolstring(L, -2, &n);
                PbField* f = t->ByName(std::string_view(k, n));
                if (f && t->ByNumber(f->number) == f && !Field(t, f, lua_gettop(L), depth)) return false;
            }
            lua_pop(L, 1);
        }
        return true;
    }

    int AbsIndex(int i) const { return i > 0 || i <= LUA_REGISTRYINDEX ? i : lua_gettop(L) + i + 1; }

    bool Field(PbType* owner, PbField* f, int index, int depth) {
        // A field whose type has been cleared is passed over without an error, just as the decoder
        // skips its data.
        if (f->sub && f->sub->dead) return true;
        if (f->type == 0) return Fail("unknown type <unknown>");
        if (f->repeated) {
            if (f->sub && f->sub->isMap && f->type == kTypeMessage) return Map(f, index, depth);
            if (!lua_istable(L, index)) return Expected("table expected at field '", f, index);
            if (f->packed) {
                // Element 1 alone decides whether the list is empty. An empty packed field is
                // written as its tag and length 0, except in proto3 messages, which leave it out
                // unless default values are to be encoded.
                lua_rawgeti(L, index, 1);
                bool empty = lua_isnil(L, -1);
                lua_pop(L, 1);
                if (empty) {
                    if (!owner->proto3 || opt.encodeDefaultValues) {
                        PutTag(out, f->number, kWireBytes);
                        out.push_back('\0');
                    }
                    return true;
                }
                PutTag(out, f->number, kWireBytes);
                size_t start = BeginLength(out);
                // Elements follow each other without tags, up to the first nil, so a list whose
                // elements 1, 2 and 4 are set writes two of them.
                for (int i = 1;; ++i) {
                    lua_rawgeti(L, index, i);
                    if (lua_isnil(L, -1)) {
                        lua_pop(L, 1);
                        break;
                    }
                    bool ok = Value(f, lua_gettop(L), false, false, depth);
                    lua_pop(L, 1);
                    if (!ok) return false;
                }
                EndLength(out, start);
                return true;
            }
            // Unpacked elements repeat the tag each time. skipZero is false because leaving out a
            // zero would move the later elements to other positions.
            for (int i = 1;; ++i) {
                lua_rawgeti(L, index, i);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    return true;
                }
                bool ok = Value(f, lua_gettop(L), true, false, depth);
                lua_pop(L, 1);
                if (!ok) return false;
            }
        }
        // Plain proto3 fields leave out zero values unless encodeDefaultValues is set. Oneof
        // members are written even when zero, since their presence tells which member was chosen,
        // and proto2 fields are written whenever the table has them.
        bool skipZero = owner->isMap || (owner->proto3 && f->oneof < 0 && !opt.encodeDefaultValues);
        return Value(f, index, true, skipZero, depth);
    }

    bool Expected(const char* what, const PbField* f, int index) {
        return Fail(std::string(what) + f->name + "', got " + luaL_typename(L, index));
    }

    bool Map(PbField* f, int index, int depth) {
        if (!lua_istable(L, index)) return Expected("table expected at field '", f, index);
        PbType* entry = f->sub;
        // On the wire a map is a repeated entry message with the key as field 1 and the value as
        // field 2. Each pair of the table becomes one such entry with its own length prefix.
        PbField* kf = entry->ByNumber(1);
        PbField* vf = entry->ByNumber(2);
        lua_pushnil(L);
        while (lua_next(L, index)) {
            int vi = lua_gettop(L), ki = vi - 1;
            PutTag(out, f->number, kWireBytes);
            size_t start = BeginLength(out);
            // Key and value both pass skipZero, so a zero key or an empty string is not written
            // and Decoder::Entry puts it back. The pair [0] = "" of an int32 to string map is
            // therefore just the field's tag and a length of 0.
            if (kf && kf->type != 0 && !Value(kf, ki, true, true, depth)) return false;
            if (vf && !(vf->sub && vf->sub->dead)) {
                if (vf->type == 0) return Fail("unknown type <unknown>");
                mapValue = true;
                bool ok = Value(vf, vi, true, true, depth);
                mapValue = false;
                if (!ok) return false;
            }
            EndLength(out, start);
            lua_pop(L, 1);
        }
        return true;
    }

    // One value of field `f` at `index`, with its tag unless packed; `skipZero` leaves zero
    // values out.
    bool Value(PbField* f, int index, bool tag, bool skipZero, int depth) {
        int type = f->type;
        switch (type) {
            case kTypeMessage:
            case kTypeGroup: {
                // The hook comes before the table check, so it may turn another kind of value, say
                // a string, into the table that is encoded.
                if (!Hook(f->sub, index)) return false;
                if (!lua_istable(L, index)) return Expected("table expected at field '", f, index);
                size_t before = out.size();
                // A group has no length prefix; a start tag and an end tag with the same field
                // number enclose its contents.
                if (type == kTypeGroup) {
                    PutTag(out, f->number, kWireGStart);
                    if (!Message(f->sub, index, depth + 1)) return false;
                    PutTag(out, f->number, kWireGEnd);
                    return true;
                }
                PutTag(out, f->number, kWireBytes);
                size_t start = BeginLength(out);
                if (!Message(f->sub, index, depth + 1)) return false;
                if (skipZero && mapValue && out.size() == start) {
                    // `before` was taken ahead of the tag, so this removes the tag and the
                    // reserved length byte together.
                    out.resize(before);
                    return true;
                }
                EndLength(out, start);
                return true;
            }
            case kTypeString:
            case kTypeBytes: {
                std::string_view bytes;
                if (!ToBytes(L, index, bytes)) return Expected("string expected for field '", f, index);
                // The length of the text decides here, so a string holding a single zero byte is
                // not empty and is written.
                if (skipZero && bytes.empty()) return true;
                PutTag(out, f->number, kWireBytes);
                PutVarint(out, bytes.size());
                out.append(bytes.data(), bytes.size());
                return true;
            }
            case kTypeBool: {
                bool b = lua_toboolean(L, index);
                if (skipZero && !b) return true;
                if (tag) PutTag(out, f->number, kWireVarint);
                out.push_back(b ? 1 : 0);
                return true;
            }
            case kTypeDouble:
            case kTypeFloat: {
                if (!lua_isnumber(L, index)) return Expected("number expected for field '", f, index);
                double d = lua_tonumber(L, index);
                // Negative zero compares equal to 0 but has a bit pattern of its own, so the sign
                // is looked at and -0.0 is still written.
                if (skipZero && d == 0 && !std::signbit(d)) return true;
                if (tag) PutTag(out, f->number, type == kTypeDouble ? kWire64 : kWire32);
                // memcpy carries the bit pattern over unchanged. A float field first rounds the
                // Lua number to single precision.
                if (type == kTypeDouble) {
                    uint64_t bits;
                    std::memcpy(&bits, &d, 8);
                    PutFixed(out, bits, 8);
                } else {
                    float x = static_cast<float>(d);
                    uint32_t bits;
                    std::memcpy(&bits, &x, 4);
                    PutFixed(out, bits, 4);
                }
                return true;
            }
            case kTypeEnum: {
                if (f->sub && !Hook(f->sub, index)) return false;
                uint64_t v = 0;
                int lt = lua_type(L, index);
                if (lt == LUA_TNUMBER) {
                    // FromNumber returns true on failure, the reverse of the other methods, and
                    // has set `fail` by then.
                    if (FromNumber(lua_tonumber(L, index), v)) return false;
                } else if (lt == LUA_TSTRING) {
                    size_t n = 0;
                    const char* s = lua_tolstring(L, index, &n);
                    // The name is tried first, then a number string such as "3" or "#3". Without
                    // f->sub the iterator is a mere default value, which is why f->sub is tested
                    // again before the comparison.
                    auto it = f->sub ? f->sub->valueByName.find(std::string(s, n)) : decltype(f->sub->valueByName.end()){};
                    if (f->sub && it != f->sub->valueByName.end()) {
                        v = static_cast<uint64_t>(it->second);
                    } else {
                        int r = ToInteger(L, index, v);
                        if (r == 2) return Fail("number has no integer representation", true);
                        if (r == 1)
                            return Fail(std::string("can not encode unknown enum '") + std::string(s, n) + "' at field '" + f->name + "'");
                    }
                } else {
                    return Expected("number/string expected at enum field '", f, index);
                }
                if (skipZero && static_cast<int32_t>(v) == 0) return true;
                if (tag) PutTag(out, f->number, kWireVarint);
                PutScalar(out, type, v);
                return true;
            }
            default: {
                uint64_t v = 0;
                int r = ToInteger(L, index, v);
                if (r == 2) return Fail("number has no integer representation", true);
                if (r == 1) return Expected("number/'#number' expected for field '", f, index);
                // For 32-bit types zero is judged on the bits that PutScalar will write.
                // 4294967296 has its low 32 bits clear and would go out as 0, so it counts as zero
                // here.
                bool narrow = type == kTypeInt32 || type == kTypeUint32 || type == kTypeSint32 || type == kTypeFixed32 ||
                              type == kTypeSfixed32;
                if (skipZero && (narrow ? static_cast<uint32_t>(v) == 0 : v == 0)) return true;
                if (tag) PutTag(out, f->number, WireOf(type));
                PutScalar(out, type, v);
                return true;
            }
        }
    }

    // True when `d` has no integer form (the failure is then set).
    bool FromNumber(double d, uint64_t& v) { return FromDouble(d, v) != 0 && !Fail("number has no integer representation", true); }

    lua_State* L;
    // A reference into the state, not a copy, so a hook that calls pb.option can change how the
    // rest of the message is encoded.
    const PbOptions& opt;
    int env;
    int errSlot;
    std::string& out;
    bool mapValue = false;  // a map's message value: left out when it encodes to nothing
};

// ---- decoding ----

class Decoder {
public:
    Decoder(lua_State* L, const PbOptions& o, int env, int errSlot) : L(L), opt(o), env(env), errSlot(errSlot) {}

    Failure fail;

    bool Fail(std::string text) {
        fail.kind = Failure::kPlain;
        fail.text = std::move(text);
        return false;
    }

    // `kind` is empty, "repeated " or "packed repeated ". Its first letter is enough to recognize
    // the packed case, for which the text names length-delimited data as the expected form.
    bool Mismatch(const PbField* f, size_t offset, int got, const char* kind) {
        const char* expected = WireName(WireOf(f->type));
        if (f->type == 0) expected = "<unknown>";
        else if (kind[0] == 'p') expected = "bytes";
        return Fail(std::string("type mismatch for ") + kind + "field '" + f->name + "' at offset " + std::to_string(offset) + ", " +
                    expected + " expected for type " + TypeName(f->type) + ", got " + WireName(got));
    }

    // Resolves the automatic mode 0 by syntax: proto3 gets 1 and proto2 gets 3. Mode 1 copies
    // default values into the decoded table, 2 offers them through a metatable and 3 gives none.
    int Mode(const PbType* t) const { return opt.defaultMode == 0 ? (t->proto3 ? 1 : 3) : opt.defaultMode; }

    // In modes 1 and 2 a proto3 message gets empty tables for its absent repeated fields, and a
    // proto2 message only with decodeDefaultArray. In mode 3 the condition comes down to
    // decodeDefaultArray, or decodeDefaultMessage for a proto3 message.
    bool ArraysByDefault(const PbType* t) const {
        int mode = Mode(t);
        if (mode == 1 || mode == 2) return t->proto3 || opt.decodeDefaultArray;
        return (opt.decodeDefaultArray || opt.decodeDefaultMessage) && (t->proto3 || opt.decodeDefaultArray);
    }

    // The new table gets the metatable a script registered through defaults("*m") for maps or
    // defaults("*a") for arrays, if there is one, so scripts can tell the two apart even when
    // empty.
    void NewCollection(bool map) {
        lua_newtable(L);
        lua_getfield(L, env, map ? "map" : "array");
        if (lua_istable(L, -1)) lua_setmetatable(L, -2);
        else lua_pop(L, 1);
    }

    // Pushes a field's default (the zero value in proto3 messages); false when it has none.
    bool PushDefault(const PbType* owner, const PbField* f) {
        return PushFieldDefault(L, owner, f, opt);
    }

    // Pushes exactly one value when it returns true and nothing when it returns false; callers
    // depend on this for a balanced stack. Messages, groups and type 0 have no zero value. Enum
    // value 0 is given by name if names are wanted and 0 has one.
    static bool PushZero(lua_State* L, const PbField* f, const PbOptions& opt) {
        switch (f->type) {
            case kTypeBool: lua_pushboolean(L, 0); return true;
            case kTypeString:
            case kTypeBytes: lua_pushliteral(L, ""); return true;
            case kTypeEnum:
                if (!opt.enumAsValue && f->sub) {
                    auto it = f->sub->nameByValue.find(0);
                    if (it != f->sub->nameByValue.end()) {
                        lua_pushlstring(L, it->second.data(), it->second.size());
                        return true;
                    }
                }
                lua_pushnumber(L, 0);
                return true;
            case kTypeMessage:
            case kTypeGroup:
            case 0: return false;
            default: lua_pushnumber(L, 0); return true;
        }
    }

    // Proto3 messages and map entries use the zero value and ignore default texts. Other messages
    // need a declared default, whose text is parsed by field type; text that does not parse counts
    // as no default. The stack rule is the one of PushZero.
    static bool PushFieldDefault(lua_State* L, const PbType* owner, const PbField* f, const PbOptions& opt) {
        if (owner->proto3 || owner->isMap) return PushZero(L, f, opt);
        if (!f->hasDefault) return false;
        const std::string& text = f->defaultText;
        switch (f->type) {
            case kTypeBool:
                if (text == "true") return lua_pushboolean(L, 1), true;
                if (text == "false") return lua_pushboolean(L, 0), true;
                return false;
            case kTypeString:
            case kTypeBytes: lua_pushlstring(L, text.data(), text.size()); return true;
            case kTypeDouble:
            case kTypeFloat: {
                char* end = nullptr;
                double d = std::strtod(text.c_str(), &end);
                if (end == text.c_str()) return false;
                // Rounding through float gives the value a decoded field would have: a default of
                // 0.1 is pushed as about 0.10000000149.
                lua_pushnumber(L, f->type == kTypeFloat ? static_cast<double>(static_cast<float>(d)) : d);
                return true;
            }
            case kTypeEnum: {
                if (!f->sub) return false;
                auto it = f->sub->valueByName.find(text);
                if (it == f->sub->valueByName.end()) return false;
                if (opt.enumAsValue) PushInteger(L, static_cast<uint64_t>(it->second), kTypeInt64, opt);
                else lua_pushlstring(L, text.data(), text.size());
                return true;
            }
            case kTypeMessage:
            case kTypeGroup:
            case 0: return false;
            default: {
                size_t i = 0;
                bool neg = false;
                // The digits are gathered in a 64-bit integer because a double is exact only up to
                // 2^53. After an optional sign there must be at least one digit, and reading stops
                // at the first character that is none.
                if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
                if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
                uint64_t v = 0;
                for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + static_cast<uint64_t>(text[i] - '0');
                if (neg) v = ~v + 1;
                // PushInteger undoes the zigzag coding of sint types, so the parsed number is
                // coded first: -3 becomes 5 here and arrives in the script as -3.
                if (f->type == kTypeSint32) v = ZigZag32(static_cast<uint32_t>(v));
                if (f->type == kTypeSint64) v = ZigZag64(v);
                PushInteger(L, v, f->type, opt);
                return true;
            }
        }
    }

    // Fills the table at `index` with what a message of `t` gets before its data.
    bool Defaults(PbType* t, int index, int depth) {
        // This runs before any field is read, so data from the wire replaces the scalars put here.
        // Oneof members get no default, since a value there would look like the chosen member.
        int mode = Mode(t);
        bool arrays = ArraysByDefault(t);
        for (PbField* f : t->sorted) {
            if (!t->Live(f) || (f->sub && f->sub->dead)) continue;
            if (f->repeated) {
                if (!arrays) continue;
                lua_pushlstring(L, f->name.data(), f->name.size());
                lua_rawget(L, index);
                // A value the table already has is kept, so decoding into a script's own table
                // adds to its arrays instead of starting new ones.
                bool absent = lua_isnil(L, -1);
                lua_pop(L, 1);
                if (!absent) continue;
                lua_pushlstring(L, f->name.data(), f->name.size());
                NewCollection(f->sub && f->sub->isMap && f->type == kTypeMessage);
                lua_rawset(L, index);
                continue;
            }
            if (f->oneof >= 0) continue;
            if (f->type == kTypeMessage || f->type == kTypeGroup) {
                if (!opt.decodeDefaultMessage || !f->sub) continue;
                // A message type that contains itself would nest default tables without end; the
                // limit turns that into an error.
                if (depth >= kMaxDepth) return Fail("message nesting too deep");
                lua_pushlstring(L, f->name.data(), f->name.size());
                lua_newtable(L);
                if (!Defaults(f->sub, lua_gettop(L), depth + 1)) return false;
                lua_rawset(L, index);
                continue;
            }
            if (mode != 1) continue;
            lua_pushlstring(L, f->name.data(), f->name.size());
            // The name is on the stack twice. lua_rawget uses up one copy, and the other becomes
            // the key for lua_rawset or is popped when nothing is stored. As PushDefault leaves
            // nothing behind on false, both ways balance.
            lua_pushvalue(L, -1);
            lua_rawget(L, index);
            bool absent = lua_isnil(L, -1);
            lua_pop(L, 1);
            if (absent && PushDefault(t, f)) lua_rawset(L, index);
            else lua_pop(L, 1);
        }
        if (mode == 2) {
            // A metatable that the table already carries is left in place, so a script decoding
            // into its own object keeps that object's behaviour.
            if (lua_getmetatable(L, index)) {
                lua_pop(L, 1);
            } else {
                PushDefaultTable(L, t, env, opt);
                lua_setmetatable(L, index);
            }
        }
        return true;
    }

    static void PushDefaultTable(lua_State* L, PbType* t, int env, const PbOptions& opt) {
        // The table is built once per type, cached under the type pointer and shared by the
        // messages that use it, so a script that changes it changes them together. An option
        // switched later does not rebuild a cached table.
        lua_getfield(L, env, "defaults");
        lua_pushlightuserdata(L, t);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        lua_newtable(L);
        for (PbField* f : t->sorted) {
            if (!t->Live(f) || f->repeated || f->oneof >= 0) continue;
            lua_pushlstring(L, f->name.data(), f->name.size());
            if (PushFieldDefault(L, t, f, opt)) lua_rawset(L, -3);
            else lua_pop(L, 1);
        }
        // The table is its own __index, so it can serve directly as a metatable: a field missing
        // in the message is looked up among the defaults stored here.
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
        lua_pushlightuserdata(L, t);
        lua_pushvalue(L, -2);
        // From the bottom the stack holds the cache, the new table, the type pointer and the table
        // again, so -4 is the cache. The removal that follows takes the cache away and leaves the
        // new table on top.
        lua_rawset(L, -4);
        lua_remove(L, -2);
    }

    // Calls the decode hook of `t` on the value on top, replacing it by a non-nil result.
    bool Hook(PbType* t) {
        // The type may be null, because an enum field without a resolved type also ends up here.
        if (!opt.hooks || !t) return true;
        lua_getfield(L, env, "hooks");
        lua_pushlightuserdata(L, t);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return true;
        }
        // The hook gets a copy of the value, so the original is still below when it returns nil.
        // Any other result is moved into the original's place.
        lua_pushvalue(L, -2);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            lua_replace(L, errSlot);
            fail.kind = Failure::kValue;
            fail.slot = errSlot;
            return false;
        }
        if (lua_isnil(L, -1)) lua_pop(L, 1);
        else lua_replace(L, -2);
        return true;
    }

    // Decodes the bytes p..end as a `t` into the table on top of the stack.
    bool Message(PbType* t, const uint8_t* p, const uint8_t* end, int depth) {
        if (depth > kMaxDepth) return Fail("message nesting too deep");
        if (!lua_checkstack(L, 10)) return Fail("stack overflow");
        // The caller leaves the table to fill on top. Its absolute index stays right while fields
        // push values above it, and once they are popped the table is on top again for the hook.
        int index = lua_gettop(L);
        if (!Defaults(t, index, depth)) return false;
        const uint8_t* base = p;
        while (p < end) {
            uint64_t tag;
            // A tag that cannot be read ends the message without raising an error, and the fields
            // read so far are kept.
            if (!ReadVarint(p, end, tag)) break;
            int wire = static_cast<int>(tag & 7);
            uint64_t number = tag >> 3;
            // A tag can hold a number far above 32 bits. The bound keeps the cast from folding
            // such a number onto a field that really exists.
            PbField* f = number <= 0x7FFFFFFF ? t->ByNumber(static_cast<int32_t>(number)) : nullptr;
            if (!f || !t->Live(f) || (f->sub && f->sub->dead)) {
                // The skip works on a copy, so p moves past the value only when the whole of it
                // could be skipped.
                const uint8_t* q = p;
                if (SkipValue(q, end, wire, static_cast<uint32_t>(number))) p = q;
                continue;
            }
            // Offsets in error texts count from 1 at the start of this message's own bytes, not of
            // the whole input, and point just behind the tag.
            size_t offset = static_cast<size_t>(p - base) + 1;
            if (!FieldValue(t, f, wire, p, end, base, offset, index, depth)) return false;
        }
        return Hook(t);
    }

    // Reads a length prefix, hands out the payload as `start` and `len`, and moves p behind it.
    // The length is compared with the bytes left before p moves, so no pointer past the end is
    // formed. `base` serves only the offsets in the error texts.
    bool ReadLength(const uint8_t*& p, const uint8_t* end, const uint8_t* base, const uint8_t*& start, size_t& len) {
        size_t offset = static_cast<size_t>(p - base) + 1;
        uint64_t n;
        if (!ReadVarint(p, end, n)) return Fail("invalid varint value at offset " + std::to_string(offset));
        if (n > 0x7FFFFFFF) return Fail("invalid bytes length: " + std::to_string(n) + " (at offset " + std::to_string(offset) + ")");
        if (n > static_cast<uint64_t>(end - p))
            return Fail("unfinished bytes (len " + std::to_string(n) + " at offset " + std::to_string(offset) + ")");
        start = p;
        len = static_cast<size_t>(n);
        p += n;
        return true;
    }

    // Reads one scalar of `type` into the stack top.
    bool Scalar(const PbField* f, int type, const uint8_t*& p, const uint8_t* end, const uint8_t* base) {
        size_t offset = static_cast<size_t>(p - base) + 1;
        switch (WireOf(type)) {
            case kWireVarint: {
                uint64_t v;
                if (!ReadVarint(p, end, v)) return Fail("invalid varint value at offset " + std::to_string(offset));
                if (type == kTypeBool) {
                    lua_pushboolean(L, v != 0);
                } else if (type == kTypeEnum) {
                    // Enums travel as sign-extended varints. Cutting to 32 bits and widening again
                    // turns the ten-byte form of -1 back into -1. A number that has no name in the
                    // enum is pushed as a number.
                    int64_t n = static_cast<int32_t>(static_cast<uint32_t>(v));
                    const std::string* name = nullptr;
                    if (!opt.enumAsValue && f->sub) {
                        auto it = f->sub->nameByValue.find(n);
                        if (it != f->sub->nameByValue.end()) name = &it->second;
                    }
                    if (name) lua_pushlstring(L, name->data(), name->size());
                    else lua_pushnumber(L, static_cast<double>(n));
                    // Only enums have a hook among the scalars. It receives the name or number
                    // just pushed and may replace it.
                    return Hook(f->sub);
                } else {
                    PushInteger(L, v, type, opt);
                }
                return true;
            }
            case kWire64: {
                if (end - p < 8) return Fail("invalid fixed64 value at offset " + std::to_string(offset));
                uint64_t v = 0;
                // Built from the highest byte down, so the result does not depend on the machine's
                // byte order.
                for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
                p += 8;
                if (type == kTypeDouble) {
                    double d;
                    std::memcpy(&d, &v, 8);
                    lua_pushnumber(L, d);
                } else {
                    PushInteger(L, v, type, opt);
                }
                return true;
            }
            case kWire32: {
                if (end - p < 4) return Fail("invalid fixed32 value at offset " + std::to_string(offset));
                uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                             static_cast<uint32_t>(p[3]) << 24;
                p += 4;
                if (type == kTypeFloat) {
                    float x;
                    std::memcpy(&x, &v, 4);
                    lua_pushnumber(L, x);
                } else {
                    PushInteger(L, v, type, opt);
                }
                return true;
            }
            default: return Fail("bad scalar");
        }
    }

    // A value of `f` (one element for repeated fields) onto the stack.
    bool One(const PbField* f, int wire, const uint8_t*& p, const uint8_t* end, const uint8_t* base, int depth) {
        if (f->type == kTypeString || f->type == kTypeBytes) {
            const uint8_t* s;
            size_t len;
            if (!ReadLength(p, end, base, s, len)) return false;
            lua_pushlstring(L, reinterpret_cast<const char*>(s), len);
            return true;
        }
        if (f->type == kTypeMessage) {
            const uint8_t* s;
            size_t len;
            if (!ReadLength(p, end, base, s, len)) return false;
            // Message fills the table on top of the stack, so a new one is pushed right before the
            // call. The type's hook may put another value in its place.
            lua_newtable(L);
            return Message(f->sub, s, s + len, depth + 1);
        }
        if (f->type == kTypeGroup) {
            // The group runs to its end tag.
            const uint8_t* q = p;
            if (!SkipValue(q, end, kWireGStart, static_cast<uint32_t>(f->number)))
                return Fail("invalid group at offset " + std::to_string(static_cast<size_t>(p - base) + 1));
            const uint8_t* stop = q;
            // Back over the end tag.
            std::string endTag;
            // The end tag is encoded again just to learn its size: one byte for field 1, two for
            // field 16, where 16 << 3 | 4 is 132. Message then sees the contents alone, while p
            // goes on behind the tag.
            PutTag(endTag, f->number, kWireGEnd);
            lua_newtable(L);
            bool ok = Message(f->sub, p, stop - endTag.size(), depth + 1);
            p = stop;
            return ok;
        }
        (void)wire;
        return Scalar(f, f->type, p, end, base);
    }

    void PushName(const PbField* f) { lua_pushlstring(L, f->name.data(), f->name.size()); }

    // The array (or map) table of `f` in the table at `index`, made when missing, onto the stack.
    void Collection(const PbField* f, int index, bool map) {
        // Occurrences of a repeated field may be spread over the message, so a table already there
        // is reused with its elements. The raw lookup keeps a table seen through __index from
        // being taken for the message's own. One value, the collection, is left on the stack.
        PushName(f);
        lua_rawget(L, index);
        if (lua_istable(L, -1)) return;
        lua_pop(L, 1);
        NewCollection(map);
        PushName(f);
        lua_pushvalue(L, -2);
        lua_rawset(L, index);
    }

    bool FieldValue(PbType* t, PbField* f, int wire, const uint8_t*& p, const uint8_t* end, const uint8_t* base, size_t offset,
                    int index, int depth) {
        // One occurrence of the field is read and stored in the table at `index`. On success p
        // stands behind the value and the stack is as it was; after a failure the leftovers stay,
        // as the caller is about to raise an error.
        int want = WireOf(f->type);
        if (f->repeated) {
            bool map = f->sub && f->sub->isMap && f->type == kTypeMessage;
            if (map) {
                if (wire != kWireBytes) return Mismatch(f, offset, wire, "repeated ");
                const uint8_t* s;
                size_t len;
                if (!ReadLength(p, end, base, s, len)) return false;
                // The map goes onto the stack first, because Entry then leaves key and value above
                // it in the order lua_rawset wants. A key that comes again replaces the earlier
                // value.
                Collection(f, index, true);
                int map_index = lua_gettop(L);
                if (!Entry(f->sub, s, s + len, depth + 1)) return false;
                lua_rawset(L, map_index);
                lua_pop(L, 1);
                return true;
            }
            // A packed block is accepted for a numeric field whether or not it was declared
            // packed, and a packed field also takes single elements further down. The protocol
            // buffer format asks parsers to read both forms.
            if (wire == kWireBytes && IsNumericType(f->type)) {
                const uint8_t* s;
                size_t len;
                if (!ReadLength(p, end, base, s, len)) return false;
                Collection(f, index, false);
                int arr = lua_gettop(L);
                // Counting goes on from the current length, so a second block continues the list:
                // after {1, 2}, a block holding 7 stores it as element 3.
                int n = static_cast<int>(lua_objlen(L, arr));
                const uint8_t* q = s;
                while (q < s + len) {
                    // The block's own end is the limit for each element, so a value cut off by it
                    // is an error and does not run on into the next field.
                    if (!Scalar(f, f->type, q, s + len, base)) return false;
                    lua_rawseti(L, arr, ++n);
                }
                lua_pop(L, 1);
                return true;
            }
            if (wire != want) return Mismatch(f, offset, wire, f->packed ? "packed repeated " : "repeated ");
            Collection(f, index, false);
            int arr = lua_gettop(L);
            if (!One(f, wire, p, end, base, depth)) return false;
            lua_rawseti(L, arr, static_cast<int>(lua_objlen(L, arr)) + 1);
            lua_pop(L, 1);
            return true;
        }
        if (wire != want) return Mismatch(f, offset, wire, "");
        // The name is pushed before the value is read, so that lua_rawset finds key and value in
        // the right order.
        PushName(f);
        if (!One(f, wire, p, end, base, depth)) return false;
        lua_rawset(L, index);
        // Besides the member itself, the oneof's name is set to the name of the member read. With
        // a oneof `body` whose field `text` arrives, msg.body is "text"; a later member overwrites
        // that entry.
        if (f->oneof >= 0 && static_cast<size_t>(f->oneof) < t->oneofs.size()) {
            const std::string& o = t->oneofs[static_cast<size_t>(f->oneof)];
            lua_pushlstring(L, o.data(), o.size());
            PushName(f);
            lua_rawset(L, index);
        }
        return true;
    }

    // A map entry: pushes its key and value, zero values for what it lacks.
    bool Entry(PbType* entry, const uint8_t* p, const uint8_t* end, int depth) {
        if (depth > kMaxDepth) return Fail("message nesting too deep");
        if (!lua_checkstack(L, 10)) return Fail("stack overflow");
        PbField* kf = entry->ByNumber(1);
        PbField* vf = entry->ByNumber(2);
        // Two slots are set aside because an entry's key and value may come in either order, be
        // missing or be repeated. Each one read replaces its slot, so the last one counts.
        lua_pushnil(L);
        lua_pushnil(L);
        int ki = lua_gettop(L) - 1, vi = ki + 1;
        const uint8_t* base = p;
        while (p < end) {
            uint64_t tag;
            if (!ReadVarint(p, end, tag)) break;
            int wire = static_cast<int>(tag & 7);
            uint64_t number = tag >> 3;
            PbField* f = number == 1 ? kf : number == 2 ? vf : nullptr;
            if (!f || (f->sub && f->sub->dead)) {
                const uint8_t* q = p;
                if (SkipValue(q, end, wire, static_cast<uint32_t>(number))) p = q;
                continue;
            }
            size_t offset = static_cast<size_t>(p - base) + 1;
            if (wire != WireOf(f->type)) return Mismatch(f, offset, wire, "");
            if (!One(f, wire, p, end, base, depth)) return false;
            lua_replace(L, f == kf ? ki : vi);
        }
        // lua_rawset raises an error for a nil key, so a missing key gets its type's zero value,
        // or an empty string when there is none.
        if (lua_isnil(L, ki)) {
            if (!kf || !PushZero(L, kf, opt)) lua_pushliteral(L, "");
            lua_replace(L, ki);
        }
        // A missing message value becomes a table with that type's defaults. Other types get their
        // zero value, and false stands in where a type has none.
        if (lua_isnil(L, vi) && vf) {
            if (vf->type == kTypeMessage && vf->sub) {
                lua_newtable(L);
                if (!Defaults(vf->sub, lua_gettop(L), depth + 1)) return false;
            } else if (!PushZero(L, vf, opt)) {
                lua_pushboolean(L, 0);
            }
            lua_replace(L, vi);
        }
        // Storing nil would drop the pair from the map, so false keeps the key visible when the
        // entry type has no value field.
        if (lua_isnil(L, vi)) {
            lua_pushboolean(L, 0);
            lua_replace(L, vi);
        }
        return true;
    }

    lua_State* L;
    const PbOptions& opt;
    int env;
    int errSlot;
};

// ---- library functions ----

PbType* CheckType(lua_State* L, PbState& types, int index) {
    // An unknown name raises an argument error, so callers get a usable pointer. OptType returns
    // null instead, for functions that answer an unknown type with no results; a missing name
    // argument raises an error in both.
    size_t n = 0;
    const char* name = luaL_checklstring(L, index, &n);
    PbType* t = types.Find(std::string_view(name, n));
    if (!t) {
        lua_pushfstring(L, "type '%s' does not exists", name);
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return t;
}

PbType* OptType(lua_State* L, PbState& types, int index) {
    size_t n = 0;
    const char* name = luaL_checklstring(L, index, &n);
    return types.Find(std::string_view(name, n));
}

void MarkLoaded(lua_State* L, StateBox* box) {
    (void)L;
    SetGlobalState(box->state);
}

// Common end of load, loadfile and LoadMemory. The script gets a success flag and the position
// reported by Load, so a failed load is answered with false. The current state is passed to
// SetGlobalState only after a success.
int LoadBytes(lua_State* L, const uint8_t* data, size_t size) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    LoadResult r = Load(*types, data, size);
    if (r.ok) MarkLoaded(L, box);
    lua_pushboolean(L, r.ok);
    lua_pushinteger(L, static_cast<lua_Integer>(r.pos));
    return 2;
}

int L_load(lua_State* L) {
    std::string_view bytes = CheckBytes(L, 1);
    return LoadBytes(L, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int L_loadfile(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::string data;
    {
        FILE* f = std::fopen(path, "rb");
        // luaL_fileresult turns errno into nil, a message and a code, the convention of Lua's own
        // io functions.
        if (!f) return luaL_fileresult(L, 0, path);
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
        bool bad = std::ferror(f);
        // fclose may change errno, so the value left by the failed read is saved and put back for
        // luaL_fileresult.
        int e = errno;
        std::fclose(f);
        if (bad) {
            errno = e;
            return luaL_fileresult(L, 0, path);
        }
    }
    lua_pushlstring(L, data.data(), data.size());  // held on the stack while loading
    // Swapping with an empty string frees the C++ copy now that Lua holds the bytes, so a large
    // file is not in memory twice during the load.
    std::string().swap(data);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    return LoadBytes(L, reinterpret_cast<const uint8_t*>(s), n);
}

// Serves encode and pack. For encode `valueIndex` is the message table; for pack the values start
// at `firstValue` and reach up to the top of the stack. With `bufferIndex` 0 the result is a new
// string, otherwise the bytes are appended to that buffer and the buffer is returned.
int EncodeInto(lua_State* L, PbType* t, int valueIndex, int bufferIndex, const PbOptions& opt, bool pack, int firstValue) {
    PushEnv(L);
    int env = lua_gettop(L);
    lua_pushnil(L);
    int errSlot = lua_gettop(L);
    Buffer* buffer = bufferIndex ? static_cast<Buffer*>(lua_touserdata(L, bufferIndex)) : nullptr;
    bool ok;
    Failure fail;
    {
        std::string local;
        std::string& out = buffer ? buffer->data : local;
        // Remembered so that a failure can cut off the partial output; what the script had in its
        // buffer before stays there.
        size_t before = out.size();
        Encoder e(L, opt, env, errSlot, out);
        if (pack) {
            ok = true;
            int k = firstValue;
            // Values are handed to the live fields in t->sorted order. A nil leaves its field out
            // but uses up the argument, so pack(name, 1, nil, 3) writes the first and the third
            // field.
            for (PbField* f : t->sorted) {
                if (k >= env) break;  // the values end where env and the error slot begin
                if (!t->Live(f)) continue;
                int vi = k++;
                if (lua_isnil(L, vi)) continue;
                if (!e.Field(t, f, vi, 0)) {
                    ok = false;
                    break;
                }
            }
        } else {
            // Encoder::Value runs hooks for nested values only, so the one for the outermost
            // message is called here, before the table check for the same reason as there.
            ok = e.Hook(t, valueIndex);
            if (ok && !lua_istable(L, valueIndex)) {
                e.fail.kind = Failure::kArg;
                e.fail.arg = 2;
                e.fail.text = std::string("table expected, got ") + luaL_typename(L, valueIndex);
                ok = false;
            }
            ok = ok && e.Message(t, valueIndex, 0);
        }
        if (!ok) {
            fail = std::move(e.fail);
            out.resize(before);
        } else if (!buffer) {
            lua_pushlstring(L, local.data(), local.size());
        }
    }
    if (!ok) return Raise(L, fail);
    if (buffer) lua_pushvalue(L, bufferIndex);
    return 1;
}

int L_encode(lua_State* L) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    PbType* t = CheckType(L, *types, 1);
    int bufferIndex = 0;
    if (!lua_isnoneornil(L, 3)) {
        luaL_checkudata(L, 3, kBufferMeta);
        bufferIndex = 3;
    }
    // Fixes the layout to three slots: a missing value reads as nil, extra arguments are dropped,
    // and what EncodeInto pushes lands above them.
    lua_settop(L, 3);
    return EncodeInto(L, t, 2, bufferIndex, box->state->options, false, 0);
}

int L_pack(lua_State* L) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    PbType* t = CheckType(L, *types, 1);
    int bufferIndex = 0, first = 2;
    // A buffer in second place is taken as the target and not as the first value, so the values
    // then start at argument 3.
    if (luaL_testudata(L, 2, kBufferMeta)) bufferIndex = 2, first = 3;
    return EncodeInto(L, t, 0, bufferIndex, box->state->options, true, first);
}

int DecodeInto(lua_State* L, PbType* t, std::string_view bytes, int tableIndex, const PbOptions& opt) {
    // The environment and the error slot go below the message table, because Decoder::Message
    // fills the table on top of the stack. If the script gave a table, that one is filled. What is
    // on top at the end, possibly a hook's replacement, is the result.
    PushEnv(L);
    int env = lua_gettop(L);
    lua_pushnil(L);
    int errSlot = lua_gettop(L);
    if (tableIndex) lua_pushvalue(L, tableIndex);
    else lua_newtable(L);
    Failure fail;
    bool ok;
    {
        Decoder d(L, opt, env, errSlot);
        auto p = reinterpret_cast<const uint8_t*>(bytes.data());
        ok = d.Message(t, p, p + bytes.size(), 0);
        if (!ok) fail = std::move(d.fail);
    }
    if (!ok) return Raise(L, fail);
    return 1;
}

int L_decode(lua_State* L) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    PbType* t = CheckType(L, *types, 1);
    std::string_view bytes;
    // Without data an empty view is decoded, which gives a table holding just the defaults.
    if (!lua_isnoneornil(L, 2)) bytes = CheckBytes(L, 2);
    int tableIndex = 0;
    if (!lua_isnoneornil(L, 3)) {
        luaL_checktype(L, 3, LUA_TTABLE);
        tableIndex = 3;
    }
    lua_settop(L, 3);
    return DecodeInto(L, t, bytes, tableIndex, box->state->options);
}

int L_unpack(lua_State* L) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    PbType* t = CheckType(L, *types, 1);
    std::string_view bytes = CheckBytes(L, 2);
    lua_settop(L, 2);
    const PbOptions& opt = box->state->options;
    PushEnv(L);
    int env = lua_gettop(L);
    lua_pushnil(L);
    int errSlot = lua_gettop(L);
    // Fields may arrive in any order, so they are gathered in a scratch table first. Afterwards
    // one value per live field is pushed above it in t->sorted order, and these become the
    // results.
    lua_newtable(L);
    int table = lua_gettop(L);
    Failure fail;
    bool ok;
    std::vector<PbField*> fields;
    {
        // No defaults and no hook for the top level: each field reads alone.
        Decoder d(L, opt, env, errSlot);
        auto p = reinterpret_cast<const uint8_t*>(bytes.data());
        const uint8_t* end = p + bytes.size();
        const uint8_t* base = p;
        ok = true;
        while (ok && p < end) {
            uint64_t tag;
            if (!ReadVarint(p, end, tag)) break;
            int wire = static_cast<int>(tag & 7);
            uint64_t number = tag >> 3;
            PbField* f = number <= 0x7FFFFFFF ? t->ByNumber(static_cast<int32_t>(number)) : nullptr;
            if (!f || !t->Live(f) || (f->sub && f->sub->dead)) {
                const uint8_t* q = p;
                if (SkipValue(q, end, wire, static_cast<uint32_t>(number))) p = q;
                continue;
            }
            ok = d.FieldValue(t, f, wire, p, end, base, static_cast<size_t>(p - base) + 1, table, 0);
        }
        if (!ok) fail = std::move(d.fail);
        int mode = d.Mode(t);
        // Only the modes that give defaults fill gaps. A proto2 type in automatic mode resolves to
        // 3, so its absent fields come out as nil.
        bool defaults = mode == 1 || mode == 2;
        for (PbField* f : t->sorted) {
            if (!ok) break;
            if (!t->Live(f)) continue;
            d.PushName(f);
            lua_rawget(L, table);
            if (lua_isnil(L, -1) && defaults && !(f->sub && f->sub->dead)) {
                // The nil is taken off and one value, the default or again nil, goes in its place.
                // Each live field thus gives exactly one result, and positions match the field
                // order.
                lua_pop(L, 1);
                if ((f->repeated || f->type == kTypeMessage || f->type == kTypeGroup) && f->sub) {
                    Decoder::PushDefaultTable(L, f->sub, env, opt);
                } else if (f->repeated) {
                    lua_pushnil(L);
                } else if (f->oneof >= 0 || !d.PushDefault(t, f)) {
                    lua_pushnil(L);
                }
            }
            // Asked for in each round because the number of results depends on the type, and Lua
            // limits how many stack slots a C function may have.
            if (!lua_checkstack(L, 4)) {
                ok = false;
                fail.kind = Failure::kPlain;
                fail.text = "too many results to unpack";
            }
        }
    }
    if (!ok) return Raise(L, fail);
    // Everything above the scratch table is a result, so the difference is their count.
    return lua_gettop(L) - table;
}

int L_clear(lua_State* L) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    if (lua_isnoneornil(L, 1)) {
        types->Clear();
        PushEnv(L);
        // The keys of these tables are pointers to the types just cleared, so fresh tables take
        // their place. Metatables set for "*m" and "*a" belong to no type and stay.
        for (const char* k : {"defaults", "hooks", "enchooks"}) {
            lua_newtable(L);
            lua_setfield(L, -2, k);
        }
        return 0;
    }
    PbType* t = OptType(L, *types, 1);
    if (!t) return 0;
    if (lua_isnoneornil(L, 2)) {
        t->Empty();
        // The type is marked and not erased, because fields of other types may still point to it
        // through `sub`. Encoder and decoder test the flag before they follow that pointer.
        t->dead = true;
    } else {
        PbField* f = nullptr;
        if (lua_type(L, 2) == LUA_TNUMBER) {
            f = t->ByNumber(static_cast<int32_t>(lua_tointeger(L, 2)));
        } else {
            size_t n = 0;
            const char* s = luaL_checklstring(L, 2, &n);
            f = t->ByName(std::string_view(s, n));
        }
        if (!f) return 0;
        // An index entry is erased only when it leads to this very field, since another field may
        // have taken over its name or number.
        if (t->ByName(f->name) == f) t->byName.erase(std::string_view(f->name));
        if (t->byNumber.count(f->number) && t->byNumber[f->number] == f) t->byNumber.erase(f->number);
        t->Index();
    }
    ++types->generation;
    PushEnv(L);
    // Runs after the removal of a type and also of a single field, whose value could still sit in
    // the cached default table. The hooks set for the type go as well and have to be set again.
    for (const char* k : {"defaults", "hooks", "enchooks"}) {
        lua_getfield(L, -1, k);
        lua_pushlightuserdata(L, t);
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return 0;
}

const char* KindOf(const PbType* t) { return t->isEnum ? "enum" : t->isMap ? "map" : "message"; }

int L_type(lua_State* L) {
    auto types = Types(L, Current(L));
    PbType* t = OptType(L, *types, 1);
    if (!t) return 0;
    lua_pushstring(L, t->name.c_str());
    lua_pushstring(L, t->basename.c_str());
    lua_pushstring(L, KindOf(t));
    return 3;
}

// Iterator step for pb.types. The loop's control value is the previous name, which is looked up
// again to step on from there, so nothing is kept between calls. If that name is gone the loop
// ends; cleared types are passed over.
int TypesNext(lua_State* L) {
    auto types = Types(L, Current(L));
    auto& all = types->types;
    auto it = all.begin();
    if (!lua_isnoneornil(L, 2)) {
        size_t n = 0;
        const char* s = luaL_checklstring(L, 2, &n);
        it = all.find(std::string_view(s, n));
        if (it == all.end()) return 0;
        ++it;
    }
    for (; it != all.end(); ++it) {
        if (it->second->dead) continue;
        PbType* t = it->second.get();
        lua_pushstring(L, t->name.c_str());
        lua_pushstring(L, t->basename.c_str());
        lua_pushstring(L, KindOf(t));
        return 3;
    }
    return 0;
}

int L_types(lua_State* L) {
    // The holder goes along as upvalue 1, which Current and Types need inside TypesNext. The nil
    // control value makes the first call start at the beginning.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, &TypesNext, 1);
    lua_pushnil(L);
    lua_pushnil(L);
    return 3;
}

// Gives five results: name, number, type, default text or nil, and label. A oneof member adds the
// oneof's name and index, seven in total. Message, group and enum fields name their own type, the
// others the basic one, such as "int32".
int PushFieldInfo(lua_State* L, const PbType* t, const PbField* f) {
    lua_pushlstring(L, f->name.data(), f->name.size());
    lua_pushinteger(L, f->number);
    if (f->sub && (f->type == kTypeMessage || f->type == kTypeEnum || f->type == kTypeGroup)) lua_pushstring(L, f->sub->name.c_str());
    else lua_pushstring(L, TypeName(f->type));
    if (f->hasDefault) lua_pushlstring(L, f->defaultText.data(), f->defaultText.size());
    else lua_pushnil(L);
    lua_pushstring(L, f->packed ? "packed" : f->repeated ? "repeated" : "optional");
    if (f->oneof >= 0 && static_cast<size_t>(f->oneof) < t->oneofs.size()) {
        lua_pushstring(L, t->oneofs[static_cast<size_t>(f->oneof)].c_str());
        lua_pushinteger(L, f->oneof);
        return 7;
    }
    return 5;
}

int L_field(lua_State* L) {
    auto types = Types(L, Current(L));
    PbType* t = OptType(L, *types, 1);
    if (!t) return 0;
    if (t->isEnum) {
        return 0;
    }
    PbField* f = nullptr;
    if (lua_type(L, 2) == LUA_TNUMBER) {
        f = t->ByNumber(static_cast<int32_t>(lua_tointeger(L, 2)));
    } else {
        size_t n = 0;
        const char* s = luaL_checklstring(L, 2, &n);
        f = t->ByName(std::string_view(s, n));
    }
    if (!f) return 0;
    return PushFieldInfo(L, t, f);
}

// The upvalues are the holder, the type's name and the next position. The type is looked up by
// name on each call, so no pointer has to outlive a change of the types between two steps.
int FieldsNext(lua_State* L) {
    auto types = Types(L, Current(L));
    size_t tn = 0;
    const char* tname = lua_tolstring(L, lua_upvalueindex(2), &tn);
    PbType* t = types->Find(std::string_view(tname, tn));
    if (!t) return 0;
    lua_Integer i = lua_tointeger(L, lua_upvalueindex(3));
    if (t->isEnum) {
        while (static_cast<size_t>(i) < t->values.size()) {
            const PbEnumValue& v = t->values[static_cast<size_t>(i++)];
            auto it = t->valueByName.find(v.name);
            if (it == t->valueByName.end()) continue;
            // i has already moved past the entry being returned, so the stored position is where
            // the next call goes on.
            lua_pushinteger(L, i);
            lua_replace(L, lua_upvalueindex(3));
            lua_pushstring(L, v.name.c_str());
            PushInteger(L, static_cast<uint64_t>(it->second), kTypeInt64, Current(L)->state->options);
            return 2;
        }
        return 0;
    }
    while (static_cast<size_t>(i) < t->sorted.size()) {
        const PbField* f = t->sorted[static_cast<size_t>(i++)];
        if (!t->Live(f)) continue;
        lua_pushinteger(L, i);
        lua_replace(L, lua_upvalueindex(3));
        return PushFieldInfo(L, t, f);
    }
    return 0;
}

int L_fields(lua_State* L) {
    auto types = Types(L, Current(L));
    PbType* t = OptType(L, *types, 1);
    if (!t) return 0;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushstring(L, t->name.c_str());
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &FieldsNext, 3);
    return 1;
}

int L_enum(lua_State* L) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    PbType* t = OptType(L, *types, 1);
    if (!t || !t->isEnum) return 0;
    uint64_t v = 0;
    // Works in both directions: a name gives its number, and a number gives its name. Names are
    // tried first, before the text is read as a number.
    if (lua_type(L, 2) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, 2, &n);
        auto it = t->valueByName.find(std::string(s, n));
        if (it != t->valueByName.end()) {
            PushInteger(L, static_cast<uint64_t>(it->second), kTypeInt64, box->state->options);
            return 1;
        }
    }
    if (ToInteger(L, 2, v) != 0) return 0;
    if (lua_type(L, 2) == LUA_TSTRING) {
        // An integer string looks the number up and answers with it.
        if (!t->nameByValue.count(static_cast<int64_t>(v))) return 0;
        PushInteger(L, v, kTypeInt64, box->state->options);
        return 1;
    }
    auto it = t->nameByValue.find(static_cast<int64_t>(v));
    if (it == t->nameByValue.end()) return 0;
    lua_pushlstring(L, it->second.data(), it->second.size());
    return 1;
}

int L_defaults(lua_State* L) {
    StateBox* box = Current(L);
    size_t n = 0;
    const char* name = luaL_checklstring(L, 1, &n);
    // Counted before PushEnv adds to the stack. An explicit nil counts as setting, so
    // defaults(name, nil) drops the stored table while defaults(name) reads it.
    bool set = lua_gettop(L) >= 2;
    PushEnv(L);
    int env = lua_gettop(L);
    if (n >= 2 && name[0] == '*' && (name[1] == 'm' || name[1] == 'a')) {
        const char* key = name[1] == 'm' ? "map" : "array";
        lua_getfield(L, env, key);  // previous
        if (!set) {
            // Reading creates a missing metatable and stores it, so a script can fill the returned
            // table and NewCollection will attach it to collections made from then on.
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setfield(L, env, key);
            }
            return 1;
        }
        // lua_setfield pops the new value, which leaves the previous one on top as the result.
        lua_pushvalue(L, 2);
        lua_setfield(L, env, key);
        return 1;
    }
    auto types = Types(L, box);
    PbType* t = types->Find(std::string_view(name, n));
    if (!t) return luaL_argerror(L, 1, "type not found");
    if (!set) {
        Decoder::PushDefaultTable(L, t, env, box->state->options);
        return 1;
    }
    lua_getfield(L, env, "defaults");
    lua_pushlightuserdata(L, t);
    lua_rawget(L, -2);  // previous
    lua_pushlightuserdata(L, t);
    lua_pushvalue(L, 2);
    // The stack holds the cache, the previous table, the type pointer and the new value, so -4 is
    // the cache and the previous table ends up on top. After a nil was stored, PushDefaultTable
    // builds the table again when it is next needed.
    lua_rawset(L, -4);
    return 1;
}

int L_option(lua_State* L) {
    // Options live in the current state, so other states keep their own. The reference makes a
    // change count at once, but default tables built earlier stay as they are.
    PbOptions& o = Current(L)->state->options;
    std::string name = luaL_checkstring(L, 1);
    if (name == "enum_as_name") o.enumAsValue = false;
    else if (name == "enum_as_value") o.enumAsValue = true;
    else if (name == "int64_as_number") o.int64Mode = 0;
    else if (name == "int64_as_string") o.int64Mode = 1;
    else if (name == "int64_as_hexstring") o.int64Mode = 2;
    else if (name == "auto_default_values") o.defaultMode = 0;
    else if (name == "use_default_values") o.defaultMode = 1;
    else if (name == "use_default_metatable") o.defaultMode = 2;
    else if (name == "no_default_values") o.defaultMode = 3;
    else if (name == "decode_default_array") o.decodeDefaultArray = true;
    else if (name == "no_decode_default_array") o.decodeDefaultArray = false;
    else if (name == "decode_default_message") o.decodeDefaultMessage = true;
    else if (name == "no_decode_default_message") o.decodeDefaultMessage = false;
    else if (name == "encode_default_values") o.encodeDefaultValues = true;
    else if (name == "no_encode_default_values") o.encodeDefaultValues = false;
    else if (name == "encode_order") o.encodeOrder = true;
    else if (name == "no_encode_order") o.encodeOrder = false;
    else if (name == "enable_hooks") o.hooks = true;
    else if (name == "disable_hooks") o.hooks = false;
    else if (name == "enable_enchooks") o.encHooks = true;
    else if (name == "disable_enchooks") o.encHooks = false;
    else return luaL_argerror(L, 1, lua_pushfstring(L, "invalid option '%s'", name.c_str()));
    return 0;
}

int L_state(lua_State* L) {
    lua_rawgeti(L, lua_upvalueindex(1), 1);  // the current one, maybe nil
    // The current state was pushed first, so a top of 1 means the script passed nothing. An
    // explicit nil makes it 2 and goes to the next branch.
    if (lua_gettop(L) == 1) {                // pb.state()
        lua_pop(L, 1);
        Current(L);
        lua_rawgeti(L, lua_upvalueindex(1), 1);
        return 1;
    }
    // Emptying the slot makes Current create a new state the next time one is needed. The old one
    // is returned, so a script can keep it and set it again later.
    if (lua_isnil(L, 1)) {
        lua_pushnil(L);
        lua_rawseti(L, lua_upvalueindex(1), 1);
        return 1;
    }
    if (!luaL_testudata(L, 1, kStateMeta)) {
        lua_pushfstring(L, "pb.State expected, got %s", luaL_typename(L, 1));
        return luaL_argerror(L, 1, lua_tostring(L, -1));
    }
    lua_pushvalue(L, 1);
    lua_rawseti(L, lua_upvalueindex(1), 1);
    return 1;
}

// Reads or sets a type's hook in the environment table named by `key` and returns the previous
// one. Giving a second argument means setting, and nil there removes the hook. Stored hooks are
// called only while the matching option is on.
int HookCommon(lua_State* L, const char* key) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    size_t n = 0;
    const char* name = luaL_checklstring(L, 1, &n);
    PbType* t = types->Find(std::string_view(name, n));
    if (!t) return luaL_argerror(L, 1, "type not found");
    bool set = lua_gettop(L) >= 2;
    if (set && !lua_isnil(L, 2) && !lua_isfunction(L, 2)) {
        lua_pushfstring(L, "function expected, got %s", luaL_typename(L, 2));
        return luaL_argerror(L, 2, lua_tostring(L, -1));
    }
    PushEnv(L);
    lua_getfield(L, -1, key);
    int hooks = lua_gettop(L);
    lua_pushlightuserdata(L, t);
    lua_rawget(L, hooks);
    if (set) {
        lua_pushlightuserdata(L, t);
        lua_pushvalue(L, 2);
        lua_rawset(L, hooks);
    }
    return 1;
}

int L_hook(lua_State* L) { return HookCommon(L, "hooks"); }
int L_encode_hook(lua_State* L) { return HookCommon(L, "enchooks"); }

// Reverses tohex. Characters that are not hex digits are skipped and digits pair up across them; a
// digit left over at the end is dropped, so "0A F" gives the single byte 0A. The range arguments
// count characters of the text, not bytes of the result.
int L_fromhex(lua_State* L) {
    std::string_view text = BytesInRange(L);
    luaL_Buffer out;
    luaL_buffinit(L, &out);
    int high = -1;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0) continue;
        if (high < 0) {
            high = d;
        } else {
            luaL_addchar(&out, static_cast<char>(high << 4 | d));
            high = -1;
        }
    }
    luaL_pushresult(&out);
    return 1;
}

int L_typefmt(lua_State* L) {
    size_t n = 0;
    const char* s = luaL_checklstring(L, 1, &n);
    static const char letters[] = " FfIUiXxbtgSsuvyYjJ";  // by FieldType
    // The tries go in a fixed order: a single letter, a message type's name, a basic type name, a
    // wire type name. The first match answers, and what matches nothing gives "!" and -1.
    if (n == 1) {
        // A letter's position is its type number, so "i" at position 5 gives "int32" and 5. The
        // search starts behind the blank that fills slot 0, and s[0] is tested because strchr also
        // finds the terminating zero.
        const char* at = std::strchr(letters + 1, s[0]);
        if (at && s[0]) {
            int type = static_cast<int>(at - letters);
            lua_pushstring(L, TypeName(type));
            lua_pushinteger(L, type);
            return 2;
        }
    }
    auto types = Types(L, Current(L));
    if (types->Find(std::string_view(s, n))) {
        lua_pushliteral(L, "message");
        lua_pushinteger(L, kTypeMessage);
        return 2;
    }
    std::string name(s, n);
    for (int type = 1; type <= 18; ++type)
        if (name == TypeName(type)) {
            lua_pushlstring(L, &letters[type], 1);
            lua_pushinteger(L, type);
            return 2;
        }
    static const std::pair<const char*, const char*> wires[] = {
        {"varint", "v"}, {"64bit", "q"}, {"bytes", "s"}, {"32bit", "d"}, {"gstart", "!"}, {"gend", "!"}};
    // A wire type covers several field types, so no type number fits and -1 is returned with the
    // letter.
    for (int w = 0; w < 6; ++w)
        if (name == wires[w].first) {
            lua_pushstring(L, wires[w].second);
            lua_pushinteger(L, -1);
            return 2;
        }
    lua_pushliteral(L, "!");
    lua_pushinteger(L, -1);
    return 2;
}

// The method form, state:setdefault(). Cutting the stack to the state gives L_state exactly one
// argument, and this closure has the holder as upvalue 1 too, which L_state needs.
int StateSetDefault(lua_State* L) {
    luaL_checkudata(L, 1, kStateMeta);
    lua_settop(L, 1);
    return L_state(L);
}

}  // namespace

namespace pbcore {

int LoadMemory(lua_State* L, const uint8_t* data, size_t size) { return LoadBytes(L, data, size); }

// Decodes bytes that C++ code already holds. As with the library functions, the running C function
// must have the holder as upvalue 1. A table at `tableIndex` is filled and returned; nil or
// nothing there means a new one.
int DecodeMemory(lua_State* L, int typeIndex, std::string_view bytes, int tableIndex) {
    StateBox* box = Current(L);
    auto types = Types(L, box);
    PbType* t = CheckType(L, *types, typeIndex);
    if (!lua_isnoneornil(L, tableIndex)) luaL_checktype(L, tableIndex, LUA_TTABLE);
    else tableIndex = 0;
    // The stack can only grow here, so the argument positions exist as slots before DecodeInto
    // pushes above them and no value is cut off.
    lua_settop(L, std::max(lua_gettop(L), std::max(typeIndex, tableIndex)));
    return DecodeInto(L, t, bytes, tableIndex, box->state->options);
}

}  // namespace pbcore

int NativeLibs::OpenPb(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"load", &L_load},       {"loadfile", &L_loadfile}, {"encode", &L_encode},   {"decode", &L_decode},
        {"pack", &L_pack},       {"unpack", &L_unpack},     {"clear", &L_clear},     {"type", &L_type},
        {"types", &L_types},     {"field", &L_field},       {"fields", &L_fields},   {"enum", &L_enum},
        {"defaults", &L_defaults}, {"option", &L_option},   {"state", &L_state},     {"hook", &L_hook},
        {"encode_hook", &L_encode_hook}, {"tohex", &BytesToHex}, {"fromhex", &L_fromhex}, {"result", &BytesResult},
        {"typefmt", &L_typefmt}, {nullptr, nullptr}};
    // luaL_newmetatable returns false when the metatable is already registered, but leaves it on
    // the stack in both cases, so __gc is set once and `meta` is right either way.
    if (luaL_newmetatable(L, kStateMeta)) {
        lua_pushcfunction(L, &StateGc);
        lua_setfield(L, -2, "__gc");
    }
    int meta = lua_gettop(L);
    lua_newtable(L);  // the holder: [1] the current state, ["global"] the lookup mode
    int holder = lua_gettop(L);
    lua_pushvalue(L, holder);
    // The registry entry keeps the holder alive and lets it be found by key once it has left the
    // stack.
    lua_setfield(L, LUA_REGISTRYINDEX, kHolderKey);
    lua_newtable(L);  // the state's methods
    lua_pushvalue(L, holder);
    lua_pushcclosure(L, &StateSetDefault, 1);
    lua_setfield(L, -2, "setdefault");
    lua_setfield(L, meta, "__index");
    lua_newtable(L);  // the library
    lua_pushvalue(L, holder);
    // Gives each function the holder as upvalue 1 and pops it. Current, Types and PushEnv read it
    // from there.
    luaL_setfuncs(L, functions, 1);
    // The library moves into the metatable's slot and the next call drops the holder above it, so
    // the library alone is left on top. Metatable and holder remain reachable through the
    // registry.
    lua_replace(L, meta);
    lua_settop(L, meta);
    // Like the other opened libraries: a global and a loaded module, and the submodules.
    lua_pushvalue(L, -1);
    lua_setglobal(L, "pb");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "pb");
    lua_pop(L, 2);
    // The holder has left the stack by now, so it is fetched again and its index passed to
    // OpenPbModules. Popping it puts the library back on top as the single result.
    lua_getfield(L, LUA_REGISTRYINDEX, kHolderKey);
    OpenPbModules(L, lua_gettop(L));
    lua_pop(L, 1);

    return 1;
}

}  // namespace engine::lua
