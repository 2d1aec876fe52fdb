// The bundle manager and its loaders over real bundles: the index, dependencies, priorities,
// the request budget, sweeps, restart in the middle of a load, the read order of the folders,
// telemetry and the names a bundle index may give.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/base/GameSettings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "engine/io/Digest.h"
#include "engine/scene/Application.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundlePathResolver.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

using namespace bundletest;
using zirvel::AssetBundleInfo;
using zirvel::AssetBundleLoader;
using zirvel::AssetBundleManager;
using zirvel::LoadState;
namespace fs = std::filesystem;

namespace {

// Tests request bundles through the manager or through res, step the harness until the batch is
// done, then compare the trace, the records and the log.
class AssetBundleManagerTest : public BundleFixture {
protected:
    // "tag:<bundle name or null>" as the manager delivers a record.
    AssetBundleManager::LoadAssetCompleteHandler Note(std::string tag) {
        // The tag is copied because the handler runs in a later frame, after Note has returned. A
        // successful load tagged "a" adds "a:record", a failed one "a:null".
        return [this, tag](AssetBundleInfo* r) { trace.push_back(tag + ":" + (r ? "record" : "null")); };
    }
    // The three folders a bundle can be read from, in the order in which they win: cache,
    // extracted package, packaged with the application.
    std::string CacheDir() const { return harness->persistentPath() + "/AssetBundles"; }
    std::string PackageDir() const { return harness->persistentPath() + "/pack/AssetBundles"; }
    std::string PackagedDir() const { return harness->packagedPath() + "/AssetBundles"; }
    // The text of the path's json asset through a synchronous load, then everything released.
    std::string SyncText(const std::string& path) {
        // The cast turns both a failed load and an asset of another type into null, reported as
        // "none".
        auto* text = dynamic_cast<engine::TextAsset*>(res->LoadSync(path));
        std::string out = text ? text->text() : "none";
        // Unload gives back the path's reference and the forced sweep then removes the record.
        // Without both steps the next call would be answered from the loaded bundle and would not
        // notice a file changed in between.
        res->Unload(path);
        res->UnloadUnusedBundle(true);
        return out;
    }
    std::string AsyncText(const std::string& path) {
        std::string out = "none";
        res->Load(path, [&](engine::Object* o) {
            if (auto* t = dynamic_cast<engine::TextAsset*>(o)) out = t->text();
        });
        // The handler writes to the local out, so the load has to finish before this method
        // returns.
        EXPECT_TRUE(RunUntilIdle());
        res->Unload(path);
        res->UnloadUnusedBundle(true);
        return out;
    }
    std::vector<std::string> trace;
};

// A name with the form of a real bundle file, a digest in hex and ".ab", so it passes the check on
// names although no asset path leads to it.
std::string Sha1Name(const std::string& text) { return engine::Digest::SHA1(text) + ".ab"; }

// Index.

TEST_F(AssetBundleManagerTest, ThePackagedIndexIsReadAndCached) {
    Leaf("p");
    Start();
    ASSERT_NE(manager().depInfoReader(), nullptr);
    EXPECT_TRUE(manager().CheckBundleFileExist(JsonPath("p")));
    EXPECT_FALSE(manager().CheckBundleFileExist(JsonPath("q")));
    // The path is given in lower case and still finds the bundle of the mixed-case one: lookup
    // does not depend on case.
    EXPECT_EQ(manager().GetAssetBundleFullName("assets/gameres/t/p.json"), BundleName(JsonPath("p")));
    // The cached copy is the packaged index byte for byte, not written anew from the parsed
    // records.
    EXPECT_EQ(engine::FileUtil::ReadBytes(CacheDir() + "/dep.all"), engine::FileUtil::ReadBytes(PackagedDir() + "/dep.all"));
    // The bundle-name rule removes the application's data folder from asset paths.
    EXPECT_EQ(AssetBundleManager::DataPathForNames(), engine::Application::dataPath());
    // After the data folder is cut off, the rest is put in lower case and its slashes become dots.
    // A path with the prefix therefore names the same bundle as one without it.
    EXPECT_EQ(AssetBundleManager::ConvertToABName(engine::Application::dataPath() + "Assets/GameRes/t/p.json"),
              "assets.gameres.t.p.json");
    EXPECT_TRUE(manager().CheckBundleFileExist(engine::Application::dataPath() + "Assets/GameRes/t/p.json"));
}

TEST_F(AssetBundleManagerTest, TheCachedIndexWinsOverThePackagedOne) {
    Leaf("p").Leaf("q");
    Build();
    // A cached index that knows only p.
    RewriteIndex([](std::vector<zirvel::AssetBundleData>& records, Keep&) {
        // Short names are asset paths in lower case, hence the spelling of the comparison.
        std::erase_if(records, [](const zirvel::AssetBundleData& r) { return r.shortName == "assets/gameres/t/q.json"; });
    });
    // No manager has run yet, so nothing has made the cache folder.
    fs::create_directories(CacheDir());
    fs::copy_file(PackagedDir() + "/dep.all", CacheDir() + "/dep.all");
    Build();  // the packaged index knows both again
    root = engine::GameObject::Create("root");
    // The manager is created by hand once the files are in place, because creating it already
    // reads the index.
    res = std::make_unique<zirvel::ResourceManager>(root, false);
    EXPECT_TRUE(manager().CheckBundleFileExist(JsonPath("p")));
    EXPECT_FALSE(manager().CheckBundleFileExist(JsonPath("q")));
}

TEST_F(AssetBundleManagerTest, NoIndexLogsAndStillCallsBack) {
    Leaf("p");
    Build();
    // Removed after the build, so neither the package nor the still empty cache has an index to
    // offer.
    fs::remove(PackagedDir() + "/dep.all");
    root = engine::GameObject::Create("root");
    res = std::make_unique<zirvel::ResourceManager>(root, false);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, PackagedDir() + "/dep.all not exist!"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, CacheDir() + "/dep.all not exist!"));
    EXPECT_EQ(harness->log().Count(engine::LogType::Error), 3u) << LogDump();
    bool called = false;
    // The callback runs inside Init even though no index was found; a caller waiting for it would
    // otherwise hang at startup.
    manager().Init([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(manager().depInfoReader(), nullptr);
    // Loads then find nothing.
    EXPECT_EQ(res->LoadSync(JsonPath("p")), nullptr);
}

TEST_F(AssetBundleManagerTest, TheCacheFolderIsMadeAgainBeforeTheIndexIsWritten) {
    Leaf("p");
    Start();
    ASSERT_TRUE(fs::exists(CacheDir() + "/dep.all"));
    // Deleted after its first use (a repair of the cache does that).
    fs::remove_all(CacheDir());
    // The restart reads the packaged index again and writes the cached copy. The folder made at
    // the first start is gone, so it must be created again before the write.
    res->RemoveAll();
    EXPECT_TRUE(fs::exists(CacheDir() + "/dep.all")) << LogDump();
    EXPECT_NE(res->LoadSync(JsonPath("p")), nullptr);
}

TEST_F(AssetBundleManagerTest, AnIndexThatFailsToReadIsNotCached) {
    Leaf("p");
    Build();
    std::string text = *engine::FileUtil::ReadText(PackagedDir() + "/dep.all");
    // A record whose size line is not a number.
    ASSERT_TRUE(engine::FileUtil::WriteText(PackagedDir() + "/dep.all", text + "debug\nname.ab\nshort\nhash\nbig\n"));
    root = engine::GameObject::Create("root");
    res = std::make_unique<zirvel::ResourceManager>(root, false);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "bundle index"));
    // A cached index wins over the packaged one, so caching a half-read index would carry the
    // failure over to later starts.
    EXPECT_FALSE(fs::exists(CacheDir() + "/dep.all"));
    // The records before the failure are there.
    EXPECT_TRUE(manager().CheckBundleFileExist(JsonPath("p")));
}

