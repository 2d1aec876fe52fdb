// The base library's types as scripts of this kind of game use them: texts, arrays, lists,
// dictionaries, exceptions, types, enumerations, maths, conversions, dates and durations, text
// building and encoding, paths and files. Collections hold any script value as it is.

#include "core/facade/CoreUtil.h"
#include "core/facade/EngineTypeBindings.h"
#include "core/facade/ScriptBytes.h"

#include "engine/base/DateTime.h"
#include "engine/base/Format.h"
#include "engine/lua/Binding.h"
#include "engine/lua/Class.h"
#include "engine/lua/FormatArgs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace zirvel {

namespace {

using engine::lua::Class;
using engine::lua::LuaRef;
using engine::lua::Value;

// Raises a Lua error from the raw functions, which work on the bare lua_State; the bound lambdas
// throw C++ exceptions instead. As it is marked noreturn, the code after a failed check can rely
// on the check having passed.
[[noreturn]] void Fail(lua_State* L, const std::string& message) { engine::lua::detail::RaiseError(L, message); }

// ---- texts ----

struct ScriptString {};

// String.Format(format, a0, a1, ...) with the runtime's composite formatting.
int StringFormat(lua_State* L) {
    // The type test is strict: a number is refused as the format, although Lua could convert it to
    // text.
    if (lua_type(L, 1) != LUA_TSTRING) Fail(L, "invalid arguments to method: System.String.Format");
    size_t len = 0;
    // The length is taken along with the pointer because a Lua string may hold zero bytes, which
    // would cut it short if it were read as a C string.
    const char* fmt = lua_tolstring(L, 1, &len);
    // The values to insert start at stack slot 2, right after the format, so {0} stands for the
    // script's second argument.
    std::vector<engine::FormatArg> args = engine::lua::FormatArgs(L, 2);
    std::string out;
    bool ok = true;
    std::string error;
    // A format error is caught here and only noted; the Lua error is raised further down, once the
    // handler has ended.
    try {
        out = engine::Format(std::string_view(fmt, len), std::span<const engine::FormatArg>(args));
    } catch (const std::exception& e) {
        ok = false;
        // The text must be copied, since e no longer exists after the handler.
        error = e.what();
    }
    if (!ok) Fail(L, "System.String.Format: " + error);
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

// Cuts at each occurrence of the separator and keeps empty parts: "a,,b" with "," gives "a", ""
// and "b", and "a," gives "a" and "". The result has at least one part, even for an empty text.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    // An empty separator is found at every position without moving start forward, so the loop
    // below would never end. The whole text is returned as one part instead.
    if (sep.empty()) {
        parts.push_back(s);
        return parts;
    }
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        if (at == std::string::npos) break;
        parts.push_back(s.substr(start, at - start));
        // Continues behind the whole separator, so matches do not overlap: "aaa" cut at "aa" gives
        // "" and "a".
        start = at + sep.size();
    }
    parts.push_back(s.substr(start));
    return parts;
}

// Moves b and e towards each other over white space; the b < e tests stop both loops on a text
// that is all white space, which gives "". The casts to unsigned char are needed because isspace
// is undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// ScriptString has no data and serves only to carry static functions. The two IsNull checks take
// an optional so that a missing value can be told from an empty text, and they answer true for
// both.
void BindStrings(engine::lua::State& s) {
    Class<ScriptString>(s, "System.String")
        .StaticProperty("Empty", [] { return std::string(); })
        .Static("IsNullOrEmpty", [](std::optional<std::string> v) { return !v || v->empty(); })
        .Static("IsNullOrWhiteSpace", [](std::optional<std::string> v) { return !v || Trim(*v).empty(); })
        .Raw("Format", &StringFormat)
        .Static("Join", [](const std::string& sep, const std::vector<std::string>& parts) {
            std::string out;
            // The separator goes in front of each part but the first, so no trailing one has to be
            // removed and an empty list gives "".
            for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : std::string()) + parts[i];
            return out;
        })
        .Static("Split", [](const std::string& v, const std::string& sep) { return Split(v, sep); })
        .Static("Trim", [](const std::string& v) { return Trim(v); })
        .Static("StartsWith", [](const std::string& v, const std::string& p) { return v.compare(0, p.size(), p) == 0; })
        .Static("EndsWith", [](const std::string& v, const std::string& p) {
            // The size test must come first: the subtraction is unsigned and would wrap to a huge
            // offset if p were longer than v.
            return v.size() >= p.size() && v.compare(v.size() - p.size(), p.size(), p) == 0;
        })
        .Static("Contains", [](const std::string& v, const std::string& p) { return v.find(p) != std::string::npos; })
        .Static("Replace", [](const std::string& v, const std::string& from, const std::string& to) {
            // Without this check an empty search text would match at start again and again and the
            // loop would not end.
            if (from.empty()) throw std::invalid_argument("the text to replace is empty");
            std::string out;
            size_t start = 0;
            while (true) {
                size_t at = v.find(from, start);
                if (at == std::string::npos) break;
                // Inserted text goes to out and is not searched again. Replacing "aa" by "b" in
                // "aaa" finds one match at 0, goes on at 2 and gives "ba".
                out += v.substr(start, at - start) + to;
                start = at + from.size();
            }
            return out + v.substr(start);
        });
}

// ---- collections ----

