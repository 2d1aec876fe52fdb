// The submodules of the "pb" script library: pb.io (whole files in and out), pb.conv (integer
// and float wire conversions), pb.buffer (a byte buffer written by format letters), pb.slice (a
// reader over bytes with a stack of views) and pb.unsafe (the same over raw memory).
//
// Every function here keeps no C++ object with a destructor on its frame while it may raise a
// Lua error; temporary bytes live in Lua values.
#include "engine/lua/internal/PbLua.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine::lua::pbcore {

namespace {

// ---- integers as the library takes them ----

// An integer argument: a number, an integer string or a "#" string.
uint64_t CheckInteger(lua_State* L, int index) {
    // ToInteger reports 0 for success, 1 for a value of the wrong type or form and 2 for a number
    // that is no integer. The two refusals below leave through a Lua error, so the return at the
    // end is reached with v filled in.
    uint64_t v = 0;
    int r = ToInteger(L, index, v);
    if (r == 2) luaL_error(L, "number has no integer representation");
    if (r == 1) {
        // A string here was badly formed rather than of the wrong type, so the message quotes its
        // text; other values fall through to the argument error, which names their Lua type.
        if (lua_type(L, index) == LUA_TSTRING) luaL_error(L, "integer format error: '%s'", lua_tostring(L, index));
        lua_pushfstring(L, "number/string expected, got %s", luaL_typename(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return v;
}

// An integer for a field type letter: refusals name the type.
uint64_t CheckTyped(lua_State* L, int index, int type) {
    uint64_t v = 0;
    int r = ToInteger(L, index, v);
    if (r == 2) luaL_error(L, "number has no integer representation");
    if (r == 1) {
        // The message is built as a Lua string on the stack, so no C++ string is alive when
        // luaL_argerror jumps out.
        lua_pushfstring(L, "number/'#number' expected for type '%s', got %s", TypeName(type), luaL_typename(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return v;
}

// lua_isnumber also accepts strings that convert, so "1.5" passes and is returned as 1.5.
double CheckFloat(lua_State* L, int index, int type) {
    if (!lua_isnumber(L, index)) {
        lua_pushfstring(L, "number expected for type '%s', got %s", TypeName(type), luaL_typename(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    return lua_tonumber(L, index);
}

// Returns a reference into the current state's options, not a copy. UnpackFormat holds on to it
// for a whole call.
const PbOptions& Options(lua_State* L) { return Current(L)->state->options; }


// ---- pb.io ----

int ReadStream(lua_State* L, FILE* f, const char* name) {
    // Reads to the end in chunks straight into the luaL_Buffer, whose storage belongs to Lua. The
    // buffer may keep pieces on the Lua stack, so nothing else is pushed or popped until
    // luaL_pushresult closes it.
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (;;) {
        char* at = luaL_prepbuffer(&b);
        size_t n = std::fread(at, 1, LUAL_BUFFERSIZE, f);
        luaL_addsize(&b, n);
        // A short count means either end of file or an error; ferror below tells them apart. An
        // input whose length is an exact multiple of LUAL_BUFFERSIZE takes one more round, which
        // reads 0 bytes.
        if (n < LUAL_BUFFERSIZE) break;
    }
    if (std::ferror(f)) {
        // errno is saved because finishing and dropping the partial result are Lua calls that may
        // change it, and luaL_fileresult builds its message from errno.
        int e = errno;
        luaL_pushresult(&b);
        lua_pop(L, 1);
        errno = e;
        return luaL_fileresult(L, 0, name);
    }
    luaL_pushresult(&b);
    return 1;
}

// With no path it reads stdin, which stays open. For a named file the results, including an error
// message made from errno, are already on the Lua stack when fclose runs, so fclose can't disturb
// them.
int IoRead(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return ReadStream(L, stdin, "stdin");
    const char* path = luaL_checkstring(L, 1);
    FILE* f = std::fopen(path, "rb");
    if (!f) return luaL_fileresult(L, 0, path);
    int n = ReadStream(L, f, path);
    std::fclose(f);
    return n;
}

// Writes the bytes arguments from `first` on; false with errno set when the stream fails.
bool WriteAll(lua_State* L, FILE* f, int first) {
    int top = lua_gettop(L);
    for (int i = first; i <= top; ++i) {
        std::string_view bytes = CheckBytes(L, i);
        // Empty arguments skip fwrite. For the others a count below the size means failure, and
        // the loop stops at once so errno still belongs to that write.
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
    }
    return true;
}

// The flush makes a late failure of buffered output part of the result. If WriteAll fails, &&
// skips the flush and errno stays that of the failed write.
int IoWrite(lua_State* L) {
    bool ok = WriteAll(L, stdout, 1) && std::fflush(stdout) == 0;
    return luaL_fileresult(L, ok, nullptr);
}

int IoDump(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    // Checks the bytes arguments before the file is opened. "wb" empties an existing file, so a
    // bad argument must raise before that, and an error raised later inside WriteAll would jump
    // past fclose.
    for (int i = 2; i <= lua_gettop(L); ++i) CheckBytes(L, i);
    FILE* f = std::fopen(path, "wb");
    if (!f) return luaL_fileresult(L, 0, path);
    bool ok = WriteAll(L, f, 2);
    // The first failure is the one reported: errno is kept from the write, and fclose replaces it
    // only when the writes went well. Closing can fail by itself, since it flushes what stdio
    // still holds.
    int e = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        e = errno;
    }
    errno = e;
    return luaL_fileresult(L, ok, path);
}

// ---- pb.conv ----

int ConvInt32(lua_State* L) {
    uint64_t v = CheckInteger(L, 1);
    // Keeps the low 32 bits and extends their sign to 64: 0xFFFFFFFF becomes 0xFFFFFFFFFFFFFFFF,
    // while 5 stays 5. Bits above the 32nd are dropped without an error.
    auto s = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))));
    PushInteger(L, s, kTypeUint64, Options(L));
    return 1;
}

int ConvUint32(lua_State* L) {
    PushInteger(L, static_cast<uint32_t>(CheckInteger(L, 1)), kTypeUint32, Options(L));
    return 1;
}

int ConvEncodeSint32(lua_State* L) {
    // Zigzag folds the sign into the lowest bit, so small negative numbers stay small: 0, -1, 1,
    // -2 become 0, 1, 2, 3.
    PushInteger(L, ZigZag32(static_cast<uint32_t>(CheckInteger(L, 1))), kTypeUint32, Options(L));
    return 1;
}

int ConvDecodeSint32(lua_State* L) {
    // The value goes on still in zigzag form; the type kTypeSint32 tells PushInteger how to read
    // it. Calling a decoder here as well would undo the zigzag twice.
    PushInteger(L, static_cast<uint32_t>(CheckInteger(L, 1)), kTypeSint32, Options(L));
    return 1;
}

int ConvEncodeSint64(lua_State* L) {
    PushInteger(L, ZigZag64(CheckInteger(L, 1)), kTypeUint64, Options(L));
    return 1;
}

int ConvDecodeSint64(lua_State* L) {
    PushInteger(L, CheckInteger(L, 1), kTypeSint64, Options(L));
    return 1;
}

int ConvEncodeFloat(lua_State* L) {
    // Narrowing to float comes first, so the result is the pattern of the nearest float: 1.0 gives
    // 0x3F800000. memcpy moves the bits without breaking the aliasing rules.
    float f = static_cast<float>(luaL_checknumber(L, 1));
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PushInteger(L, bits, kTypeFixed32, Options(L));
    return 1;
}

int ConvDecodeFloat(lua_State* L) {
    // Takes the low 32 bits as a float pattern, so 0x3F800000 gives 1.0.
    auto bits = static_cast<uint32_t>(CheckInteger(L, 1));
    float f;
    std::memcpy(&f, &bits, 4);
    lua_pushnumber(L, f);
    return 1;
}

// Same method as ConvEncodeFloat but with the full 64 bits, so no precision is lost: 1.0 gives
// 0x3FF0000000000000.
int ConvEncodeDouble(lua_State* L) {
    double d = luaL_checknumber(L, 1);
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    PushInteger(L, bits, kTypeUint64, Options(L));
    return 1;
}

int ConvDecodeDouble(lua_State* L) {
    uint64_t bits = CheckInteger(L, 1);
    double d;
    std::memcpy(&d, &bits, 8);
    lua_pushnumber(L, d);
    return 1;
}

// ---- pb.buffer ----

// Field types by their format letter.
int TypeOfLetter(char c) {
    // A letter's position in the table is its type number: 'F' is 1, 'i' is 5, 'J' is 18. The
    // leading blank fills place 0, which stands for "no type", so the order of the letters must
    // not change.
    static const char letters[] = " FfIUiXxbtgSsuvyYjJ";
    // strchr also finds the terminator, so without this test a zero byte would come back as type
    // 19.
    if (!c) return 0;
    const char* at = std::strchr(letters + 1, c);
    return at ? static_cast<int>(at - letters) : 0;
}

Buffer* TestBuffer(lua_State* L, int index) { return static_cast<Buffer*>(luaL_testudata(L, index, kBufferMeta)); }

Buffer* CheckBuffer(lua_State* L, int index) { return static_cast<Buffer*>(luaL_checkudata(L, index, kBufferMeta)); }

Buffer* PushBuffer(lua_State* L) {
    // lua_newuserdata gives raw memory, so the object is constructed in place before the metatable
    // is attached. In the other order __gc could run on a Buffer that was never built.
    void* mem = lua_newuserdata(L, sizeof(Buffer));
    auto* b = new (mem) Buffer{};
    luaL_getmetatable(L, kBufferMeta);
    lua_setmetatable(L, -2);
    return b;
}

// Bytes argument `index` to append to `b`: copied into a Lua string first when it is `b`'s own
// memory, which appending may move.
std::string_view BytesFor(lua_State* L, Buffer* b, int index) {
    std::string_view bytes = CheckBytes(L, index);
    // Tests whether the bytes overlap the buffer's current contents. With contents at 100..109,
    // bytes at 104..107 overlap and are copied, while bytes starting at 110 do not.
    const char* lo = b->data.data();
    if (!bytes.empty() && bytes.data() + bytes.size() > lo && bytes.data() < lo + b->data.size()) {
        lua_pushlstring(L, bytes.data(), bytes.size());
        // The copy takes the argument's own stack slot, which keeps it alive for the caller and
        // means a second call for the same index finds a plain string. BufferReset depends on
        // that.
        lua_replace(L, index);
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        bytes = std::string_view(s, n);
    }
    return bytes;
}

void AppendArgs(lua_State* L, Buffer* b, int first) {
    int top = lua_gettop(L);
    for (int i = first; i <= top; ++i) {
        std::string_view bytes = BytesFor(L, b, i);
        b->data.append(bytes.data(), bytes.size());
    }
}

constexpr int kMaxFormatNesting = 100;

// Cuts the buffer back to its size at the start of the call, then raises. luaL_error formats
// `text` into a Lua string first, so callers may pass an array from their own frame.
[[noreturn]] void FormatFailure(lua_State* L, Buffer* b, size_t before, const char* text) {
    b->data.resize(before);
    luaL_error(L, "%s", text);
    std::abort();  // luaL_error does not return
}

// Appends the values from `arg` on to `b` as `fmt` says; returns nothing, raises on errors
// after taking back what it wrote.
void PackFormat(lua_State* L, Buffer* b, int fmtIndex, int arg) {
    size_t n = 0;
    const char* fmt = luaL_checklstring(L, fmtIndex, &n);
    size_t before = b->data.size();
    // Offsets of the open groups, kept in a plain array because a vector's destructor would be
    // skipped by a Lua error. Its size is what the nesting limit protects.
    size_t open[kMaxFormatNesting];
    int depth = 0;
    int top = lua_gettop(L);
    for (size_t k = 0; k < n; ++k) {
        char c = fmt[k];
        if (c == '(') {
            if (depth == kMaxFormatNesting) FormatFailure(L, b, before, "format nesting too deep");
            // Stores an offset, not a pointer, since appending may move the data. Brackets take no
            // argument from the list.
            open[depth++] = b->data.size();
            continue;
        }
        if (c == ')') {
            if (depth == 0) FormatFailure(L, b, before, "unexpected ')' in format");
            // The group's length is known only now, so its varint is inserted in front of the
            // bytes already written. Format "v(vv)" with 10, 8, 1 writes 0A, then 08 01, and
            // closing inserts 02 at offset 1: 0A 02 08 01. An enclosing group starts at or before
            // this offset, so the insertion doesn't move its start.
            size_t start = open[--depth];
            // A C++ string is allowed here because no Lua call runs while it is alive.
            std::string len;
            PutVarint(len, b->data.size() - start);
            b->data.insert(start, len);
            continue;
        }
        if (!std::strchr("vdqsc#", c) && !TypeOfLetter(c)) {
            // A fixed array rather than a std::string, since FormatFailure leaves by a Lua error.
            // The text needs 21 characters and the terminator.
            char text[40];
            std::snprintf(text, sizeof text, "invalid formater: '%c'", c);
            FormatFailure(L, b, before, text);
        }
        if (arg > top) lua_settop(L, arg);  // a missing value reads as nil and is refused
        int i = arg++;
        switch (c) {
            // 'v', 's' and 't' also have places in the letter table, but the cases here take them
            // first; the default branch sees just the letters without a case of their own.
            case 'v': PutVarint(b->data, CheckInteger(L, i)); break;
            case 'd': PutFixed(b->data, CheckInteger(L, i), 4); break;
            case 'q': PutFixed(b->data, CheckInteger(L, i), 8); break;
            // Raw bytes with no length in front, unlike 's' and 't' below, which write the size as
            // a varint first: "ab" gives 61 62 here and 02 61 62 there.
            case 'c': {
                std::string_view bytes = BytesFor(L, b, i);
                b->data.append(bytes.data(), bytes.size());
                break;
            }
            case 's':
            case 't': {
                std::string_view bytes = BytesFor(L, b, i);
                PutVarint(b->data, bytes.size());
                b->data.append(bytes.data(), bytes.size());
                break;
            }
            case '#': {
                // The argument is an offset counted from 0, and everything after it gets a length
                // put in front. With 5 bytes in the buffer and 2 as argument, a 3 is inserted at
                // offset 2 and the buffer holds 6 bytes. An offset equal to the size inserts a 0
                // at the end.
                uint64_t at = CheckInteger(L, i);
                if (at > b->data.size()) FormatFailure(L, b, before, "encode bytes failed");
                std::string len;
                PutVarint(len, b->data.size() - at);
                b->data.insert(static_cast<size_t>(at), len);
                break;
            }
            default: {
                int type = TypeOfLetter(c);
                switch (type) {
                    case kTypeDouble: {
                        double d = CheckFloat(L, i, type);
                        uint64_t bits;
                        std::memcpy(&bits, &d, 8);
                        PutFixed(b->data, bits, 8);
                        break;
                    }
                    case kTypeFloat: {
                        float f = static_cast<float>(CheckFloat(L, i, type));
                        uint32_t bits;
                        std::memcpy(&bits, &f, 4);
                        PutFixed(b->data, bits, 4);
                        break;
                    }
                    // Lua's notion of truth applies: the number 0 and the empty string count as
                    // true and are written as 1.
                    case kTypeBool: PutVarint(b->data, lua_toboolean(L, i) ? 1 : 0); break;
                    case kTypeGroup: FormatFailure(L, b, before, "unknown type group");
                    case kTypeMessage: FormatFailure(L, b, before, "unknown type message");
                    case kTypeInt32: {
                        // Cut to 32 bits, then sign-extended to 64, as protobuf wants for int32. A
                        // negative value therefore takes ten varint bytes, not five.
                        auto v = static_cast<int32_t>(static_cast<uint32_t>(CheckTyped(L, i, type)));
                        PutVarint(b->data, static_cast<uint64_t>(static_cast<int64_t>(v)));
                        break;
                    }
                    // The 32-bit types drop the higher bits silently: 4294967297 is written as 1.
                    case kTypeUint32: PutVarint(b->data, static_cast<uint32_t>(CheckTyped(L, i, type))); break;
                    case kTypeSint32: PutVarint(b->data, ZigZag32(static_cast<uint32_t>(CheckTyped(L, i, type)))); break;
                    case kTypeSint64: PutVarint(b->data, ZigZag64(CheckTyped(L, i, type))); break;
                    case kTypeFixed32:
                    case kTypeSfixed32: PutFixed(b->data, CheckTyped(L, i, type), 4); break;
                    case kTypeFixed64:
                    case kTypeSfixed64: PutFixed(b->data, CheckTyped(L, i, type), 8); break;
                    default: PutVarint(b->data, CheckTyped(L, i, type)); break;  // int64, uint64, enum
                }
            }
        }
    }
    if (depth) FormatFailure(L, b, before, "unmatch '(' in format");
}

int BufferNew(lua_State* L) {
    int first = lua_istable(L, 1) ? 2 : 1;  // buffer(...) passes the module first
    // Pushed before the arguments are read, so if CheckBytes raises, the collector frees the
    // half-filled buffer. It sits at index `at`, which is why the loop stops just below it.
    Buffer* b = PushBuffer(L);
    int at = lua_gettop(L);
    for (int i = first; i < at; ++i) {
        std::string_view bytes = CheckBytes(L, i);
        b->data.append(bytes.data(), bytes.size());
    }
    return 1;
}

int BufferGc(lua_State* L) {
    // Runs the destructor only; the memory block itself belongs to Lua, which releases it.
    CheckBuffer(L, 1)->~Buffer();
    return 0;
}

int BufferLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(CheckBuffer(L, 1)->data.size()));
    return 1;
}

int BufferToString(lua_State* L) {
    lua_pushfstring(L, "pb.Buffer: %p", lua_touserdata(L, 1));
    return 1;
}

int BufferReset(lua_State* L) {
    Buffer* b = CheckBuffer(L, 1);
    // Arguments may be views of this very buffer: gather them first.
    int top = lua_gettop(L);
    // Called for its side effect: arguments that lie in this buffer are replaced by string copies
    // on the stack. After the clear, AppendArgs reads those copies, so b:reset(b) keeps the
    // contents.
    for (int i = 2; i <= top; ++i) BytesFor(L, b, i);
    b->data.clear();
    AppendArgs(L, b, 2);
    lua_settop(L, 1);
    return 1;
}

int BufferDelete(lua_State* L) {
    // Swapping with an empty string gives the storage back, where clear() could keep the capacity.
    // The buffer object stays valid and can be filled again.
    std::string().swap(CheckBuffer(L, 1)->data);
    return 0;
}

int BufferPack(lua_State* L) {
    // As a method the call appends to the buffer and returns it for chaining; as a plain function
    // it returns the packed bytes as a string.
    if (Buffer* b = TestBuffer(L, 1)) {
        PackFormat(L, b, 2, 3);
        lua_settop(L, 1);
        return 1;
    }
    // buffer.pack(fmt, ...): into a scratch buffer the collector frees even on errors.
    luaL_checkstring(L, 1);
    Buffer* b = PushBuffer(L);
    // Moving the scratch buffer to the front puts the format at 2 and the values at 3 on, the same
    // layout as the method call.
    lua_insert(L, 1);
    PackFormat(L, b, 2, 3);
    lua_pushlstring(L, b->data.data(), b->data.size());
    return 1;
}

// ---- pb.slice ----

Slice* TestSlice(lua_State* L, int index) { return static_cast<Slice*>(luaL_testudata(L, index, kSliceMeta)); }
Slice* CheckSlice(lua_State* L, int index) { return static_cast<Slice*>(luaL_checkudata(L, index, kSliceMeta)); }

// Points `s` at bytes i..j of the value at `index` (a copy of it is kept in the slice's
// environment, so the view outlives buffers that change); no value: empty.
void SliceSet(lua_State* L, Slice* s, int self, int index) {
    // The views are dropped before anything that can raise, so a refused argument leaves the slice
    // without views, a state that unpack, enter and # handle.
    s->views.clear();
    s->raw = false;
    std::string_view bytes;
    if (!lua_isnoneornil(L, index)) bytes = CheckBytes(L, index);
    size_t i, j;
    CheckRange(L, index + 1, bytes.size(), i, j);
    // Slot 1 of the environment table keeps the string behind `base` alive; Lua strings don't
    // move, so the pointer stays good as long as the slot holds it. A string argument is stored as
    // it is, while other bytes are copied into a new string. `self` must be an absolute index
    // because values have been pushed.
    lua_getfenv(L, self);
    if (lua_type(L, index) == LUA_TSTRING) lua_pushvalue(L, index);
    else lua_pushlstring(L, bytes.data(), bytes.size());
    size_t n = 0;
    s->base = lua_tolstring(L, -1, &n);
    s->size = n;
    lua_rawseti(L, -2, 1);
    lua_pop(L, 1);
    // Views hold offsets from `base`, counted from 0 with the end excluded, in the order start,
    // end, cursor. The cursor begins at the start.
    s->views.push_back(SliceView{i, j, i});
}

Slice* PushSlice(lua_State* L) {
    void* mem = lua_newuserdata(L, sizeof(Slice));
    auto* s = new (mem) Slice{};
    luaL_getmetatable(L, kSliceMeta);
    lua_setmetatable(L, -2);
    // The slice needs an environment table of its own. A new userdata otherwise shares the
    // environment of the running function, and slices would overwrite each other's slot 1.
    lua_createtable(L, 1, 0);
    lua_setfenv(L, -2);
    return s;
}

int SliceNew(lua_State* L) {
    int first = lua_istable(L, 1) ? 2 : 1;  // slice(...) passes the module first
    // Fixes the arguments at value, i and j, filling up with nil. Otherwise the userdata pushed
    // next could land where SliceSet looks for a range.
    lua_settop(L, first + 2);
    Slice* s = PushSlice(L);
    SliceSet(L, s, lua_gettop(L), first);
    return 1;
}

int SliceGc(lua_State* L) {
    CheckSlice(L, 1)->~Slice();
    return 0;
}

int SliceLen(lua_State* L) {
    Slice* s = CheckSlice(L, 1);
    // Counts the bytes still unread in the innermost view, not the size of the whole slice;
    // without views it is 0.
    size_t n = s->views.empty() ? 0 : s->views.back().end - s->views.back().cur;
    lua_pushinteger(L, static_cast<lua_Integer>(n));
    return 1;
}

int SliceToString(lua_State* L) {
    lua_pushfstring(L, "pb.Slice: %p", lua_touserdata(L, 1));
    return 1;
}

// Reads at the cursor of view `v` over `base` as `fmt` says, arguments of `*`, `+` and `c`
// from `arg` on; pushes the values and returns their count.
int UnpackFormat(lua_State* L, const char* base, SliceView& v, int fmtIndex, int arg) {
    size_t n = 0;
    const char* fmt = luaL_checklstring(L, fmtIndex, &n);
    const PbOptions& opt = Options(L);
    int pushed = 0;
    // Offsets shown to Lua count from 1 and are relative to the view's start. The cursor moves
    // after a value has been read in full, so in an error message this is where the failing item
    // begins.
    auto at = [&] { return static_cast<int>(v.cur - v.start + 1); };
    for (size_t k = 0; k < n; ++k) {
        char c = fmt[k];
        // The number of results depends on the format's length, so stack room is asked for again
        // at each letter.
        luaL_checkstack(L, 2, "too many results");
        if (c == '@') {
            lua_pushinteger(L, at());
            ++pushed;
            continue;
        }
        if (c == '*' || c == '+') {
            // '*' jumps to a position and '+' moves by a distance; the result is clamped to
            // 1..len+1. In a view of 10 bytes, '*' with -1 gives position 10, the last byte, and
            // 11 means the end. From the start, '+' with 3 gives position 4.
            lua_Integer m = luaL_checkinteger(L, arg++);
            auto len = static_cast<lua_Integer>(v.end - v.start);
            lua_Integer pos = c == '*' ? (m < 0 ? len + m + 1 : m) : static_cast<lua_Integer>(v.cur - v.start) + 1 + m;
            if (pos < 1) pos = 1;
            if (pos > len + 1) pos = len + 1;
            v.cur = v.start + static_cast<size_t>(pos - 1);
            continue;
        }
        int type = TypeOfLetter(c);
        if (!std::strchr("vdqsc", c) && !type) return luaL_error(L, "invalid formater: '%c'", c);
        if (type == kTypeGroup) return luaL_error(L, "unknown type group");
        if (type == kTypeMessage) return luaL_error(L, "unknown type message");
        // At the end of the view one nil is pushed and the rest of the format is ignored: "vv"
        // with a single varint left returns that value and nil. '@', '*' and '+' are handled
        // above, so they still work here.
        if (v.cur >= v.end) {
            lua_pushnil(L);
            return pushed + 1;
        }
        auto p = reinterpret_cast<const uint8_t*>(base + v.cur);
        auto end = reinterpret_cast<const uint8_t*>(base + v.end);
        const uint8_t* from = p;
        uint64_t raw = 0;
        // The five plain letters choose the wire form themselves. They are tested before the type,
        // since 's' and 'v' also have a number in the letter table.
        int wire = c == 'v' ? kWireVarint : c == 'd' ? kWire32 : c == 'q' ? kWire64 : c == 's' || c == 'c' ? kWireBytes : WireOf(type);
        if (c == 'c') {
            lua_Integer count = luaL_checkinteger(L, arg++);
            if (count < 0 || static_cast<uint64_t>(count) > static_cast<uint64_t>(end - p))
                return luaL_error(L, "invalid sub string at offset %d", at());
            lua_pushlstring(L, reinterpret_cast<const char*>(p), static_cast<size_t>(count));
            // Reading goes through the local pointer p; the view's cursor is advanced once at the
            // bottom of the loop by the distance p has moved.
            p += count;
        } else if (wire == kWireVarint) {
            if (!ReadVarint(p, end, raw)) return luaL_error(L, "invalid varint value at offset %d", at());
            if (c == 'v') PushInteger(L, raw, kTypeUint64, opt);
            else if (type == kTypeBool) lua_pushboolean(L, raw != 0);
            else if (type == kTypeEnum) PushInteger(L, raw, kTypeInt64, opt);
            else PushInteger(L, raw, type, opt);
        } else if (wire == kWire32 || wire == kWire64) {
            int size = wire == kWire32 ? 4 : 8;
            if (end - p < size)
                return luaL_error(L, "invalid fixed%s value at offset %d", size == 4 ? "32" : "64", at());
            // Puts the value together from little-endian bytes, whatever the host's byte order: 01
            // 02 00 00 gives 1 + 2 * 256 = 513.
            for (int b = 0; b < size; ++b) raw |= static_cast<uint64_t>(p[b]) << (8 * b);
            p += size;
            if (type == kTypeFloat) {
                auto bits = static_cast<uint32_t>(raw);
                float f;
                std::memcpy(&f, &bits, 4);
                lua_pushnumber(L, f);
            } else if (type == kTypeDouble) {
                double d;
                std::memcpy(&d, &raw, 8);
                lua_pushnumber(L, d);
            } else {
                // 'd' and 'q' are not in the letter table, so their type is 0 and the letter has
                // to choose how the value is pushed.
                PushInteger(L, raw, c == 'd' ? kTypeFixed32 : c == 'q' ? kTypeFixed64 : type, opt);
            }
        } else {  // length-delimited bytes
            // The length is compared with what is left after its own varint, so a value that runs
            // past the view's end is refused before any byte is copied.
            if (!ReadVarint(p, end, raw) || raw > static_cast<uint64_t>(end - p))
                return luaL_error(L, "invalid bytes value at offset %d", at());
            lua_pushlstring(L, reinterpret_cast<const char*>(p), static_cast<size_t>(raw));
            p += raw;
        }
        v.cur += static_cast<size_t>(p - from);
        ++pushed;
    }
    return pushed;
}

int SliceUnpack(lua_State* L) {
    // Called on a slice, reading moves the cursor of its innermost view, so the next call goes on
    // from there. Raw slices may be read this way too.
    if (Slice* s = TestSlice(L, 1)) {
        if (s->views.empty()) {
            lua_pushnil(L);
            return 1;
        }
        return UnpackFormat(L, s->base, s->views.back(), 2, 3);
    }
    // slice.unpack(bytes, fmt, ...): a one-off view of the whole bytes.
    std::string_view bytes = CheckBytes(L, 1);
    SliceView v{0, bytes.size(), 0};
    return UnpackFormat(L, bytes.data(), v, 2, 3);
}

void CheckStructured(lua_State* L, Slice* s) {
    // enter, leave and level call this before they touch the view stack, so a raw slice keeps its
    // single view. SliceReset and SliceDelete clear the flag again.
    if (s->raw) luaL_error(L, "unsupport operation for raw mode slice");
}

int SliceEnter(lua_State* L) {
    Slice* s = CheckSlice(L, 1);
    CheckStructured(L, s);
    if (s->views.empty()) s->views.push_back(SliceView{0, 0, 0});
    // A copy, because the push_back below may move the vector's elements; changes to the outer
    // view are written through views.back().
    SliceView v = s->views.back();
    SliceView inner;
    if (lua_isnoneornil(L, 2)) {
        auto p = reinterpret_cast<const uint8_t*>(s->base + v.cur);
        auto end = reinterpret_cast<const uint8_t*>(s->base + v.end);
        const uint8_t* from = p;
        uint64_t len = 0;
        if (!ReadVarint(p, end, len) || len > static_cast<uint64_t>(end - p))
            return luaL_error(L, "bytes wireformat expected at offset %d", static_cast<int>(v.cur - v.start + 1));
        size_t start = v.cur + static_cast<size_t>(p - from);
        inner = SliceView{start, start + static_cast<size_t>(len), start};
        // The outer cursor moves past the payload now, so leaving later continues behind it. With
        // bytes 02 08 01 10 and the cursor at 0, the inner view is 1..3 and the outer cursor
        // becomes 3.
        s->views.back().cur = inner.end;
    } else {
        size_t i, j;
        // The range is relative to the current view: i = 2 and j = 5 in a view starting at 4 give
        // an inner view of 6..9. The outer cursor goes to 9 unless it is already further on; an
        // empty range leaves it alone.
        CheckRange(L, 2, v.end - v.start, i, j);
        inner = SliceView{v.start + i, v.start + j, v.start + i};
        if (j > i) s->views.back().cur = std::max(v.cur, v.start + j);
    }
    s->views.push_back(inner);
    lua_settop(L, 1);
    return 1;
}

int SliceLeave(lua_State* L) {
    Slice* s = CheckSlice(L, 1);
    CheckStructured(L, s);
    lua_Integer n = luaL_optinteger(L, 2, 1);
    auto level = static_cast<lua_Integer>(s->views.size());
    if (n > level) return luaL_error(L, "level (%d) exceed max level %d", static_cast<int>(n), static_cast<int>(level));
    // Leaving as many levels as there are starts over with one view of the whole kept bytes,
    // cursor at 0. Fewer levels just shorten the stack, so the outer views keep their cursors:
    // from level 3, leaving 2 ends at level 1. Zero or less leaves an existing stack as it is.
    if (n >= level) {
        s->views.clear();
        s->views.push_back(SliceView{0, s->size, 0});
    } else if (n > 0) {
        s->views.resize(static_cast<size_t>(level - n));
    }
    lua_settop(L, 1);
    lua_pushinteger(L, static_cast<lua_Integer>(s->views.size()));
    return 2;
}

int SliceLevel(lua_State* L) {
    Slice* s = CheckSlice(L, 1);
    CheckStructured(L, s);
    auto level = static_cast<lua_Integer>(s->views.size());
    if (lua_isnoneornil(L, 2)) {
        lua_pushinteger(L, level);
        return 1;
    }
    lua_Integer n = luaL_checkinteger(L, 2);
    // Negative levels count from the innermost: at depth 3, -1 is level 3 and -3 is level 1. A
    // level outside the stack returns no values.
    if (n < 0) n = level + n + 1;
    if (n < 1 || n > level) return 0;
    const SliceView& v = s->views[static_cast<size_t>(n - 1)];
    // Cursor and start are turned into positions counted from 1; `end` needs no change, as an
    // excluded end counted from 0 equals an included one counted from 1. A view 1..3 with its
    // cursor at 1 returns 2, 2, 3. Unlike '@', these count from the beginning of the bytes, not of
    // the view.
    lua_pushinteger(L, static_cast<lua_Integer>(v.cur + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(v.start + 1));
    lua_pushinteger(L, static_cast<lua_Integer>(v.end));
    return 3;
}

int SliceReset(lua_State* L) {
    Slice* s = CheckSlice(L, 1);
    // Pads the missing arguments with nil so that value, i and j are at 2 to 4; the slice itself
    // stays at 1, where SliceSet finds its environment.
    lua_settop(L, 4);
    SliceSet(L, s, 1, 2);
    lua_settop(L, 1);
    return 1;
}

int SliceDelete(lua_State* L) {
    Slice* s = CheckSlice(L, 1);
    s->views.clear();
    s->views.shrink_to_fit();
    s->base = nullptr;
    s->size = 0;
    s->raw = false;
    // Emptying slot 1 lets the collector take the string. The views and `base` that referred to it
    // are already gone by then, and SliceReset can fill the slice again.
    lua_getfenv(L, 1);
    lua_pushnil(L);
    lua_rawseti(L, -2, 1);
    return 0;
}

// ---- pb.unsafe ----

const char* CheckPointer(lua_State* L, int index) {
    int t = lua_type(L, index);
    if (t != LUA_TLIGHTUSERDATA && t != LUA_TUSERDATA) {
        lua_pushfstring(L, "userdata expected, got %s", luaL_typename(L, index));
        luaL_argerror(L, index, lua_tostring(L, -1));
    }
    // For a light userdata this is the pointer it carries, for a full one the address of its
    // memory block. A null pointer is refused below.
    const void* p = lua_touserdata(L, index);
    if (!p) luaL_argerror(L, index, "userdata expected, got userdata");
    return static_cast<const char*>(p);
}

size_t CheckLength(lua_State* L, int index) {
    lua_Integer n = luaL_checkinteger(L, index);
    // A negative length has to be refused before the cast, which would turn it into a huge size_t.
    luaL_argcheck(L, n >= 0, index, "length must not be negative");
    return static_cast<size_t>(n);
}

int UnsafeToUserdata(lua_State* L) {
    std::string_view bytes;
    if (!ToBytes(L, 1, bytes)) {
        lua_pushlightuserdata(L, nullptr);
        lua_pushinteger(L, 0);
        return 2;
    }
    // The pointer leads into the value's own memory and keeps nothing alive: the script must hold
    // on to the value, and a buffer that grows may move its bytes. Values without bytes give a
    // null pointer and 0 instead of an error.
    lua_pushlightuserdata(L, const_cast<char*>(bytes.data()));
    lua_pushinteger(L, static_cast<lua_Integer>(bytes.size()));
    return 2;
}

int UnsafeLoad(lua_State* L) {
    const char* p = CheckPointer(L, 1);
    size_t n = CheckLength(L, 2);
    return LoadMemory(L, reinterpret_cast<const uint8_t*>(p), n);
}

int UnsafeDecode(lua_State* L) {
    luaL_checkstring(L, 1);
    const char* p = CheckPointer(L, 2);
    size_t n = CheckLength(L, 3);
    // The caller vouches that n bytes are readable at p; the view made here copies nothing.
    return DecodeMemory(L, 1, std::string_view(p, n), 4);
}

int UnsafeSlice(lua_State* L) {
    const char* p = CheckPointer(L, 1);
    size_t n = CheckLength(L, 2);
    Slice* s = PushSlice(L);
    // No copy is made and slot 1 of the environment stays empty, so the memory must outlive the
    // slice.
    s->base = p;
    s->size = n;
    s->raw = true;
    s->views.push_back(SliceView{0, n, 0});
    return 1;
}

int UnsafeUse(lua_State* L) {
    static const char* const modes[] = {"global", "local", nullptr};
    int mode = luaL_checkoption(L, 1, nullptr, modes);
    // The choice is stored in the holder table under "global", true for "global" and false for
    // "local". The holder is reached as upvalue 1, so this function must be registered through
    // SetFuncs. There is no default: a missing argument raises.
    lua_pushboolean(L, mode == 0);
    lua_setfield(L, lua_upvalueindex(1), "global");
    lua_pushboolean(L, GlobalState() != nullptr);
    return 1;
}

// ---- registration ----

// Sets the functions with the holder as upvalue into the table on top.
void SetFuncs(lua_State* L, int holder, const luaL_Reg* functions) {
    // The closures share one holder table through their upvalue, so a change to it is seen by the
    // others. `holder` must be an absolute index, as the pushes shift relative ones.
    for (const luaL_Reg* r = functions; r->name; ++r) {
        lua_pushvalue(L, holder);
        lua_pushcclosure(L, r->func, 1);
        lua_setfield(L, -2, r->name);
    }
}

// Stores the table on top of the stack in package.loaded, where require finds it without searching
// for a file. The final pop also removes the module table, so the caller's stack is one shorter.
void Register(lua_State* L, const char* name) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 3);
}

// A module table that is also the methods of its userdata and, called, makes one.
void ObjectModule(lua_State* L, int holder, const char* meta, const luaL_Reg* functions, const luaL_Reg* metamethods,
                  lua_CFunction make) {
    lua_newtable(L);
    int module = lua_gettop(L);
    SetFuncs(L, holder, functions);
    luaL_newmetatable(L, meta);
    SetFuncs(L, holder, metamethods);
    // __index leads back to the module table, so b:pack(...) and buffer.pack(b, ...) reach the
    // same function. The metatable can be popped afterwards, since luaL_newmetatable keeps it in
    // the registry under `meta`.
    lua_pushvalue(L, module);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushvalue(L, holder);
    lua_pushcclosure(L, make, 1);
    // __call hands over the module table as first argument, which is why BufferNew and SliceNew
    // skip a leading table. The module stays on the stack for Register.
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, module);
}

}  // namespace