TEST_F(AssetBundleManagerTest, ChangeListsReportNewAndChangedBundles) {
    // Sends the records through the writer and back through ReadDepFile, so the lists are compared
    // as they come out of each format.
    auto reader = [](std::vector<zirvel::AssetBundleData> records, bool binary) {
        zirvel::AssetBundleDataWriter writer;
        std::string bytes;
        if (binary) {
            auto b = writer.WriteBinary(records);
            bytes.assign(b->begin(), b->end());
        } else {
            bytes = *writer.WriteText(records, zirvel::ResVersion{1, 0, 0, -1});
        }
        // The stream and its bytes end with this lambda while the reader is used afterwards, so
        // the reader must own what it has read.
        std::istringstream in(bytes);
        return AssetBundleManager::ReadDepFile(in);
    };
    // The names passed in are literals, which live as long as the program, so the records may keep
    // views of them.
    auto rec = [](std::string_view full, std::string_view hash) {
        zirvel::AssetBundleData r;
        r.fullName = full;
        r.shortName = full;
        r.debugName = full;
        r.hash = hash;
        // 2^32 + 7 doesn't fit 32 bits. From the text index the change list gets the low 32 bits,
        // 7; from the binary one it gets 0.
        r.size = (int64_t{1} << 32) + 7;
        r.compositeType = zirvel::AssetBundleExportType::Asset;
        return r;
    };
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        auto local = reader({rec("same.ab", "h1"), rec("changed.ab", "h2"), rec("dropped.ab", "h3")}, binary);
        // The result follows the order of the fresh list: new.ab is unknown locally, changed.ab
        // has hash h5 instead of h2, same.ab is left out. dropped.ab exists only locally and is
        // not reported.
        auto fresh = reader({rec("new.ab", "h4"), rec("changed.ab", "h5"), rec("same.ab", "h1")}, binary);
        ASSERT_TRUE(local && fresh);
        std::vector<zirvel::AssetBundleShortData> changes = AssetBundleManager::GetChangeList(local.get(), fresh.get());
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].fullName, "new.ab");
        EXPECT_EQ(changes[1].fullName, "changed.ab");
        EXPECT_EQ(changes[1].hash, "h5");
        EXPECT_EQ(changes[0].size, binary ? 0u : 7u);
    }
    // The leading bytes match neither format, so there is no reader at all rather than an empty
    // one.
    std::istringstream notAnIndex("XYZW1234");
    EXPECT_EQ(AssetBundleManager::ReadDepFile(notAnIndex), nullptr);
}

// Loads and dependencies.

TEST_F(AssetBundleManagerTest, TwoRequestsInOneFrameShareALoaderAndRunInOrder) {
    Leaf("p");
    Start();
    auto first = manager().Load(JsonPath("p"), Note("a"));
    auto second = manager().Load(JsonPath("p"), Note("b"));
    // Both requests got the same loader, so the file is opened once and the handlers run in the
    // order they were added.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(manager().isCurrentLoading());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, (std::vector<std::string>{"a:record", "b:record"}));
    // A request for a loaded bundle is answered at the next per-frame step with its record.
    AssetBundleInfo* record = first->bundleInfo;
    AssetBundleInfo* again = nullptr;
    manager().Load(JsonPath("p"), [&](AssetBundleInfo* r) { again = r; });
    // The record exists already, yet the handler is not called from within Load. Callers can rely
    // on Load returning before their handler runs.
    EXPECT_EQ(again, nullptr);
    harness->Step();
    EXPECT_EQ(again, record);
    // Starting a completed loader does not open the file again.
    EXPECT_EQ(OpenCount(JsonPath("p")), 1);
}

