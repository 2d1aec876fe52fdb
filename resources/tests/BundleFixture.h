#pragma once

// Real bundles for the bundle-system tests: content packed by the content builder into the
// harness's packaged folder, a resource manager on a root object, and loaders whose
// asynchronous open waits a chosen number of frames first.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleData.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace zirvel {
class AssetBundleInfo;
class AssetBundleManager;
class ResourceManager;
}  // namespace zirvel

namespace bundletest {

// A data asset that refers to other assets: each link makes a bundle dependency.
class LinkAsset : public engine::ScriptableObject {
    ZIRVEL_TYPE(BundleTestLink, engine::ScriptableObject)
public:
    static void Describe(engine::TypeBuilder<LinkAsset>& t) {
        t.Field("label", &LinkAsset::label).Field("links", &LinkAsset::links);
    }
    std::string label;
    std::vector<engine::Ref<engine::Object>> links;
};

void RegisterTypes();

// "Assets/GameRes/t/<name>.json" and "Assets/GameRes/t/<name>.asset".
std::string JsonPath(const std::string& name);
std::string LinkPath(const std::string& name);

class BundleFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A text asset ({"name": name}) in a bundle of its own.
    BundleFixture& Leaf(const std::string& name);
    // A link asset that refers to the given assets (paths).
    BundleFixture& Links(const std::string& name, const std::vector<std::string>& targets);
    // Packs the content into the harness's packaged folder.
    void Build();
    // Build, then a resource manager on a new root object (which reads the index).
    void Start();

    // Steps until the bundle manager is idle (at most maxFrames); false when it never was.
    bool RunUntilIdle(int maxFrames = 200);

    zirvel::AssetBundleManager& manager() const;
    // The loaded record of an asset path's bundle, or null.
    zirvel::AssetBundleInfo* Record(const std::string& path) const;
    // Its reference count, or -1 when the bundle is not loaded.
    int BundleRefs(const std::string& path) const;
    static std::string BundleName(const std::string& path);
    // Frames an asynchronous open of this path's bundle waits before it starts.
    void Delay(const std::string& path, int frames) { m_delays[BundleName(path)] = frames; }
    // Bundle names in the order their asynchronous opens started.
    const std::vector<std::string>& openOrder() const { return m_openOrder; }
    int OpenCount(const std::string& path) const;

    // Storage for the texts of edited index records.
    struct Keep {
        std::deque<std::string> texts;
        std::deque<std::vector<std::string_view>> lists;
        std::string_view Text(std::string s) { return texts.emplace_back(std::move(s)); }
        std::span<const std::string_view> List(std::vector<std::string_view> l) { return lists.emplace_back(std::move(l)); }
    };
    // Rewrites the packaged index (text form) after `edit` changed its records.
    void RewriteIndex(const std::function<void(std::vector<zirvel::AssetBundleData>&, Keep&)>& edit);

    std::string LogDump() const;

    std::unique_ptr<testkit::GameHarness> harness;
    std::unique_ptr<testkit::ContentBuilder> content;
    engine::GameObject* root = nullptr;
    std::unique_ptr<zirvel::ResourceManager> res;

private:
    std::map<std::string, int> m_delays;
    std::vector<std::string> m_openOrder;
};

}  // namespace bundletest
