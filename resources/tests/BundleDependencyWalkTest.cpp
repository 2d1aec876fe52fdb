// Dependency walks over indexes a broken or hostile server could send: cycles, bundles that list
// themselves, and chains far longer than a call stack could follow. Real bundles packed by the
// content builder, with the index rewritten to hold the bad dependencies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Digest.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

using namespace bundletest;
using zirvel::AssetBundleInfo;
using zirvel::AssetBundleManager;

namespace {

class BundleDependencyWalkTest : public BundleFixture {
protected:
    // Packs leaves a, b and c, then gives each the dependencies named (by leaf name).
    void StartWith(const std::vector<std::pair<std::string, std::vector<std::string>>>& deps) {
        Leaf("a").Leaf("b").Leaf("c");
        Build();
        RewriteIndex([&](std::vector<zirvel::AssetBundleData>& records, Keep& keep) {
            for (auto& r : records) {
                for (const auto& [name, targets] : deps) {
                    if (r.fullName != BundleName(JsonPath(name))) continue;
                    std::vector<std::string_view> list;
                    for (const auto& t : targets) list.push_back(keep.Text(BundleName(JsonPath(t))));
                    r.dependencies = keep.List(list);
                }
            }
        });
        root = engine::GameObject::Create("root");
        res = std::make_unique<zirvel::ResourceManager>(root, false);
    }
    // The bundle file name of link i of a chain (no such file exists).
    static std::string Link(int i) { return engine::Digest::SHA1("link " + std::to_string(i)) + ".ab"; }
    // Packs the leaf "top", which depends on link 0, which depends on link 1, and so on; with
    // `closed` the last link depends on link 0 again.
    void StartWithChain(int links, bool closed) {
        Leaf("top");
        Build();
        RewriteIndex([&](std::vector<zirvel::AssetBundleData>& records, Keep& keep) {
            for (auto& r : records) r.dependencies = keep.List({keep.Text(Link(0))});
            for (int i = 0; i < links; ++i) {
                zirvel::AssetBundleData& r = records.emplace_back();
                r.debugName = keep.Text("link");
                r.fullName = keep.Text(Link(i));
                r.shortName = keep.Text("link/" + std::to_string(i));
                r.hash = keep.Text("h");
                if (i + 1 < links || closed) r.dependencies = keep.List({keep.Text(Link((i + 1) % links))});
            }
        });
        root = engine::GameObject::Create("root");
        res = std::make_unique<zirvel::ResourceManager>(root, false);
    }
    size_t CycleWarnings() const { return harness->log().Count(engine::LogType::Warning, "bundle dependency cycle"); }
    // Whether the record holds `dep` among its dependencies.
    static bool Holds(AssetBundleInfo* record, AssetBundleInfo* dep) {
        return record && dep && record->deps && record->deps->contains(dep);
    }
};

struct CycleCase {
    const char* name;
    std::vector<std::pair<std::string, std::vector<std::string>>> deps;
};

const CycleCase kCycles[] = {
    {"itself", {{"a", {"a"}}}},
    {"two", {{"a", {"b"}}, {"b", {"a"}}}},
    {"three", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}},
    {"itselfAndAnother", {{"a", {"a", "b"}}, {"b", {"b"}}}},
};

class CycleTest : public BundleDependencyWalkTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CycleTest, LoadedAsynchronouslyEachBundleOpensOnceAndTheHandlerRunsOnce) {
    StartWith(GetParam().deps);
    int calls = 0;
    AssetBundleInfo* delivered = nullptr;
    manager().Load(JsonPath("a"), [&](AssetBundleInfo* r) {
        ++calls;
        delivered = r;
    });
    ASSERT_TRUE(RunUntilIdle()) << LogDump();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(delivered, nullptr);
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
    EXPECT_EQ(manager().requestQueueSize(), 0u);
    for (const auto& [name, targets] : GetParam().deps) EXPECT_EQ(OpenCount(JsonPath(name)), 1) << name;
    for (AssetBundleInfo* r : manager().LoadedBundles()) EXPECT_FALSE(Holds(r, r)) << r->bundleName;
    EXPECT_GE(CycleWarnings(), 1u) << LogDump();
    // Asking again loads nothing more and logs nothing more.
    const size_t warnings = CycleWarnings();
    bool again = false;
    manager().Load(JsonPath("a"), [&](AssetBundleInfo* r) { again = r != nullptr; });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(again);
    EXPECT_EQ(CycleWarnings(), warnings);
}

TEST_P(CycleTest, LoadedSynchronouslyNoRecordHoldsItselfAndAllAreSweptOnceUnused) {
    StartWith(GetParam().deps);
    auto loader = manager().LoadSync(JsonPath("a"));
    ASSERT_NE(loader->bundleInfo, nullptr);
    EXPECT_FALSE(manager().isCurrentLoading());
    for (AssetBundleInfo* r : manager().LoadedBundles()) {
        EXPECT_FALSE(Holds(r, r)) << r->bundleName;
        // Only the dependants hold references; a is nobody's dependency now.
        EXPECT_EQ(r->refCount, r == loader->bundleInfo ? 0 : 1) << r->bundleName;
    }
    EXPECT_GE(CycleWarnings(), 1u) << LogDump();
    // Nobody uses the bundles: forced sweeps unload every one of them.
    for (int i = 0; i < 4 && manager().loadedBundleCount() > 0; ++i) manager().UnloadUnusedBundle(true);
    EXPECT_EQ(manager().loadedBundleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cycles, CycleTest, ::testing::ValuesIn(kCycles),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(BundleDependencyWalkTest, AChainOfTwoHundredThousandBundles) {
    constexpr int kLinks = 200000;
    StartWithChain(kLinks, false);

    // Synchronously: every link is started, opened (there is no file) and recorded.
    auto loader = manager().LoadSync(JsonPath("top"));
    ASSERT_NE(loader->bundleInfo, nullptr);
    EXPECT_EQ(manager().loadedBundleCount(), static_cast<size_t>(kLinks) + 1);
    ASSERT_EQ(loader->bundleInfo->deps->size(), 1u);

    // Asynchronously, after a restart of the bundle system: one open after another, deepest first.
    manager().RemoveAll();
    manager().Init();
    int calls = 0;
    manager().Load(JsonPath("top"), [&](AssetBundleInfo* r) { calls += r != nullptr ? 1 : 100; });
    ASSERT_TRUE(RunUntilIdle(3 * kLinks + 10));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager().loadedBundleCount(), static_cast<size_t>(kLinks) + 1);
    EXPECT_EQ(openOrder().front(), Link(kLinks - 1));
    EXPECT_EQ(openOrder().back(), BundleName(JsonPath("top")));
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
}

TEST_F(BundleDependencyWalkTest, RaisingAPriorityReachesTheEndOfALongChain) {
    constexpr int kLinks = 100000;
    StartWithChain(kLinks, true);
    manager().Load(JsonPath("top"), 1, nullptr);
    harness->Step();  // the loaders are started and their dependency loaders made
    manager().Load(JsonPath("top"), 9, nullptr);
    EXPECT_EQ(manager().FindLoader(Link(kLinks - 1))->prority(), 9);
    EXPECT_EQ(CycleWarnings(), 1u) << LogDump();
    // Loading it all to the end is the chain test's business.
    manager().RemoveAll();
    EXPECT_FALSE(manager().isCurrentLoading());
}

}  // namespace