TEST_F(AssetBundleManagerTest, ABundleSeveralBundlesNeedLoadsOnceAndFirst) {
    Leaf("s").Links("a", {JsonPath("s")}).Links("b", {JsonPath("s")}).Links("top", {LinkPath("a"), LinkPath("b")});
    Start();
    // Three frames of delay keep s loading after the two steps below, so the second request really
    // meets a load under way.
    Delay(JsonPath("s"), 3);
    manager().Load(LinkPath("top"), Note("top"));
    harness->Step(2);
    // Requested again while it loads: it is not started twice, its new handler joins.
    manager().Load(JsonPath("s"), Note("s"));
    ASSERT_TRUE(RunUntilIdle()) << LogDump();
    // s completes before top can open, so its late handler still comes first, although top was
    // requested earlier.
    EXPECT_EQ(trace, (std::vector<std::string>{"s:record", "top:record"}));
    EXPECT_EQ(OpenCount(JsonPath("s")), 1);
    // Each bundle opens after all it depends on.
    const auto& order = openOrder();
    // The position of the bundle's first opening, or the length of the list when it was not
    // opened.
    auto at = [&](const std::string& path) { return std::find(order.begin(), order.end(), BundleName(path)) - order.begin(); };
    EXPECT_LT(at(JsonPath("s")), at(LinkPath("a")));
    EXPECT_LT(at(LinkPath("a")), at(LinkPath("top")));
    EXPECT_LT(at(LinkPath("b")), at(LinkPath("top")));
    // The references come from the dependants: a and b hold s, top holds a. Nothing depends on
    // top, and a plain manager Load takes no reference for its caller, so top has 0.
    EXPECT_EQ(BundleRefs(JsonPath("s")), 2);
    EXPECT_EQ(BundleRefs(LinkPath("a")), 1);
    EXPECT_EQ(BundleRefs(LinkPath("top")), 0);
    EXPECT_EQ(Record(LinkPath("top"))->deps->size(), 2u);
    EXPECT_EQ(Record(JsonPath("s"))->depChildren->size(), 2u);
}

TEST_F(AssetBundleManagerTest, ASyncLoadOpensWithoutWaitingForAnAsynchronousDependency) {
    Leaf("s").Links("a", {JsonPath("s")});
    Start();
    // After one step s is still opening, which the assertion on its state makes sure of before the
    // synchronous load begins.
    Delay(JsonPath("s"), 5);
    manager().Load(JsonPath("s"), nullptr);
    harness->Step();
    ASSERT_EQ(manager().FindLoader(BundleName(JsonPath("s")))->state, LoadState::State_Loading);
    // LoadSync can't wait for frames to pass, so it opens a at once and returns a record even
    // though s is not there yet.
    auto loader = manager().LoadSync(LinkPath("a"));
    ASSERT_NE(loader->bundleInfo, nullptr);
    // The dependency had no record yet, so the dependant holds none of it.
    EXPECT_TRUE(!loader->bundleInfo->deps || loader->bundleInfo->deps->empty());
    // A synchronous request of a bundle under way does not wait for it.
    EXPECT_EQ(manager().LoadSync(JsonPath("s"))->bundleInfo, nullptr);
    // The synchronous attempts did not disturb the load under way: s completes and gets its
    // record.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_NE(Record(JsonPath("s")), nullptr);
}

TEST_F(AssetBundleManagerTest, PrioritiesRaiseDependenciesAndNeverLowerThem) {
    Leaf("d").Links("a", {JsonPath("d")});
    Start();
    // Keeps d, and with it a, unfinished while the later requests change the priorities.
    Delay(JsonPath("d"), 4);
    manager().Load(LinkPath("a"), 5, nullptr);
    harness->Step();
    AssetBundleLoader* a = manager().FindLoader(BundleName(LinkPath("a")));
    AssetBundleLoader* d = manager().FindLoader(BundleName(JsonPath("d")));
    ASSERT_TRUE(a && d);
    // The request named only a; its priority was passed down, since a cannot open before d has.
    EXPECT_EQ(d->prority(), 5);
    // A later request with a lower priority lowers the loader itself, not its dependency.
    manager().Load(LinkPath("a"), 1, nullptr);
    // The loader takes the latest value, 1, while d keeps the larger of 5 and 1. Lowering d could
    // hold up another bundle that needs it urgently.
    EXPECT_EQ(a->prority(), 1);
    EXPECT_EQ(d->prority(), 5);
    manager().Load(LinkPath("a"), 9, nullptr);
    // 9 is above 5, so this request does reach the dependency.
    EXPECT_EQ(d->prority(), 9);
    ASSERT_TRUE(RunUntilIdle());
}

TEST_F(AssetBundleManagerTest, TheQueueOpensHigherPrioritiesFirstThenRequestOrder) {
    Leaf("c1").Leaf("c2").Leaf("c3").Leaf("c4");
    Start();
    // No frame passes between the four requests, so all of them wait in the queue together. c3
    // with priority 5 goes first, then the three with priority 0 in request order.
    manager().Load(JsonPath("c1"), 0, nullptr);
    manager().Load(JsonPath("c2"), 0, nullptr);
    manager().Load(JsonPath("c3"), 5, nullptr);
    manager().Load(JsonPath("c4"), 0, nullptr);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(openOrder(), (std::vector<std::string>{BundleName(JsonPath("c3")), BundleName(JsonPath("c1")),
                                                     BundleName(JsonPath("c2")), BundleName(JsonPath("c4"))}));
    // After its record is disposed a loader starts afresh: priority 0 and, at its start, a new id.
    AssetBundleLoader* c3 = manager().FindLoader(BundleName(JsonPath("c3")));
    const int oldId = c3->id;
    // The loader object outlives its record: c3 is still valid after this call, back in its
    // initial state, and the LoadSync below uses it again.
    manager().RemoveBundle(JsonPath("c3"));
    EXPECT_EQ(c3->state, LoadState::State_None);
    EXPECT_EQ(c3->prority(), 0);
    EXPECT_EQ(c3->bundleInfo, nullptr);
    manager().LoadSync(JsonPath("c3"));
    EXPECT_GT(c3->id, oldId);
    EXPECT_NE(c3->bundleInfo, nullptr);
}

