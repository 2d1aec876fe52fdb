// seeds: packed/AssetBundles/*.ab packed/builtin.ab packed-next/AssetBundles/*.ab
// The bundle container as it comes from a download or a damaged cache: the reader checks every
// length and offset against the file, and the engine turns whatever it accepted into assets
// (templates, scenes, textures, UI packages, ...) without reading or allocating past the data.

#include <vector>

#include "core/root/GameTypes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "FuzzSupport.h"

using fuzzsupport::Check;

namespace {

void StartOnce() {
    static fuzzsupport::ScratchFolder scratch;
    static const bool started = [] {
        fuzzsupport::StartEngine(scratch.Fresh("packaged"), scratch.Fresh("persistent"));
        zirvel::RegisterGameTypes();
        // Encrypted inputs are deciphered with this key (a wrong one fails the check digest).
        engine::AssetBundle::SetDecryptionKey("fuzz-key");
        return true;
    }();
    (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    const std::vector<uint8_t> bytes(data, data + size);

    engine::BundleFile file;
    std::string error;
    if (file.Open(bytes, error)) {
        const std::vector<std::string> names = file.AssetNames();
        Check(names.size() == file.count(), "one name per asset");
        for (size_t i = 0; i < file.count(); ++i) {
            const std::span<const uint8_t> payload = file.Payload(i);
            Check(payload.size() == file.assets()[i].size, "a payload is as long as its entry says");
            Check(file.Find(names[i]) == static_cast<int>(i), "every asset is found by its path");
        }
    } else {
        Check(!error.empty(), "a refused bundle says why");
    }

    if (engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(bytes)) {
        bundle->LoadAllAssets();
        bundle->Unload(true);
    }
    // Destroys wait for the end of a frame.
    engine::Engine::Step(1.0 / 30.0);
    return 0;
}