struct ScriptArray {
    // The class offers no way to change the length after construction: SetValue replaces an item
    // but none are added or removed.
    std::vector<LuaRef> items;
};
struct ScriptList {
    std::vector<LuaRef> items;
};
struct KeyValuePair {
    // The key stays a Value, as in the dictionary's entries, while the value is a LuaRef that can
    // hold whatever the script stored.
    Value key;
    LuaRef value;
};
// Keys are texts, numbers or booleans (as their script values compare); entries keep the order
// they were added in.
struct ScriptDictionary {
    // Holds the pairs themselves, in insertion order. The positions stored in index refer to this
    // vector, so the two must change together: index has exactly one position for each entry.
    std::vector<std::pair<Value, LuaRef>> entries;
    // Maps the encoded key from KeyOf to the position in entries, which spares lookups a walk
    // through the pairs.
    std::unordered_map<std::string, size_t> index;
    // Turns a key into a text whose first letter marks its type, so that keys of different types
    // cannot collide: the text "1" becomes "s1", while the number 1 becomes "n" followed by the
    // bytes of its double. Other types, nil among them, are refused with an exception.
    static std::string KeyOf(const Value& k) {
        switch (k.type()) {
            case Value::Type::String: return "s" + k.AsString();
            case Value::Type::Number: {
                double d = k.AsNumber();
                // NaN is unequal even to itself, so as a key it would have no sensible match.
                if (d != d) throw std::invalid_argument("NaN is not a dictionary key");
                if (d == 0) d = 0;  // -0 and 0 are one key
                char buf[sizeof(double)];
                // The raw bytes keep numbers apart that would look alike when printed with few
                // digits. This is why the two zeros are merged first: they compare equal but
                // differ in their sign bit.
                std::memcpy(buf, &d, sizeof d);
                return "n" + std::string(buf, sizeof buf);
            }
            case Value::Type::Boolean: return k.AsBool() ? "b1" : "b0";
            default: throw std::invalid_argument("a dictionary key is a text, a number or a boolean");
        }
    }
    // The pointer leads into entries, so it holds only until the next Put, Remove or Clear.
    // Callers here copy the value at once. Null means the key is absent; an unsupported key type
    // throws.
    const LuaRef* Find(const Value& k) const {
        auto it = index.find(KeyOf(k));
        return it == index.end() ? nullptr : &entries[it->second].second;
    }
    // Shared by the script's Add and set_Item: add decides whether an existing key is an error or
    // has its value replaced. A replaced value keeps its old place in the order.
    void Put(const Value& k, LuaRef v, bool add) {
        std::string key = KeyOf(k);
        auto it = index.find(key);
        if (it != index.end()) {
            if (add) throw std::invalid_argument("an item with the same key has already been added");
            entries[it->second].second = std::move(v);
            return;
        }
        // The size is read before the pair is appended, so it is the position the new pair will
        // get.
        index.emplace(key, entries.size());
        entries.emplace_back(k, std::move(v));
    }
    // Keeps the order of the remaining entries at the price of a pass over the whole index. A
    // missing key is no error and gives false.
    bool Remove(const Value& k) {
        auto it = index.find(KeyOf(k));
        if (it == index.end()) return false;
        size_t at = it->second;
        index.erase(it);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        // Every pair behind the gap has moved one place down, and its stored position must follow.
        // With a, b and c at 0, 1 and 2, removing a leaves b at 0 and c at 1.
        for (auto& [key, i] : index)
            if (i > at) --i;
        return true;
    }
};

// Turns a script's zero-based index into a size_t or throws. The negative test must precede the
// cast, which would turn -1 into a huge number. With size 3 the indexes 0 to 2 pass; with size 0
// none do.
size_t CheckIndex(int i, size_t size) {
    if (i < 0 || static_cast<size_t>(i) >= size)
        throw std::out_of_range("index " + std::to_string(i) + " is out of range (" + std::to_string(size) + " items)");
    return static_cast<size_t>(i);
}

// Gives the position of the first item for which SameValue holds, or -1. Equality for Remove,
// Contains and IndexOf rests on this one function.
int IndexOf(const std::vector<LuaRef>& items, const LuaRef& v) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].SameValue(v)) return static_cast<int>(i);
    return -1;
}

