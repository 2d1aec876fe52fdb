#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Files.h"
#include "engine/io/Zip.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleDataWriter.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"
#include "engine/scene/Application.h"
#include "resources/AsyncHttpDownload.h"
#include "resources/tests/BundleFixture.h"
#include "resources/tests/UpdateTestSupport.h"

namespace {

using zirvel::AssetBundleManager;
using zirvel::ResourceManager;
using AT = ResourceManager::AssetType;
using RM = ResourceManager::ReadMethodType;
using engine::FileUtil;

struct Rec {
    std::string name;
    std::string hash;
};

// A text index of the given bundles and version.
std::string Index(const std::vector<Rec>& recs, const std::string& version) {
    std::vector<zirvel::AssetBundleData> data;
    for (const Rec& r : recs) {
        zirvel::AssetBundleData d;
        d.shortName = r.name;
        d.fullName = r.name;
        d.hash = r.hash;
        d.debugName = r.name;
        data.push_back(d);
    }
    zirvel::AssetBundleDataWriter w;
    auto text = w.WriteText(data, *zirvel::ResVersion::Parse(version));
    EXPECT_TRUE(text) << w.error();
    return text.value_or("");
}

void Put(const std::string& path, const std::string& text) {
    FileUtil::EnsureDirectory(FileUtil::GetDirectoryName(path));
    ASSERT_TRUE(FileUtil::WriteText(path, text));
}

std::string Text(const std::string& path) { return FileUtil::ReadText(path).value_or("<none>"); }

class HotUpdateStepsTest : public bundletest::BundleFixture {
protected:
    void SetUp() override {
        bundletest::BundleFixture::SetUp();
        Leaf("Assets/GameRes/a.json");
        Start();
        // The shipped index, replaced by one of a known version.
        Put(packaged(), Index({{"a.ab", "h1"}, {"b.ab", "h2"}}, "1.0.0"));
        // The bundle manager's start cached the built index; begin as a fresh install.
        FileUtil::DeleteFile(cachedDep());
    }
    std::string cachedDep() const { return ResourceManager::BundleCacheDir(AT::ABS) + "dep.all"; }
    std::string packageDep() const { return ResourceManager::BundlePackageDir(AT::ABS) + "dep.all"; }
    std::string packaged() const { return ResourceManager::GetRuntimeBundlePath(AT::ABS) + "dep.all"; }
    std::string cache(const std::string& name) const { return ResourceManager::BundleCacheDir(AT::Default) + name; }
};

TEST_F(HotUpdateStepsTest, FoldersEndInSlashAndAbsAddsBundleFolder) {
    const std::string p = harness->persistentPath();
    EXPECT_EQ(ResourceManager::BundleCacheDir(AT::Default), p + "/");
    EXPECT_EQ(ResourceManager::BundleCacheDir(AT::ABS), p + "/AssetBundles/");
    EXPECT_EQ(ResourceManager::BundlePackageDir(AT::Default), p + "/pack/");
    EXPECT_EQ(ResourceManager::BundlePackageDir(AT::ABS), p + "/pack/AssetBundles/");
    EXPECT_EQ(ResourceManager::GetRuntimeBundlePath(AT::ABS).back(), '/');
}

TEST_F(HotUpdateStepsTest, ReadOrders) {
    struct Case {
        bool inCache, inPackage, inPackaged;
        RM method;
        std::string expect;
    };
    const std::vector<Case> cases = {
        {true, true, true, RM::Default, "cache"},      {false, true, true, RM::Default, "package"},
        {false, false, true, RM::Default, "packaged"}, {true, true, true, RM::SkipCache, "package"},
        {true, false, true, RM::SkipCache, "packaged"}, {true, true, true, RM::ForceCache, "cache"},
        {false, true, true, RM::ForceCache, "<none>"}, {false, false, false, RM::Default, "<none>"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(i++) + ".txt";
        if (c.inCache) Put(ResourceManager::BundleCacheDir(AT::Default) + name, "cache");
        if (c.inPackage) Put(ResourceManager::BundlePackageDir(AT::Default) + name, "package");
        if (c.inPackaged) Put(ResourceManager::GetRuntimeBundlePath(AT::Default) + name, "packaged");
        auto bytes = ResourceManager::LoadFile(name, AT::Default, c.method);
        EXPECT_EQ(bytes ? std::string(bytes->begin(), bytes->end()) : "<none>", c.expect) << name;
    }
    EXPECT_EQ(ResourceManager::LoadTextFile("f0.txt"), "cache");
    EXPECT_EQ(ResourceManager::LoadTextFile("missing.txt"), "");
    EXPECT_EQ(ResourceManager::LoadTextFile("../outside.txt"), "");
}

TEST_F(HotUpdateStepsTest, FreshInstallReadsPackagedTwiceAndWritesNothing) {
    ASSERT_TRUE(res->LoadLocalDepFile());
    EXPECT_FALSE(FileUtil::FileExists(cachedDep()));
    EXPECT_EQ(AssetBundleManager::local_version.ToString(), "1.0.0");
    EXPECT_EQ(AssetBundleManager::version.ToString(), "1.0.0");
}

TEST_F(HotUpdateStepsTest, CorruptCachedIndexIsReplacedByPackageCopy) {
    Put(packageDep(), Index({{"a.ab", "h1"}}, "1.2.0"));
    Put(cachedDep(), "not an index\x01\x02");
    ASSERT_TRUE(res->LoadLocalDepFile());
    EXPECT_EQ(Text(cachedDep()), Text(packageDep()));
    EXPECT_EQ(AssetBundleManager::local_version.ToString(), "1.2.0");
    EXPECT_EQ(AssetBundleManager::version.ToString(), "1.2.0");
}

TEST_F(HotUpdateStepsTest, CachedIndexGivesVersionAndShippedGivesLocalVersion) {
    Put(cachedDep(), Index({{"a.ab", "h9"}}, "1.5.0"));
    ASSERT_TRUE(res->LoadLocalDepFile());
    EXPECT_EQ(AssetBundleManager::local_version.ToString(), "1.0.0");
    EXPECT_EQ(AssetBundleManager::version.ToString(), "1.5.0");
}

TEST_F(HotUpdateStepsTest, UnreadableShippedIndexFails) {
    Put(packaged(), "garbage");
    EXPECT_FALSE(res->LoadLocalDepFile());
    FileUtil::DeleteFile(packaged());
    EXPECT_FALSE(res->LoadLocalDepFile());
}

TEST_F(HotUpdateStepsTest, UpdateListAndCompleteHotUpdate) {
    ASSERT_TRUE(res->LoadLocalDepFile());
    EXPECT_FALSE(res->LoadNewDepFile("new.dep"));
    // Only in the package folder: the downloaded index is read from the cache folder alone.
    Put(ResourceManager::BundlePackageDir(AT::Default) + "new.dep", Index({{"a.ab", "h1"}}, "2.0.0"));
    EXPECT_FALSE(res->LoadNewDepFile("new.dep"));
    const std::string newIndex = Index({{"a.ab", "h1"}, {"b.ab", "hX"}, {"c.ab", "h3"}}, "2.0.0");
    Put(cache("new.dep"), newIndex);
    ASSERT_TRUE(res->LoadNewDepFile("new.dep"));
    auto list = res->GetUpdateFileList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fullName, "b.ab");
    EXPECT_EQ(list[1].fullName, "c.ab");

    ASSERT_TRUE(res->CompleteHotUpdate("new.dep"));
    EXPECT_EQ(Text(cachedDep()), newIndex);
    EXPECT_FALSE(FileUtil::FileExists(cache("new.dep")));
    EXPECT_EQ(AssetBundleManager::version.ToString(), "2.0.0");
    EXPECT_FALSE(res->CompleteHotUpdate("new.dep"));
    EXPECT_EQ(Text(cachedDep()), newIndex);
}

TEST_F(HotUpdateStepsTest, StepsBeforeTheirIndexesFail) {
    EXPECT_TRUE(res->GetUpdateFileList().empty());
    ASSERT_TRUE(res->LoadLocalDepFile());
    EXPECT_TRUE(res->GetUpdateFileList().empty());
    // A downloaded file that was never read as an index is not put in place.
    Put(cache("new.dep"), Index({{"a.ab", "h1"}}, "3.0.0"));
    const auto before = AssetBundleManager::version;
    EXPECT_FALSE(res->CompleteHotUpdate("new.dep"));
    EXPECT_TRUE(FileUtil::FileExists(cache("new.dep")));
    EXPECT_FALSE(FileUtil::FileExists(cachedDep()));
    EXPECT_EQ(AssetBundleManager::version, before);
}

TEST_F(HotUpdateStepsTest, RepairDeletesExactlyTheListedThings) {
    Put(cachedDep(), "corrupt");
    Put(ResourceManager::BundleCacheDir(AT::ABS) + "x.ab", "bundle");
    Put(cache("all_pack.json"), "{}");
    Put(cache("keep.txt"), "keep");
    Put(cache("Temp/part.bin"), "temp");
    Put(ResourceManager::BundlePackageDir(AT::ABS) + "y.ab", "bundle");
    Put(ResourceManager::BundlePackageDir(AT::Default) + "p.sign", "sign");
    ASSERT_TRUE(res->RepairHotUpdate());
    EXPECT_FALSE(FileUtil::FileExists(ResourceManager::BundleCacheDir(AT::ABS) + "x.ab"));
    EXPECT_FALSE(FileUtil::FileExists(cache("all_pack.json")));
    EXPECT_FALSE(FileUtil::DirectoryExists(ResourceManager::BundlePackageDir(AT::Default)));
    EXPECT_EQ(Text(cache("keep.txt")), "keep");
    EXPECT_EQ(Text(cache("Temp/part.bin")), "temp");
    EXPECT_TRUE(FileUtil::FileExists(packaged()));
    // The cache folder was removed as a whole; the repaired index is the shipped one.
    EXPECT_EQ(AssetBundleManager::version.ToString(), "1.0.0");
    // Nothing left to repair in: a second repair does not fail.
    EXPECT_TRUE(res->RepairHotUpdate());
}

TEST_F(HotUpdateStepsTest, DownloadPackageFileMakesADownloaderThatRuns) {
    testkit::LoopbackServer server;
    const std::string bytes = updatetest::Pattern(3000);
    server.Body("/files/p1.zip", bytes);
    updatetest::ScriptTexts lua;
    engine::Ref<zirvel::AsyncHttpDownload> d(res->DownloadPackageFile(server.Url("/files"), "p1.zip",
                                                                       updatetest::Md5(bytes), 3000, "", lua.function()));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->gameObject()->name(), "downloader");
    EXPECT_EQ(d->m_downFileName, "p1.zip");
    EXPECT_EQ(d->m_downFileSize, 3000);
    ASSERT_TRUE(harness->WaitUntil(
        [&] {
            return !d;
        }));
    ASSERT_FALSE(lua.texts().empty());
    EXPECT_NE(lua.texts().back().find("\"finish\""), std::string::npos) << lua.texts().back();
    EXPECT_EQ(Text(cache("p1.zip")), bytes);

