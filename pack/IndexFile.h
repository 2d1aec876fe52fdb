#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zirvel::pack {

// One bundle of the index "dep.all", as the pack tool writes and reads it.
struct IndexRecord {
    std::string debugName;
    std::string fullName;
    std::string shortName;
    std::string hash;
    int64_t size = 0;
    int32_t category = 1;
    std::vector<std::string> dependencies;
};

// The index bytes in the text form (with the version) or the binary form (which has neither
// version nor sizes), records in the given order.
bool WriteIndexFile(const std::vector<IndexRecord>& records, const std::string& version, bool binary,
                    std::vector<uint8_t>& out, std::string& error);

struct IndexContents {
    bool binary = false;
    std::optional<std::string> version;  // the text form's; none in the binary form
    std::vector<IndexRecord> records;    // in file order, one per full name (the last wins)
};

// Reads either form, chosen by the first bytes as the runtime does. A file that is not an
// index, or whose records do not parse, is an error naming the file.
bool ReadIndexFile(const std::string& path, IndexContents& out, std::string& error);

}  // namespace zirvel::pack