void BindCollections(engine::lua::State& s) {
    Class<ScriptArray>(s, "System.Array")
        .Ctor([](int n) {
            // Must be tested before the cast below, which would turn a negative length into an
            // enormous one.
            if (n < 0) throw std::out_of_range("an array cannot have " + std::to_string(n) + " items");
            auto a = std::make_shared<ScriptArray>();
            a->items.resize(static_cast<size_t>(n));
            return a;
        })
        .Static("FromTable", [](const std::vector<LuaRef>& t) {
            auto a = std::make_shared<ScriptArray>();
            a->items = t;
            return a;
        })
        .Property("Length", [](const ScriptArray& a) { return static_cast<int>(a.items.size()); })
        .Method("GetValue", [](const ScriptArray& a, int i) { return a.items[CheckIndex(i, a.items.size())]; })
        .Method("SetValue", [](ScriptArray& a, LuaRef v, int i) { a.items[CheckIndex(i, a.items.size())] = std::move(v); })
        .Method("IndexOf", [](const ScriptArray& a, LuaRef v) { return IndexOf(a.items, v); })
        .Method("ToTable", [](const ScriptArray& a) { return a.items; });

    Class<ScriptList>(s, "System.Collections.Generic.List")
        .Ctor([] { return std::make_shared<ScriptList>(); })
        .Property("Count", [](const ScriptList& l) { return static_cast<int>(l.items.size()); })
        .Method("Add", [](ScriptList& l, LuaRef v) { l.items.push_back(std::move(v)); })
        .Method("AddRange", [](ScriptList& l, const std::vector<LuaRef>& t) { l.items.insert(l.items.end(), t.begin(), t.end()); })
        .Method("Insert", [](ScriptList& l, int i, LuaRef v) {
            // An insert may also go to the position just past the end, so i == size is allowed
            // here, which CheckIndex would refuse.
            if (i < 0 || static_cast<size_t>(i) > l.items.size())
                throw std::out_of_range("index " + std::to_string(i) + " is out of range for an insert");
            l.items.insert(l.items.begin() + i, std::move(v));
        })
        .Method("RemoveAt", [](ScriptList& l, int i) {
            l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(CheckIndex(i, l.items.size())));
        })
        .Method("Remove", [](ScriptList& l, LuaRef v) {
            int at = IndexOf(l.items, v);
            if (at < 0) return false;
            // Removes the first match only; later equal items stay and move down by one.
            l.items.erase(l.items.begin() + at);
            return true;
        })
        .Method("Clear", [](ScriptList& l) { l.items.clear(); })
        .Method("Contains", [](const ScriptList& l, LuaRef v) { return IndexOf(l.items, v) >= 0; })
        .Method("IndexOf", [](const ScriptList& l, LuaRef v) { return IndexOf(l.items, v); })
        .Method("Reverse", [](ScriptList& l) { std::reverse(l.items.begin(), l.items.end()); })
        .Method("get_Item", [](const ScriptList& l, int i) { return l.items[CheckIndex(i, l.items.size())]; })
        .Method("set_Item", [](ScriptList& l, int i, LuaRef v) { l.items[CheckIndex(i, l.items.size())] = std::move(v); })
        .Method("ToArray", [](const ScriptList& l) {
            auto a = std::make_shared<ScriptArray>();
            // Copies the references, so later adding to or removing from the list does not change
            // the array. An item that is itself a table is still the same table in both.
            a->items = l.items;
            return a;
        })
        .Method("ToTable", [](const ScriptList& l) { return l.items; });

    // Has no constructor for scripts; pairs come from the dictionary's GetPairs.
    Class<KeyValuePair>(s, "System.Collections.Generic.KeyValuePair")
        .Property("Key", [](const KeyValuePair& p) { return p.key; })
        .Property("Value", [](const KeyValuePair& p) { return p.value; });
    Class<ScriptDictionary>(s, "System.Collections.Generic.Dictionary")
        .Ctor([] { return std::make_shared<ScriptDictionary>(); })
        .Property("Count", [](const ScriptDictionary& d) { return static_cast<int>(d.entries.size()); })
        .Method("Add", [](ScriptDictionary& d, const Value& k, LuaRef v) { d.Put(k, std::move(v), true); })
        .Method("get_Item", [](const ScriptDictionary& d, const Value& k) {
            const LuaRef* v = d.Find(k);
            // Reading a missing key is an error here. Scripts that expect gaps use TryGetValue,
            // which returns a flag and the value as two results.
            if (!v) throw std::out_of_range("the key was not present in the dictionary");
            return *v;
        })
        .Method("set_Item", [](ScriptDictionary& d, const Value& k, LuaRef v) { d.Put(k, std::move(v), false); })
        .Method("ContainsKey", [](const ScriptDictionary& d, const Value& k) { return d.Find(k) != nullptr; })
        .Method("TryGetValue", [](const ScriptDictionary& d, const Value& k) {
            const LuaRef* v = d.Find(k);
            return v ? std::tuple<bool, LuaRef>(true, *v) : std::tuple<bool, LuaRef>(false, LuaRef());
        })
        .Method("Remove", [](ScriptDictionary& d, const Value& k) { return d.Remove(k); })
        .Method("Clear", [](ScriptDictionary& d) {
            // Both containers must be emptied together, or index would keep positions into an
            // empty vector.
            d.entries.clear();
            d.index.clear();
        })
        .Property("Keys", [](const ScriptDictionary& d) {
            std::vector<Value> keys;
            for (const auto& e : d.entries) keys.push_back(e.first);
            return keys;
        })
        .Property("Values", [](const ScriptDictionary& d) {
            std::vector<LuaRef> values;
            for (const auto& e : d.entries) values.push_back(e.second);
            return values;
        })
        .Method("GetPairs", [](const ScriptDictionary& d) {
            std::vector<KeyValuePair> pairs;
            // Builds a separate list, so a script can walk it while changing the dictionary; the
            // pairs do not follow later changes.
            for (const auto& e : d.entries) pairs.push_back(KeyValuePair{e.first, e.second});
            return pairs;
        });
}

// ---- exceptions, types, enumerations ----

struct ScriptException {
    std::string Message;
};
struct ScriptType {
    std::string FullName;
    // The part after the last dot: "System.Collections.Generic.List" gives "List", and a name
    // without a dot comes back whole.
    std::string Name() const {
        size_t dot = FullName.rfind('.');
        return dot == std::string::npos ? FullName : FullName.substr(dot + 1);
    }
};
struct ScriptEnum {};

