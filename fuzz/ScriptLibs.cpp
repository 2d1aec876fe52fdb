// The "struct" and "pb" script libraries driven from a script state, with what a script could
// hand them from the network or a file. The first byte chooses: struct formats and data (the
// rest split at the first "|"), a message of a loaded descriptor set to decode (and encode and
// decode again), or a descriptor set to load. Errors are script errors, caught by pcall; a
// message that decodes encodes and decodes again.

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
function FuzzDecode(name, data)
  local ok, t = pcall(pb.decode, name, data)
  if not ok or type(t) ~= "table" then return end
  local encoded, bytes = pcall(pb.encode, name, t)
  assert(encoded, "a decoded message encodes: " .. tostring(bytes))
  local again = pcall(pb.decode, name, bytes)
  assert(again, "an encoded message decodes")
end
function FuzzLoad(data)
  pcall(pb.load, data)
  pcall(pb.decode, "fz.Player", data)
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
  message_type { name: "Node"
    field { name: "next" number: 1 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".fz.Node" }
    field { name: "v" number: 2 label: LABEL_OPTIONAL type: TYPE_UINT32 } }
)";

engine::lua::State* g_lua = nullptr;
int g_runs = 0;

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
    switch (data[0] % 4) {
        case 0: {
            auto [fmt, bytes] = fuzzsupport::Split(rest, "|");
            Call("FuzzStruct", {Value(std::string(fmt)), Value(std::string(bytes))});
            break;
        }
        case 1: Call("FuzzDecode", {Value(std::string("fz.Player")), Value(rest)}); break;
        case 2: Call("FuzzDecode", {Value(std::string("fz.Node")), Value(rest)}); break;
        default: Call("FuzzLoad", {Value(rest)}); break;
    }
    if (++g_runs % 256 == 0) g_lua->Collect();
    return 0;
}
