// The "pb" script library encoding and decoding a game message of about 1 KB (nested messages,
// repeated fields, two maps, a oneof) from Lua, against libprotobuf serializing and parsing the
// same bytes through its dynamic messages in C++.
#include "BenchRatio.h"

#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace engine;

namespace {

// The reported time is that of a whole slice, not of one message: 500 ms here means 5 microseconds
// a message.
constexpr int kRounds = 100000;  // encodes (or decodes) per measured slice

// The schema as a FileDescriptorProto in text format. A map is written the way protobuf describes
// it, as a repeated field of a nested entry type marked map_entry with key 1 and value 2. The
// fields gold and note share oneof_index 0, the declaration "pick", so a message carries at most
// one of them.
const char* kFile = R"(
  name: "bench.proto" package: "bench" syntax: "proto3"
  message_type { name: "Vec" field { name: "x" number: 1 label: LABEL_OPTIONAL type: TYPE_FLOAT }
    field { name: "y" number: 2 label: LABEL_OPTIONAL type: TYPE_FLOAT } field { name: "z" number: 3 label: LABEL_OPTIONAL type: TYPE_FLOAT } }
  message_type { name: "Item" field { name: "id" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "name" number: 2 label: LABEL_OPTIONAL type: TYPE_STRING } field { name: "count" number: 3 label: LABEL_OPTIONAL type: TYPE_UINT32 }
    field { name: "pos" number: 4 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".bench.Vec" } }
  message_type { name: "Player"
    field { name: "uid" number: 1 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "name" number: 2 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "level" number: 3 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "pos" number: 4 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".bench.Vec" }
    field { name: "items" number: 5 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".bench.Item" }
    field { name: "scores" number: 6 label: LABEL_REPEATED type: TYPE_INT32 }
    field { name: "attrs" number: 7 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".bench.Player.AttrsEntry" }
    field { name: "slots" number: 8 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".bench.Player.SlotsEntry" }
    field { name: "gold" number: 9 label: LABEL_OPTIONAL type: TYPE_INT32 oneof_index: 0 }
    field { name: "note" number: 10 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
    field { name: "alive" number: 11 label: LABEL_OPTIONAL type: TYPE_BOOL }
    nested_type { name: "AttrsEntry" options { map_entry: true }
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 } }
    nested_type { name: "SlotsEntry" options { map_entry: true }
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".bench.Item" } }
    oneof_decl { name: "pick" } }
)";

// Needs the global descriptors to be set before it runs. It leaves message, bytes, EncodeMany and
// DecodeMany as globals for the C++ side. The contents are computed, for example items[3] has id
// 3, count 9 and pos (3, -3, 0.5); gold is set, so note is left out. Both loops hold the pb
// function and its argument in locals, which keeps global and table lookups out of each round, and
// they drop the results.
const char* kScript = R"(
  assert(pb.load(descriptors))
  local items, scores, attrs, slots = {}, {}, {}, {}
  for i = 1, 20 do items[i] = { id = i, name = "item_" .. i, count = i * 3, pos = { x = i, y = -i, z = 0.5 } } end
  for i = 1, 60 do scores[i] = i * 37 end
  for i = 1, 10 do attrs["attr_" .. i] = i * 11 end
  for i = 1, 4 do slots[i] = { id = 100 + i, name = "slot", count = 1 } end
  message = { uid = 123456789012, name = "旅行者 Ayla", level = 42, pos = { x = 1.5, y = 2.5, z = -3 },
              items = items, scores = scores, attrs = attrs, slots = slots, gold = 9000, alive = true }
  bytes = pb.encode("bench.Player", message)
  function EncodeMany(n) local encode, m = pb.encode, message for _ = 1, n do encode("bench.Player", m) end end
  function DecodeMany(n) local decode, b = pb.decode, bytes for _ = 1, n do decode("bench.Player", b) end end
)";

// Parses the schema once for both sides: the caller's file is filled for libprotobuf's pool, and
// the returned bytes are the same file wrapped in a serialized FileDescriptorSet for pb.load.
std::string Descriptors(google::protobuf::FileDescriptorProto& file) {
    if (!google::protobuf::TextFormat::ParseFromString(kFile, &file)) std::abort();
    google::protobuf::FileDescriptorSet set;
    *set.add_file() = file;
    return set.SerializeAsString();
}