// Type.GetType(name): the bound class of that script name, or nil.
int TypeGetType(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) Fail(L, "invalid arguments to method: System.Type.GetType");
    std::string name = lua_tostring(L, 1);
    // Compares names exactly, including upper and lower case and any "System." prefix, in a walk
    // over the registered classes. The resulting ScriptType holds the name alone, not the class.
    for (const auto& cls : engine::lua::detail::CoreOf(L)->classes) {
        if (cls->name != name) continue;
        engine::lua::Stack<ScriptType>::Push(L, ScriptType{name});
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

// Enum.GetName(enumTable, value) and Enum.Parse(enumTable, name) over the named numbers of an
// enumeration's table.
int EnumGetName(lua_State* L) {
    if (!lua_istable(L, 1) || lua_type(L, 2) != LUA_TNUMBER) Fail(L, "invalid arguments to method: System.Enum.GetName");
    double v = lua_tonumber(L, 2);
    std::string best;
    bool found = false;
    // lua_next takes the previous key from the top of the stack; nil asks for the first entry.
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        // The key's type must be tested before lua_tostring is used on it: that call converts a
        // number in place, which would confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == v) {
            std::string name = lua_tostring(L, -2);
            if (!found || name < best) best = name;  // the same answer whatever the table's order
            found = true;
        }
        // Drops the value and leaves the key, which the next step of the walk needs.
        lua_pop(L, 1);
    }
    if (found) lua_pushlstring(L, best.data(), best.size());
    else lua_pushnil(L);
    return 1;
}

int EnumParse(lua_State* L) {
    if (!lua_istable(L, 1) || lua_type(L, 2) != LUA_TSTRING) Fail(L, "invalid arguments to method: System.Enum.Parse");
    // Looks up a copy of the name, since rawget replaces the key on the stack; the original in
    // slot 2 is still needed for the error text.
    lua_pushvalue(L, 2);
    // A raw access ignores metatables, so only names stored in the table itself count. The match
    // is case-sensitive, and a value that is not a number is treated as not found.
    lua_rawget(L, 1);
    if (lua_type(L, -1) != LUA_TNUMBER) Fail(L, std::string("requested value '") + lua_tostring(L, 2) + "' was not found");
    return 1;
}

void BindTypes(engine::lua::State& s) {
    Class<ScriptException>(s, "System.Exception")
        .Ctor([](const std::string& m) { return ScriptException{m}; })
        .Property("Message", [](const ScriptException& e) { return e.Message; })
        .Method("ToString", [](const ScriptException& e) { return "System.Exception: " + e.Message; });
    Class<ScriptType>(s, "System.Type")
        .Raw("GetType", &TypeGetType)
        .Property("FullName", [](const ScriptType& t) { return t.FullName; })
        .Property("Name", [](const ScriptType& t) { return t.Name(); })
        .Method("ToString", [](const ScriptType& t) { return t.FullName; });
    Class<ScriptEnum>(s, "System.Enum").Raw("GetName", &EnumGetName).Raw("Parse", &EnumParse);
}

// ---- maths and conversions ----

struct ScriptMath {};
struct ScriptConvert {};

// Shifts the wanted digits in front of the point, rounds and shifts back: 0.125 with 2 digits
// becomes 12.5, then 12, then 0.12.
double RoundDigits(double v, int digits) {
    if (digits < 0 || digits > 15) throw std::out_of_range("rounding digits must be between 0 and 15");
    double scale = std::pow(10.0, digits);
    return std::nearbyint(v * scale) / scale;  // half to even, the default rounding mode
}

// Rounds first and checks the range after, so 2147483647.4 still fits while 2147483647.5 rounds up
// and is refused. Ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int ToInt32(double v) {
    double r = std::nearbyint(v);
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too. Casting such a value to int would be undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw std::overflow_error("value was either too large or too small for an Int32");
    return static_cast<int>(r);
}

