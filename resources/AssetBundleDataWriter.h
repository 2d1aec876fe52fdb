#pragma once

#include "resources/AssetBundleData.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zirvel {

// Writes the bundle index in both forms, in the order of the records given; what the readers
// read back is what was written.
class AssetBundleDataWriter {
public:
    // Text form. Fails (with error()) on a text that would break the line structure: a line
    // end inside any text, an empty debug name (it would end the records), a version that does
    // not have 2 to 4 parts.
    std::optional<std::string> WriteText(std::span<const AssetBundleData> records, const ResVersion& version);
    // Binary form: the names of the records and of their dependencies form the table, in the
    // order they first appear. Sizes are not part of this form.
    std::optional<std::vector<uint8_t>> WriteBinary(std::span<const AssetBundleData> records);

    const std::string& error() const { return error_; }

private:
    bool Fail(std::string message);
    std::string error_;
};

}  // namespace zirvel
