// The "struct" script library: binary packing of numbers and strings.
#include "engine/lua/NativeLibs.h"
#include "engine/lua/Stack.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::lua {

namespace {

// Upper bound on the size given to 'i' and 'I'. OptionSize refuses more, which is what keeps
// PutInteger's local byte array from overrunning.
constexpr size_t kMaxIntSize = 32;

// The platform's largest natural alignment ("!" without a number).
struct AlignProbe {
    // A single char in front makes the compiler pad up to the union's alignment, so the offset of
    // u equals the strictest alignment among its members.
    char c;
    union {
        double d;
        void* p;
        lua_Number n;
        long l;
    } u;
};
constexpr size_t kNativeAlign = offsetof(AlignProbe, u);

enum class Endian { Little, Big };

constexpr Endian NativeEndian() {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return Endian::Big;
#else
    return Endian::Little;
#endif
}

// Layout settings in force while a format is read. Pack, Unpack and Size each start with a fresh
// one, and a control option changes it for the options after it. With align at 1, PaddingFor adds
// nothing until '!' raises it.
struct Header {
    Endian endian = NativeEndian();
    size_t align = 1;
};

bool IsPowerOf2(size_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Reads the decimal number at *fmt and moves *fmt past it; without a digit it returns fallback and
// leaves *fmt alone. The casts to unsigned char matter because isdigit is undefined for negative
// char values.
size_t ReadSize(lua_State* L, const char** fmt, size_t fallback) {
    if (!std::isdigit(static_cast<unsigned char>(**fmt))) return fallback;
    size_t v = 0;
    do {
        size_t digit = static_cast<size_t>(**fmt - '0');
        // Tests before multiplying: v * 10 + digit fits exactly when v is at most (SIZE_MAX -
        // digit) / 10. luaL_error does not return, so a wrapped size never gets out.
        if (v > (SIZE_MAX - digit) / 10) luaL_error(L, "integral size overflow");
        v = v * 10 + digit;
        ++*fmt;
    } while (std::isdigit(static_cast<unsigned char>(**fmt)));
    return v;
}

// Bytes an option occupies (0 for the ones that take no room or vary).
size_t OptionSize(lua_State* L, char opt, const char** fmt) {
    switch (opt) {
        case 'b':
        case 'B': return sizeof(char);
        case 'h':
        case 'H': return sizeof(short);
        case 'l':
        // Native sizes follow the platform's C types: long takes 4 bytes on Windows and 8 on
        // 64-bit Linux. Data exchanged between platforms needs explicit sizes such as 'i4'.
        case 'L': return sizeof(long);
        case 'j':
        case 'J': return sizeof(lua_Integer);
        case 'T': return sizeof(size_t);
        case 'f': return sizeof(float);
        case 'd': return sizeof(double);
        case 'x': return 1;
        // A bare 'c' is one byte. An explicit 'c0' gives 0, which Pack takes as the whole string
        // and Unpack as a length read just before.
        case 'c': return ReadSize(L, fmt, 1);
        case 'i':
        case 'I': {
            // A size of 0 is an integer of no bytes: it takes a number, writes nothing, reads 0.
            size_t n = ReadSize(L, fmt, sizeof(int));
            if (n > kMaxIntSize)
                luaL_error(L, "integral size %d is out of the limits 0 to %d", static_cast<int>(n), static_cast<int>(kMaxIntSize));
            return n;
        }
        default: return 0;
    }
}

// Padding before an option at offset `len`. An item aligns to its own size, at most the header's
// alignment; a size that is no power of two (`!4 i3`) is taken through the same mask arithmetic,
// as the format has always done, rather than refused.
size_t PaddingFor(size_t len, const Header& h, char opt, size_t size) {
    if (size == 0 || opt == 'c') return 0;
    size_t a = size < h.align ? size : h.align;
    if (a <= 1) return 0;
    // Distance to the next multiple of a, for a power of two. With len 5 and a 4: 5 & 3 is 1, 4 -
    // 1 is 3, so 3 bytes bring the item to offset 8. The outer mask turns a full step of 4 into 0
    // when len is already aligned.
    return (a - (len & (a - 1))) & (a - 1);
}

// `total + more`, refusing a format whose size does not fit.
size_t Grow(lua_State* L, size_t total, size_t more) {
    if (more > SIZE_MAX - total) luaL_argerror(L, 1, "format result too large");
    return total + more;
}

// Handles the options that carry no data. It runs after OptionSize, which leaves *fmt untouched
// for these characters, so the digits after '!' are still there to read.
void ControlOption(lua_State* L, char opt, const char** fmt, Header& h) {
    switch (opt) {
        case ' ': return;
        case '>': h.endian = Endian::Big; return;
        case '<': h.endian = Endian::Little; return;
        case '!': {
            size_t a = ReadSize(L, fmt, kNativeAlign);
            if (!IsPowerOf2(a)) luaL_error(L, "alignment %d is not a power of 2", static_cast<int>(a));
            h.align = a;
            return;
        }
        default: {
            // The message lives on the Lua stack, which keeps it valid while luaL_argerror builds
            // the final error.
            const char* msg = lua_pushfstring(L, "invalid format option '%c'", opt);
            luaL_argerror(L, 1, msg);
        }
    }
}

// strchr also matches the string's terminating zero, hence the extra test.
bool IsIntegerOption(char opt) { return std::strchr("bBhHlLjJTiI", opt) != nullptr && opt != '\0'; }

// Bytes in the order of the header's endianness, from the little-endian value bytes.
void PutBytes(luaL_Buffer* b, const unsigned char* little, size_t size, Endian endian) {
    for (size_t i = 0; i < size; ++i) luaL_addchar(b, static_cast<char>(endian == Endian::Little ? little[i] : little[size - 1 - i]));
}

// Lays the value out as little-endian bytes by shifting, independent of the host's order, and lets
// PutBytes reverse them if needed. Sizes under 8 keep only the low bytes: 300 packed as 'b'
// becomes 0x2C, which is 44.
void PutInteger(lua_State* L, luaL_Buffer* b, int arg, Endian endian, size_t size) {
    lua_Number n = luaL_checknumber(L, arg);
    uint64_t value = n < 0 ? static_cast<uint64_t>(detail::NumberTo<int64_t>(n)) : detail::NumberTo<uint64_t>(n);
    unsigned char bytes[kMaxIntSize];
    // Bytes past the eighth repeat the sign, so a negative number stays negative in integers wider
    // than 64 bits.
    unsigned char fill = n < 0 ? 0xFF : 0x00;
    for (size_t i = 0; i < size; ++i) bytes[i] = i < 8 ? static_cast<unsigned char>(value >> (8 * i)) : fill;
    PutBytes(b, bytes, size, endian);
}

lua_Number GetInteger(const char* data, Endian endian, bool isSigned, size_t size) {
    // The low eight bytes carry the value; wider integers extend them.
    uint64_t v = 0;
    size_t used = size < 8 ? size : 8;
    // Besides giving the result for size 0, this keeps the sign shift below from being computed
    // with a width of zero.
    if (used == 0) return 0;
    for (size_t i = 0; i < used; ++i) {
        // Big-endian data has its lowest byte last. For the two bytes 01 02, the first pass takes
        // 02 and the second adds 01 shifted by 8, giving 258.
        size_t at = endian == Endian::Little ? i : size - 1 - i;
        v |= static_cast<uint64_t>(static_cast<unsigned char>(data[at])) << (8 * i);
    }
    if (!isSigned) return static_cast<lua_Number>(v);
    if (used < 8) {
        uint64_t sign = uint64_t(1) << (used * 8 - 1);
        // Sets all bits above the value when its top bit is set. For one byte 0xFF, sign is 0x80,
        // the mask is ~0xFF, and v becomes all ones, which reads as -1.
        if (v & sign) v |= ~((sign << 1) - 1);
    }
    return static_cast<lua_Number>(static_cast<int64_t>(v));
}

// Goes through a byte array and memcpy because data may sit at any address, where reading an F
// directly could be misaligned. Bytes are reversed only when the requested order differs from the
// host's.
template <class F>
void CopyOrdered(F* out, const char* data, Endian endian) {
    unsigned char bytes[sizeof(F)];
    for (size_t i = 0; i < sizeof(F); ++i)
        bytes[i] = static_cast<unsigned char>(data[(endian == NativeEndian()) ? i : sizeof(F) - 1 - i]);
    std::memcpy(out, bytes, sizeof(F));
}

template <class F>
void PutFloat(luaL_Buffer* b, F value, Endian endian) {
    unsigned char bytes[sizeof(F)];
    std::memcpy(bytes, &value, sizeof(F));
    for (size_t i = 0; i < sizeof(F); ++i)
        luaL_addchar(b, static_cast<char>(bytes[(endian == NativeEndian()) ? i : sizeof(F) - 1 - i]));
}

// Walks the format once; arg advances only for options that consume a value. total mirrors the
// number of bytes written and is what padding is computed from, so every branch must leave size
// equal to what it added. Example: "!4 b i4" writes 1 byte, 3 of padding and 4 more, 8 in all.
int Pack(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    Header h;
    int arg = 2;
    size_t total = 0;
    // This nil also sits where the first missing argument would be, so a format that wants too
    // many values fails its type check here instead of reading a buffer slot.
    lua_pushnil(L);  // keeps the arguments below the buffer's own slots
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (*fmt != '\0') {
        char opt = *fmt++;
        size_t size = OptionSize(L, opt, &fmt);
        size_t pad = PaddingFor(total, h, opt, size);
        total += pad;
        while (pad-- > 0) luaL_addchar(&b, '\0');
        if (IsIntegerOption(opt)) {
            PutInteger(L, &b, arg++, h.endian, size);
        } else {
            switch (opt) {
                case 'x': luaL_addchar(&b, '\0'); break;
                case 'f': PutFloat(&b, detail::NumberTo<float>(luaL_checknumber(L, arg++)), h.endian); break;
                case 'd': PutFloat(&b, static_cast<double>(luaL_checknumber(L, arg++)), h.endian); break;
                case 'c':
                case 's': {
                    size_t len = 0;
                    const char* s = luaL_checklstring(L, arg, &len);
                    if (opt == 's' || size == 0) size = len;
                    // Longer strings are cut to the size, shorter ones refused: 'c3' takes "abc"
                    // from "abcdef" but raises an error for "ab". For 's' and 'c0' the size is the
                    // length itself.
                    luaL_argcheck(L, len >= size, arg, "string too short");
                    luaL_addlstring(&b, s, size);
                    if (opt == 's') {
                        luaL_addchar(&b, '\0');
                        ++size;
                    }
                    ++arg;
                    break;
                }
                default: ControlOption(L, opt, &fmt, h);
            }
        }
        total += size;
    }
    luaL_pushresult(&b);
    return 1;
}

// Returns the values read, followed by the position after the last byte used. Offsets are 1-based
// for scripts and 0-based in pos, and alignment counts from the start of the data string, not from
// the given offset.
int Unpack(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    size_t ld = 0;
    const char* data = luaL_checklstring(L, 2, &ld);
    lua_Number init = luaL_optnumber(L, 3, 1);
    luaL_argcheck(L, init >= 1, 3, "offset must be 1 or greater");
    // One past the end is accepted, so a position returned after reading everything can be passed
    // back in. The comparison is made on the number, before the cast to size_t.
    luaL_argcheck(L, init <= static_cast<lua_Number>(ld) + 1, 3, "offset out of the data string");
    size_t pos = static_cast<size_t>(init) - 1;
    Header h;
    int n = 0;
    while (*fmt != '\0') {
        char opt = *fmt++;
        size_t size = OptionSize(L, opt, &fmt);
        pos += PaddingFor(pos, h, opt, size);
        // pos is compared first so that ld - pos cannot wrap. 'c0' and 's' arrive with size 0 and
        // do their own bounds checks below.
        luaL_argcheck(L, pos <= ld && size <= ld - pos, 2, "data string too short");
        // Results pile up on the stack, so each pass reserves room for one more value and for the
        // final position.
        luaL_checkstack(L, 2, "too many results");
        if (IsIntegerOption(opt)) {
            bool isSigned = std::islower(static_cast<unsigned char>(opt)) != 0;
            lua_pushnumber(L, GetInteger(data + pos, h.endian, isSigned, size));
            ++n;
        } else {
            switch (opt) {
                case 'x': break;
                case 'f': {
                    float f;
                    CopyOrdered(&f, data + pos, h.endian);
                    lua_pushnumber(L, f);
                    ++n;
                    break;
                }
                case 'd': {
                    double d;
                    CopyOrdered(&d, data + pos, h.endian);
                    lua_pushnumber(L, d);
                    ++n;
                    break;
                }
                case 'c': {
                    if (size == 0) {
                        // Without the n test, the top of the stack could be one of the call's own
                        // arguments rather than a value read from the data.
                        if (n == 0 || lua_type(L, -1) != LUA_TNUMBER) luaL_error(L, "format 'c0' needs a previous size");
                        lua_Number len = lua_tonumber(L, -1);
                        // The length is consumed, not returned. Format "Bc0" on the bytes 3, 'a',
                        // 'b', 'c' reads 3, drops it, and returns "abc" and 5.
                        lua_pop(L, 1);
                        --n;
                        luaL_argcheck(L, len >= 0 && len <= static_cast<lua_Number>(ld - pos), 2, "data string too short");
                        size = static_cast<size_t>(len);
                    }
                    lua_pushlstring(L, data + pos, size);
                    ++n;
                    break;
                }
                case 's': {
                    const void* end = std::memchr(data + pos, '\0', ld - pos);
                    if (!end) luaL_error(L, "unfinished string in data");
                    size_t len = static_cast<size_t>(static_cast<const char*>(end) - (data + pos));
                    lua_pushlstring(L, data + pos, len);
                    ++n;
                    // Steps over the terminating zero, which is not part of the returned string.
                    size = len + 1;
                    break;
                }
                default: ControlOption(L, opt, &fmt, h);
            }
        }
        pos += size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return n + 1;
}

// Computes the length from the format alone, with the same padding rules as Pack, so "!4 b i4"
// gives 8. Options whose length depends on data are refused.
int Size(lua_State* L) {
    const char* fmt = luaL_checkstring(L, 1);
    Header h;
    size_t pos = 0;
    while (*fmt != '\0') {
        char opt = *fmt++;
        size_t size = OptionSize(L, opt, &fmt);
        pos = Grow(L, pos, PaddingFor(pos, h, opt, size));
        if (opt == 's' || (opt == 'c' && size == 0)) luaL_argerror(L, 1, "variable-length format");
        // Letters of no known option take no room; other characters must be controls.
        if (!std::isalnum(static_cast<unsigned char>(opt))) ControlOption(L, opt, &fmt, h);
        // Explicit sizes can be as large as size_t holds, so two of them can exceed it together;
        // Grow raises an error then.
        pos = Grow(L, pos, size);
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 1;
}

}  // namespace

// luaL_register leaves the library table on the stack, and that table is the one result.
int NativeLibs::OpenStruct(lua_State* L) {
    static const luaL_Reg functions[] = {{"pack", &Pack}, {"unpack", &Unpack}, {"size", &Size}, {nullptr, nullptr}};
    luaL_register(L, "struct", functions);
    return 1;
}

}  // namespace engine::lua