    engine::Application::set_isPlaying(false);
    EXPECT_EQ(res->DownloadPackageFile(server.Url("/files"), "p1.zip", "", 0, "", lua.function()), nullptr);
    engine::Application::set_isPlaying(true);
}

}  // namespace

namespace {

TEST_F(HotUpdateStepsTest, UncompressPackageFileExtractsIntoThePackageFolder) {
    engine::ZipWriter zip;
    ASSERT_TRUE(zip.AddText("x.ab", "bundle bytes"));
    engine::FileUtil::EnsureDirectory(ResourceManager::BundleCacheDir(AT::Default));
    ASSERT_TRUE(zip.WriteTo(cache("pkg.zip")));
    updatetest::ScriptTexts lua;
    res->UncompressPackageFile("pkg.zip", "pkg.zip", "", lua.function());
    engine::GameObject* worker = engine::GameObject::Find("uncompressor");
    ASSERT_NE(worker, nullptr);
    engine::Ref<engine::GameObject> alive(worker);
    ASSERT_TRUE(harness->WaitUntil(
        [&] {
            return !alive;
        }));
    ASSERT_FALSE(lua.texts().empty());
    EXPECT_NE(lua.texts().back().find("\"finish\""), std::string::npos) << lua.texts().back();
    EXPECT_EQ(Text(ResourceManager::BundlePackageDir(AT::Default) + "x.ab"), "bundle bytes");

    engine::Application::set_isPlaying(false);
    res->UncompressPackageFile("pkg.zip", "pkg.zip", "", lua.function());
    EXPECT_EQ(engine::GameObject::Find("uncompressor"), nullptr);
    engine::Application::set_isPlaying(true);
}

}  // namespace
