// The resource manager over real bundles: the reference contract, failures, data assets, fonts,
// memory pacing and restart.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/FontTable.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

using namespace bundletest;
using zirvel::ResourceManager;

namespace {

// Fixture for these tests: content is declared first with Leaf, Links or the content object, then
// Start brings up the manager behind res. Arrivals are noted in trace, so comparing the whole
// vector checks which callbacks ran, how often and in what order relative to the calls.
class ResourceManagerTest : public BundleFixture {
protected:
    // "tag:<asset name or null>" as a load delivers.
    ResourceManager::LoadCallback Note(std::string tag) {
        // The tag is copied into the closure, but trace is reached through this, so the callback
        // may only run while the fixture lives.
        return [this, tag](engine::Object* asset) { trace.push_back(tag + ":" + (asset ? asset->name() : "null")); };
    }
    int Requests(const std::string& path) const {
        // The lookup uses find because operator[] would add an entry; a bundle that was never
        // requested reads as 0.
        auto& counts = zirvel::AssetBundleManager::s_allLoadCounts;
        auto it = counts.find(BundleName(path));
        return it == counts.end() ? 0 : it->second.count;
    }
    std::vector<std::string> trace;
};

// One script of calls on one path, and what it leaves.
struct ContractCase {
    const char* name;
    // Tokens are separated by spaces; the first character is the call and the rest its tag, so
    // "La" is a Load whose callback notes "a:p" and whose return is noted as "ret:a".
    const char* script;  // L<tag> Load, S<tag> LoadSync, P Preload, U Unload, F one frame, R run until idle
    bool missing;        // the path is not in the index
    std::vector<std::string> trace;
    int refCount;    // of the path's record; -1: no record
    // 0 and -1 differ: at 0 the bundle is still held but nobody refers to it, and it stays until a
    // sweep takes it.
    int bundleRefs;  // of the bundle's record; -1: not loaded
    int requests;    // requests the bundle manager counted for the bundle
};

// Two counts are kept apart here. Each Load, LoadSync or Preload that keeps a record adds one to
// the path's refCount, while the record as a whole holds a single reference on its bundle. Two
// loads of one path therefore give refCount 2 but bundleRefs 1, and only the Unload that brings
// refCount to 0 gives the bundle reference back, at the latest once the bundle has arrived.
TEST_F(ResourceManagerTest, ReferenceContract) {
    // The place of "ret:" shows when delivery happens. "La Lb R" notes both returns before both
    // arrivals, while "La R Lb" notes "b:p" before "ret:b", because a complete path is served
    // inside Load. In "La Ss R" the sync load finishes the pending one, so "a:p" precedes "s:p".
    // In "La F Ss R" the asynchronous request is already running, so the sync load yields null and
    // still takes a reference. For a missing bundle, asynchronous loads keep a record with
    // refCount 2, whereas a failed sync load leaves none.
    const ContractCase cases[] = {
        {"two loads before arrival", "La Lb R", false, {"ret:a", "ret:b", "a:p", "b:p"}, 2, 1, 1},
        {"load then unload before arrival", "La U R", false, {"ret:a", "a:p"}, -1, 0, 1},
        {"load when complete", "La R Lb", false, {"ret:a", "a:p", "b:p", "ret:b"}, 2, 1, 1},
        {"load, unload, load again before arrival", "La U Lb R", false, {"ret:a", "ret:b", "a:p", "b:p"}, 1, 1, 1},
        {"sync loads", "Ss St", false, {"s:p", "t:p"}, 2, 1, 2},
        {"sync loads unloaded twice", "Ss St U U", false, {"s:p", "t:p"}, -1, 0, 2},
        {"sync load while the asynchronous one runs", "La F Ss R", false, {"ret:a", "s:null", "a:p"}, 2, 1, 2},
        {"sync load before the asynchronous one started", "La Ss R", false, {"ret:a", "a:p", "s:p"}, 2, 1, 2},
        {"preload then load shares the arrival", "P La R", false, {"ret:a", "a:p"}, 2, 1, 1},
        {"load when complete, unloaded at once", "La R U Lb U R", false, {"ret:a", "a:p", "ret:b", "b:p"}, -1, 0, 2},
        {"unload of a path never loaded", "U", false, {}, -1, -1, 0},
        {"load of a missing bundle", "La R Lb", true, {"ret:a", "a:null", "b:null", "ret:b"}, 2, -1, 0},
        {"sync load of a missing bundle", "Ss U", true, {"s:null"}, -1, -1, 0},
    };
    for (const ContractCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine and content for each case.
        TearDown();
        // GoogleTest has already run SetUp before this body and runs TearDown after it, so tearing
        // down first in each pass keeps the two paired.
        SetUp();
        Leaf("p").Leaf("other");
        Start();
        const std::string path = c.missing ? JsonPath("absent") : JsonPath("p");
        // The trace belongs to the fixture object, which lives through all the cases, so notes of
        // the previous case have to be dropped.
        trace.clear();
        std::istringstream script(c.script);
        std::string op;
        while (script >> op) {
            // For a one-letter token such as "R" this is the empty string, since substr accepts a
            // position equal to the length.
            std::string tag = op.substr(1);
            switch (op[0]) {
                case 'L':
                    res->Load(path, Note(tag));
                    // Noted after Load has returned, so a callback that was served inside the call
                    // stands in front of it.
                    trace.push_back("ret:" + tag);
                    break;
                case 'S': {
                    engine::Object* asset = res->LoadSync(path);
                    trace.push_back(tag + ":" + (asset ? asset->name() : "null"));
                    break;
                }
                case 'P': res->Preload(path); break;
                case 'U': res->Unload(path); break;
                case 'F': harness->Step(); break;
                // A script that never goes idle ends the whole test here, later cases included,
                // whereas the EXPECT checks below let the remaining cases run.
                case 'R': ASSERT_TRUE(RunUntilIdle()); break;
            }
        }
        EXPECT_EQ(trace, c.trace);
        const ResourceManager::LoadInfo* info = res->FindLoadInfo(path);
        EXPECT_EQ(info ? info->refCount : -1, c.refCount);
        EXPECT_EQ(BundleRefs(path), c.bundleRefs);
        EXPECT_EQ(Requests(path), c.requests);
        // Completeness has to agree with the record: true only while a record exists and its
        // loader has finished, so a path whose last reference is gone reads false.
        EXPECT_EQ(res->IsLoadComplete(path), info != nullptr && info->loader && info->loader->isComplete());
        // That text is logged when a completion finds its record already dropped by a restart; no
        // plain sequence of loads and unloads may cause it.
        EXPECT_FALSE(harness->log().Contains("not active")) << LogDump();
        if (std::string(c.script) == "U") {
            EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "unload fail: no load info exist " + path));
        }
        // Whatever is left unreferenced goes with the next forced sweep.
        if (c.bundleRefs == 0) {
            res->UnloadUnusedBundle(true);
            EXPECT_EQ(Record(path), nullptr);
        }
    }
}