// The position of a character is its six-bit value, from 0 for 'A' to 63 for '/'. Encoding and
// decoding both read this string, so its order must not change.
const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::string& in) {
    std::string out;
    size_t i = 0;
    // Packs three bytes into 24 bits and emits them as four groups of six, highest first. The test
    // is i + 2 < size, not i < size - 2, which would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += kBase64[(n >> k) & 63];
    }
    // One byte is left: its 8 bits need two characters, and two '=' fill the group. "A" (0x41)
    // gives 16 and 16, so "QQ==".
    if (i + 1 == in.size()) {
        uint32_t n = uint8_t(in[i]) << 16;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        // Two bytes are left: 16 bits need three characters, the last one filled with two zero
        // bits, and a single '='.
        uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Reverses ToBase64 and is strict: white space, foreign characters and a length that is not a
// multiple of four all throw. Empty input gives empty output.
std::string FromBase64(const std::string& in) {
    auto bad = [] { return std::invalid_argument("the input is not a valid Base-64 string"); };
    if (in.size() % 4 != 0) throw bad();
    std::string out;
    for (size_t i = 0; i < in.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = in[i + k];
            // A zero byte must be excluded by hand, because strchr would find the string's own
            // terminator and give the index 64.
            const char* at = c ? std::strchr(kBase64, c) : nullptr;
            // Padding counts only in the last group and only as its third or fourth character. The
            // shift still happens, so the bytes read below sit at the same places in n.
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                ++pad;
                n <<= 6;
                continue;
            }
            // Once a '=' was seen, a normal character may not follow, so "QQ=A" is refused.
            if (!at || pad) throw bad();
            n = (n << 6) | static_cast<uint32_t>(at - kBase64);
        }
        out += static_cast<char>((n >> 16) & 255);
        // Each '=' stands for one byte less: for "QQ==" n is 0x410000 and pad is 2, so only 0x41
        // is written.
        if (pad < 2) out += static_cast<char>((n >> 8) & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return out;
}

// Reads the whole text as one number, allowing white space around it. The classic locale fixes the
// point as the decimal sign whatever the program's locale is.
double ParseNumber(const std::string& text) {
    std::string t = Trim(text);
    if (t.empty()) throw std::invalid_argument("the input string '" + text + "' was not in a correct format");
    std::istringstream in(t);
    in.imbue(std::locale::classic());
    double d = 0;
    in >> d;
    // Both tests are needed: fail() catches text that does not start with a number, and the eof
    // test catches leftovers, as in "12abc".
    if (in.fail() || !in.eof()) throw std::invalid_argument("the input string '" + text + "' was not in a correct format");
    return d;
}

void BindMaths(engine::lua::State& s) {
    Class<ScriptMath>(s, "System.Math")
        .Constant("PI", 3.14159265358979323846)
        .Constant("E", 2.71828182845904523536)
        .Static("Round", [](double v) { return std::nearbyint(v); })
        .Static("Round", [](double v, int digits) { return RoundDigits(v, digits); })
        .Static("Floor", [](double v) { return std::floor(v); })
        .Static("Ceiling", [](double v) { return std::ceil(v); })
        .Static("Truncate", [](double v) { return std::trunc(v); })
        .Static("Abs", [](double v) { return std::fabs(v); })
        .Static("Sign", [](double v) {
            // Both comparisons below are false for NaN, which would otherwise come out as 0.
            if (v != v) throw std::invalid_argument("NaN has no sign");
            return v > 0 ? 1 : (v < 0 ? -1 : 0);
        })
        .Static("Max", [](double a, double b) { return std::max(a, b); })
        .Static("Min", [](double a, double b) { return std::min(a, b); })
        .Static("Pow", [](double a, double b) { return std::pow(a, b); })
        .Static("Sqrt", [](double v) { return std::sqrt(v); })
        .Static("Clamp", [](double v, double lo, double hi) {
            // std::clamp is undefined when the lower bound is above the upper one.
            if (lo > hi) throw std::invalid_argument("the minimum is above the maximum");
            return std::clamp(v, lo, hi);
        });
    Class<ScriptConvert>(s, "System.Convert")
        .Static("ToInt32", [](double v) { return ToInt32(v); })
        .Static("ToInt32", [](const std::string& v) {
            double d = ParseNumber(v);
            // Text must name a whole number: "3.0" is accepted and "2.5" is refused, whereas the
            // number 2.5 passed to the other overload is rounded to 2.
            if (d != std::trunc(d)) throw std::invalid_argument("the input string '" + v + "' was not in a correct format");
            return ToInt32(d);
        })
        .Static("ToDouble", [](double v) { return v; })
        .Static("ToDouble", [](const std::string& v) { return ParseNumber(v); })
        .Static("ToBoolean", [](const std::string& v) {
            std::string t = Trim(v);
            // Lower-cases the trimmed copy, so " True " is accepted; the error below quotes the
            // text as it was passed.
            std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (t == "true") return true;
            if (t == "false") return false;
            throw std::invalid_argument("string '" + v + "' was not recognized as a valid Boolean");
        })
        .Static("ToString", [](double v) { return engine::Format("{0}", v); })
        .Static("ToString", [](bool v) { return engine::Format("{0}", v); })
        .Static("ToBase64String", [](const ScriptBytes& b) { return ToBase64(b.data); })
        .Static("ToBase64String", [](const std::string& v) { return ToBase64(v); })
        .Static("FromBase64String", [](const std::string& v) { return ScriptBytes{FromBase64(v)}; });
}

// ---- dates and durations ----

struct TimeSpan {
    // Signed, so a duration can be negative, as when Subtract is given a later date. The units are
    // those of engine::DateTime.
    int64_t ticks = 0;
};

// Converts a count of units to whole ticks, rounding to the nearest.
TimeSpan SpanOf(double amount, double ticksPerUnit) {
    double t = amount * ticksPerUnit;
    // The limit lies just below the largest int64_t, about 9.223e18, so llround has a result that
    // fits. The negated form refuses NaN as well.
    if (!(t >= -9.2e18 && t <= 9.2e18)) throw std::overflow_error("TimeSpan overflowed because the duration is too long");
    return TimeSpan{static_cast<int64_t>(std::llround(t))};
}

// Writes an optional sign, days followed by a dot if there are any, hours, minutes and seconds,
// and a fraction if it is not zero. A day, two hours, three minutes and four seconds give
// "1.02:03:04"; minus 90 minutes give "-01:30:00".
std::string SpanText(const TimeSpan& s) {
    int64_t t = s.ticks;
    std::string out = t < 0 ? "-" : "";
    // Takes the magnitude without overflow: negating the smallest int64_t directly is undefined,
    // so one is added before the negation and again after it in unsigned arithmetic. For -5 this
    // is 4 + 1 = 5.
    uint64_t u = t < 0 ? static_cast<uint64_t>(-(t + 1)) + 1 : static_cast<uint64_t>(t);
    uint64_t days = u / engine::DateTime::TicksPerDay;
    uint64_t rest = u % engine::DateTime::TicksPerDay;
    if (days) out += std::to_string(days) + ".";
    // rest is less than a day, so the hours need no modulo, while minutes and seconds do.
    out += engine::Format("{0:D2}:{1:D2}:{2:D2}", static_cast<int>(rest / engine::DateTime::TicksPerHour),
                          static_cast<int>(rest / engine::DateTime::TicksPerMinute % 60),
                          static_cast<int>(rest / engine::DateTime::TicksPerSecond % 60));
    if (uint64_t frac = rest % engine::DateTime::TicksPerSecond) out += engine::Format(".{0:D7}", static_cast<int>(frac));
    return out;
}

engine::DateTime MakeDate(int y, int mo, int d, int h, int mi, int sec) {
    // Checks all six parts together before the DateTime is built, so a script gets an exception
    // for a date such as 30 February.
    if (!engine::DateTime::IsValid(y, mo, d, h, mi, sec))
        throw std::out_of_range("year, month, day, hour, minute and second describe an unrepresentable date");
    return engine::DateTime(y, mo, d, h, mi, sec);
}

// Behind all the Add methods, which scale their amount to ticks first. A negative amount goes back
// in time. NaN fails the range test, becomes -1 and is refused like a date that is too early.
engine::DateTime AddChecked(const engine::DateTime& d, double ticks) {
    const double t = static_cast<double>(d.ticks()) + ticks;
    // The double only rules out the far ranges; the exact bound is checked on the whole ticks.
    const int64_t whole = t >= 0.0 && t < 4e18 ? static_cast<int64_t>(std::llround(t)) : -1;
    if (whole < 0 || whole > engine::DateTime::MaxTicks)
        throw std::out_of_range("the added or subtracted value results in an unrepresentable date");
    return engine::DateTime::FromTicks(whole);
}

void BindDates(engine::lua::State& s) {
    using engine::DateTime;
    Class<DateTime>(s, "System.DateTime")
        .Ctor([](int y, int mo, int d) { return MakeDate(y, mo, d, 0, 0, 0); })
        .Ctor([](int y, int mo, int d, int h, int mi, int sec) { return MakeDate(y, mo, d, h, mi, sec); })
        .StaticProperty("Now", [] { return DateTime::Now(); })
        .StaticProperty("UtcNow", [] { return DateTime::UtcNow(); })
        .Static("IsLeapYear", [](int y) {
            // The year is checked here, before the engine's calendar function is called.
            if (y < 1 || y > 9999) throw std::out_of_range("year must be between 1 and 9999");
            return DateTime::IsLeapYear(y);
        })
        .Static("DaysInMonth", [](int y, int m) {
            if (y < 1 || y > 9999 || m < 1 || m > 12) throw std::out_of_range("year or month is out of range");
            return DateTime::DaysInMonth(y, m);
        })
        .Property("Year", &DateTime::year)
        .Property("Month", &DateTime::month)
        .Property("Day", &DateTime::day)
        .Property("Hour", &DateTime::hour)
        .Property("Minute", &DateTime::minute)
        .Property("Second", &DateTime::second)
        .Property("Millisecond", &DateTime::millisecond)
        .Property("DayOfYear", &DateTime::dayOfYear)
        .Property("DayOfWeek", [](const DateTime& d) { return static_cast<int>(d.dayOfWeek()); })
        .Property("Ticks", [](const DateTime& d) { return static_cast<double>(d.ticks()); })
        .Property("Date", &DateTime::date)
        .Method("AddSeconds", [](const DateTime& d, double v) { return AddChecked(d, v * DateTime::TicksPerSecond); })
        .Method("AddMilliseconds", [](const DateTime& d, double v) { return AddChecked(d, v * DateTime::TicksPerMillisecond); })
        .Method("AddMinutes", [](const DateTime& d, double v) { return AddChecked(d, v * DateTime::TicksPerMinute); })
        .Method("AddHours", [](const DateTime& d, double v) { return AddChecked(d, v * DateTime::TicksPerHour); })
        .Method("AddDays", [](const DateTime& d, double v) { return AddChecked(d, v * DateTime::TicksPerDay); })
        .Method("Subtract", [](const DateTime& a, const DateTime& b) { return TimeSpan{a.ticks() - b.ticks()}; })
        .Method("CompareTo", [](const DateTime& a, const DateTime& b) { return a < b ? -1 : (b < a ? 1 : 0); })
        .Method("ToString", [](const DateTime& d) { return d.ToString(); })
        .Method("ToString", [](const DateTime& d, const std::string& f) { return d.ToString(f); });
    // Hours, Minutes and the like give one component of the duration, cut to a whole number, while
    // the Total properties give all of it in one unit. For 90 minutes, Hours is 1 and Minutes 30,
    // but TotalHours is 1.5 and TotalMinutes 90.
    Class<TimeSpan>(s, "System.TimeSpan")
        .Ctor([](int h, int m, int sec) {
            return TimeSpan{h * DateTime::TicksPerHour + m * DateTime::TicksPerMinute + sec * DateTime::TicksPerSecond};
        })
        .Static("FromDays", [](double v) { return SpanOf(v, DateTime::TicksPerDay); })
        .Static("FromHours", [](double v) { return SpanOf(v, DateTime::TicksPerHour); })
        .Static("FromMinutes", [](double v) { return SpanOf(v, DateTime::TicksPerMinute); })
        .Static("FromSeconds", [](double v) { return SpanOf(v, DateTime::TicksPerSecond); })
        .Static("FromMilliseconds", [](double v) { return SpanOf(v, DateTime::TicksPerMillisecond); })
        .Property("Ticks", [](const TimeSpan& t) { return static_cast<double>(t.ticks); })
        .Property("Days", [](const TimeSpan& t) { return static_cast<int>(t.ticks / DateTime::TicksPerDay); })
        .Property("Hours", [](const TimeSpan& t) { return static_cast<int>(t.ticks / DateTime::TicksPerHour % 24); })
        .Property("Minutes", [](const TimeSpan& t) { return static_cast<int>(t.ticks / DateTime::TicksPerMinute % 60); })
        .Property("Seconds", [](const TimeSpan& t) { return static_cast<int>(t.ticks / DateTime::TicksPerSecond % 60); })
        .Property("Milliseconds", [](const TimeSpan& t) { return static_cast<int>(t.ticks / DateTime::TicksPerMillisecond % 1000); })
        .Property("TotalDays", [](const TimeSpan& t) { return static_cast<double>(t.ticks) / DateTime::TicksPerDay; })
        .Property("TotalHours", [](const TimeSpan& t) { return static_cast<double>(t.ticks) / DateTime::TicksPerHour; })
        .Property("TotalMinutes", [](const TimeSpan& t) { return static_cast<double>(t.ticks) / DateTime::TicksPerMinute; })
        .Property("TotalSeconds", [](const TimeSpan& t) { return static_cast<double>(t.ticks) / DateTime::TicksPerSecond; })
        .Property("TotalMilliseconds",
                  [](const TimeSpan& t) { return static_cast<double>(t.ticks) / DateTime::TicksPerMillisecond; })
        .Method("ToString", [](const TimeSpan& t) { return SpanText(t); });
}

// ---- text building and encoding ----

struct StringBuilder {
    // Held as bytes, so Length and the positions for Insert and Remove count bytes, not
    // characters. A character outside ASCII takes two to four of them in UTF-8.
    std::string text;
};
struct ScriptEncoding {};

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(const std::string& in) {
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte's top bits give the length of the sequence. 0 marks a byte that cannot
        // start one, such as a stray continuation byte.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length test comes before the loop so that a sequence cut off at the end of the text
        // is not read past it.
        bool ok = n > 0 && i + n <= in.size();
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; ok && k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            ok = (cc >> 6) == 2;
            // Appends six bits per continuation byte: E2 82 AC starts with 2, becomes 0x82 and
            // ends as 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (ok) {
            // The smallest code point that needs a sequence of n bytes, indexed by n. A lower one
            // is an overlong form: C0 80 decodes to 0, below 0x80, and is refused. Surrogates and
            // values above 0x10FFFF are refused too.
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(in, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips only the bad byte, so a valid character behind it is kept: E2 82 41 gives two
            // replacement characters and then "A".
            ++i;
        }
    }
    return out;
}

