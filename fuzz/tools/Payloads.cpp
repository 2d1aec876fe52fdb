// Writes the payload of every asset in the bundles of a packed folder to a file of its own,
// by kind: <out>/<kind>/<asset path with "/" as "_">. Seeds for the readers of those payloads.
//
//   zirvel-fuzz-payloads <packed folder> <out>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/BundleFile.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zirvel-fuzz-payloads <packed folder> <out>\n");
        return 2;
    }
    const fs::path packed = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    int written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(packed, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".ab") continue;
        engine::BundleFile bundle;
        std::string error;
        if (!bundle.OpenFile(entry.path().string(), error)) {
            std::fprintf(stderr, "%s: %s\n", entry.path().c_str(), error.c_str());
            continue;
        }
        for (size_t i = 0; i < bundle.count(); ++i) {
            const engine::BundleAssetInfo& asset = bundle.assets()[i];
            std::string name = asset.path;
            for (char& c : name)
                if (c == '/') c = '_';
            const fs::path dir = out / engine::BundleAssetKindName(asset.kind);
            fs::create_directories(dir);
            std::ofstream file(dir / name, std::ios::binary);
            const auto payload = bundle.Payload(i);
            file.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
            ++written;
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", packed.c_str(), ec.message().c_str());
        return 1;
    }
    std::printf("%d payloads written to %s\n", written, out.c_str());
    return 0;
}
