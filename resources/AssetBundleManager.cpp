#include "resources/AssetBundleManager.h"

#include "engine/io/Digest.h"

#include <utility>

namespace zirvel {

namespace {

std::string& DataPathStorage() {
    static std::string path;
    return path;
}

}  // namespace

void AssetBundleManager::SetDataPathForNames(std::string path) { DataPathStorage() = std::move(path); }

const std::string& AssetBundleManager::DataPathForNames() { return DataPathStorage(); }

std::string AssetBundleManager::ConvertToABName(std::string_view assetPath) {
    const std::string& dataPath = DataPathStorage();
    std::string out;
    out.reserve(assetPath.size());
    size_t i = 0;
    while (i < assetPath.size()) {
        if (!dataPath.empty() && assetPath.compare(i, dataPath.size(), dataPath) == 0) {
            i += dataPath.size();
            continue;
        }
        char c = assetPath[i++];
        if (c == '\\' || c == '/') {
            c = '.';
        } else if (c == ' ') {
            c = '_';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        out.push_back(c);
    }
    return out;
}

std::string AssetBundleManager::GetHashABName(std::string_view path) {
    if (!AB_MODE) return std::string(path);
    std::string converted = ConvertToABName(path);
    uint8_t digest[engine::Digest::kMaxSize];
    size_t n = engine::Digest::OfRaw(engine::DigestAlgorithm::SHA1, converted.data(), converted.size(), digest);
    std::string name(n * 2 + 3, '.');
    engine::Digest::WriteHex(digest, n, name.data());
    name.replace(n * 2, 3, ".ab");
    return name;
}

}  // namespace zirvel
