// Descriptor sets read into the "pb" library's type tables: only what encoding and decoding need,
// merged by full name into what is loaded already, in any order, without validation.
#include "engine/lua/internal/PbCore.h"

#include <algorithm>
#include <mutex>

namespace engine::lua::pbcore {

// ---- the state ----

namespace {

// Turns a serialized descriptor set into linked type tables and offers lookups on them by name and
// number. Load works in two passes: DescReader and the Read functions parse the bytes into Raw
// records without touching the state, then the records are registered through PbState::Make,
// PbType::Merge and AddValue. Types refer to each other by pointer, so a type named before it is
// declared gets a placeholder that its declaration later fills in. PbType::Index must follow a
// round of merges, because number lookups read the dense table it builds. One weakly held state is
// shared process-wide behind a mutex.
std::mutex g_globalMutex;
std::weak_ptr<PbState> g_global;  // the state that last loaded successfully, for unsafe.use

}  // namespace

// Destroys the types, so PbType and PbField pointers taken earlier dangle. Load raises the
// generation too, so a remembered value tells whether the tables may have changed since.
void PbState::Clear() {
    types.clear();
    ++generation;
}

// Accepts names with or without the leading dot: "a.B" is looked up as ".a.B". A dead type is
// reported as absent although its entry is still in the table, whereas Make does return it.
PbType* PbState::Find(std::string_view name) const {
    if (name.empty()) return nullptr;
    std::string key;
    if (name[0] != '.') {
        key.reserve(name.size() + 1);
        key.push_back('.');
        key.append(name);
        name = key;
    }
    auto it = types.find(name);
    if (it == types.end() || it->second->dead) return nullptr;
    return it->second.get();
}

// Returns the existing entry whatever its kind, dead or not; isEnum counts only when the type is
// created. Callers that declare a type therefore revive it and set its kind themselves. The name
// must already carry its leading dot, as no dot is added here.
PbType* PbState::Make(std::string_view dotted, bool isEnum) {
    auto it = types.find(dotted);
    if (it != types.end()) return it->second.get();
    auto t = std::make_unique<PbType>();
    t->name.assign(dotted.data(), dotted.size());
    size_t dot = t->name.rfind('.');
    // For ".a.B" the last dot is at 2, which gives "B".
    t->basename = t->name.substr(dot == std::string::npos ? 0 : dot + 1);
    t->isEnum = isEnum;
    PbType* raw = t.get();
    // The key is a view of the type's own name, not of the caller's text, so the name must not
    // change while the entry exists. Moving the unique_ptr leaves the type where it is, which
    // keeps raw valid.
    types.emplace(std::string_view(raw->name), std::move(t));
    return raw;
}

PbField* PbType::ByNumber(int32_t number) const {
    // Within the dense range a null slot is the final answer and the map is not asked. A field
    // merged since the last Index can therefore be missed here.
    if (number > 0 && static_cast<size_t>(number) < dense.size()) return dense[static_cast<size_t>(number)];
    auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second;
}

PbField* PbType::ByName(std::string_view n) const {
    auto it = byName.find(n);
    return it == byName.end() ? nullptr : it->second;
}

// Rebuilds the dense table and the number-sorted list from byNumber. With fields 1 and 5, top is 5
// and dense gets six slots, of which 0, 2, 3 and 4 stay null. Numbers that are not positive, or
// reach kDenseNumbers, stay in the map only; without any small number dense is the single null
// slot 0.
void PbType::Index() {
    dense.clear();
    int32_t top = 0;
    for (auto& [number, f] : byNumber)
        if (number > 0 && number < kDenseNumbers) top = std::max(top, number);
    dense.assign(static_cast<size_t>(top) + 1, nullptr);
    for (auto& [number, f] : byNumber)
        if (number > 0 && number <= top) dense[static_cast<size_t>(number)] = f;
    sorted.clear();
    for (auto& [number, f] : byNumber) sorted.push_back(f);
    std::sort(sorted.begin(), sorted.end(), [](const PbField* a, const PbField* b) { return a->number < b->number; });
}

// Drops the contents but keeps the name and the object itself, so the table key and the sub
// pointers of other types' fields stay valid when Load revives a dead type.
void PbType::Empty() {
    fields.clear();
    byName.clear();
    byNumber.clear();
    dense.clear();
    sorted.clear();
    oneofs.clear();
    values.clear();
    valueByName.clear();
    nameByValue.clear();
}

// Adds or updates a field by the merge rule: same name and number updates in place; an old field
// sharing only one of them loses it to the new field.
PbField* PbType::Merge(const std::string& fname, int32_t number) {
    PbField* same = ByName(fname);
    // The last test matters when another field has taken the number. After a = 1 and then b = 1,
    // the name a still finds the old field, but number 1 belongs to b, so merging a = 1 again
    // makes a new field. count comes first because operator[] would insert an empty entry.
    if (same && same->number == number && byNumber.count(number) && byNumber[number] == same) return same;
    if (same) byName.erase(std::string_view(same->name));
    auto old = byNumber.find(number);
    // Only the number is taken from the old field; if its name differs, it can still be found by
    // that name.
    if (old != byNumber.end()) byNumber.erase(old);
    auto f = std::make_unique<PbField>();
    f->name = fname;
    f->number = number;
    PbField* raw = f.get();
    // Displaced fields stay in this list, so pointers to them, and the name views used as keys,
    // remain valid until Empty or the type's destruction.
    fields.push_back(std::move(f));
    byName[std::string_view(raw->name)] = raw;
    byNumber[number] = raw;
    return raw;
}

void PbType::AddValue(const std::string& vname, int64_t number) {
    auto it = valueByName.find(vname);
    if (it != valueByName.end()) {
        it->second = number;
    } else {
        values.push_back({vname, number});
        valueByName.emplace(values.back().name, number);
    }
    nameByValue[number] = vname;  // the alias declared last answers for the number
}

// Null when no state has been set or the last one has been destroyed: the global reference is weak
// and keeps no state alive. The returned share does keep it alive while the caller holds it.
std::shared_ptr<PbState> GlobalState() {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    return g_global.lock();
}

void SetGlobalState(const std::shared_ptr<PbState>& s) {
    std::lock_guard<std::mutex> lock(g_globalMutex);
    g_global = s;
}

// ---- descriptor sets ----

namespace {

// One field record as read, before any check. The has flags tell an absent entry from an empty
// one, type 0 means that no type was given, and oneofIndex -1 means no oneof.
struct RawField {
    std::string name, typeName, extendee, defaultValue;
    bool hasName = false, hasTypeName = false, hasExtendee = false, hasDefault = false, hasPacked = false;
    bool packed = false;
    int64_t number = 0, label = 1, type = 0, oneofIndex = -1;
    size_t pos = 0;  // 1-based end of the record, where a refused field stops the load
};

struct RawEnum {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
};

struct RawMessage {
    std::string name;
    std::vector<RawField> fields, extensions;
    std::vector<size_t> nested;  // indices into the file's message list
    std::vector<RawEnum> enums;
    std::vector<std::string> oneofs;
    bool mapEntry = false;
};

// Messages of every depth lie in one flat list and refer to their children by index, since growing
// the vector moves its elements.
struct RawFile {
    std::string package, syntax;
    std::vector<RawMessage> messages;  // message 0.. in parse order; tops lists the top level
    std::vector<size_t> tops;
    std::vector<RawEnum> enums;
    std::vector<RawField> extensions;
};

// Bounds the recursion of ReadMessage. Top-level messages count as depth 1, so depth 100 is still
// read and 101 fails the load.
constexpr int kMaxNesting = 100;

// A cursor over the input that copies nothing by itself: views from Bytes point into the caller's
// buffer. A false answer means malformed input or an unexpected wire type, and the position then
// serves as the error position.
class DescReader {
public:
    DescReader(const uint8_t* data, size_t size) : m_base(data), m_p(data), m_end(data + size) {}
    // 1-based: 1 at the first byte, and size + 1 once everything is consumed.
    size_t Pos() const { return static_cast<size_t>(m_p - m_base) + 1; }
    bool AtEnd() const { return m_p >= m_end; }