// Unload cannot cancel a load under way. The record stays with no references until the bundle
// arrives, serves its callbacks, and only then goes.
TEST_F(ResourceManagerTest, CallbacksStillArriveAfterTheCallerUnloaded) {
    Leaf("p");
    Start();
    // The delay outlasts the two frames stepped below, so the empty trace there shows that the
    // callback really waits for the bundle.
    Delay(JsonPath("p"), 3);
    res->Load(JsonPath("p"), Note("a"));
    res->Unload(JsonPath("p"));
    // The record waits for its bundle.
    ASSERT_NE(res->FindLoadInfo(JsonPath("p")), nullptr);
    EXPECT_FALSE(res->IsLoadComplete(JsonPath("p")));
    harness->Step(2);
    EXPECT_TRUE(trace.empty());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, std::vector<std::string>{"a:p"});
    EXPECT_EQ(res->FindLoadInfo(JsonPath("p")), nullptr);
    EXPECT_FALSE(res->IsLoadComplete(JsonPath("p")));
    // 0 rather than -1: the record gave its reference back, but no sweep has removed the bundle
    // yet.
    EXPECT_EQ(BundleRefs(JsonPath("p")), 0);
}

// Both loads are unloaded before the arrival, so the record is due for destruction right after its
// callbacks. This checks that an exception neither skips the next callback nor that clean-up.
TEST_F(ResourceManagerTest, ACallbackThatThrowsDoesNotStopTheOthers) {
    Leaf("p");
    Start();
    // Registered first on purpose: the second callback can only note "b:p" if delivery goes on
    // after the throw.
    res->Load(JsonPath("p"), [](engine::Object*) { throw std::runtime_error("callback boom"); });
    res->Load(JsonPath("p"), Note("b"));
    res->Unload(JsonPath("p"));
    res->Unload(JsonPath("p"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, std::vector<std::string>{"b:p"});
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "callback boom"));
    // The unreferenced record still went, and gave its bundle back.
    EXPECT_EQ(res->FindLoadInfo(JsonPath("p")), nullptr);
    EXPECT_EQ(BundleRefs(JsonPath("p")), 0);
}

