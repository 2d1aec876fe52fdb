// seeds: payloads/prefab/* payloads/scene/*
// The content object-tree reader on a template or a scene as an update bundle could bring it:
// every object, component and field is read or refused with a warning, references resolve or
// are dropped, and what was built is destroyed cleanly.

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/scene/GameObject.h"
#include "fuzz/FuzzSupport.h"

using fuzzsupport::Check;

namespace {
fuzzsupport::ScratchFolder* g_scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_scratch = new fuzzsupport::ScratchFolder();
    fuzzsupport::StartEngine(g_scratch->Fresh("packaged"), g_scratch->Fresh("persistent"));
    zirvel::RegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json doc = engine::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    std::vector<engine::GameObject*> built;
    {
        engine::ReadContext ctx("fuzz.prefab");
        if (engine::GameObject* root = engine::ObjectTreeReader::ReadTemplate(doc, ctx, "Fuzz")) built.push_back(root);
    }
    if (doc.is_object()) {
        if (auto roots = doc.find("roots"); roots != doc.end()) {
            engine::ReadContext ctx("fuzz.scene");
            for (engine::GameObject* go : engine::ObjectTreeReader::ReadSceneRoots(*roots, ctx)) built.push_back(go);
        }
    }
    for (engine::GameObject* go : built) Check(go->alive(), "what the reader gives is alive");
    for (engine::GameObject* go : built) engine::Object::DestroyImmediate(go);
    return 0;
}
