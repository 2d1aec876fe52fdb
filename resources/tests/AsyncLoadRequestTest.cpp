// Cancellable loads: pooled requests started by the manager's frame walk.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/root/GameZirvel.h"
#include "engine/scene/Application.h"
#include "resources/AsyncLoadRequest.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

namespace {

using bundletest::JsonPath;
using zirvel::AsyncLoadRequestManager;
using zirvel::AsyncResLoadRequest;

// Runs each case against the game's own resource manager, found through GameZirvel, so the
// fixture's res stays unset and harness->Step() is what drives the requests. Tests call Make
// first, queue loads with LoadNew, then either Step once to look inside a frame or Settle to let
// everything finish.
class AsyncLoadRequestTest : public bundletest::BundleFixture {
protected:
    void Make(std::initializer_list<const char*> names) {
        for (const char* n : names) Leaf(n);
        Build();
        game = zirvel::GameZirvel::game();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->resManager, nullptr);
    }
    zirvel::ResourceManager& Res() { return *game->resManager; }
    // Gives 0 both for a path with no load info and for one whose count is zero. Tests that must
    // tell these apart call FindLoadInfo themselves.
    int Refs(const char* name) {
        const auto* info = Res().FindLoadInfo(JsonPath(name));
        return info ? info->refCount : 0;
    }
    // A callback that records what it received.
    zirvel::ResourceManager::LoadCallback Record(const std::string& tag) {
        // Tag "p" becomes "p+" when an object arrives and "p-" when null does, so got shows order,
        // success and repeated calls in one list.
        return [this, tag](engine::Object* o) { got.push_back(tag + (o ? "+" : "-")); };
    }
    AsyncLoadRequestManager* Manager() { return AsyncLoadRequestManager::Instance(); }
    // Steps until nothing waits to start and the root's bundle loads are done.
    bool Settle() {
        // Both conditions are needed: a queued request has not begun any bundle load yet, and a
        // started one has left the queue while its bundles may still be loading.
        return harness->StepUntil(
            [this] { return Manager()->waitingCount() == 0 && !Res().IsLoadingAssetBundles(); }, 200);
    }

    zirvel::GameZirvel* game = nullptr;
    std::vector<std::string> got;
};

TEST_F(AsyncLoadRequestTest, ALoadStartsOnTheNextFrameAndDeliversItsResult) {
    Make({"p"});
    AsyncResLoadRequest* r = Res().LoadNew(JsonPath("p"), Record("p"), 5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->priority, 5);
    EXPECT_FALSE(r->IsLoading());
    // No load info yet shows that LoadNew only queued the request; the load itself begins in a
    // later step.
    EXPECT_EQ(Res().FindLoadInfo(JsonPath("p")), nullptr);
    ASSERT_TRUE(Settle()) << LogDump();
    EXPECT_EQ(got, (std::vector<std::string>{"p+"}));
    EXPECT_FALSE(r->IsLoading());
    EXPECT_EQ(Refs("p"), 1);
    // Killing after the delivery only recycles the request: the caller keeps its reference.
    r->Kill();
    EXPECT_TRUE(r->CanActive());
    EXPECT_EQ(r->path, "");
    EXPECT_EQ(Refs("p"), 1);
}

TEST_F(AsyncLoadRequestTest, AKillInTheSameFrameNeverLoadsAndFreesTheRequestAtOnce) {
    Make({"p", "q"});
    AsyncResLoadRequest* r = Res().LoadNew(JsonPath("p"), Record("p"));
    r->Kill();
    r->Kill();  // the second does nothing
    // No frame has been stepped, so the request went back to the pool inside Kill. A count of 1
    // also shows that the second Kill did not put it there twice.
    EXPECT_EQ(Manager()->poolSize(), 1u);
    EXPECT_EQ(Manager()->waitingCount(), 0u);
    AsyncResLoadRequest* again = Res().LoadNew(JsonPath("q"), Record("q"));
    EXPECT_EQ(again, r);
    // The reused object was killed in its former life, so the flag has to be cleared or the new
    // load would be dropped.
    EXPECT_FALSE(again->killed);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(got, (std::vector<std::string>{"q+"}));
    EXPECT_EQ(Res().FindLoadInfo(JsonPath("p")), nullptr);
}

TEST_F(AsyncLoadRequestTest, AKillWhileLoadingGivesTheReferenceBackWhenTheAssetArrives) {
    Make({"p", "q"});
    Res().LoadSync(JsonPath("p"));  // a second user of the path keeps it loaded
    Delay(JsonPath("p"), 3);
    // The delay keeps q's open pending after the first step, so the Kill below falls between the
    // start and the result.
    Delay(JsonPath("q"), 3);
    AsyncResLoadRequest* r = Res().LoadNew(JsonPath("q"), Record("q"));
    harness->Step();
    ASSERT_TRUE(r->IsLoading());
    r->Kill();
    EXPECT_TRUE(r->killed);
    EXPECT_FALSE(r->CanActive());
    // Not reusable while its result is due.
    AsyncResLoadRequest* other = Res().LoadNew(JsonPath("p"), Record("p"));
    // Handing r out now would let q's late result land in a request that already stands for p.
    EXPECT_NE(other, r);
    ASSERT_TRUE(Settle()) << LogDump();
    EXPECT_EQ(got, (std::vector<std::string>{"p+"}));
    EXPECT_EQ(Refs("q"), 0);
    // One reference from LoadSync and one from other; the killed load of q leaves neither a
    // reference nor a callback behind.
    EXPECT_EQ(Refs("p"), 2);
    EXPECT_TRUE(r->CanActive());
    EXPECT_EQ(Res().LoadNew(JsonPath("p"), Record("p")), r);
}

