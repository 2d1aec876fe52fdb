/*
 * Merges asset paths in order by linear search; a path repeated within merge_resource is also
 * added just once.
 */
#include "resources/BuildAsset.h"

#include <algorithm>

namespace zirvel {

void BuildAsset::MergeAssets(std::vector<std::string>& assets, const std::vector<std::string>& merge_resource) {
    for (const std::string& path : merge_resource) {
        if (std::find(assets.begin(), assets.end(), path) == assets.end()) assets.push_back(path);
    }
}

}  // namespace zirvel
