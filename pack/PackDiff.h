#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zirvel::pack {

struct DiffResult {
    std::vector<std::string> changed;  // full names of the new or changed bundles, index order
    std::string md5;                   // of the package file, lower-case hex
    uint64_t size = 0;                 // of the package file, bytes
};

// Writes an update package from two builds: a zip holding "AssetBundles/<name>" for every bundle
// of the new index that the old index lacks or lists with another hash, then
// "AssetBundles/dep.all" (the new index). Each packed bundle must match its hash in the new
// index. Errors: one line naming the file.
bool DiffBuilds(const std::string& oldOut, const std::string& newOut, const std::string& package,
                DiffResult& result, std::string& error);

}  // namespace zirvel::pack
