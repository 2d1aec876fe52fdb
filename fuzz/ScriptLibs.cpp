// The "struct" and "pb" script libraries driven from a script state, with what a script could
// hand them from the network or a file. The first byte chooses: struct formats and data (the
// rest split at the first "|"), a message of a loaded descriptor set to decode (and encode and
// decode again), a descriptor set to load, a slice format and data to read, a buffer format to
// write, a message with maps and a oneof decoded under each defaults and integer mode with hooks
// on, or a descriptor set loaded twice into a fresh state whose every type is then described,
// decoded and unpacked. Errors are script errors, caught by pcall; a message that decodes
// encodes and decodes again, unless a 64-bit value read as a number rounded up to 2^63, which
// encoding refuses.

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "FuzzSupport.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"

using fuzzsupport::Check;

namespace {

const char* kScript = R"(
function FuzzStruct(fmt, data)
  pcall(struct.size, fmt)
  local ok, packed = pcall(struct.pack, fmt, 1, -2, 3.5, "text", 5, 6, 7, 8, 9, 10, 11, 12)
  pcall(struct.unpack, fmt, data)
  pcall(struct.unpack, fmt, data, 3)
  if ok and type(packed) == "string" then pcall(struct.unpack, fmt, packed) end
end
-- A 64-bit integer read as a number is exact up to 2^53 only: one just below 2^63 rounds up to
-- 2^63, which no 64-bit integer holds. Finds such a value in a decoded table of type `name`.
local wide = { int64 = true, sint64 = true, sfixed64 = true, uint64 = true, fixed64 = true }
local Rounded
local function RoundedValue(ftype, v, depth)
  if wide[ftype] then return type(v) == "number" and v >= 2^63 end
  if type(v) ~= "table" then return false end
  local _, _, kind = pb.type(ftype)
  if kind == "message" then return Rounded(ftype, v, depth + 1) end
  if kind ~= "map" then return false end
  local _, _, ktype = pb.field(ftype, "key")
  local _, _, vtype = pb.field(ftype, "value")
  for k, x in pairs(v) do
    if RoundedValue(ktype, k, depth) or RoundedValue(vtype, x, depth + 1) then return true end
  end
  return false
end
function Rounded(name, t, depth)
  if depth > 200 then return false end
  for k, v in pairs(t) do
    local _, _, ftype, _, label = pb.field(name, k)
    if ftype then
      if label == "optional" or select(3, pb.type(ftype)) == "map" then
        if RoundedValue(ftype, v, depth) then return true end
      elseif type(v) == "table" then
        for _, x in ipairs(v) do
          if RoundedValue(ftype, x, depth) then return true end
        end
      end
    end
  end
  return false
end
function FuzzDecode(name, data)
  local ok, t = pcall(pb.decode, name, data)
  if not ok or type(t) ~= "table" then return end
  local encoded, bytes = pcall(pb.encode, name, t)
  if Rounded(name, t, 0) then
    assert(not encoded and tostring(bytes):find("number has no integer representation", 1, true),
           "a decoded 64-bit value rounded up to 2^63 is refused: " .. tostring(bytes))
    return
  end
  assert(encoded, "a decoded message encodes: " .. tostring(bytes))
  local again = pcall(pb.decode, name, bytes)
  assert(again, "an encoded message decodes")
end
function FuzzLoad(data)
  pcall(pb.load, data)
  pcall(pb.decode, "fz.Player", data)
end
local buffer, slice, conv = require "pb.buffer", require "pb.slice", require "pb.conv"
function FuzzSlice(fmt, data)
  pcall(slice.unpack, data, fmt, 1, 2, -1)
  local s = slice.new(data)
  pcall(s.enter, s)
  pcall(s.unpack, s, fmt, 3, 1, 2)
  pcall(s.enter, s, 2, -2)
  pcall(pb.decode, "fz.Player", s)
  pcall(pb.unpack, "fz.Game", s)
  pcall(s.level, s, -1)
  pcall(s.leave, s, 2)
  pcall(s.unpack, s, fmt, 2, 2, 2)
  pcall(pb.unpack, "fz.Player", data)
  for _, f in pairs(conv) do pcall(f, data) end
end
local values = { 1, -1, 2^40, "#-5", "text", true, 1.5, "0x10", 2^63, {} }
function FuzzPack(fmt, data)
  local b = buffer.new(data)
  pcall(b.pack, b, fmt, unpack(values))
  pcall(buffer.pack, fmt, data, b, 3, data, 2, 1)
  pcall(b.pack, b, "#", #data)
  pcall(slice.unpack, b, fmt, 1, 1, 1)
  pcall(b.tohex, b, 2, -2)
end
local modes = { "use_default_metatable", "use_default_values", "no_default_values", "auto_default_values" }
local ints = { "int64_as_string", "int64_as_hexstring", "int64_as_number" }
local runs = 0
function FuzzModes(data)
  if runs == 0 then
    pb.hook("fz.Game", function(t) return nil end)
    pb.hook("fz.Kind", function(v) return v end)
  end
  runs = runs + 1
  pb.option(modes[runs % #modes + 1])
  pb.option(ints[runs % #ints + 1])
  pb.option(runs % 2 == 0 and "enum_as_value" or "enum_as_name")
  pb.option(runs % 3 == 0 and "decode_default_array" or "no_decode_default_array")
  pb.option "enable_hooks"
  FuzzDecode("fz.Game", data)
  pcall(pb.decode, "fz.Node", data)
  pb.option "decode_default_message"
  pcall(pb.decode, "fz.Node", data)
  pcall(pb.decode, "fz.Game", data)
  for _, o in ipairs { "no_decode_default_message", "disable_hooks", "auto_default_values", "int64_as_number", "enum_as_name" } do pb.option(o) end
end
function FuzzSchema(data)
  local kept = pb.state(nil)
  pcall(pb.load, data)
  pcall(pb.load, data)
  local names = {}
  for name in pb.types() do names[#names + 1] = name end
  for i = 1, math.min(#names, 64) do
    local name = names[i]
    pcall(pb.type, name)
    local ok, iter, st, first = pcall(pb.fields, name)
    if ok and iter then for f in iter, st, first do pcall(pb.field, name, f) end end
    pcall(pb.defaults, name)
    pcall(pb.decode, name, data)
    pcall(pb.unpack, name, data)
    pcall(pb.encode, name, {})
  end
  if names[1] then pb.clear(names[1]) end
  pcall(pb.load, data)
  pb.state(kept)
end
)";

const char* kFile = R"(
  name: "fz.proto" package: "fz" syntax: "proto3"
  enum_type { name: "Kind" value { name: "NONE" number: 0 } value { name: "HERO" number: 1 } }
  message_type { name: "Point"
    field { name: "x" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "y" number: 2 label: LABEL_OPTIONAL type: TYPE_SINT64 } }
  message_type { name: "Player"
    field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "gold" number: 2 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "path" number: 3 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".fz.Point" }
    field { name: "kind" number: 4 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".fz.Kind" }
    field { name: "kinds" number: 5 label: LABEL_REPEATED type: TYPE_ENUM type_name: ".fz.Kind" }
    field { name: "ratio" number: 6 label: LABEL_OPTIONAL type: TYPE_DOUBLE }
    field { name: "small" number: 7 label: LABEL_OPTIONAL type: TYPE_FIXED32 }
    field { name: "blob" number: 8 label: LABEL_OPTIONAL type: TYPE_BYTES }
    field { name: "alive" number: 9 label: LABEL_OPTIONAL type: TYPE_BOOL }
    field { name: "tags" number: 10 label: LABEL_REPEATED type: TYPE_STRING } }
  message_type { name: "Game"
    field { name: "attrs" number: 1 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".fz.Game.AttrsEntry" }
    field { name: "gold" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 oneof_index: 0 }
    field { name: "note" number: 3 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
    field { name: "ids" number: 4 label: LABEL_REPEATED type: TYPE_UINT64 }
    field { name: "slots" number: 5 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".fz.Game.SlotsEntry" }
    field { name: "kind" number: 6 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".fz.Kind" }
    field { name: "home" number: 7 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".fz.Point" }
    nested_type { name: "AttrsEntry" options { map_entry: true }
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".fz.Point" } }
    nested_type { name: "SlotsEntry" options { map_entry: true }
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_SINT32 }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_BOOL } }
    oneof_decl { name: "pick" } }
  message_type { name: "Node"
    field { name: "next" number: 1 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".fz.Node" }
    field { name: "v" number: 2 label: LABEL_OPTIONAL type: TYPE_UINT32 } }
)";

engine::lua::State* g_lua = nullptr;

void Call(const char* function, const std::vector<engine::lua::Value>& args) {
    try {
        g_lua->CallFunction(function, args);
    } catch (const engine::lua::LuaError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Check(false, "the libraries fail only with errors pcall catches, and keep their round trips");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleOutput(false);
    g_lua = new engine::lua::State();
    // Closed at exit: the descriptor pool lives in the state, outside what the leak check sees.
    std::atexit([] { delete std::exchange(g_lua, nullptr); });
    engine::lua::NativeLibs::OpenAll(*g_lua, false);
    google::protobuf::FileDescriptorSet set;
    Check(google::protobuf::TextFormat::ParseFromString(kFile, set.add_file()), "the fixed descriptors parse");
    g_lua->SetGlobal("descriptors", set.SerializeAsString());
    g_lua->DoString(kScript);
    g_lua->DoString("assert(pb.load(descriptors))");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using engine::lua::Value;
    const std::string rest(fuzzsupport::Text(data + 1, size - 1));
    switch (data[0] % 8) {
        case 0: {
            auto [fmt, bytes] = fuzzsupport::Split(rest, "|");
            Call("FuzzStruct", {Value(std::string(fmt)), Value(std::string(bytes))});
            break;
        }
        case 1: Call("FuzzDecode", {Value(std::string("fz.Player")), Value(rest)}); break;
        case 2: Call("FuzzDecode", {Value(std::string("fz.Node")), Value(rest)}); break;
        case 3: Call("FuzzLoad", {Value(rest)}); break;
        case 4:
        case 5: {
            auto [fmt, bytes] = fuzzsupport::Split(rest, "|");
            Call(data[0] % 8 == 4 ? "FuzzSlice" : "FuzzPack", {Value(std::string(fmt)), Value(std::string(bytes))});
            break;
        }
        case 6: Call("FuzzModes", {Value(rest)}); break;
        default: Call("FuzzSchema", {Value(rest)}); break;
    }
    // What an input made and dropped (pb states, buffers, slices) is collected before the next
    // one: native memory those objects own is reachable only through the script state's own
    // heap, which the leak check does not scan, so anything left over would read as a leak.
    g_lua->Collect();
    return 0;
}
