/*
 * Turns the JSON text of three game tables into typed rows, finds rows by id, and converts and
 * compares appearance records. Each public reader passes a table key and a field-filling lambda to
 * ReadRows, which parses the text, checks its shape and runs the lambda on one RowReader per row.
 * A bad row costs only itself, while a bad document costs the whole table. The finished table owns
 * its rows, and the lookups return pointers into it.
 */
#include "actor/AppearanceData.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/base/GameDebug.h"
#include "engine/base/Format.h"

namespace zirvel {

// Takes a plain integer so that a value read from data can be passed unchecked. The null for an
// unknown value has to be tested before a std::string is built from it, since that is undefined
// for null.
const char* GenderName(int32_t gender) {
    switch (gender) {
        case 0: return "none";
        case 1: return "female";
        case 2: return "male";
        case 3: return "npcfemale";
        case 4: return "npcmale";
        case 5: return "monster";
        default: return nullptr;
    }
}

// The values have a gap: 3 gives null just as 5 or -1 does.
const char* PartTypeName(int32_t partType) {
    switch (partType) {
        case 0: return "none";
        case 1: return "head";
        case 2: return "body";
        case 4: return "hair";
        default: return nullptr;
    }
}

// A null source leaves the record as it is instead of clearing it.
void AppearanceData::Copy(const AppearanceData* source) {
    if (!source || source == this) return;
    *this = *source;
}

// Compares what is worn and the skeleton, but not id, idle or faceCode: two records that differ
// only in their idle clip count as the same. A null argument is never the same.
bool AppearanceData::IsSame(const AppearanceData* s) const {
    return s && gender == s->gender && hair == s->hair && head == s->head && body == s->body && attach1 == s->attach1 &&
           attach2 == s->attach2 && skeleton == s->skeleton && attach_effect == s->attach_effect &&
           footprint == s->footprint;
}

// attach1 is printed as cape and attach2 as handheld. An absent idle clip prints as empty text.
std::string AppearanceData::ToString() const {
    return engine::Format("app data: gender {0}, hair {1}, head {2}, body {3}, cape {4}, handheld {5}, attach_effect {6}, idle {7}, skeleton {8}",
                          gender, hair, head, body, attach1, attach2, attach_effect, idle.value_or(std::string()), skeleton);
}

// The row has no footprint or face code, so those keep their defaults in the result; role and
// appendix are not carried over. The caller owns the new record.
std::unique_ptr<AppearanceData> RoleAppearanceData::Export() const {
    auto d = std::make_unique<AppearanceData>();
    d->id = id;
    d->body = body;
    d->gender = gender;
    d->head = head;
    d->hair = hair;
    d->attach1 = attach1;
    d->attach2 = attach2;
    d->attach_effect = attach_effect;
    d->skeleton = skeleton;
    d->idle = idle;
    return d;
}

namespace {

// A linear scan in which the first match wins when ids repeat. The member pointer lets tables with
// differently named id fields share it. The result points into the vector, so it lasts only until
// the vector is changed or destroyed.
template <class Row, class Key>
const Row* FirstById(const std::vector<Row>& rows, Key Row::*key, int32_t id) {
    for (const Row& r : rows)
        if (r.*key == id) return &r;
    return nullptr;
}

// Reading rows field by field, so that one bad row is skipped instead of failing the table.
using Json = nlohmann::json;

// Reads the fields of one row and remembers the first that failed. After a failure the remaining
// reads do nothing, so the warning names the earliest bad field in reading order. It refers to the
// row without copying it, so it must not outlive the parsed document.
struct RowReader {
    const Json& row;
    const char* table;
    size_t index;
    const char* badField = nullptr;

    const Json* Find(const char* name) {
        if (badField) return nullptr;
        auto it = row.find(name);
        if (it == row.end()) {
            badField = name;
            return nullptr;
        }
        return &*it;
    }
    // Accepts whole numbers that fit 32 bits and leaves the output untouched otherwise. The parser
    // stores non-negative integers as unsigned, hence the two branches: 3000000000 fails the
    // unsigned check against 2147483647, -5 passes the signed one, and 1.0 is refused because it
    // is a floating-point value.
    void Int(const char* name, int32_t& out) {
        const Json* v = Find(name);
        if (!v) return;
        if (v->is_number_integer()) {
            if (v->is_number_unsigned()) {
                uint64_t u = v->get<uint64_t>();
                if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                    out = static_cast<int32_t>(u);
                    return;
                }
            } else {
                int64_t s = v->get<int64_t>();
                if (s >= std::numeric_limits<int32_t>::min() && s <= std::numeric_limits<int32_t>::max()) {
                    out = static_cast<int32_t>(s);
                    return;
                }
            }
        }
        badField = name;
    }
    // An explicit null is valid and empties the text; a field that is absent makes the row bad.
    void Text(const char* name, std::optional<std::string>& out) {
        const Json* v = Find(name);
        if (!v) return;
        if (v->is_string()) out = v->get<std::string>();
        else if (v->is_null()) out.reset();
        else badField = name;
    }
    bool Ok() {
        if (!badField) return true;
        GameDebug::LogWarning(engine::Format("{0}: row {1} skipped, field \"{2}\" is missing or not of its type", table,
                                             static_cast<int64_t>(index), badField));
        return false;
    }
};

template <class Row, class Fill>
std::optional<std::vector<Row>> ReadRows(std::string_view text, const char* key, Fill fill) {
    // The last argument turns parse exceptions off, so broken text comes back as a discarded value
    // and is caught by the next test.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        GameDebug::LogError(engine::Format("{0}: the table is not a JSON object", key));
        return std::nullopt;
    }
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        GameDebug::LogError(engine::Format("{0}: the table has no array of rows", key));
        return std::nullopt;
    }
    std::vector<Row> rows;
    rows.reserve(it->size());
    // Counts the skipped rows too, so a warning gives the position in the array. For a good row,
    // the number 7 and another good row, the warning says row 1 and two rows are returned.
    size_t index = 0;
    for (const Json& j : *it) {
        if (!j.is_object()) {
            GameDebug::LogWarning(engine::Format("{0}: row {1} skipped, it is not an object", key, static_cast<int64_t>(index)));
            ++index;
            continue;
        }
        RowReader r{j, key, index};
        Row row;
        fill(r, row);
        if (r.Ok()) rows.push_back(std::move(row));
        ++index;
    }
    return rows;
}

}  // namespace

