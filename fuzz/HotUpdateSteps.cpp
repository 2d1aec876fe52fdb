// seeds: packed/AssetBundles/dep.all packed-next/AssetBundles/dep.all packed-binary/AssetBundles/dep.all
// The hot-update steps over indexes a server or a damaged cache could hand over. The input is
// the downloaded index, optionally followed by "\n@@cached@@\n" and the cached one; the
// packaged index is the demo's. The steps run as a script runs them, then a fresh bundle system
// reads what they left and loads every bundle it names, synchronously and asynchronously:
// whatever the dependencies (cycles, bundles listing themselves, missing ones), every load
// completes and the manager goes idle.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Files.h"
#include "engine/scene/GameObject.h"
#include "FuzzSupport.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"

using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

// The demo's packaged index, found beside the seeds (fuzz/run.sh) or given by
// ZIRVEL_FUZZ_PACKAGED_INDEX; a small one of our own otherwise.
std::string PackagedIndex() {
    const char* given = std::getenv("ZIRVEL_FUZZ_PACKAGED_INDEX");
    for (const char* candidate : {given, "made/packed/AssetBundles/dep.all"}) {
        if (!candidate) continue;
        if (auto text = engine::FileUtil::ReadText(candidate)) return *text;
    }
    return "ABDT\n1.0.0\nk\n" + std::string(40, 'a') + ".ab\nk\nh\n1\n1\n0\n\n";
}

}  // namespace

namespace {

void Run(const uint8_t* data, size_t size) {
    static fuzzsupport::ScratchFolder scratch;
    static const std::string packagedIndex = PackagedIndex();
    const auto [downloaded, cached] = fuzzsupport::Split(fuzzsupport::Text(data, size), "\n@@cached@@\n");
    const fs::path packaged = scratch.Fresh("packaged");
    const fs::path persistent = scratch.Fresh("persistent");
    fuzzsupport::WriteFile(packaged / "AssetBundles" / "dep.all", packagedIndex);
    fuzzsupport::WriteFile(persistent / "new.dep", downloaded);
    if (!cached.empty()) fuzzsupport::WriteFile(persistent / "AssetBundles" / "dep.all", cached);
    fuzzsupport::StartEngine(packaged, persistent);

    {
        zirvel::ResourceManager steps(engine::GameObject::Create("steps"), false);
        Check(steps.LoadLocalDepFile(), "the packaged index always serves as the local one");
        if (steps.LoadNewDepFile("new.dep")) {
            steps.GetUpdateFileList();
            Check(steps.CompleteHotUpdate("new.dep"), "a read downloaded index completes");
            Check(!engine::FileUtil::Exists((persistent / "new.dep").string()), "the downloaded index moved");
        }
    }

    // The next start: a fresh bundle system on what the steps left.
    zirvel::ResourceManager res(engine::GameObject::Create("root"), false);
    zirvel::AssetBundleManager* bundles = res.assetBundleManager();
    Check(bundles != nullptr, "bundle mode has a bundle manager");
    const zirvel::AssetBundleDataReader* index = bundles->depInfoReader();
    if (!index) return;
    // By short name, as asset paths reach them.
    std::vector<std::string> names;
    for (const zirvel::AssetBundleData& record : index->infoMap()) {
        if (names.size() >= 64) break;
        if (!record.shortName.empty()) names.emplace_back(record.shortName);
    }
    size_t delivered = 0;
    for (const std::string& name : names) bundles->Load(name, [&](zirvel::AssetBundleInfo*) { ++delivered; });
    if (!names.empty()) bundles->LoadSync(names.front());
    for (int frame = 0; bundles->isCurrentLoading() && frame < 10000; ++frame) engine::Engine::Step(1.0 / 30.0);
    Check(!bundles->isCurrentLoading(), "every batch of loads ends");
    Check(delivered == names.size(), "every handler runs once");
    Check(bundles->requestRemain() == zirvel::AssetBundleManager::MAX_REQUEST, "every request slot comes back");
    bundles->UnloadUnusedBundle(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size);
    // Nothing of this input's run is left for the next one.
    engine::Engine::Shutdown();
    engine::Engine::Reset();
    return 0;
}