TEST_F(AssetBundleManagerTest, AMissingBundleGetsANewLoaderAtEachRequest) {
    Start();
    AssetBundleManager::enableLog = true;
    auto a = manager().Load(JsonPath("absent"), Note("a"));
    auto b = manager().Load(JsonPath("absent"), Note("b"));
    // A missing bundle's loader is not stored under its name, so the second request can't find the
    // first one's loader and gets its own.
    EXPECT_NE(a, b);
    EXPECT_EQ(manager().FindLoader(BundleName(JsonPath("absent"))), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "missing assetbundle: " + BundleName(JsonPath("absent")) +
                                                                    "   oriName: " + JsonPath("absent")));
    // The error is logged at the request itself, but the handlers wait for a later step, as they
    // do for a loaded bundle.
    EXPECT_TRUE(trace.empty());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, (std::vector<std::string>{"a:null", "b:null"}));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "Cant load AB : " + BundleName(JsonPath("absent")) +
                                                                      " type: MissAssetBundleLoader"));
    // Requests for bundles the index doesn't know are left out of the request counts.
    EXPECT_TRUE(AssetBundleManager::s_allLoadCounts.empty());
}

TEST_F(AssetBundleManagerTest, AMissingDependencyDoesNotStopItsDependant) {
    Leaf("p").Leaf("q");
    Build();
    // p needs a bundle the index lacks, then the slow q.
    const std::string ghost = Sha1Name("ghost");
    const std::string q = BundleName(JsonPath("q"));
    RewriteIndex([&](std::vector<zirvel::AssetBundleData>& records, Keep& keep) {
        for (auto& r : records) {
            // keep owns the texts and the list the record now refers to, so they last until the
            // index is written.
            if (r.shortName == "assets/gameres/t/p.json") r.dependencies = keep.List({keep.Text(ghost), keep.Text(q)});
        }
    });
    root = engine::GameObject::Create("root");
    res = std::make_unique<zirvel::ResourceManager>(root, false);
    // The missing dependency completes at once and q takes four frames. If p opened as soon as its
    // first dependency was done, it would come before q in the open order.
    Delay(JsonPath("q"), 4);
    manager().Load(JsonPath("p"), Note("p"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, std::vector<std::string>{"p:record"});
    // Queued and opened once, and only after q, though the missing one failed at once.
    EXPECT_EQ(openOrder(), (std::vector<std::string>{q, BundleName(JsonPath("p"))}));
    EXPECT_FALSE(harness->log().Contains(engine::LogType::Error, "another AssetBundle")) << LogDump();
    // The whole budget is back: neither the failed dependency nor p's wait for q has cost or added
    // a slot.
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
    EXPECT_EQ(BundleRefs(JsonPath("q")), 1);
}

// Guards against one bundle getting two loaders under two keys, which would open its file twice
// and split its reference count over two records.
TEST_F(AssetBundleManagerTest, ABundleReachedByItsShortNameAndAsADependencyHasOneLoader) {
    Leaf("x").Links("d", {JsonPath("x")});
    Build();
    // x's file is named otherwise than its path would give, so a request of the path finds it
    // by its short name, and d reaches it by that full name.
    const std::string renamed = Sha1Name("renamed");
    const std::string original = BundleName(JsonPath("x"));
    RewriteIndex([&](std::vector<zirvel::AssetBundleData>& records, Keep& keep) {
        for (auto& r : records) {
            // The short name stays as it was, so a request by path no longer finds its computed
            // full name in the index and has to go through the short name.
            if (r.fullName == original) r.fullName = keep.Text(renamed);
            if (!r.dependencies.empty()) r.dependencies = keep.List({keep.Text(renamed)});
        }
    });
    // The file has to follow the index, since it is opened by its full name.
    fs::rename(PackagedDir() + "/" + original, PackagedDir() + "/" + renamed);
    root = engine::GameObject::Create("root");
    res = std::make_unique<zirvel::ResourceManager>(root, false);
    engine::Object* x = nullptr;
    res->Load(JsonPath("x"), [&](engine::Object* o) { x = o; });
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_NE(x, nullptr) << LogDump();
    auto* d = dynamic_cast<LinkAsset*>(res->LoadSync(LinkPath("d")));
    ASSERT_NE(d, nullptr) << LogDump();
    // The link inside d resolves to the very object that the request by path delivered, so x was
    // not loaded a second time.
    EXPECT_EQ(d->links.at(0).get(), x);
    // Both the name computed from the path and the real file name lead to one loader.
    EXPECT_EQ(manager().FindLoader(original), manager().FindLoader(renamed));
    EXPECT_FALSE(harness->log().Contains(engine::LogType::Error, "another AssetBundle")) << LogDump();
    AssetBundleInfo* record = manager().FindLoader(renamed)->bundleInfo;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->refCount, 2);  // the path and d
    // x and d. A second record for x under its other name would make this 3.
    EXPECT_EQ(manager().loadedBundleCount(), 2u);
}

TEST_F(AssetBundleManagerTest, SlotsReturnOnlyFromLoadersThatTookOne) {
    Leaf("p").Leaf("q");
    Start();
    Delay(JsonPath("q"), 3);
    manager().Load(JsonPath("p"), nullptr);
    ASSERT_TRUE(RunUntilIdle());
    // p is loaded already, so these five requests finish without opening a file.
    for (int i = 0; i < 5; ++i) manager().Load(JsonPath("p"), nullptr);
    manager().Load(JsonPath("absent"), nullptr);
    manager().Load(JsonPath("q"), nullptr);
    harness->Step();
    // q is opening; the complete and missing loaders finished without taking a slot.
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST - 1);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
    // Synchronous loads, of a loaded bundle as well as a missing one, leave the budget as it was.
    manager().LoadSync(JsonPath("p"));
    manager().LoadSync(JsonPath("absent"));
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
}

