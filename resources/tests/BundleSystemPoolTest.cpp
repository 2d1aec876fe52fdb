// The stack pools and the path resolver of the bundle system.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Application.h"
#include "resources/AssetBundlePathResolver.h"
#include "resources/BundleSystemPool.h"
#include "testkit/GameHarness.h"

using namespace zirvel;
namespace fs = std::filesystem;

namespace {

struct Element {
    int value = 0;
};

TEST(BundleSystemPoolTest, AReleasedObjectComesBackEmptiedAndOnlyNewOnesAreCounted) {
    testkit::GameHarness h;
    BundleSystem::ObjectPool<std::vector<int>> pool(nullptr, [](std::vector<int>& v) { v.clear(); });
    std::vector<int>* a = pool.Get();
    a->push_back(3);
    EXPECT_EQ(pool.countAll(), 1);
    EXPECT_EQ(pool.countActive(), 1);
    pool.Release(a);
    EXPECT_EQ(pool.countInactive(), 1);
    std::vector<int>* b = pool.Get();
    EXPECT_EQ(b, a);
    EXPECT_TRUE(b->empty());
    EXPECT_EQ(pool.countAll(), 1);
    std::vector<int>* c = pool.Get();
    EXPECT_NE(c, a);
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.countActive(), 2);
    pool.Release(c);
    pool.Release(b);
}

TEST(BundleSystemPoolTest, ASecondReleaseIsLoggedAndNotTakenBack) {
    testkit::GameHarness h;
    int gets = 0;
    int releases = 0;
    BundleSystem::ObjectPool<Element> pool([&](Element&) { ++gets; }, [&](Element&) { ++releases; });
    Element* a = pool.Get();
    Element* b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // a is no longer on top, and is still caught.
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "Internal error. Trying to destroy object that is already released to pool."),
              2u);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(releases, 2);
    // Two gets give two different objects.
    Element* x = pool.Get();
    Element* y = pool.Get();
    EXPECT_NE(x, y);
    EXPECT_EQ(gets, 4);
    EXPECT_EQ(pool.countAll(), 2);
}

TEST(BundleSystemPoolTest, SharedListAndSetPools) {
    testkit::GameHarness h;
    auto* list = BundleSystem::ListPool<int>::Get();
    list->assign({1, 2, 3});
    BundleSystem::ListPool<int>::Release(list);
    EXPECT_EQ(BundleSystem::ListPool<int>::Get(), list);
    EXPECT_TRUE(list->empty());
    BundleSystem::ListPool<int>::Release(list);
    BundleSystem::ListPool<int>::Release(list);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "already released to pool"));

    auto* set = BundleSystem::HashSetPool<int>::Get();
    EXPECT_TRUE(set->insert(4));
    EXPECT_FALSE(set->insert(4));
    EXPECT_TRUE(set->insert(2));
    EXPECT_EQ(std::vector<int>(set->begin(), set->end()), (std::vector<int>{4, 2}));
    EXPECT_TRUE(set->erase(4));
    EXPECT_FALSE(set->contains(4));
    BundleSystem::HashSetPool<int>::Release(set);
    EXPECT_EQ(BundleSystem::HashSetPool<int>::Get(), set);
    EXPECT_TRUE(set->empty());
    BundleSystem::HashSetPool<int>::Release(set);
}

TEST(AssetBundlePathResolverTest, FoldersAndFiles) {
    testkit::GameHarness h;
    AssetBundlePathResolver& r = AssetBundlePathResolver::getInstance();
    EXPECT_EQ(&r, AssetBundlePathResolver::instance.get());
    EXPECT_EQ(r.BundleSaveDirName(), "AssetBundles");
    EXPECT_EQ(r.DependFileName(), "dep.all");
    EXPECT_EQ(r.GetBundleSourceFile("dep.all", true), h.packagedPath() + "/AssetBundles/dep.all");
    EXPECT_EQ(r.GetBundleSourceFile("dep.all", false), r.GetRuntimeBundlePath() + "/dep.all");
    const fs::path persistent = fs::absolute(h.persistentPath()).lexically_normal();
    EXPECT_FALSE(fs::exists(persistent / "AssetBundles"));
    // The folders exist after their first use, though nothing was written.
    EXPECT_EQ(r.BundleCacheDir(), (persistent / "AssetBundles").string());
    EXPECT_EQ(r.BundlePackageDir(), (persistent / "pack" / "AssetBundles").string());
    EXPECT_TRUE(fs::is_directory(persistent / "AssetBundles"));
    EXPECT_TRUE(fs::is_directory(persistent / "pack" / "AssetBundles"));
    // Deleted later, they are made again for a writer.
    fs::remove_all(persistent / "AssetBundles");
    fs::remove_all(persistent / "pack");
    EXPECT_TRUE(r.EnsureBundleCacheDir());
    EXPECT_TRUE(r.EnsureBundlePackageDir());
    EXPECT_TRUE(fs::is_directory(persistent / "AssetBundles"));
    EXPECT_TRUE(fs::is_directory(persistent / "pack" / "AssetBundles"));
}

TEST(AssetBundlePathResolverTest, ANewRunFormsItsOwnFolders) {
    std::string first;
    {
        testkit::GameHarness h;
        first = AssetBundlePathResolver::getInstance().BundleCacheDir();
    }
    testkit::GameHarness h;
    EXPECT_NE(AssetBundlePathResolver::getInstance().BundleCacheDir(), first);
    EXPECT_EQ(AssetBundlePathResolver::getInstance().GetRuntimeBundlePath(), h.packagedPath() + "/AssetBundles");
}

TEST(AssetBundlePathResolverTest, BundleFileNames) {
    const std::string hex = "0123456789abcdef0123456789abcdef01234567";
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {hex + ".ab", true},
        {"0123456789ABCDEF0123456789abcdef01234567.ab", false},
        {hex + ".AB", false},
        {hex.substr(1) + ".ab", false},
        {hex + "0.ab", false},
        {"../" + hex.substr(3) + ".ab", false},
        {hex.substr(0, 39) + "/.ab", false},
        {"dep.all", false},
        {"", false},
        {std::string(hex.substr(0, 39)) + "g.ab", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetBundlePathResolver::IsBundleFileName(c.name), c.ok) << c.name;
}

}  // namespace