    bool Tag(uint32_t& number, int& wire) {
        uint64_t v = 0;
        // A tag must fit in 32 bits. The byte 0x0A, for example, gives number 1 (10 >> 3) and wire
        // type 2 (10 & 7).
        if (!ReadVarint(m_p, m_end, v) || (v >> 32)) return false;
        number = static_cast<uint32_t>(v >> 3);
        wire = static_cast<int>(v & 7);
        m_last = number;
        return true;
    }
    bool Varint(int wire, int64_t& out) {
        uint64_t v = 0;
        if (wire != kWireVarint || !ReadVarint(m_p, m_end, v)) return false;
        out = static_cast<int64_t>(v);
        return true;
    }
    bool Bytes(int wire, std::string_view& out) {
        uint64_t n = 0;
        // The length is compared with the bytes left before the pointer moves, so an oversized
        // length cannot carry the cursor past the end.
        if (wire != kWireBytes || !ReadVarint(m_p, m_end, n) || n > static_cast<uint64_t>(m_end - m_p)) return false;
        out = std::string_view(reinterpret_cast<const char*>(m_p), static_cast<size_t>(n));
        m_p += n;
        return true;
    }
    bool String(int wire, std::string& out) {
        std::string_view v;
        if (!Bytes(wire, v)) return false;
        out.assign(v.data(), v.size());
        return true;
    }
    bool Skip(int wire) { return SkipValue(m_p, m_end, wire, m_last); }
    // A sub-reader over a length-delimited value, sharing the base for positions.
    bool Sub(int wire, DescReader& sub) {
        std::string_view v;
        if (!Bytes(wire, v)) return false;
        // With the outer base, Pos of the sub-reader counts from the start of the whole input.
        sub.m_base = m_base;
        sub.m_p = reinterpret_cast<const uint8_t*>(v.data());
        sub.m_end = sub.m_p + v.size();
        return true;
    }
    const uint8_t* m_base;
    const uint8_t* m_p;
    const uint8_t* m_end;
    uint32_t m_last = 0;
};

// Reads the fields of one record: `field(reader, number, wire)` reads or skips each value and
// answers whether that went well. False leaves the reader where reading stopped.
template <class OnField>
bool ReadFields(DescReader& r, OnField&& field) {
    while (!r.AtEnd()) {
        uint32_t n;
        int w;
        if (!r.Tag(n, w) || !field(r, n, w)) return false;
    }
    return true;
}

// The same for a record held in a length-delimited value of `r`; when reading fails inside it,
// `r` is left where reading stopped.
template <class OnField>
bool ReadNested(DescReader& r, int wire, OnField&& field) {
    DescReader sub(nullptr, 0);
    if (!r.Sub(wire, sub)) return false;
    if (ReadFields(sub, field)) return true;
    // Sub has already moved r past the whole value; moving it back makes the reported position
    // point at the failure, through every level of nesting.
    r.m_p = sub.m_p;
    return false;
}

// Appends the field only when its whole record was read. It uses Sub directly instead of
// ReadNested because it needs the end position of the sub-reader.
bool ReadField(DescReader& r, int wire, std::vector<RawField>& out) {
    RawField f;
    auto field = [&f](DescReader& in, uint32_t n, int w) {
        switch (n) {
            case 1: return f.hasName = true, in.String(w, f.name);
            case 2: return f.hasExtendee = true, in.String(w, f.extendee);
            case 3: return in.Varint(w, f.number);
            case 4: return in.Varint(w, f.label);
            case 5: return in.Varint(w, f.type);
            case 6: return f.hasTypeName = true, in.String(w, f.typeName);
            case 7: return f.hasDefault = true, in.String(w, f.defaultValue);
            case 8:
                return ReadNested(in, w, [&f](DescReader& options, uint32_t on, int ow) {
                    // A packed option with another wire type is skipped like an unknown one,
                    // whereas a wrong wire type in the field record itself fails the load.
                    if (on != 2 || ow != kWireVarint) return options.Skip(ow);
                    int64_t v;
                    if (!options.Varint(ow, v)) return false;
                    f.hasPacked = true;
                    f.packed = v != 0;
                    return true;
                });
            case 9: return in.Varint(w, f.oneofIndex);
            default: return in.Skip(w);
        }
    };
    DescReader sub(nullptr, 0);
    if (!r.Sub(wire, sub)) return false;
    if (!ReadFields(sub, field)) return r.m_p = sub.m_p, false;
    f.pos = sub.Pos();
    out.push_back(std::move(f));
    return true;
}

bool ReadEnum(DescReader& r, int wire, std::vector<RawEnum>& out) {
    RawEnum e;
    bool ok = ReadNested(r, wire, [&e](DescReader& in, uint32_t n, int w) {
        if (n == 1) return in.String(w, e.name);
        if (n != 2) return in.Skip(w);
        std::string vname;
        int64_t number = 0;
        bool read = ReadNested(in, w, [&](DescReader& value, uint32_t vn, int vw) {
            if (vn == 1) return value.String(vw, vname);
            if (vn == 2) return value.Varint(vw, number);
            return value.Skip(vw);
        });
        // Keeps the low 32 bits as a signed number, so 4294967295 and a sign-extended ten-byte -1
        // both become -1.
        if (read) e.values.push_back({vname, static_cast<int64_t>(static_cast<int32_t>(number))});
        return read;
    });
    if (ok) out.push_back(std::move(e));
    return ok;
}

// Fills the slot at index, which the caller has already added to file.messages, and calls itself
// for nested messages.
bool ReadMessage(DescReader& r, int wire, RawFile& file, size_t index, int depth) {
    auto field = [&file, index, depth](DescReader& in, uint32_t n, int w) {
        // Looked up afresh for each value, because reading a nested message may have moved the
        // list.
        RawMessage& m = file.messages[index];
        switch (n) {
            case 1: return in.String(w, m.name);
            case 2: return ReadField(in, w, m.fields);
            case 3: {
                size_t child = file.messages.size();
                file.messages.emplace_back();  // `m` may move: only indices from here
                file.messages[index].nested.push_back(child);
                return ReadMessage(in, w, file, child, depth + 1);
            }
            case 4: return ReadEnum(in, w, m.enums);
            case 6: return ReadField(in, w, m.extensions);
            case 7:
                return ReadNested(in, w, [&m](DescReader& options, uint32_t on, int ow) {
                    if (on != 7 || ow != kWireVarint) return options.Skip(ow);
                    int64_t v;
                    if (!options.Varint(ow, v)) return false;
                    m.mapEntry = v != 0;
                    return true;
                });
            case 8: {
                std::string oname;
                bool read = ReadNested(in, w, [&oname](DescReader& oneof, uint32_t on, int ow) {
                    return on == 1 ? oneof.String(ow, oname) : oneof.Skip(ow);
                });
                // A oneof without a name still takes its place, so that the indices held by fields
                // keep matching.
                if (read) m.oneofs.push_back(oname);
                return read;
            }
            default: return in.Skip(w);
        }
    };
    DescReader sub(nullptr, 0);
    if (!r.Sub(wire, sub)) return false;
    if (depth > kMaxNesting || !ReadFields(sub, field)) return r.m_p = sub.m_p, false;
    return true;
}

bool ReadFile(DescReader& r, int wire, std::vector<RawFile>& files) {
    files.emplace_back();
    RawFile& file = files.back();
    return ReadNested(r, wire, [&file](DescReader& in, uint32_t n, int w) {
        switch (n) {
            case 2: return in.String(w, file.package);
            case 4: {
                size_t index = file.messages.size();
                file.messages.emplace_back();
                file.tops.push_back(index);
                return ReadMessage(in, w, file, index, 1);
            }
            case 5: return ReadEnum(in, w, file.enums);
            case 7: return ReadField(in, w, file.extensions);
            case 12: return in.String(w, file.syntax);
            default: return in.Skip(w);
        }
    });
}

std::string Dotted(std::string_view name) {
    if (!name.empty() && name[0] == '.') return std::string(name);
    std::string out = ".";
    out.append(name);
    return out;
}

// Registers one field of `owner`; false when the field is refused (the load then stops).
bool AddField(PbState& state, PbType& owner, const RawField& raw, bool proto3) {
    if (!raw.hasName) return false;
    bool typed = raw.type == kTypeMessage || raw.type == kTypeEnum || raw.type == kTypeGroup;
    if (typed && (!raw.hasTypeName || raw.typeName.empty())) return false;
    // A type name without a type is allowed; whether it means an enum or a message is settled
    // below from the named type.
    if (raw.type == 0 && raw.hasTypeName && !raw.typeName.empty()) typed = true;
    PbField* f = owner.Merge(raw.name, static_cast<int32_t>(raw.number));
    f->type = (raw.type >= 1 && raw.type <= 18) ? static_cast<int>(raw.type) : 0;
    f->repeated = raw.label == 3;
    f->hasDefault = raw.hasDefault;
    f->defaultText = raw.defaultValue;
    f->oneof = raw.oneofIndex >= 0 && raw.oneofIndex < static_cast<int64_t>(owner.oneofs.size() + 0x10000)
                   ? static_cast<int>(raw.oneofIndex)
                   : -1;
    f->sub = nullptr;
    if (typed) {
        bool isEnum = raw.type == kTypeEnum;
        // The type may not be declared yet. Make then leaves a placeholder under that name, and
        // the later declaration fills the same object, so this pointer needs no second pass.
        f->sub = state.Make(Dotted(raw.typeName), isEnum);
        if (raw.type == 0) f->type = f->sub->isEnum ? kTypeEnum : kTypeMessage;
    }
    bool packable = f->repeated && f->type != 0 && f->type != kTypeString && f->type != kTypeBytes &&
                    f->type != kTypeMessage && f->type != kTypeGroup;
    // An explicit option wins over the syntax default: a repeated int32 in a proto3 file is packed
    // unless the option says false, and in other files only if it says true. Repeated strings and
    // messages stay unpacked whatever the option says.
    f->packed = packable && (raw.hasPacked ? raw.packed : proto3);
    return true;
}

}  // namespace

// On success the position is size + 1. On failure it is where parsing stopped, or the end of the
// refused field's record; in the second case what was registered before stays in the state.
LoadResult Load(PbState& state, const uint8_t* data, size_t size) {
    // First the whole set is read: a malformed one loads nothing.
    std::vector<RawFile> files;
    DescReader r(data, size);
    if (!ReadFields(r, [&files](DescReader& in, uint32_t n, int w) { return n == 1 ? ReadFile(in, w, files) : in.Skip(w); }))
        return {false, r.Pos()};
    // Then the types, in order; a refused field stops there, the types before it registered.
    ++state.generation;
    struct Pending {
        const RawMessage* raw;
        std::string prefix;
    };
    for (const RawFile& file : files) {
        bool proto3 = file.syntax == "proto3";
        // Package "a.b" becomes ".a.b", and an empty one stays empty, so a message M is then named
        // ".M".
        std::string package = file.package.empty() ? std::string() : "." + file.package;
        auto addEnum = [&](const RawEnum& e, const std::string& prefix) {
            PbType* t = state.Make(prefix + "." + e.name, true);
            // Reviving the same object instead of replacing it keeps pointers from other types'
            // fields correct.
            if (t->dead) t->Empty(), t->dead = false;
            // The entry may be a placeholder that a field reference created as a message.
            t->isEnum = true;
            for (auto& [vname, number] : e.values) t->AddValue(vname, number);
        };
        for (const RawEnum& e : file.enums) addEnum(e, package);
        std::vector<Pending> work;
        // Pushed in reverse because the work list is taken from the back: types are registered in
        // declaration order, each message followed by its nested ones before its next sibling.
        for (auto it = file.tops.rbegin(); it != file.tops.rend(); ++it) work.push_back({&file.messages[*it], package});
        std::vector<std::pair<const RawField*, std::string>> extensions;
        for (const RawField& f : file.extensions) extensions.push_back({&f, package});
        while (!work.empty()) {
            Pending p = std::move(work.back());
            work.pop_back();
            std::string full = p.prefix + "." + p.raw->name;
            PbType* t = state.Make(full, false);
            if (t->dead) t->Empty(), t->dead = false;
            t->isEnum = false;
            t->isMap = p.raw->mapEntry;
            t->proto3 = proto3;
            t->oneofs = p.raw->oneofs;
            for (const RawField& f : p.raw->fields)
                if (!AddField(state, *t, f, proto3)) {
                    // The fields merged before the refused one remain, so the number table must
                    // include them.
                    t->Index();
                    return {false, f.pos};
                }
            t->Index();
            for (const RawEnum& e : p.raw->enums) addEnum(e, full);
            for (const RawField& f : p.raw->extensions) extensions.push_back({&f, full});
            for (auto it = p.raw->nested.rbegin(); it != p.raw->nested.rend(); ++it)
                work.push_back({&file.messages[*it], full});
        }
        // Extensions wait until the file's messages are registered, so a refused one leaves those
        // types in place. The extended type may be unknown so far; it then starts as a placeholder
        // holding just the extension.
        for (auto& [f, scope] : extensions) {
            if (!f->hasExtendee || f->extendee.empty()) return {false, f->pos};
            PbType* owner = state.Make(Dotted(f->extendee), false);
            if (owner->dead) owner->Empty(), owner->dead = false;
            if (!AddField(state, *owner, *f, proto3)) {
                owner->Index();
                return {false, f->pos};
            }
            owner->Index();
        }
    }
    return {true, size + 1};
}

}  // namespace engine::lua::pbcore