TEST_F(AssetBundleManagerTest, AThrowingHandlerDoesNotStopTheOthersOrTheBatch) {
    Leaf("b").Links("a", {JsonPath("b")});
    Start();
    // The throwing handler comes first in b's list, so an exception that escaped would cost the
    // second handler its call and leave a waiting for b.
    manager().Load(JsonPath("b"), [](AssetBundleInfo*) { throw std::runtime_error("handler boom"); });
    manager().Load(JsonPath("b"), Note("b"));
    manager().Load(LinkPath("a"), Note("a"));
    // A missing bundle's loader, whose completion goes through Error.
    auto missing = manager().Load(JsonPath("absent"), [](AssetBundleInfo*) { throw std::runtime_error("missing boom"); });
    // Added to the loader directly because a second Load of a missing bundle would create a
    // separate loader, and both handlers have to sit on the same one.
    missing->onComplete.push_back(Note("absent"));
    ASSERT_TRUE(RunUntilIdle()) << LogDump();
    // The missing bundle has no file to open and completes first; a follows b because it depends
    // on it.
    EXPECT_EQ(trace, (std::vector<std::string>{"absent:null", "b:record", "a:record"}));
    // Exceptions of handlers are caught and end up in the log as warnings that carry their text.
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "handler boom"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "missing boom"));
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
}

TEST_F(AssetBundleManagerTest, ProgressCountsTheBatch) {
    Leaf("p").Leaf("q");
    Start();
    std::vector<std::pair<int, int>> seen;
    // Called once per completed loader of the batch, with the number completed so far and the size
    // of the batch.
    manager().onProgress = [&](const zirvel::AssetBundleLoadProgress& p) { seen.emplace_back(p.complete, p.total); };
    manager().Load(JsonPath("p"), nullptr);
    manager().Load(JsonPath("q"), nullptr);
    ASSERT_TRUE(RunUntilIdle());
    // The total is 2 from the first report on because both requests came before the first step.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    // The loader last reported stays readable after the batch has ended.
    EXPECT_NE(manager().progress().loader, nullptr);
}

TEST_F(AssetBundleManagerTest, TheLoadingQueueDump) {
    Leaf("p");
    Start();
    // Two frames of delay, so one step leaves p in the loading state for the dump.
    Delay(JsonPath("p"), 2);
    manager().Load(JsonPath("p"), nullptr);
    harness->Step();
    EXPECT_EQ(res->DumpCurrentLoadingAssetbundles(),
              "Current Loading Queue : \n" + BundleName(JsonPath("p")) + "; State_Loading,");
    ASSERT_TRUE(RunUntilIdle());
    // With nothing loading the heading still appears, without entries.
    EXPECT_EQ(manager().DumpLoadingQueue(), "Current Loading Queue : \n");
}

TEST_F(AssetBundleManagerTest, TheMostRequestedListKeepsFifty) {
    // 51 bundles, n0 to n50: one more than the list holds.
    for (int i = 0; i <= 50; ++i) Leaf("n" + std::to_string(i));
    Start();
    auto name = [](int i) { return BundleName(JsonPath("n" + std::to_string(i))); };
    auto listed = [](const std::string& key) {
        for (auto* c : AssetBundleManager::s_topLoadCounts)
            if (c->key == key) return true;
        return false;
    };
    for (int i = 0; i < 50; ++i) {
        // CreateLoader counts a request without starting a load. Two calls for each of the first
        // fifty names give them all a count of 2.
        manager().CreateLoader(name(i), "");
        manager().CreateLoader(name(i), "");
    }
    ASSERT_EQ(AssetBundleManager::s_topLoadCounts.size(), 50u);
    ASSERT_NE(AssetBundleManager::s_minLoadCountCanKeep, nullptr);
    // All kept counts are equal, and the first name entered is taken as the smallest.
    EXPECT_EQ(AssetBundleManager::s_minLoadCountCanKeep->key, name(0));
    // The 51st enters only when its count exceeds the smallest kept count (2).
    manager().CreateLoader(name(50), "");
    manager().CreateLoader(name(50), "");
    EXPECT_FALSE(listed(name(50)));
    manager().CreateLoader(name(50), "");
    EXPECT_TRUE(listed(name(50)));
    EXPECT_FALSE(listed(name(0)));
    EXPECT_EQ(AssetBundleManager::s_topLoadCounts.size(), 50u);
    EXPECT_EQ(AssetBundleManager::s_minLoadCountCanKeep->key, name(1));
    EXPECT_TRUE(AssetBundleManager::CanKeepLoad(name(50)));
    // A name without any count may be kept too, so the answer is not simply whether the name is on
    // the list.
    EXPECT_TRUE(AssetBundleManager::CanKeepLoad("never requested"));
    // A restart forgets the counts.
    manager().RemoveAll();
    EXPECT_TRUE(AssetBundleManager::s_allLoadCounts.empty());
    EXPECT_EQ(AssetBundleManager::s_minLoadCountCanKeep, nullptr);
}

