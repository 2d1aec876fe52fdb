#pragma once
// The type tables of the "pb" script library and the wire format primitives it reads and writes
// with. Every read is bounded by the end of its input.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::lua::pbcore {

enum Wire { kWireVarint = 0, kWire64 = 1, kWireBytes = 2, kWireGStart = 3, kWireGEnd = 4, kWire32 = 5 };

// Field types as descriptors number them.
enum FieldType {
    kTypeDouble = 1, kTypeFloat = 2, kTypeInt64 = 3, kTypeUint64 = 4, kTypeInt32 = 5, kTypeFixed64 = 6,
    kTypeFixed32 = 7, kTypeBool = 8, kTypeString = 9, kTypeGroup = 10, kTypeMessage = 11, kTypeBytes = 12,
    kTypeUint32 = 13, kTypeEnum = 14, kTypeSfixed32 = 15, kTypeSfixed64 = 16, kTypeSint32 = 17, kTypeSint64 = 18,
};

// Field numbers below this are found through a plain array.
constexpr int32_t kDenseNumbers = 1024;
// Deepest nesting of messages (and groups) that decoding and encoding follow.
constexpr int kMaxDepth = 100;

struct PbType;

struct PbField {
    std::string name;
    int32_t number = 0;
    int type = 0;  // FieldType, 0 when the descriptor gave none valid
    bool repeated = false;
    bool packed = false;
    bool hasDefault = false;
    int oneof = -1;
    PbType* sub = nullptr;  // message or enum type
    std::string defaultText;
};

struct PbEnumValue {
    std::string name;
    int64_t number;
};

struct PbType {
    std::string name;  // dotted full name
    std::string basename;
    bool isEnum = false;
    bool isMap = false;
    bool proto3 = false;
    bool dead = false;  // cleared; comes back when loaded again

    std::vector<std::unique_ptr<PbField>> fields;
    std::unordered_map<std::string_view, PbField*> byName;
    std::unordered_map<int32_t, PbField*> byNumber;
    std::vector<PbField*> dense;   // byNumber for small numbers
    std::vector<PbField*> sorted;  // byNumber in ascending numbers
    std::vector<std::string> oneofs;

    std::vector<PbEnumValue> values;
    std::unordered_map<std::string, int64_t> valueByName;
    std::unordered_map<int64_t, std::string> nameByValue;

    PbField* ByNumber(int32_t number) const;
    PbField* ByName(std::string_view name) const;
    // A field reachable both by its name and by its number.
    bool Live(const PbField* f) const { return ByNumber(f->number) == f && ByName(f->name) == f; }
    PbField* Merge(const std::string& name, int32_t number);
    void AddValue(const std::string& name, int64_t number);
    void Index();
    void Empty();
};

struct PbOptions {
    bool enumAsValue = false;
    int int64Mode = 0;    // 0 number, 1 string, 2 hexstring
    int defaultMode = 0;  // 0 auto, 1 use, 2 metatable, 3 none
    bool decodeDefaultArray = false;
    bool decodeDefaultMessage = false;
    bool encodeDefaultValues = false;
    bool encodeOrder = false;
    bool hooks = false;
    bool encHooks = false;
};

struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct PbState {
    std::unordered_map<std::string_view, std::unique_ptr<PbType>, TransparentHash, std::equal_to<>> types;
    PbOptions options;
    uint64_t generation = 0;  // bumped whenever types change

    PbType* Find(std::string_view name) const;  // live types only, with or without the dot
    PbType* Make(std::string_view dotted, bool isEnum);
    void Clear();
};

struct LoadResult {
    bool ok;
    size_t pos;
};

// Merges a serialized descriptor set into `state`.
LoadResult Load(PbState& state, const uint8_t* data, size_t size);

std::shared_ptr<PbState> GlobalState();
void SetGlobalState(const std::shared_ptr<PbState>& state);

// Zig-zag forms of signed integers (sint32, sint64) both ways.
inline uint32_t ZigZag32(uint32_t v) { return (v << 1) ^ (0u - (v >> 31)); }
inline uint64_t ZigZag64(uint64_t v) { return (v << 1) ^ (0ull - (v >> 63)); }
inline uint32_t UnZigZag32(uint32_t v) { return (v >> 1) ^ (0u - (v & 1)); }
inline uint64_t UnZigZag64(uint64_t v) { return (v >> 1) ^ (0ull - (v & 1)); }

inline bool ReadVarint(const uint8_t*& p, const uint8_t* end, uint64_t& out) {
    uint64_t v = 0;
    for (int shift = 0; shift < 70 && p < end; shift += 7) {
        uint8_t b = *p++;
        if (shift < 64) v |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            out = v;
            return true;
        }
    }
    return false;
}

// Skips one value of `wire` (a group to its end); false when the input ends first or is damaged.
inline bool SkipValue(const uint8_t*& p, const uint8_t* end, int wire, uint32_t group) {
    uint64_t v;
    switch (wire) {
        case kWireVarint: return ReadVarint(p, end, v);
        case kWire64:
            if (end - p < 8) return false;
            p += 8;
            return true;
        case kWire32:
            if (end - p < 4) return false;
            p += 4;
            return true;
        case kWireBytes:
            if (!ReadVarint(p, end, v) || v > static_cast<uint64_t>(end - p)) return false;
            p += v;
            return true;
        case kWireGStart: {
            // Iterative: nested groups only count their depth.
            std::vector<uint32_t> open{group};
            while (!open.empty()) {
                uint64_t tag;
                if (!ReadVarint(p, end, tag)) return false;
                int w = static_cast<int>(tag & 7);
                uint32_t n = static_cast<uint32_t>(tag >> 3);
                if (w == kWireGEnd) {
                    if (n != open.back()) return false;
                    open.pop_back();
                } else if (w == kWireGStart) {
                    if (open.size() > 10000) return false;
                    open.push_back(n);
                } else if (!SkipValue(p, end, w, 0)) {
                    return false;
                }
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace engine::lua::pbcore
