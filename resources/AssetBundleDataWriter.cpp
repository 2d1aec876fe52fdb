/*
 * Turns a list of index records into one text string or one byte buffer, without touching files.
 * Both forms clear the last error first and build the result locally, so a failure returns nothing
 * and leaves its reason in error(). The text form walks the records once. The binary form walks
 * them twice, since its name table comes before the records that refer to it by position.
 */
#include "resources/AssetBundleDataWriter.h"

#include "engine/io/BinaryWriter.h"

#include <limits>
#include <string_view>
#include <unordered_map>

namespace zirvel {

namespace {

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool AssetBundleDataWriter::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

std::optional<std::string> AssetBundleDataWriter::WriteText(std::span<const AssetBundleData> records,
                                                            const ResVersion& version) {
    error_.clear();
    // Negative parts count as absent, and a gap is refused: 1.2 with build -1 and revision 4
    // fails, while 1.2 with both at -1 passes.
    if (version.major < 0 || version.minor < 0 || (version.build < 0 && version.revision >= 0)) {
        Fail("version " + version.ToString() + " is not 2 to 4 numbers");
        return std::nullopt;
    }
    std::string out = "ABDT\n" + version.ToString() + "\n";
    for (const AssetBundleData& r : records) {
        if (r.debugName.empty()) {
            Fail("a record of " + std::string(r.fullName) + " has an empty debug name");
            return std::nullopt;
        }
        // The record's own texts are checked before they are appended, its dependencies while
        // appending. Text already built is dropped on failure.
        for (std::string_view text : {r.debugName, r.fullName, r.shortName, r.hash}) {
            if (HasLineEnd(text)) {
                Fail("the record of " + std::string(r.debugName) + " has a line end inside a text");
                return std::nullopt;
            }
        }
        if (r.dependencies.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            Fail("the record of " + std::string(r.debugName) + " has too many dependencies");
            return std::nullopt;
        }
        out += r.debugName;
        out += '\n';
        out += r.fullName;
        out += '\n';
        out += r.shortName;
        out += '\n';
        out += r.hash;
        out += '\n';
        out += std::to_string(r.size);
        out += '\n';
        out += std::to_string(static_cast<int32_t>(r.compositeType));
        out += '\n';
        // The count precedes the names: seven lines, then one per dependency, then the end line,
        // so two dependencies make ten lines.
        out += std::to_string(r.dependencies.size());
        out += '\n';
        for (std::string_view dep : r.dependencies) {
            if (HasLineEnd(dep)) {
                Fail("a dependency of " + std::string(r.debugName) + " has a line end inside it");
                return std::nullopt;
            }
            out += dep;
            out += '\n';
        }
        // The end line; readers ignore what it holds.
        out += '\n';
    }
    return out;
}

std::optional<std::vector<uint8_t>> AssetBundleDataWriter::WriteBinary(std::span<const AssetBundleData> records) {
    error_.clear();
    constexpr size_t kMaxCount = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    std::vector<std::string_view> table;
    std::unordered_map<std::string_view, int32_t> indexOf;
    auto add = [&](std::string_view name) {
        // emplace keeps the existing entry for a known name. A depending on B and C, then B on C,
        // gives the table A, B, C with positions 0, 1, 2.
        auto [it, inserted] = indexOf.emplace(name, static_cast<int32_t>(table.size()));
        if (inserted) table.push_back(name);
        return it->second;
    };
    for (const AssetBundleData& r : records) {
        add(r.fullName);
        for (std::string_view dep : r.dependencies) add(dep);
        // Tested after each record's names are in, yet before any position is written out.
        if (table.size() > kMaxCount || r.dependencies.size() > kMaxCount) {
            Fail("the index has too many names");
            return std::nullopt;
        }
    }

    engine::BinaryWriter w;
    w.WriteBytes("ABDB", 4);
    w.WriteI32(static_cast<int32_t>(table.size()));
    bool ok = true;
    // The write stands left of && so it runs even after an earlier failure; ok is tested once at
    // the end.
    for (std::string_view name : table) ok = w.WriteString(name) && ok;
    for (const AssetBundleData& r : records) {
        ok = w.WriteString(r.debugName) && ok;
        // The first pass added every name looked up here, so the lookup inserts nothing.
        w.WriteI32(indexOf[r.fullName]);
        ok = w.WriteString(r.shortName) && ok;
        ok = w.WriteString(r.hash) && ok;
        w.WriteI32(static_cast<int32_t>(r.compositeType));
        w.WriteI32(static_cast<int32_t>(r.dependencies.size()));
        for (std::string_view dep : r.dependencies) w.WriteI32(indexOf[dep]);
    }
    if (!ok) {
        Fail("a text of the index is 4 GiB or longer");
        return std::nullopt;
    }
    return w.Take();
}

}  // namespace zirvel