// `holder` must be an absolute stack index. Each module table is pushed, filled and then taken off
// by Register, so the stack ends at the height it had on entry.
void OpenPbModules(lua_State* L, int holder) {
    static const luaL_Reg io[] = {{"read", &IoRead}, {"write", &IoWrite}, {"dump", &IoDump}, {nullptr, nullptr}};
    lua_newtable(L);
    SetFuncs(L, holder, io);
    Register(L, "pb.io");

    // The 32-bit plain integers use one function for both directions, because cutting to 32 bits
    // is the whole conversion. Zigzag and floating-point values need a separate function for each
    // way.
    static const luaL_Reg conv[] = {
        {"encode_int32", &ConvInt32},           {"decode_int32", &ConvInt32},
        {"encode_uint32", &ConvUint32},         {"decode_uint32", &ConvUint32},
        {"encode_sint32", &ConvEncodeSint32},   {"decode_sint32", &ConvDecodeSint32},
        {"encode_sint64", &ConvEncodeSint64},   {"decode_sint64", &ConvDecodeSint64},
        {"encode_float", &ConvEncodeFloat},     {"decode_float", &ConvDecodeFloat},
        {"encode_double", &ConvEncodeDouble},   {"decode_double", &ConvDecodeDouble},
        {nullptr, nullptr}};
    lua_newtable(L);
    SetFuncs(L, holder, conv);
    Register(L, "pb.conv");

    static const luaL_Reg buffer[] = {{"new", &BufferNew},       {"reset", &BufferReset}, {"delete", &BufferDelete},
                                      {"pack", &BufferPack},     {"result", &BytesResult}, {"tohex", &BytesToHex},
                                      {nullptr, nullptr}};
    static const luaL_Reg bufferMeta[] = {
        {"__gc", &BufferGc}, {"__len", &BufferLen}, {"__tostring", &BufferToString}, {nullptr, nullptr}};
    ObjectModule(L, holder, kBufferMeta, buffer, bufferMeta, &BufferNew);
    Register(L, "pb.buffer");

    static const luaL_Reg slice[] = {{"new", &SliceNew},       {"unpack", &SliceUnpack}, {"enter", &SliceEnter},
                                     {"leave", &SliceLeave},   {"level", &SliceLevel},   {"reset", &SliceReset},
                                     {"delete", &SliceDelete}, {"result", &BytesResult}, {"tohex", &BytesToHex},
                                     {nullptr, nullptr}};
    static const luaL_Reg sliceMeta[] = {
        {"__gc", &SliceGc}, {"__len", &SliceLen}, {"__tostring", &SliceToString}, {nullptr, nullptr}};
    ObjectModule(L, holder, kSliceMeta, slice, sliceMeta, &SliceNew);
    Register(L, "pb.slice");

    static const luaL_Reg unsafe[] = {{"touserdata", &UnsafeToUserdata}, {"load", &UnsafeLoad},
                                      {"decode", &UnsafeDecode},         {"slice", &UnsafeSlice},
                                      {"use", &UnsafeUse},               {nullptr, nullptr}};
    lua_newtable(L);
    SetFuncs(L, holder, unsafe);
    Register(L, "pb.unsafe");
}

}  // namespace engine::lua::pbcore