void BindText(engine::lua::State& s) {
    // The appending methods return nothing, so scripts call them one by one and cannot chain them.
    // Numbers and booleans go through engine::Format, as in Convert.ToString, and a line ends with
    // "\n" on every platform.
    Class<StringBuilder>(s, "System.Text.StringBuilder")
        .Ctor([] { return std::make_shared<StringBuilder>(); })
        .Ctor([](const std::string& t) { return std::make_shared<StringBuilder>(StringBuilder{t}); })
        .Property("Length", [](const StringBuilder& b) { return static_cast<int>(b.text.size()); })
        .Method("Append", [](StringBuilder& b, const std::string& t) {
            b.text += t;
        })
        .Method("Append", [](StringBuilder& b, double v) {
            b.text += engine::Format("{0}", v);
        })
        .Method("Append", [](StringBuilder& b, bool v) {
            b.text += engine::Format("{0}", v);
        })
        .Method("AppendLine", [](StringBuilder& b) {
            b.text += "\n";
        })
        .Method("AppendLine", [](StringBuilder& b, const std::string& t) {
            b.text += t + "\n";
        })
        .Method("Insert", [](StringBuilder& b, int at, const std::string& t) {
            // The size is raised by one so that the position just past the end passes the check
            // and the text can be added there.
            b.text.insert(CheckIndex(at, b.text.size() + 1), t);
        })
        .Method("Remove", [](StringBuilder& b, int start, int length) {
            // The signs are tested before the casts, and the sum is formed in size_t, where two
            // non-negative ints cannot overflow.
            if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > b.text.size())
                throw std::out_of_range("the range to remove is outside the text");
            b.text.erase(static_cast<size_t>(start), static_cast<size_t>(length));
        })
        .Method("Clear", [](StringBuilder& b) {
            b.text.clear();
        })
        .Method("ToString", [](const StringBuilder& b) { return b.text; });
    // The encoding object has no state. GetBytes passes the text's bytes on unchanged, whereas
    // GetString repairs invalid UTF-8, so arbitrary bytes may differ after a trip through text.
    Class<ScriptEncoding>(s, "System.Text.Encoding")
        .StaticProperty("UTF8", [] { return ScriptEncoding{}; })
        .Method("GetBytes", [](const ScriptEncoding&, const std::string& t) { return ScriptBytes{t}; })
        .Method("GetString", [](const ScriptEncoding&, const ScriptBytes& b) { return ValidUtf8(b.data); })
        .Method("GetByteCount", [](const ScriptEncoding&, const std::string& t) { return static_cast<int>(t.size()); });
}

