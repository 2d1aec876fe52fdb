#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zirvel {

// A bundle's category; stored and logged, never decided on.
enum class AssetBundleExportType : int32_t {
    Asset = 1,
    Root = 2,
    Standalone = 4,
    RootAsset = 3,
};

// One entry of a hot-update change list, as the scripts see it.
struct AssetBundleShortData {
    std::string fullName;
    std::string hash;
    std::string debugName;
    uint32_t size = 0;  // low 32 bits of the record's size
};

// One record of the bundle index. Records are owned by the reader that made them, and their
// texts and dependency list view storage of that reader: they live exactly as long as it does
// (copy a text into a std::string to keep it longer). A record built by hand, for the writer,
// views whatever its builder keeps alive. `dependList` points at records of the same reader.
//
// An absent text (a line missing at the end of a text index) is a null view; it compares equal
// to the empty text.
struct AssetBundleData {
    std::string_view shortName;  // lower-cased asset path; second key
    std::string_view fullName;   // bundle file name; the key
    std::string_view hash;
    std::string_view debugName;
    AssetBundleExportType compositeType = static_cast<AssetBundleExportType>(0);
    std::span<const std::string_view> dependencies;  // full names, in file order
    bool isAnalyzed = false;
    std::vector<AssetBundleData*> dependList;    // filled by Analyze; null where the index lacks the bundle
    int64_t size = 0;

    AssetBundleShortData ToShort() const;
};

// A resource version of 2 to 4 non-negative numbers ("1.0.3"). Parts not given are -1, so a
// version with fewer parts orders before the same one with more.
struct ResVersion {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = -1;
    int32_t revision = -1;

    static std::optional<ResVersion> Parse(std::string_view text);
    std::string ToString() const;
    auto operator<=>(const ResVersion&) const = default;
};

}  // namespace zirvel
