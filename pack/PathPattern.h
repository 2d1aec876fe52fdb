#pragma once

#include <string_view>

namespace zirvel::pack {

// Asset path patterns of bundles.json. Segments are separated by "/"; a segment "**" stands for
// any number of segments (none included); within a segment "*" stands for any run of
// characters. "Assets/GameRes/ui/**" is everything below that folder, "Assets/GameRes/ui/*"
// the files directly in it. Matching is exact otherwise (case included).
bool IsPathPattern(std::string_view pattern);
bool MatchPathPattern(std::string_view pattern, std::string_view path);

}  // namespace zirvel::pack