// The record already counts as complete while its callbacks run, so a nested Load calls back
// before it returns, which is why "inner:p" comes before "after inner".
TEST_F(ResourceManagerTest, ALoadFromInsideACallbackIsServedAtOnce) {
    Leaf("p");
    Start();
    res->Load(JsonPath("p"), [this](engine::Object*) {
        res->Load(JsonPath("p"), Note("inner"));
        trace.push_back("after inner");
    });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, (std::vector<std::string>{"inner:p", "after inner"}));
    // One reference from the outer load and one from the nested one; the bundle still has just the
    // record's single reference.
    EXPECT_EQ(res->FindLoadInfo(JsonPath("p"))->refCount, 2);
    EXPECT_EQ(BundleRefs(JsonPath("p")), 1);
}

// The only reference goes while the record is still delivering. The record must outlive that
// delivery and give its bundle back a single time, which the bundle count of 0 shows.
TEST_F(ResourceManagerTest, AnUnloadInsideTheCallbackDestroysTheRecordOnce) {
    Leaf("p");
    Start();
    res->Load(JsonPath("p"), [this](engine::Object*) { res->Unload(JsonPath("p")); });
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(res->FindLoadInfo(JsonPath("p")), nullptr);
    EXPECT_EQ(BundleRefs(JsonPath("p")), 0);
    // The path loads again from scratch.
    res->Load(JsonPath("p"), Note("again"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(trace, std::vector<std::string>{"again:p"});
    EXPECT_EQ(BundleRefs(JsonPath("p")), 1);
}

// The first callback drops every record while the second record still waits for the same bundle
// loader. The second completion must notice this, log an error and leave its callback uncalled.
TEST_F(ResourceManagerTest, ARestartFromInsideACallbackEndsTheOtherCompletions) {
    // Two spellings of one path are two records on one bundle loader.
    Leaf("p");
    Start();
    // Records are kept by the exact spelling of the path, while the bundle is found whatever the
    // case of the letters.
    const std::string upper = "ASSETS/GAMERES/T/P.JSON";
    res->Load(JsonPath("p"), [this](engine::Object*) { res->RemoveAll(); });
    res->Load(upper, Note("other"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, upper + "  not active")) << LogDump();
    EXPECT_EQ(res->loadInfoCount(), 0u);
    EXPECT_EQ(manager().loadedBundleCount(), 0u);
    // The bundle system works again after the restart.
    EXPECT_NE(res->LoadSync(JsonPath("p")), nullptr);
}

TEST_F(ResourceManagerTest, DependenciesLoadFirstAndShareOneRecord) {
    Leaf("shared").Links("a", {JsonPath("shared")}).Links("b", {JsonPath("shared")});
    Start();
    // Holding the dependency back makes the order count: a dependant that did not wait would load
    // with its link unresolved.
    Delay(JsonPath("shared"), 2);
    engine::Object* gotA = nullptr;
    engine::Object* gotB = nullptr;
    res->Load(LinkPath("a"), [&](engine::Object* o) { gotA = o; });
    res->Load(LinkPath("b"), [&](engine::Object* o) { gotB = o; });
    ASSERT_TRUE(RunUntilIdle()) << LogDump();
    // The cast gives null both for a failed load and for an asset of another type, so the checks
    // below cover the two together.
    auto* a = dynamic_cast<LinkAsset*>(gotA);
    auto* b = dynamic_cast<LinkAsset*>(gotB);
    ASSERT_NE(a, nullptr) << LogDump();
    ASSERT_NE(b, nullptr);
    // The references resolved: the dependency was open before the dependants loaded.
    ASSERT_EQ(a->links.size(), 1u);
    ASSERT_NE(a->links[0].get(), nullptr);
    // The same object behind both links shows that the shared bundle was opened once and not once
    // for each dependant.
    EXPECT_EQ(a->links[0].get(), b->links[0].get());
    EXPECT_EQ(OpenCount(JsonPath("shared")), 1);
    EXPECT_EQ(openOrder().front(), BundleName(JsonPath("shared")));
    // One reference from each dependant record, none from a path.
    EXPECT_EQ(BundleRefs(JsonPath("shared")), 2);
    EXPECT_EQ(BundleRefs(LinkPath("a")), 1);
    // Releasing the dependants frees the dependency in the same sweep when it comes later, or in
    // the next one.
    res->Unload(LinkPath("a"));
    res->Unload(LinkPath("b"));
    res->UnloadUnusedBundle(true);
    res->UnloadUnusedBundle(true);
    EXPECT_EQ(manager().loadedBundleCount(), 0u);
}

TEST_F(ResourceManagerTest, IsLoadCompleteFollowsTheRecord) {
    Leaf("p");
    Start();
    EXPECT_FALSE(res->IsLoadComplete(JsonPath("p")));
    // A null callback is allowed; the load still takes its reference and completes.
    res->Load(JsonPath("p"), nullptr);
    EXPECT_FALSE(res->IsLoadComplete(JsonPath("p")));
    EXPECT_TRUE(res->IsLoadingAssetBundles());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(res->IsLoadComplete(JsonPath("p")));
    EXPECT_FALSE(res->IsLoadingAssetBundles());
    res->Unload(JsonPath("p"));
    // The bundle may still be in memory, but the record went with its last reference and the
    // answer depends on the record.
    EXPECT_FALSE(res->IsLoadComplete(JsonPath("p")));
    // A failed load is complete too.
    res->Load(JsonPath("nothing"), nullptr);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(res->IsLoadComplete(JsonPath("nothing")));
    // Existence does not depend on load state: the first path has no record any more and exists,
    // the second has a complete record and does not.
    EXPECT_TRUE(res->CheckAssetsExist(JsonPath("p")));
    EXPECT_FALSE(res->CheckAssetsExist(JsonPath("nothing")));
}

TEST_F(ResourceManagerTest, EmptyPathsTakeNoReference) {
    Leaf("p");
    Start();
    bool called = false;
    res->Load("", [&](engine::Object*) { called = true; });
    EXPECT_EQ(res->LoadSync(""), nullptr);
    res->Preload("");
    // These frames give a callback that was queued by mistake the time to show itself.
    harness->Step(5);
    EXPECT_FALSE(called);
    EXPECT_EQ(res->loadInfoCount(), 0u);
}

// Asking for the bundle itself counts like any other load: one reference on the path, and through
// its record one on the bundle, until the path is unloaded.
TEST_F(ResourceManagerTest, LoadAssetBundleSyncGivesTheBundle) {
    Leaf("p");
    Start();
    engine::AssetBundle* bundle = res->LoadAssetBundleSync(JsonPath("p"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->Contains(JsonPath("p")));
    EXPECT_EQ(res->FindLoadInfo(JsonPath("p"))->refCount, 1);
    EXPECT_EQ(BundleRefs(JsonPath("p")), 1);
}

// Preload takes no callback, so the log line is what tells an arrival from a failure.
TEST_F(ResourceManagerTest, PreloadLogsItsArrival) {
    Leaf("p");
    Start();
    res->Preload(JsonPath("p"));
    res->Preload(JsonPath("absent"));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(harness->log().Contains("load bundle: " + JsonPath("p")));
    EXPECT_TRUE(harness->log().Contains("load bundle failed: " + JsonPath("absent")));
    EXPECT_EQ(BundleRefs(JsonPath("p")), 1);
    // A preload of a complete path only takes a reference.
    res->Preload(JsonPath("p"));
    EXPECT_EQ(res->FindLoadInfo(JsonPath("p"))->refCount, 2);
    EXPECT_FALSE(res->IsLoadingAssetBundles());
}

// LoadDataAsset takes a path below Assets/GameRes, copies the text out and releases the asset
// before it returns. The caller has nothing to unload, whether the read worked or not.
TEST_F(ResourceManagerTest, DataAssetsAreReadAndReleased) {
    content->Json("Assets/GameRes/db/appearance.json", {{"rows", 3}});
    content->Texture("Assets/GameRes/db/image.png", 2, 2);
    Start();
    std::optional<std::string> text = res->LoadDataAsset("db/appearance.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(nlohmann::json::parse(*text), (nlohmann::json{{"rows", 3}}));
    EXPECT_EQ(res->FindLoadInfo("Assets/GameRes/db/appearance.json"), nullptr);
    EXPECT_EQ(BundleRefs("Assets/GameRes/db/appearance.json"), 0);
    EXPECT_FALSE(res->LoadDataAsset("db/missing.json"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "failed to load data: db/missing.json"));
    // This asset exists but is a texture and has no text to give, so it fails with the same
    // warning as a missing one.
    EXPECT_FALSE(res->LoadDataAsset("db/image.png"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "failed to load data: db/image.png"));
    // The failed reads left no record behind either.
    EXPECT_EQ(res->loadInfoCount(), 0u);
}

TEST_F(ResourceManagerTest, FontsRegisterUnderTheirNames) {
    // The files have different sizes, so the size check below shows that the right one ended up
    // under the default name. The third font file is left out to show that its absence only costs
    // a warning and its own entry.
    content->Bytes("Assets/GameRes/font/fzzyjt.TTF", {1, 2, 3});
    content->Bytes("Assets/GameRes/font/simkai.TTF", {4, 5});
    Start();
    res->LoadFont();
    EXPECT_EQ(zirvel::FontTable::defaultFontName(), "FZZhunYuan-M02S");
    const zirvel::DynamicFont* main = zirvel::FontTable::GetFont("FZZhunYuan-M02S");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->nativeFont.get(), nullptr);
    EXPECT_EQ(main->nativeFont->data().size(), 3u);
    EXPECT_NE(zirvel::FontTable::GetFont("KaiTi"), nullptr);
    EXPECT_EQ(zirvel::FontTable::GetFont("FZXuanZhenZhuanBianS-R-GB"), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning,
                                        "load asset failed at path: Assets/GameRes/font/fzxz.TTF"));
    // A restart empties the registry; the fonts are never unloaded before it.
    EXPECT_EQ(res->FindLoadInfo("Assets/GameRes/font/fzzyjt.TTF")->refCount, 1);
    res->RemoveAll();
    EXPECT_TRUE(zirvel::FontTable::fonts().empty());
}

// Pacing runs on engine time. The calls fall at 30, 61, 91 and 122 seconds; those at 61 and 122
// collect, while the one at 91 comes only 30 seconds after the last collection and does not.
TEST_F(ResourceManagerTest, FreeMemoryCollectsAtMostOnceAMinute) {
    Start();
    int collections = 0;
    // The hook is static and captures a local by reference, so it has to be cleared before the
    // test returns.
    ResourceManager::FullScriptCollect() = [&] { ++collections; };
    // With frames of one second, the number of steps is the number of seconds.
    harness->set_frameTime(1.0);
    auto stepSeconds = [&](int seconds) { harness->Step(seconds); };
    stepSeconds(30);
    res->FreeMemory();
    EXPECT_EQ(collections, 0);  // the first minute of a run
    stepSeconds(31);
    res->FreeMemory();
    EXPECT_EQ(collections, 1);
    stepSeconds(30);
    res->FreeMemory();
    EXPECT_EQ(collections, 1);
    stepSeconds(31);
    res->FreeMemoryDeep();
    EXPECT_EQ(collections, 2);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, " ----- UnLoad Rerouces ----- "));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, " ----- Free GC ----- "));
    ResourceManager::FullScriptCollect() = nullptr;
}