// The sweep runs inside a completion handler, where unused bundles with a count of 0 may still be
// about to be handed to the next handler in the batch.
TEST_F(AssetBundleManagerTest, AForcedSweepKeepsTheBundlesOfTheRunningBatch) {
    Leaf("p").Leaf("q");
    Start();
    // Both records are loaded without a reference, so a forced sweep outside a batch would remove
    // them.
    manager().LoadSync(JsonPath("p"));
    manager().LoadSync(JsonPath("q"));
    bool pKept = false;
    // q's handler sweeps while p, requested after it, waits in the batch to be started.
    manager().Load(JsonPath("q"), [&](AssetBundleInfo*) {
        manager().UnloadUnusedBundle(true);
        // Noted here and checked after the run, because only inside the handler is the batch still
        // open.
        pKept = Record(JsonPath("p")) != nullptr;
    });
    manager().Load(JsonPath("p"), nullptr);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(pKept);
    // q itself was still completing in the batch.
    EXPECT_NE(Record(JsonPath("q")), nullptr);
    // The batch is over and nothing protects the two records any longer, so the same forced sweep
    // now takes both.
    manager().UnloadUnusedBundle(true);
    EXPECT_EQ(manager().loadedBundleCount(), 0u);
}

// Restart in the middle of a load.

TEST_F(AssetBundleManagerTest, RemoveAllDuringALoadLeavesAnIdleManager) {
    Leaf("s").Links("a", {JsonPath("s")}).Leaf("b").Leaf("c");
    Start();
    // The delays leave s and b opening and a waiting for s when the restart comes; together with
    // c, requested but not started, that covers the stages a loader can be caught in.
    Delay(JsonPath("s"), 3);
    Delay(JsonPath("b"), 3);
    manager().Load(LinkPath("a"), Note("a"));
    manager().Load(JsonPath("b"), Note("b"));
    harness->Step();
    // c is requested but not yet started when the restart comes.
    manager().Load(JsonPath("c"), Note("c"));
    ASSERT_TRUE(manager().isCurrentLoading());
    // Empties the queues, the batch and the records, and restores the budget. A slot still held by
    // a dropped loader would be lost for good.
    manager().RemoveAll();
    EXPECT_FALSE(manager().isCurrentLoading());
    EXPECT_EQ(manager().nonCompleteLoaderCount(), 0u);
    EXPECT_EQ(manager().thisTimeLoaderCount(), 0u);
    EXPECT_EQ(manager().currentLoadQueueSize(), 0u);
    EXPECT_EQ(manager().requestQueueSize(), 0u);
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
    EXPECT_EQ(manager().loadedBundleCount(), 0u);
    manager().Init();
    // Ten frames outlast the three-frame delays, so an opening that was under way would have ended
    // by now. It must neither call an old handler nor leave its bundle open.
    harness->Step(10);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    // A new batch runs to its end.
    manager().Load(LinkPath("a"), Note("again"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, std::vector<std::string>{"again:record"});
    EXPECT_EQ(manager().requestRemain(), AssetBundleManager::MAX_REQUEST);
    EXPECT_EQ(manager().thisTimeLoaderCount(), 0u);
}

// Sweeps.

struct SweepCase {
    const char* name;
    bool force;
    std::function<void(AssetBundleManagerTest&)> arrange;  // on a loaded record of p, refCount 0
    bool unloaded;
};

TEST_F(AssetBundleManagerTest, SweepConditions) {
    // Lets game time pass in frames of a quarter second: 6 seconds are 24 frames. Whole quarters
    // come out exactly; a finer fraction would be cut off.
    auto advance = [](AssetBundleManagerTest& t, float seconds) {
        t.harness->set_frameTime(0.25);
        t.harness->Step(static_cast<int>(seconds * 4));
    };
    const SweepCase cases[] = {
        {"forced: unused", true, [](auto&) {}, true},
        {"forced: referenced", true, [](auto& t) { t.Record(JsonPath("p"))->Retain(); }, false},
        {"forced: a live user", true,
         [](auto& t) { t.Record(JsonPath("p"))->Retain(engine::GameObject::Create("user")); }, false},
        {"forced: its user was destroyed", true,
         [](auto& t) {
             // The user goes without a Release, so the sweep has to look for live users itself
             // instead of trusting the list's length.
             auto* user = engine::GameObject::Create("user");
             t.Record(JsonPath("p"))->Retain(user);
             engine::Object::DestroyImmediate(user);
         },
         true},
        {"forced: not ready", true, [](auto& t) { t.Record(JsonPath("p"))->set_isReady(false); }, false},
        {"forced: loading as a dependency", true,
         [](auto& t) {
             // d waits for the slow q, so p belongs to a load that is not finished. Removing it
             // would take away a dependency d is about to use.
             t.Delay(JsonPath("q"), 5);
             t.manager().Load(LinkPath("d"), nullptr);
             t.harness->Step(2);
         },
         false},
        {"forced: count went to 0 and back to 1", true,
         [](auto& t) {
             // The release in the middle leaves an unused stamp behind although the count ends at
             // 1, so the sweep must go by the count.
             t.Record(JsonPath("p"))->Retain();
             t.Record(JsonPath("p"))->Release();
             t.Record(JsonPath("p"))->Retain();
         },
         false},
        {"unforced: too young", false, [](auto&) {}, false},
        {"unforced: old, but unused only lately", false,
         [&](auto& t) {
             // The record itself is old enough after 6 seconds, but its last release lies only 10
             // seconds back. Compare the next case, where 31 seconds after the release suffice.
             advance(t, 6);
             t.Record(JsonPath("p"))->Retain();
             t.Record(JsonPath("p"))->Release();
             advance(t, 10);
         },
         false},
        {"unforced: old and long unused", false,
         [&](auto& t) {
             advance(t, 6);
             t.Record(JsonPath("p"))->Retain();
             t.Record(JsonPath("p"))->Release();
             advance(t, 31);
         },
         true},
        {"unforced: a batch is loading", false,
         [&](auto& t) {
             // p is old and takes no part in the load of q. An unforced sweep still unloads
             // nothing while a batch runs, whereas a forced one spares just the bundles involved.
             advance(t, 40);
             t.Delay(JsonPath("q"), 5);
             t.manager().Load(JsonPath("q"), nullptr);
             t.harness->Step();
         },
         false},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with a fresh harness. The first TearDown closes what the framework set
        // up for the test, and the framework's own TearDown closes the last SetUp, so the calls
        // stay paired.
        TearDown();
        SetUp();
        // d depends on p and q; q loads slowly where a case needs a batch under way.
        Leaf("p").Leaf("q").Links("d", {JsonPath("p"), JsonPath("q")});
        Start();
        manager().LoadSync(JsonPath("p"));
        ASSERT_NE(Record(JsonPath("p")), nullptr);
        // The cases build on a record with no reference; a count left over from the load would
        // make the forced cases pass or fail for the wrong reason.
        ASSERT_EQ(BundleRefs(JsonPath("p")), 0);
        c.arrange(*this);
        // The line looked for below must come from this sweep, not from anything arrange has
        // caused.
        harness->log().Clear();
        manager().UnloadUnusedBundle(c.force);
        EXPECT_EQ(Record(JsonPath("p")) == nullptr, c.unloaded) << LogDump();
        // The line is expected for every case, including those where the sweep unloads nothing.
        EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, std::string("是否强制清理: ") +
                                                                           (c.force ? "True" : "False") + " =====>> "));
    }
}

