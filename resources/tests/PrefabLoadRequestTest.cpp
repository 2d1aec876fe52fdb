// Cancellable template loads through the pool's requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/tests/PoolFixture.h"

namespace {

using pooltest::PrefabPath;
using zirvel::AsyncLoadRequestManager;
using zirvel::AsyncPrefabLoadRequest;

// Every test here runs real requests through the pool and compares what came back with the order
// of entries in `got`. Requests are only queued when made, so a test chooses the moment of each
// kill by placing it before a Step, between Steps or inside a callback. Instances parked
// beforehand make a request finish in the frame in which it starts.
class PrefabLoadRequestTest : public pooltest::PoolFixture {
public:
    // The sign tells an object from null: Record("b") pushes "b+" for a delivered instance and
    // "b-" for nothing. The callback keeps `this`, so it may run only while the fixture lives.
    zirvel::PrefabPoolManager::RequestCallback Record(const std::string& tag) {
        return [this, tag](engine::Object* o) { got.push_back(tag + (o ? "+" : "-")); };
    }
    // Parks `count` instances of each template, so that their requests finish inside the walk.
    void ParkSome(std::initializer_list<const char*> names, int count = 1) {
        // All instances are taken before the first goes back. Parking inside the loop would let
        // the next Sync of that name take the parked one again, and a count of 2 would leave a
        // single instance.
        std::vector<engine::GameObject*> made;
        for (const char* n : names)
            for (int i = 0; i < count; ++i) made.push_back(Sync(n));
        for (engine::GameObject* go : made) pool->UnloadPrefab(go);
    }
    std::vector<std::string> got;
};

TEST_F(PrefabLoadRequestTest, ARequestDeliversAnInstanceOnTheNextFrames) {
    Template("a");
    Boot();
    engine::GameObject* delivered = nullptr;
    AsyncPrefabLoadRequest* r =
        pool->LoadPrefabNew(PrefabPath("a"), [&](engine::Object* o) { delivered = dynamic_cast<engine::GameObject*>(o); }, 4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->priority, 4);
    EXPECT_EQ(Res().FindLoadInfo(PrefabPath("a")), nullptr) << "nothing starts before the next frame";
    ASSERT_TRUE(Settle()) << LogDump();
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(Marker(delivered)->path, PrefabPath("a"));
    EXPECT_FALSE(r->IsLoading());
    // Killing a finished request must not take back what it delivered: the instance stays alive
    // and its one reference stays counted.
    r->Kill();
    EXPECT_TRUE(delivered->alive()) << "a delivered instance stays with the caller";
    EXPECT_EQ(Refs("a"), 1);
}

TEST_F(PrefabLoadRequestTest, AKillInTheSameFrameNeverLoadsAndTheRequestIsReusedByItsKindOnly) {
    Template("a").Template("b");
    Boot();
    AsyncPrefabLoadRequest* r = pool->LoadPrefabNew(PrefabPath("a"), Record("a"));
    r->Kill();
    EXPECT_TRUE(r->CanActive());
    // The killed request is free at this point, yet a resource request does not pick it up. The
    // pool's next request does, which the following check shows by pointer.
    EXPECT_NE(static_cast<zirvel::AsyncLoadRequest*>(Res().LoadNew(PrefabPath("b"), Record("res"))),
              static_cast<zirvel::AsyncLoadRequest*>(r));
    EXPECT_EQ(pool->LoadPrefabNew(PrefabPath("b"), Record("b")), r);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(got, (std::vector<std::string>{"res+", "b+"}));
    EXPECT_EQ(Res().FindLoadInfo(PrefabPath("a")), nullptr);
}

TEST_F(PrefabLoadRequestTest, AKillWhileLoadingParksTheInstanceWithoutCallingBack) {
    Template("a");
    Boot();
    // The delay keeps the load under way after one Step, so the kill meets a request that has
    // started but has no result.
    Delay(PrefabPath("a"), 3);
    AsyncPrefabLoadRequest* r = pool->LoadPrefabNew(PrefabPath("a"), Record("a"));
    harness->Step();
    ASSERT_TRUE(r->IsLoading());
    r->Kill();
    EXPECT_FALSE(r->CanActive()) << "not reusable while its result is due";
    ASSERT_TRUE(Settle()) << LogDump();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(pool->ParkedCount(PrefabPath("a")), 1u);
    // The parked instance keeps the reference of its load.
    EXPECT_EQ(Refs("a"), 1);
    EXPECT_TRUE(r->CanActive());
}

TEST_F(PrefabLoadRequestTest, ARequestMadeInsideACallbackStartsInTheSameFrame) {
    Template("a").Template("b").Template("c");
    Boot();
    ParkSome({"a", "b", "c"});
    pool->LoadPrefabNew(PrefabPath("a"), [&](engine::Object* o) {
        got.push_back(o ? "a+" : "a-");
        pool->LoadPrefabNew(PrefabPath("c"), Record("c"));
    });
    pool->LoadPrefabNew(PrefabPath("b"), Record("b"));
    // All three paths have a parked instance, so one Step is enough even for "c", which is queued
    // only while "a" is calling back.
    harness->Step();
    EXPECT_EQ(got, (std::vector<std::string>{"a+", "b+", "c+"}));
    EXPECT_EQ(AsyncLoadRequestManager::Instance()->waitingCount(), 0u);
    EXPECT_EQ(pool->poolCount(), 0u);
}

TEST_F(PrefabLoadRequestTest, KillsAndNewRequestsDuringTheWalkSkipNothingAndStartNothingTwice) {
    Template("a").Template("b").Template("c");
    Boot();
    // Two of each let the parked counts show who started: "a" drops to 1, "b" stays at 2 and "c"
    // drops to 0 through "last" and "reused".
    ParkSome({"a", "b", "c"}, 2);
    AsyncPrefabLoadRequest* first = nullptr;
    AsyncPrefabLoadRequest* victim = nullptr;
    AsyncPrefabLoadRequest* reused = nullptr;
    first = pool->LoadPrefabNew(PrefabPath("a"), [&](engine::Object*) {
        got.push_back("first");
        // A waiting request behind it and itself; the freed waiting one is handed out again.
        victim->Kill();
        first->Kill();
        reused = pool->LoadPrefabNew(PrefabPath("c"), Record("reused"));
    });
    victim = pool->LoadPrefabNew(PrefabPath("b"), Record("victim"));
    pool->LoadPrefabNew(PrefabPath("c"), Record("last"));
    harness->Step();
    EXPECT_EQ(reused, victim) << "a request killed while waiting is reusable at once";
    EXPECT_NE(reused, first) << "one still inside its own callback is not";
    // The reused object takes a new place at the end of the queue, not the place it had as victim,
    // so "last" comes before it.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "last+", "reused+"}));
    EXPECT_EQ(pool->ParkedCount(PrefabPath("b")), 2u) << "the killed request never started";
    EXPECT_EQ(pool->ParkedCount(PrefabPath("c")), 0u);
    EXPECT_EQ(pool->ParkedCount(PrefabPath("a")), 1u);
}

}  // namespace

namespace {

TEST_F(PrefabLoadRequestTest, AResultArrivingAfterTheRequestManagerWentReachesNobody) {
    Template("a");
    Boot();
    Delay(PrefabPath("a"), 3);
    pool->LoadPrefabNew(PrefabPath("a"), Record("a"));
    Res().LoadNew(PrefabPath("a"), Record("res"));
    harness->Step();
    // Both kinds of request are in flight here. The resource manager still finishes the load, but
    // neither callback may run.
    engine::Object::DestroyImmediate(AsyncLoadRequestManager::Instance());
    ASSERT_TRUE(harness->StepUntil([this] { return !Res().IsLoadingAssetBundles(); }, 200));
    EXPECT_TRUE(got.empty());
}

}  // namespace