// RemoveAll is called with one path loaded and another still in flight, so it has to drop finished
// and unfinished work alike.
TEST_F(ResourceManagerTest, RemoveAllResetsToAFreshManager) {
    Leaf("a").Leaf("b");
    Start();
    res->LoadSync(JsonPath("a"));
    Delay(JsonPath("b"), 5);
    bool called = false;
    res->Load(JsonPath("b"), [&](engine::Object*) { called = true; });
    harness->Step(2);
    res->RemoveAll();
    EXPECT_EQ(res->loadInfoCount(), 0u);
    EXPECT_EQ(manager().loadedBundleCount(), 0u);
    EXPECT_FALSE(res->IsLoadingAssetBundles());
    // Well past the delay of 5, so a completion that had survived the restart would have called
    // back by now.
    harness->Step(10);
    EXPECT_FALSE(called);
    // The index was read again: loads work as after start-up.
    EXPECT_NE(res->LoadSync(JsonPath("b")), nullptr);
    // Exactly 1: the load that was cut off has left no reference of its own.
    EXPECT_EQ(BundleRefs(JsonPath("b")), 1);
}

// The manager is reached through the root object here instead of through res, and a sync load
// shows that it is ready for use after Build.
TEST_F(ResourceManagerTest, TheRootCreatesAndOwnsTheResourceManager) {
    Leaf("p");
    Build();
    zirvel::GameZirvel* game = zirvel::GameZirvel::game();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->resManager, nullptr);
    EXPECT_NE(game->resManager->LoadSync(JsonPath("p")), nullptr);
}

}  // namespace
