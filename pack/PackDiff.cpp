/*
 * Compares the indexes of two builds by bundle name and hash, and zips the bundles that the old
 * build lacks or has in another state, followed by the new index. A bundle is hashed again from
 * disk before it goes in, and the written package is read back for its MD5 and size. The first
 * failure ends the work.
 */
#include "pack/PackDiff.h"

#include "engine/io/Digest.h"
#include "engine/io/Zip.h"
#include "pack/IndexFile.h"

#include <filesystem>
#include <map>

namespace zirvel::pack {

namespace fs = std::filesystem;

bool DiffBuilds(const std::string& oldOut, const std::string& newOut, const std::string& package,
                DiffResult& result, std::string& error) {
    // Drops what an earlier call left in a reused result. After a failure `changed` may hold the
    // names gathered so far, so it counts only when the call returns true.
    result = DiffResult{};
    IndexContents oldIndex, newIndex;
    const std::string oldIndexFile = (fs::path(oldOut) / "AssetBundles" / "dep.all").generic_string();
    const std::string newIndexFile = (fs::path(newOut) / "AssetBundles" / "dep.all").generic_string();
    if (!ReadIndexFile(oldIndexFile, oldIndex, error)) return false;
    if (!ReadIndexFile(newIndexFile, newIndex, error)) return false;

    // The pointers lead into oldIndex.records, which must not change while the map is in use.
    std::map<std::string, const IndexRecord*> old;
    for (const auto& r : oldIndex.records) old[r.fullName] = &r;

    engine::ZipWriter zip;
    for (const auto& r : newIndex.records) {
        auto it = old.find(r.fullName);
        // If the old index lists a:1 and b:2 and the new one a:1, b:3 and c:4, then b and c are
        // packed. A bundle that only the old index lists is passed over silently.
        if (it != old.end() && it->second->hash == r.hash) continue;
        const fs::path file = fs::path(newOut) / "AssetBundles" / r.fullName;
        auto hash = engine::Digest::OfFile(engine::DigestAlgorithm::SHA1, file);
        if (!hash) {
            error = file.generic_string() + ": cannot read (listed in " + newIndexFile + ")";
            return false;
        }
        // The package must carry what the index promises, or clients fetch it forever.
        if (*hash != r.hash) {
            error = file.generic_string() + ": does not match its hash in " + newIndexFile;
            return false;
        }
        if (!zip.AddFile("AssetBundles/" + r.fullName, file)) {
            error = package + ": " + zip.error();
            return false;
        }
        result.changed.push_back(r.fullName);
    }
    // WriteTo is reached only after every bundle to be packed has matched its hash.
    if (!zip.AddFile("AssetBundles/dep.all", newIndexFile) || !zip.WriteTo(package)) {
        error = package + ": " + zip.error();
        return false;
    }
    auto md5 = engine::Digest::OfFile(engine::DigestAlgorithm::MD5, package);
    std::error_code ec;
    const auto size = fs::file_size(package, ec);
    if (!md5 || ec) {
        error = package + ": cannot read back the package";
        return false;
    }
    result.md5 = *md5;
    result.size = size;
    return true;
}

}  // namespace zirvel::pack
