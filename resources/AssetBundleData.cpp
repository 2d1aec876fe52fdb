/*
 * Copies index records into self-contained short ones, and converts resource versions from and to
 * dotted text.
 */
#include "resources/AssetBundleData.h"

#include <charconv>

namespace zirvel {

AssetBundleShortData AssetBundleData::ToShort() const {
    AssetBundleShortData s;
    s.fullName.assign(fullName);
    s.hash.assign(hash);
    s.debugName.assign(debugName);
    // Larger sizes wrap: 4294967297 becomes 1.
    s.size = static_cast<uint32_t>(static_cast<uint64_t>(size));
    return s;
}

std::optional<ResVersion> ResVersion::Parse(std::string_view text) {
    int32_t parts[4] = {0, 0, -1, -1};
    int count = 0;
    size_t pos = 0;
    for (;;) {
        // Stops a fifth number before it is written past the end of parts.
        if (count == 4) return std::nullopt;
        size_t end = text.find('.', pos);
        std::string_view part = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Catches the empty text as well as "1." and "1..2".
        if (part.empty()) return std::nullopt;
        // from_chars would accept a minus sign, and "-1" would then pass for a part that was not
        // given.
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // A number beyond int32_t, such as 2147483648, fails here.
        if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        parts[count++] = value;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    if (count < 2) return std::nullopt;
    return ResVersion{parts[0], parts[1], parts[2], parts[3]};
}

std::string ResVersion::ToString() const {
    std::string s = std::to_string(major) + "." + std::to_string(minor);
    if (build >= 0) {
        s += "." + std::to_string(build);
        // A revision is written only after a build, since alone it would read back as the build.
        if (revision >= 0) s += "." + std::to_string(revision);
    }
    return s;
}

}  // namespace zirvel