TEST_F(AssetBundleManagerTest, TheSweepSummary) {
    Leaf("p").Leaf("q").Leaf("r");
    Start();
    for (const char* n : {"p", "q", "r"}) manager().LoadSync(JsonPath(n));
    // The one reference that separates q from p and r, hence 2 unloaded and 1 left in the summary.
    Record(JsonPath("q"))->Retain();
    AssetBundleManager::enableLog = true;
    manager().UnloadUnusedBundle(true);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "是否强制清理: True =====>> 本次卸载数量: 2, 剩余AB包数量: 1"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "---> 强制卸载AB包: " + JsonPath("p")));
    // Unloading keeps the assets already loaded from the bundle.
    EXPECT_EQ(manager().loadedBundleCount(), 1u);
}

TEST_F(AssetBundleManagerTest, ADependencyFreedByASweepGoesInTheNextWhenItCameEarlier) {
    Leaf("s").Links("a", {JsonPath("s")});
    Start();
    // Dependencies complete first, so s precedes a in the map.
    manager().LoadSync(LinkPath("a"));
    // The sweep goes once through a snapshot of the records. s comes first with a count of 1 and
    // is kept; then a is removed, which lowers s to 0 after its turn has passed.
    manager().UnloadUnusedBundle(true);
    // a went; s lost its last reference in that sweep but came earlier in the snapshot.
    EXPECT_EQ(Record(LinkPath("a")), nullptr);
    ASSERT_NE(Record(JsonPath("s")), nullptr);
    EXPECT_EQ(BundleRefs(JsonPath("s")), 0);
    // Now s is unused when its turn comes. A chain of dependencies can therefore need several
    // sweeps to disappear.
    manager().UnloadUnusedBundle(true);
    EXPECT_EQ(Record(JsonPath("s")), nullptr);
}

// Where bundles are read from.

TEST_F(AssetBundleManagerTest, TheCacheFileWinsOverThePackageFileOverThePackagedFile) {
    const std::string path = JsonPath("p");
    // Builds the same asset path with another value in a builder of its own. The bundle name
    // follows from the path, so the copy has the name the index already lists and only its content
    // differs.
    auto variant = [&](int v, const std::string& dir) {
        testkit::ContentBuilder other;
        other.Runtime("").Json(path, {{"v", v}});
        ASSERT_TRUE(other.Build()) << other.error();
        fs::create_directories(dir);
        fs::copy_file(other.BundlePath(path), dir + "/" + BundleName(path), fs::copy_options::overwrite_existing);
    };
    content->Json(path, {{"v", 1}});
    // The index is read here, before the variants exist. The folder is thus chosen when a bundle
    // is opened, not when the index is read.
    Start();
    variant(2, PackageDir());
    variant(3, CacheDir());
    // Three files of one name now exist with v = 1, 2 and 3. The cached one gives 3, and with each
    // removal below the next folder takes over, for synchronous and asynchronous loads alike.
    EXPECT_EQ(nlohmann::json::parse(SyncText(path))["v"], 3);
    EXPECT_EQ(nlohmann::json::parse(AsyncText(path))["v"], 3);
    fs::remove(CacheDir() + "/" + BundleName(path));
    EXPECT_EQ(nlohmann::json::parse(SyncText(path))["v"], 2);
    EXPECT_EQ(nlohmann::json::parse(AsyncText(path))["v"], 2);
    fs::remove(PackageDir() + "/" + BundleName(path));
    EXPECT_EQ(nlohmann::json::parse(SyncText(path))["v"], 1);
    EXPECT_EQ(nlohmann::json::parse(AsyncText(path))["v"], 1);
}