// Sets up both sides on one message: Lua builds and encodes it, and libprotobuf parses those bytes
// into its own copy. The order of the members matters, as they are destroyed in reverse: the
// dynamic message must go before the factory that made its type, and the factory before the pool
// that holds the descriptors.
struct Fixture {
    Fixture() {
        google::protobuf::FileDescriptorProto file;
        lua::NativeLibs::OpenAll(lua, false);
        // Has to precede DoString, because the script's first statement loads these descriptors.
        lua.SetGlobal("descriptors", Descriptors(file));
        lua.DoString(kScript);
        // What the Lua side encoded becomes the input of the libprotobuf decode, so both decoders
        // read identical bytes.
        bytes = lua.GetGlobal<std::string>("bytes");
        if (!pool.BuildFile(file)) std::abort();
        // The factory keeps ownership of the prototype; messages made from it with New() belong to
        // the caller.
        prototype = factory.GetPrototype(pool.FindMessageTypeByName("bench.Player"));
        message.reset(prototype->New());
        // Both sides must handle the same message: libprotobuf reads all of our bytes back.
        if (!message->ParseFromString(bytes) || message->ByteSizeLong() != bytes.size()) {
            std::fprintf(stderr, "libprotobuf does not read the message as written\n");
            std::abort();
        }
        std::printf("message: %zu bytes\n", bytes.size());
    }
    lua::State lua;
    std::string bytes;
    google::protobuf::DescriptorPool pool;
    google::protobuf::DynamicMessageFactory factory;
    const google::protobuf::Message* prototype = nullptr;
    std::unique_ptr<google::protobuf::Message> message;
};

// Built on the first call, which falls into the untimed warm-up of whichever pair is measured
// first, so no timed slice includes the set-up.
Fixture& Shared() {
    static Fixture f;
    return f;
}

// Uses the steady clock, so adjusting the system time cannot distort a slice.
double Seconds(const std::function<void()>& work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Ours and the baseline alternate, slice by slice, and the fastest of three slices counts for
// each: both sides meet the same machine, and a preempted slice does not count. A pair is
// measured once; its two benchmarks report our time and the baseline's.
struct Pair {
    std::function<void(int)> ours, baseline;  // each runs the work the given number of times
    // Set at the first Measure(), so the second benchmark of the pair returns at once and reports
    // the number already stored.
    bool measured = false;
    double bestOurs = 0, bestBaseline = 0;
    void Measure() {
        if (measured) return;
        measured = true;
        // A tenth of a slice, 10,000 rounds, runs untimed on each side to warm it up.
        ours(kRounds / 10);
        baseline(kRounds / 10);
        // Larger than any real slice, so the first one always replaces it: slices of 0.52, 0.50
        // and 0.61 s leave 0.50.
        bestOurs = bestBaseline = 1e30;
        for (int k = 0; k < 3; ++k) {
            bestOurs = std::min(bestOurs, Seconds([&] { ours(kRounds); }));
            bestBaseline = std::min(bestBaseline, Seconds([&] { baseline(kRounds); }));
        }
    }
};

// The whole count goes to Lua in one call, so the cost of crossing from C++ into the script is
// spread over all rounds of the slice.
Pair g_encode{[](int n) { Shared().lua.CallFunction("EncodeMany", {lua::Value(static_cast<double>(n))}); },
              [](int n) {
                  Fixture& f = Shared();
                  // One string serves all rounds; clearing it normally keeps its buffer, so later
                  // rounds need not allocate it again.
                  std::string out;
                  for (int i = 0; i < n; ++i) {
                      out.clear();
                      f.message->SerializeToString(&out);
                      benchmark::DoNotOptimize(out.data());
                  }
              }};

Pair g_decode{[](int n) { Shared().lua.CallFunction("DecodeMany", {lua::Value(static_cast<double>(n))}); },
              [](int n) {
                  Fixture& f = Shared();
                  // The message is reused as well: ParseFromString clears the old contents before
                  // reading, so the rounds do not accumulate repeated fields.
                  std::unique_ptr<google::protobuf::Message> m(f.prototype->New());
                  for (int i = 0; i < n; ++i) {
                      m->ParseFromString(f.bytes);
                      benchmark::DoNotOptimize(m.get());
                  }
              }};

// The pair is a template argument, so each instantiation is a plain function that can be
// registered. The loop does no work itself: it hands over the stored seconds as the iteration's
// manual time.
template <Pair* pair, bool reportOurs>
void Report(benchmark::State& st) {
    pair->Measure();
    for (auto _ : st) st.SetIterationTime(reportOurs ? pair->bestOurs : pair->bestBaseline);
}

}  // namespace

// UseManualTime makes the library take the time from SetIterationTime, and Iterations(1) stops it
// from repeating the loop to gather more time. Both also extend the registered name, here to
// "EncodeOurs/iterations:1/manual_time".
BENCHMARK(Report<&g_encode, true>)->Name("EncodeOurs")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_encode, false>)->Name("EncodeBaseline")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_decode, true>)->Name("DecodeOurs")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report<&g_decode, false>)->Name("DecodeBaseline")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The names must be the full registered ones, suffixes included; changing the iteration count or
// the timing mode above changes them.
int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"pb encode 1 KB message vs libprotobuf dynamic", "EncodeOurs/iterations:1/manual_time",
                                  "EncodeBaseline/iterations:1/manual_time", 2.5},
                                 {"pb decode 1 KB message vs libprotobuf dynamic", "DecodeOurs/iterations:1/manual_time",
                                  "DecodeBaseline/iterations:1/manual_time", 2.5}});
}
