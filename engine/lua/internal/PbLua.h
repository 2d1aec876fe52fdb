#pragma once
// What the "pb" library's Lua functions share: the current state, byte arguments, integer
// conversions both ways and failures raised only once no C++ object is left to unwind.

#include "engine/lua/internal/PbCore.h"

#include <lua.hpp>

#include <string>
#include <string_view>

namespace engine::lua::pbcore {

constexpr const char* kStateMeta = "pb.State";
constexpr const char* kBufferMeta = "pb.Buffer";
constexpr const char* kSliceMeta = "pb.Slice";
constexpr const char* kHolderKey = "engine.lua.pb";

// A state userdata; its environment table holds the Lua side: "defaults", "hooks", "enchooks"
// (keyed by type), "map" and "array" (metatables of decoded tables, when enabled).
struct StateBox {
    std::shared_ptr<PbState> state;
};

struct Buffer {
    std::string data;
};

struct SliceView {
    size_t start, end, cur;  // offsets into the bytes
};

struct Slice {
    const char* base = nullptr;  // the bytes, kept alive by the userdata's environment
    size_t size = 0;
    bool raw = false;
    std::vector<SliceView> views;
};

// A failure to raise after the C++ frames that found it are gone.
struct Failure {
    enum Kind { kNone, kPlain, kArg, kValue } kind = kNone;
    int arg = 0;
    std::string text;
    // kValue: the error value sits at this stack slot.
    int slot = 0;
};
int Raise(lua_State* L, const Failure& f);

// Every library function has the holder table as first upvalue: [1] the current state
// userdata, ["global"] whether lookups go to the process-wide state.
StateBox* Current(lua_State* L);
// Pushes the current state's environment table.
void PushEnv(lua_State* L);
// The state whose types lookups use (the current one unless unsafe.use("global")).
std::shared_ptr<PbState> Types(lua_State* L, StateBox* current);

// Reads a bytes argument: a string, a buffer or a slice's current view.
bool ToBytes(lua_State* L, int index, std::string_view& out);
std::string_view CheckBytes(lua_State* L, int index);
// Argument `index` as a 1-based inclusive range i..j of `size` bytes (defaults 1, -1).
void CheckRange(lua_State* L, int index, size_t size, size_t& from, size_t& to);

// Integers in: 0 fine, 1 neither a number nor an integer string, 2 no integer representation.
int ToInteger(lua_State* L, int index, uint64_t& out);
bool ParseHashInteger(const char* s, size_t n, uint64_t& out);
// Integers out by the state's int64 mode; `type` a FieldType (its signedness and width).
void PushInteger(lua_State* L, uint64_t raw, int type, const PbOptions& options);

// The bytes argument 1 cut to the range at arguments 2 and 3 (pb.result, pb.tohex and the
// buffer and slice methods of those names share these).
std::string_view BytesInRange(lua_State* L);
int BytesResult(lua_State* L);
int BytesToHex(lua_State* L);

const char* TypeName(int type);  // "int32"..., "<unknown>"
int WireOf(int type);
const char* WireName(int wire);

// pb.load and pb.decode on given memory: `typeIndex` holds the type name, `tableIndex` the table
// to decode into when not nil. Both leave their results on the stack and return their count.
int LoadMemory(lua_State* L, const uint8_t* data, size_t size);
int DecodeMemory(lua_State* L, int typeIndex, std::string_view bytes, int tableIndex);

// Registers pb.io, pb.conv, pb.buffer, pb.slice and pb.unsafe as loaded modules; their functions
// share the library's holder table (at stack slot `holder`).
void OpenPbModules(lua_State* L, int holder);

// Wire writers: a base-128 varint, and `bytes` little-endian bytes of `v`.
void PutVarint(std::string& out, uint64_t v);
void PutFixed(std::string& out, uint64_t v, int bytes);

}  // namespace engine::lua::pbcore