const RoleAppearanceData* RoleAppearanceTable::GetAppearanceById(int32_t id) const {
    return FirstById(appearance, &RoleAppearanceData::id, id);
}
const NpcBasicData* NpcBasicTable::GetNpcBasicDataById(int32_t id) const {
    return FirstById(npc_basic, &NpcBasicData::npcid, id);
}
const FashionData* FashionDataTable::GetFashionDataById(int32_t id) const {
    return FirstById(fashionData, &FashionData::id, id);
}

// A part outside 1, 2 and 4 leaves partName as it was: 4 gives "handheld", while 3 changes
// nothing.
void FashionData::Copy(const FashionData& data) {
    id = data.id;
    name = data.name;
    model = data.model;
    switch (data.part) {
        case 1: partName = "hair"; break;
        case 2: partName = "body"; break;
        case 4: partName = "handheld"; break;
        default: break;
    }
}

std::optional<RoleAppearanceTable> ReadRoleAppearanceTable(std::string_view json) {
    auto rows = ReadRows<RoleAppearanceData>(json, "appearance", [](RowReader& r, RoleAppearanceData& d) {
        r.Int("id", d.id);
        r.Int("role", d.role);
        r.Int("gender", d.gender);
        r.Int("body", d.body);
        r.Int("hair", d.hair);
        r.Int("attach1", d.attach1);
        r.Int("appendix", d.appendix);
        r.Int("head", d.head);
        r.Int("attach2", d.attach2);
        r.Int("attach_effect", d.attach_effect);
        r.Int("skeleton", d.skeleton);
        r.Text("idle", d.idle);
    });
    // Empty only when the document itself is unusable. An empty array still gives a table, with no
    // rows.
    if (!rows) return std::nullopt;
    return RoleAppearanceTable{std::move(*rows)};
}

std::optional<NpcBasicTable> ReadNpcBasicTable(std::string_view json) {
    auto rows = ReadRows<NpcBasicData>(json, "npc_basic", [](RowReader& r, NpcBasicData& d) {
        r.Int("npcid", d.npcid);
        r.Text("name", d.name);
        r.Int("model", d.model);
        r.Int("picture", d.picture);
        r.Text("unlock_condition", d.unlock_condition);
        r.Text("age", d.age);
        r.Text("birthday", d.birthday);
        r.Text("identity", d.identity);
        r.Text("personality", d.personality);
        r.Text("hobby", d.hobby);
        r.Text("hate", d.hate);
        r.Text("action", d.action);
    });
    if (!rows) return std::nullopt;
    return NpcBasicTable{std::move(*rows)};
}

std::optional<FashionDataTable> ReadFashionDataTable(std::string_view json) {
    auto rows = ReadRows<FashionData>(json, "fashionData", [](RowReader& r, FashionData& d) {
        r.Int("id", d.id);
        r.Text("name", d.name);
        r.Int("part", d.part);
        r.Int("star", d.star);
        r.Int("icon", d.icon);
        r.Int("model", d.model);
        r.Int("unlock", d.unlock);
        r.Int("para", d.para);
        r.Int("money", d.money);
        r.Text("text", d.text);
        r.Text("des", d.des);
        r.Int("prop", d.prop);
        r.Text("style", d.style);
        r.Int("type", d.type);
        r.Int("score", d.score);
        r.Int("limit", d.limit);
        r.Int("iconopen", d.iconopen);
        r.Int("localtion", d.localtion);
        r.Int("pet_type", d.pet_type);
        r.Int("pet_data", d.pet_data);
        std::optional<std::string> partName;
        // The one optional field here: it is looked for first because Text would mark the row bad
        // if it were absent. Null becomes empty text, while a number still spoils the row.
        if (r.row.contains("partName")) {
            r.Text("partName", partName);
            d.partName = partName.value_or("");
        }
    });
    if (!rows) return std::nullopt;
    return FashionDataTable{std::move(*rows)};
}

}  // namespace zirvel