// ---- paths and files ----

struct ScriptPath {};
struct ScriptFile {};

// Accepts both kinds of slash on every platform. A path that ends in a slash has an empty file
// name.
std::string FileName(const std::string& p) {
    size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
// Includes the dot: "a/b.txt" gives ".txt". Searching the file name alone keeps a dot in a folder
// from counting, so "a.b/c" has none. A trailing dot gives "", and a name such as ".profile"
// counts as extension from its first character.
std::string Extension(const std::string& p) {
    std::string name = FileName(p);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot + 1 == name.size() ? "" : name.substr(dot);
}

// Binary mode keeps line ends and zero bytes as they are, so text and byte reads can share this
// function. An empty file gives an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("could not find file '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's whole content. A failure after the opening can leave it empty or partly
// written, since the old content is gone by then.
void WriteWhole(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("could not write file '" + path + "'");
    out << data;
    // Closing flushes the buffer, so the test after it also catches data that could not be written
    // at the last moment.
    out.close();
    if (!out) throw std::runtime_error("could not write file '" + path + "'");
}

// A file named by a script: relative to the bundle cache folder, and never outside the persistent
// folder (after "..", links), like the game's other file operations.
std::string GameFile(const std::string& path) {
    // An empty optional is the refusal. The read, write and delete functions go through here
    // before they touch the disk, and a new one must do the same.
    std::optional<std::string> resolved = CoreUtil::ResolveFilePath(path);
    if (!resolved) throw std::runtime_error("refused path outside the persistent folder: '" + path + "'");
    return *resolved;
}

void BindFiles(engine::lua::State& s) {
    Class<ScriptPath>(s, "System.IO.Path")
        .Static("Combine", [](const std::string& a, const std::string& b) {
            // A second path that starts with a slash replaces the first one entirely, and an empty
            // first path adds no slash.
            if (a.empty() || (!b.empty() && (b[0] == '/' || b[0] == '\\'))) return b;
            char last = a.back();
            return last == '/' || last == '\\' ? a + b : a + "/" + b;
        })
        .Static("GetFileName", [](const std::string& p) { return FileName(p); })
        .Static("GetExtension", [](const std::string& p) { return Extension(p); })
        .Static("HasExtension", [](const std::string& p) { return !Extension(p).empty(); })
        .Static("GetFileNameWithoutExtension", [](const std::string& p) {
            std::string name = FileName(p);
            size_t dot = name.rfind('.');
            return dot == std::string::npos ? name : name.substr(0, dot);
        })
        .Static("GetDirectoryName", [](const std::string& p) {
            size_t slash = p.find_last_of("/\\");
            return slash == std::string::npos ? std::string() : p.substr(0, slash);
        })
        .Static("ChangeExtension", [](const std::string& p, const std::string& ext) {
            std::string e = Extension(p);
            std::string base = p.substr(0, p.size() - e.size());
            // Extension reports nothing for a name such as "a.", so its dot is still there and
            // must go, or a new extension would give "a..png". An empty ext removes the extension:
            // "a.txt" becomes "a".
            if (!base.empty() && base.back() == '.') base.pop_back();
            if (ext.empty()) return base;
            return base + (ext[0] == '.' ? ext : "." + ext);
        })
        .Static("IsPathRooted", [](const std::string& p) { return !p.empty() && (p[0] == '/' || p[0] == '\\'); });
    Class<ScriptFile>(s, "System.IO.File")
        .Static("Exists", [](const std::string& p) {
            // Resolves the path itself instead of calling GameFile, so a refused path answers
            // false rather than throwing. The error code overload likewise keeps a file system
            // error from being thrown.
            std::optional<std::string> resolved = CoreUtil::ResolveFilePath(p);
            std::error_code ec;
            return resolved && std::filesystem::is_regular_file(*resolved, ec);
        })
        .Static("ReadAllText", [](const std::string& p) { return ReadWhole(GameFile(p)); })
        .Static("ReadAllBytes", [](const std::string& p) { return ScriptBytes{ReadWhole(GameFile(p))}; })
        .Static("WriteAllText", [](const std::string& p, const std::string& t) { WriteWhole(GameFile(p), t); })
        .Static("WriteAllBytes", [](const std::string& p, const ScriptBytes& b) { WriteWhole(GameFile(p), b.data); })
        .Static("Delete", [](const std::string& p) {
            std::string file = GameFile(p);
            std::error_code ec;
            // Needed because filesystem::remove would also delete an empty folder.
            if (std::filesystem::is_directory(file, ec)) throw std::runtime_error("'" + p + "' is a folder, not a file");
            // A file that does not exist is not an error for remove, so deleting it succeeds
            // quietly.
            std::filesystem::remove(file, ec);
            if (ec) throw std::runtime_error("could not delete '" + p + "': " + ec.message());
        });
}

}  // namespace

// The one function here that is visible outside the unnamed namespace; a new group of types must
// be called from this list to reach scripts. ScriptBytes is passed between the Convert, Encoding
// and File functions, but none of these calls registers it.
void BindBaseLibraryTypes(engine::lua::State& s) {
    BindStrings(s);
    BindCollections(s);
    BindTypes(s);
    BindMaths(s);
    BindDates(s);
    BindText(s);
    BindFiles(s);
}

}  // namespace zirvel
