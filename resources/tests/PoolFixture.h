#pragma once

// Object templates in real bundles, the root with its resource manager, and the template pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/root/GameTypes.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncLoadRequest.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "resources/Reusable.h"
#include "resources/tests/BundleFixture.h"

namespace pooltest {

// A marker kind of its own on a template, as actor skeletons and effect items carry.
class OwnMarker : public zirvel::ReusablePrefab {
    ZIRVEL_TYPE(PoolTestOwnMarker, zirvel::ReusablePrefab)
public:
    static void Describe(engine::TypeBuilder<OwnMarker>& t) { t.Field("keep", &OwnMarker::keep); }
    bool CanDispose() override { return !keep; }
    bool keep = false;
};

// "Assets/GameRes/p/<name>.prefab".
inline std::string PrefabPath(const std::string& name) { return "Assets/GameRes/p/" + name + ".prefab"; }

class PoolFixture : public bundletest::BundleFixture {
public:
    void SetUp() override {
        BundleFixture::SetUp();
        engine::TypeRegistry& r = engine::TypeRegistry::Get();
        zirvel::RegisterGameTypes();
        if (!r.Of<OwnMarker>()) r.Register<OwnMarker>();
    }

    // A template named like the file with a child "Hand"; `own` puts an OwnMarker on it.
    PoolFixture& Template(const std::string& name, bool own = false, bool keep = false) {
        nlohmann::json doc = {{"name", name}, {"children", {{{"name", "Hand"}}}}};
        if (own) doc["components"] = {{{"type", "PoolTestOwnMarker"}, {"fields", {{"keep", keep}}}}};
        content->Json(PrefabPath(name), doc);
        return *this;
    }
    // Builds the content, then the root and the pool.
    void Boot() {
        Build();
        game = zirvel::GameZirvel::game();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->resManager, nullptr);
        pool = zirvel::PrefabPoolManager::Instance();
        ASSERT_NE(pool, nullptr);
    }
    zirvel::ResourceManager& Res() { return *game->resManager; }
    int Refs(const std::string& name) {
        const auto* info = Res().FindLoadInfo(PrefabPath(name));
        return info ? info->refCount : 0;
    }
    engine::GameObject* Sync(const std::string& name) {
        engine::GameObject* got = nullptr;
        pool->LoadPrefabSync(PrefabPath(name), [&](engine::GameObject* go) { got = go; });
        return got;
    }
    engine::Transform* Parking() const { return pool->m_poolObject->transform(); }
    static zirvel::ReusablePrefab* Marker(engine::GameObject* go) { return go->GetComponent<zirvel::ReusablePrefab>(); }
    bool Settle() {
        return harness->StepUntil(
            [this] {
                auto* m = zirvel::AsyncLoadRequestManager::Instance();
                return (!m || m->waitingCount() == 0) && !Res().IsLoadingAssetBundles();
            },
            200);
    }

    zirvel::GameZirvel* game = nullptr;
    zirvel::PrefabPoolManager* pool = nullptr;
};

}  // namespace pooltest