TEST_F(AssetBundleManagerTest, NamesThatAreNotBundleFileNamesAreRefused) {
    // The 40 hex digits without ".ab", taken from a real name so that each variant below is wrong
    // in one respect.
    const std::string hex = BundleName(JsonPath("p")).substr(0, 40);
    std::string upper = hex;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // In turn: a path leading out of the folder, a subfolder, upper-case digits, an upper-case
    // extension, 39 digits instead of 40, a further extension, and the index file itself.
    std::vector<std::string> bad = {"../../escape.ab", "sub/" + hex + ".ab", upper + ".ab", hex + ".AB", hex.substr(1) + ".ab",
                                    hex + ".ab.txt", "dep.all"};
    for (const std::string& name : bad) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        Leaf("p");
        Build();
        const std::string original = BundleName(JsonPath("p"));
        // p is the only bundle built, so record 0 is its record.
        RewriteIndex([&](std::vector<zirvel::AssetBundleData>& records, Keep& keep) { records[0].fullName = keep.Text(name); });
        // The same bundle where each name would lead (the index itself stays).
        for (const std::string& dir : {PackagedDir(), CacheDir()}) {
            // A copy under this name would overwrite the index that the test depends on.
            if (name == "dep.all") break;
            fs::path target = fs::path(dir) / name;
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            // With a real bundle at the target, a null result comes from the refused name and not
            // from a missing file. Errors go to ec and are passed over: where the file system
            // ignores case, for one, the upper-case name is the source itself and the copy fails.
            fs::copy_file(PackagedDir() + "/" + original, target, fs::copy_options::overwrite_existing, ec);
        }
        root = engine::GameObject::Create("root");
        res = std::make_unique<zirvel::ResourceManager>(root, false);
        bool called = false;
        // A pointer that is not null and is not dereferenced, so the null found afterwards must
        // have been delivered by the handler.
        engine::Object* got = reinterpret_cast<engine::Object*>(1);
        res->Load(JsonPath("p"), [&](engine::Object* o) {
            called = true;
            got = o;
        });
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_TRUE(called);
        EXPECT_EQ(got, nullptr);
        // The synchronous path has to refuse the name as well; it doesn't run through the queue of
        // the asynchronous one.
        EXPECT_EQ(res->LoadSync(JsonPath("p")), nullptr);
        EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "refused to open bundle")) << LogDump();
        EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    }
}

// Telemetry.

struct Report {
    std::string bundle;
    std::vector<std::string> assets;
    std::vector<std::string> deps;
};

TEST_F(AssetBundleManagerTest, TelemetryHearsOfEveryCompletedLoad) {
    Leaf("s").Links("a", {JsonPath("s")}).Leaf("broken");
    Build();
    // Overwritten after the build, so the index still lists the bundle and the failure comes when
    // the file is opened.
    ASSERT_TRUE(engine::FileUtil::WriteText(PackagedDir() + "/" + BundleName(JsonPath("broken")), "not a bundle"));
    root = engine::GameObject::Create("root");
    res = std::make_unique<zirvel::ResourceManager>(root, false);
    std::vector<Report> reports;
    // Set before the first request, so that no completed load is missed.
    zirvel::CollectResLoadHook() = [&](std::string_view bundle, std::span<const std::string> assets,
                                       std::span<const std::string_view> deps) {
        reports.push_back({std::string(bundle), {assets.begin(), assets.end()}, {deps.begin(), deps.end()}});
    };
    res->Load(LinkPath("a"), nullptr);
    engine::Object* broken = reinterpret_cast<engine::Object*>(1);
    res->Load(JsonPath("broken"), [&](engine::Object* o) { broken = o; });
    ASSERT_TRUE(RunUntilIdle());
    // Two requests, three reports: s was loaded only as a dependency of a and is reported too.
    ASSERT_EQ(reports.size(), 3u);
    auto find = [&](const std::string& path) -> const Report* {
        for (const auto& r : reports)
            if (r.bundle == BundleName(path)) return &r;
        return nullptr;
    };
    ASSERT_NE(find(LinkPath("a")), nullptr);
    EXPECT_EQ(find(LinkPath("a"))->assets, std::vector<std::string>{LinkPath("a")});
    // Dependencies are reported by bundle file name, while the assets above are given by their
    // paths.
    EXPECT_EQ(find(LinkPath("a"))->deps, std::vector<std::string>{BundleName(JsonPath("s"))});
    EXPECT_TRUE(find(JsonPath("s"))->deps.empty());
    // A bundle that could not be opened still completes, with a record and no assets.
    ASSERT_NE(find(JsonPath("broken")), nullptr);
    EXPECT_TRUE(find(JsonPath("broken"))->assets.empty());
    EXPECT_EQ(broken, nullptr);
    // This differs from a bundle missing from the index, which gives its handlers a null record.
    // Here the record exists and is ready, but its bundle pointer is null.
    ASSERT_NE(Record(JsonPath("broken")), nullptr);
    EXPECT_TRUE(Record(JsonPath("broken"))->isReady());
    EXPECT_EQ(Record(JsonPath("broken"))->bundle.get(), nullptr);
}

}  // namespace

namespace {

TEST_F(AssetBundleManagerTest, EncryptedBundlesOpenWithTheKeyOfTheSettings) {
    const std::string key = "k3yfromsettings1";
    // The settings the content is built with, an optional value set over them at run time, and
    // whether the encrypted bundle should then open.
    struct Case {
        const char* name;
        nlohmann::json settings;
        std::optional<std::string> override;
        bool opens;
    };
    const Case cases[] = {
        {"key in settings.json", {{"ASSETBUNDLE_KEY", key}}, std::nullopt, true},
        {"key from the command line", {{"ASSETBUNDLE_KEY", "wrongwrongwrong0"}}, key, true},
        {"wrong key", {{"ASSETBUNDLE_KEY", "wrongwrongwrong0"}}, std::nullopt, false},
        {"no key setting: no key at all", nlohmann::json::object(), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Leaf("p");
        // Key encrypts the bundles and Settings writes what the application will read, so the two
        // can be made to disagree.
        content->Key(key).Settings(c.settings);
        Build();
        // Set before the manager exists, so the value is there when the first bundle is opened. In
        // the second case the settings hold a wrong key and the bundle still opens: the override
        // wins.
        if (c.override) zirvel::GameSettings::Current().SetOverride("ASSETBUNDLE_KEY", *c.override);
        root = engine::GameObject::Create("root");
        res = std::make_unique<zirvel::ResourceManager>(root, false);
        EXPECT_EQ(res->LoadSync(JsonPath("p")) != nullptr, c.opens) << LogDump();
        // Neither the right key nor the wrong one may show up in the log, whether or not the
        // bundle opened.
        EXPECT_FALSE(harness->log().Contains(key));
        EXPECT_FALSE(harness->log().Contains("wrongwrongwrong0"));
    }
}

}  // namespace
