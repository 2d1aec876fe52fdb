// seeds: payloads/prefab/* payloads/scene/*
// The content object-tree reader on a template and a scene as an update bundle could bring
// them: the input is both the template and the scene of a bundle made in memory. Every object,
// component and field is read or refused with a warning, the template loads or is refused, the
// scene loads (its objects woken) and unloads, and the bundle goes with everything it made.

#include <vector>

#include "FuzzSupport.h"
#include "core/root/GameTypes.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

using fuzzsupport::Check;

namespace {

fuzzsupport::ScratchFolder* g_scratch = nullptr;
constexpr const char* kTemplate = "Assets/Fuzz/fuzz.prefab";
constexpr const char* kScene = "Assets/Fuzz/fuzz.scene";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_scratch = new fuzzsupport::ScratchFolder();
    fuzzsupport::StartEngine(g_scratch->Fresh("packaged"), g_scratch->Fresh("persistent"));
    zirvel::RegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> file;
    std::string error;
    const bool written = engine::BundleFileWriter::Write(
        {{kTemplate, engine::BundleAssetKind::Prefab, {}, bytes}, {kScene, engine::BundleAssetKind::Scene, {}, bytes}},
        file, error);
    Check(written, "a bundle of two assets is written");
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(std::move(file));
    Check(bundle != nullptr, "the bundle opens");
    if (auto* root = bundle->LoadAsset<engine::GameObject>(kTemplate)) Check(root->alive(), "a loaded template is alive");
    if (auto op = engine::SceneManager::LoadSceneAsync(kScene, engine::LoadSceneMode::Additive)) {
        for (int frame = 0; frame < 3 && !op->isDone(); ++frame) engine::Engine::Step(1.0 / 30.0);
        engine::Scene scene = engine::SceneManager::GetSceneByPath(kScene);
        if (scene.isLoaded()) engine::SceneManager::UnloadSceneAsync(scene);
        engine::Engine::Step(1.0 / 30.0);
    }
    bundle->Unload(true);
    engine::Engine::Step(1.0 / 30.0);
    return 0;
}