TEST_F(AsyncLoadRequestTest, AFailedLoadAndAThrowingCallbackBothFinishTheRequest) {
    Make({"p"});
    // This path was never packed. The callback still runs, with null, so a caller always hears the
    // outcome.
    AsyncResLoadRequest* missing = Res().LoadNew("Assets/GameRes/t/none.json", Record("none"));
    AsyncResLoadRequest* thrower =
        Res().LoadNew(JsonPath("p"), [](engine::Object*) { throw std::runtime_error("callback broke"); });
    ASSERT_TRUE(Settle());
    EXPECT_EQ(got, (std::vector<std::string>{"none-"}));
    EXPECT_FALSE(missing->IsLoading());
    EXPECT_FALSE(thrower->IsLoading());
    // The exception is caught and logged instead of leaving the frame step, and the thrower still
    // ends as not loading.
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "callback broke"));
}

TEST_F(AsyncLoadRequestTest, RequestsQueuedDuringTheWalkStartInTheSameFrame) {
    Make({"p", "q", "s"});
    // Loaded already, so its result arrives inside the walk.
    Res().LoadSync(JsonPath("p"));
    AsyncResLoadRequest* added = nullptr;
    // The callback runs inside Step, while q still waits behind it, so s joins the queue in the
    // middle of the walk.
    Res().LoadNew(JsonPath("p"), [&](engine::Object*) { added = Res().LoadNew(JsonPath("s"), Record("s")); });
    Res().LoadNew(JsonPath("q"), Record("q"));
    harness->Step();
    ASSERT_NE(added, nullptr);
    EXPECT_NE(Res().FindLoadInfo(JsonPath("q")), nullptr);
    // One Step was enough for both q, queued before the walk, and s, added during it.
    EXPECT_NE(Res().FindLoadInfo(JsonPath("s")), nullptr);
    EXPECT_EQ(Manager()->waitingCount(), 0u);
}

// The queue starts as first, victim, last. The callback of first removes victim, kills first and
// queues a reused request, which leaves last and then reused to be walked in the same step.
TEST_F(AsyncLoadRequestTest, KillsDuringTheWalkSkipNothingAndStartNothingTwice) {
    Make({"p", "q", "s"});
    Res().LoadSync(JsonPath("p"));
    Res().LoadSync(JsonPath("s"));
    AsyncResLoadRequest* victim = nullptr;
    int firstCalls = 0;
    AsyncResLoadRequest* first = nullptr;
    // first is captured by reference because it is assigned only when LoadNew returns; the
    // callback reads it later, during Step.
    first = Res().LoadNew(JsonPath("p"), [&](engine::Object*) {
        ++firstCalls;
        // Kills a waiting request behind it and itself, then reuses the freed one at once.
        victim->Kill();
        first->Kill();
        Res().LoadNew(JsonPath("s"), Record("reused"));
    });
    victim = Res().LoadNew(JsonPath("q"), Record("victim"));
    // Stands right behind the victim, so it would be the one missed if removing an entry made the
    // walk jump ahead.
    AsyncResLoadRequest* last = Res().LoadNew(JsonPath("s"), Record("last"));
    harness->Step();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(Res().FindLoadInfo(JsonPath("q")), nullptr) << "the killed request must not start";
    // The reused request joined the walk behind the last one.
    EXPECT_EQ(got, (std::vector<std::string>{"last+", "reused+"}));
    EXPECT_FALSE(last->IsLoading());
    // p: LoadSync plus the first request's own load; s: LoadSync, reused and last.
    EXPECT_EQ(Refs("p"), 2);
    EXPECT_EQ(Refs("s"), 3);
}

TEST_F(AsyncLoadRequestTest, NothingStartsWhileNotPlaying) {
    Make({"p"});
    AsyncResLoadRequest* r = Res().LoadNew(JsonPath("p"), Record("p"));
    engine::Application::set_isPlaying(false);
    harness->Step();
    // The flag is static, so it is set back right after the one step it is meant to cover.
    engine::Application::set_isPlaying(true);
    EXPECT_FALSE(r->IsLoading());
    EXPECT_EQ(Res().FindLoadInfo(JsonPath("p")), nullptr);
    r->Kill();
    // The request never started, so no result is due and Kill can free it immediately.
    EXPECT_TRUE(r->CanActive());
}

}  // namespace
