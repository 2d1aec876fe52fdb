// The object-template pool: reuse of parked instances, parking, disposal and the references
// the instances hold.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "resources/tests/PoolFixture.h"

namespace {

using pooltest::OwnMarker;
using pooltest::PrefabPath;
using zirvel::PrefabPoolManager;

// These tests follow one instance through its whole life: loaded from a template, marked with its
// path, parked, handed out again and finally disposed. Two counts are checked side by side, the
// parked items in the pool and the references the resource manager holds for a path. A reference
// belongs to an instance, so parking and reuse leave the count alone and only destroying the
// instance lowers it.
class PrefabPoolTest : public pooltest::PoolFixture {};

// Parked objects are expected at this far position, in world space.
constexpr engine::Vector3 kPark{9999.0f, 9999.0f, 9999.0f};

void ExpectParkedAt(engine::GameObject* go) {
    engine::Vector3 p = go->transform()->position();
    EXPECT_FLOAT_EQ(p.x, kPark.x);
    EXPECT_FLOAT_EQ(p.y, kPark.y);
    EXPECT_FLOAT_EQ(p.z, kPark.z);
}

TEST_F(PrefabPoolTest, ThePoolIsMadeOnceOnTheRootWithAnInactiveParkingObject) {
    Template("a");
    Boot();
    EXPECT_EQ(PrefabPoolManager::Instance(), pool);
    EXPECT_EQ(pool->gameObject(), game->gameObject());
    // Boot has already asked for the pool once and this test asks again, so a count of one proves
    // that the second call made nothing.
    EXPECT_EQ(harness->log().Count(engine::LogType::Warning, "PrefabPoolManager initialized"), 1u);
    ASSERT_TRUE(pool->m_poolObject);
    EXPECT_EQ(pool->m_poolObject->name(), "PrefabPool");
    EXPECT_EQ(Parking()->parent(), game->transform());
    EXPECT_FALSE(pool->m_poolObject->activeSelf());
}

TEST_F(PrefabPoolTest, ANewInstanceCarriesOneMarkerWithItsPathAndOneReference) {
    Template("plain").Template("own", true);
    Boot();
    // "own" brings a marker in its template and "plain" has none. Both must end with exactly one,
    // so the pool adds a marker only where none is found.
    for (const char* name : {"plain", "own"}) {
        SCOPED_TRACE(name);
        engine::GameObject* go = Sync(name);
        ASSERT_NE(go, nullptr) << LogDump();
        EXPECT_EQ(go->name(), std::string(name) + "(Clone)");
        auto markers = go->GetComponents<zirvel::ReusablePrefab>();
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0]->path, PrefabPath(name));
        EXPECT_EQ(markers[0]->instance.get(), go);
        EXPECT_TRUE(markers[0]->holdsReference());
        EXPECT_EQ(Refs(name), 1);
    }
    // The lookup by base type must return the template's own marker, because its CanDispose
    // decides what a clear may remove.
    EXPECT_NE(dynamic_cast<OwnMarker*>(Marker(Sync("own"))), nullptr);
}

TEST_F(PrefabPoolTest, TheOldestParkedInstanceIsHandedOutFirstAtOnceUnderTheParkingObject) {
    Template("a").Template("b");
    Boot();
    engine::GameObject* a1 = Sync("a");
    engine::GameObject* b1 = Sync("b");
    engine::GameObject* a2 = Sync("a");
    // The Steps move time on, so that a2 gets a later unusedTime than a1. Parked in the same
    // frame, the two times could not be told apart.
    harness->Step(3);
    pool->UnloadPrefab(a1);
    pool->UnloadPrefab(b1);
    harness->Step(3);
    pool->UnloadPrefab(a2);
    const float parkedAt = Marker(a1)->unusedTime;
    EXPECT_GT(Marker(a2)->unusedTime, parkedAt);
    EXPECT_EQ(pool->poolCount(), 3u);
    EXPECT_EQ(pool->ParkedCount(PrefabPath("a")), 2u);

    std::vector<engine::GameObject*> got;
    // The pool holds a1, b1, a2 in that order. Two loads of "a" take a1 and then a2, passing over
    // b1, which is then the only item left.
    for (int i = 0; i < 2; ++i) {
        bool called = false;
        pool->LoadPrefab(
            PrefabPath("a"),
            [&](engine::GameObject* go) {
                called = true;
                got.push_back(go);
                // Handed over as it lies.
                EXPECT_EQ(go->transform()->parent(), Parking());
                ExpectParkedAt(go);
            },
            0);
        EXPECT_TRUE(called) << "a parked instance is delivered before LoadPrefab returns";
    }
    EXPECT_EQ(got, (std::vector<engine::GameObject*>{a1, a2}));
    // Handing an instance out does not touch its unusedTime; it still shows when the instance was
    // last parked.
    EXPECT_FLOAT_EQ(Marker(a1)->unusedTime, parkedAt);
    EXPECT_EQ(pool->PooledItems(), (std::vector<zirvel::Reusable*>{Marker(b1)}));
    // Reuse takes no new reference: one per instance.
    EXPECT_EQ(Refs("a"), 2);
}

TEST_F(PrefabPoolTest, AnAsynchronousLoadInstantiatesWhenTheTemplateArrives) {
    Template("a");
    Boot();
    Delay(PrefabPath("a"), 2);
    std::vector<engine::GameObject*> got;
    pool->LoadPrefab(PrefabPath("a"), [&](engine::GameObject* go) { got.push_back(go); }, 3);
    // The second request joins while the template is still loading. Each request gets an instance
    // of its own with its own reference, hence two different pointers and a count of 2.
    pool->LoadPrefab(PrefabPath("a"), [&](engine::GameObject* go) { got.push_back(go); }, 0);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(Settle());
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_NE(got[0], got[1]);
    // A new instance stands at the top, unlike a reused one, which is delivered while still under
    // the parking object.
    EXPECT_EQ(got[0]->transform()->parent(), nullptr);
    EXPECT_EQ(Refs("a"), 2);
}

TEST_F(PrefabPoolTest, AMissingTemplateGivesNothingAndKeepsItsReference) {
    Template("a");
    Boot();
    EXPECT_EQ(Sync("none"), nullptr);
    bool called = false;
    engine::GameObject* got = nullptr;
    pool->LoadPrefab(PrefabPath("none"), [&](engine::GameObject* go) { called = true; got = go; }, 0);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    // Each failed load leaves one reference, the synchronous one and the asynchronous one making
    // 2. There is no instance whose disposal could give them back.
    EXPECT_EQ(Refs("none"), 2);
}

TEST_F(PrefabPoolTest, ALoadWithoutCallbackIsRefused) {
    Template("a");
    Boot();
    pool->LoadPrefab(PrefabPath("a"), nullptr, 0);
    pool->LoadPrefabSync(PrefabPath("a"), nullptr);
    EXPECT_EQ(harness->log().Count(engine::LogType::Error, "load prefab fail: callback is null"), 2u);
    // The refusal comes before any load starts, so the path has no load info at all.
    EXPECT_EQ(Res().FindLoadInfo(PrefabPath("a")), nullptr);
}

TEST_F(PrefabPoolTest, AForeignObjectIsParkedThenDestroyedAtTheEndOfTheFrameUnloadingNothing) {
    Template("a");
    Boot();
    engine::GameObject* a = Sync("a");
    engine::GameObject* parent = engine::GameObject::Create("parent");
    engine::GameObject* foreign = engine::GameObject::Create("foreign", parent->transform());
    engine::Ref<engine::GameObject> ref(foreign);
    // The log is emptied so that an "unload fail" found below can only come from the foreign
    // object.
    harness->log().Clear();
    pool->UnloadPrefab(foreign);
    EXPECT_EQ(foreign->transform()->parent(), Parking());
    ExpectParkedAt(foreign);
    EXPECT_TRUE(ref);
    // Without a marker the object lies under the parking object but is not counted as an item, so
    // no later load can be given it.
    EXPECT_EQ(pool->poolCount(), 0u);
    harness->Step();
    EXPECT_FALSE(ref);
    // The live instance of "a" is there for this check: its reference must survive the disposal of
    // an object that holds none.
    EXPECT_EQ(Refs("a"), 1);
    EXPECT_FALSE(harness->log().Contains("unload fail"));
    (void)a;
}

TEST_F(PrefabPoolTest, ExcludeDestroysAtOnceAndReleasesTheReference) {
    Template("a");
    Boot();
    engine::GameObject* live = Sync("a");
    engine::GameObject* parked = Sync("a");
    pool->UnloadPrefab(parked);
    ASSERT_EQ(Refs("a"), 2);
    // One instance is in use and the other is parked. Both must be destroyed at once, and the
    // parked one must also leave the item list and the queue of its path, or a later load could
    // receive a dead object.
    for (engine::GameObject* go : {live, parked}) {
        engine::Ref<engine::GameObject> ref(go);
        pool->UnloadPrefab(go, true);
        EXPECT_FALSE(ref) << "destroyed at once";
    }
    EXPECT_EQ(Refs("a"), 0);
    EXPECT_EQ(pool->poolCount(), 0u);
    EXPECT_EQ(pool->ParkedCount(PrefabPath("a")), 0u);
    EXPECT_FALSE(harness->log().Contains("unload fail"));
}

TEST_F(PrefabPoolTest, ParkingTwiceWarnsAndParksOnce) {
    Template("a");
    Boot();
    engine::GameObject* a = Sync("a");
    // The new name shows that the warning reports the object's current name and not its path.
    a->set_name("shield");
    pool->UnloadPrefab(a);
    pool->UnloadPrefab(a);
    EXPECT_EQ(harness->log().Count(engine::LogType::Warning,
                                   "PrefabPool unload prefab  \"shield\" error prefab already in pool"),
              1u);
    EXPECT_EQ(pool->poolCount(), 1u);
    EXPECT_EQ(pool->ParkedCount(PrefabPath("a")), 1u);
}

// However the engine destroys an instance, its path's reference goes back exactly once and a
// parked one leaves the pool.
enum class How { Itself, ItsParent, ItsParkingObject, DisposedAfterwards };

// The enum value is the index, so the names must keep the order of the enumerators and a new way
// needs an entry here. GoogleTest accepts only letters, digits and underscores in these names, and
// each must be unique.
std::string HowName(const ::testing::TestParamInfo<How>& info) {
    static const char* const names[] = {"Itself", "ItsParent", "ItsParkingObject", "DisposedAfterwards"};
    return names[static_cast<int>(info.param)];
}

// Runs one check for each value of How; GetParam tells the test body which way of destroying to
// use.
class EngineDestroyTest : public pooltest::PoolFixture, public ::testing::WithParamInterface<How> {};

TEST_P(EngineDestroyTest, TheReferenceIsReleasedOnce) {
    Template("a");
    Boot();
    // The second instance keeps a reference of its own. The count then falls from 2 to 1, and a
    // reference released twice would show as 0.
    engine::GameObject* keep = Sync("a");
    engine::GameObject* go = Sync("a");
    ASSERT_EQ(Refs("a"), 2);
    zirvel::ReusablePrefab* marker = Marker(go);
    engine::Ref<engine::GameObject> ref(go);
    switch (GetParam()) {
        case How::Itself:
            engine::Object::Destroy(go);
            // Destroy takes effect at the end of the frame, so a Step is needed before the checks.
            // The other ways use DestroyImmediate and need none.
            harness->Step();
            break;
        case How::ItsParent: {
            engine::GameObject* holder = engine::GameObject::Create("holder");
            // The instance has to hang under the holder first, so that it is destroyed as a child
            // and not by a call of its own.
            go->transform()->SetParent(holder->transform());
            engine::Object::DestroyImmediate(holder);
            break;
        }
        case How::ItsParkingObject:
            pool->UnloadPrefab(go);
            ASSERT_EQ(pool->poolCount(), 1u);
            // The parked instance goes down with the object it lies under. The pool must drop it
            // from its list and from the path's queue without being told through UnloadPrefab.
            engine::Object::DestroyImmediate(pool->m_poolObject.get());
            EXPECT_EQ(pool->poolCount(), 0u);
            EXPECT_EQ(pool->ParkedCount(PrefabPath("a")), 0u);
            break;
        case How::DisposedAfterwards:
            engine::Object::DestroyImmediate(go);
            // Same frame: the component's storage is still there.
            EXPECT_TRUE(marker->destroyed);
            // The destruction has already released the reference, so this Dispose must do nothing
            // more; the count below stays at 1.
            marker->Dispose();
            break;
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(Refs("a"), 1);
    EXPECT_TRUE(keep->alive());
    EXPECT_FALSE(harness->log().Contains("unload fail"));
    // Nothing dead is handed out afterwards.
    EXPECT_NE(Sync("a"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, EngineDestroyTest,
                         ::testing::Values(How::Itself, How::ItsParent, How::ItsParkingObject,
                                           How::DisposedAfterwards),
                         HowName);

TEST_F(PrefabPoolTest, ANonForcedClearKeepsTheItemsThatMayNotBeDisposedInOrder) {
    // The last two arguments add an OwnMarker with keep set, whose CanDispose returns false.
    // "keep" and "stay" alternate with plain templates, so a clear has to remove items from
    // between those it leaves.
    Template("a").Template("keep", true, true).Template("b").Template("stay", true, true);
    Boot();
    engine::GameObject* a = Sync("a");
    engine::GameObject* k = Sync("keep");
    engine::GameObject* b = Sync("b");
    engine::GameObject* s = Sync("stay");
    engine::Ref<engine::GameObject> ra(a), rb(b);
    for (engine::GameObject* go : {a, k, b, s}) pool->UnloadPrefab(go);
    pool->ClearPool(false);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(Refs("a"), 0);
    EXPECT_EQ(Refs("b"), 0);
    // From a, k, b, s only k and s remain, in their old order.
    EXPECT_EQ(pool->PooledItems(), (std::vector<zirvel::Reusable*>{Marker(k), Marker(s)}));
    // The kept ones are still found by path.
    engine::GameObject* again = nullptr;
    pool->LoadPrefab(PrefabPath("stay"), [&](engine::GameObject* go) { again = go; }, 0);
    EXPECT_EQ(again, s);
    // It goes back to the pool so that the forced clear below meets both kept items.
    pool->UnloadPrefab(s);

    // The root's level-change clear forces the pool.
    game->ClearReusablePools(true, false);
    // Forcing overrides CanDispose: both items are destroyed and their references released,
    // although keep is still set.
    EXPECT_EQ(pool->poolCount(), 0u);
    EXPECT_EQ(Refs("keep"), 0);
    EXPECT_EQ(Refs("stay"), 0);
}

TEST_F(PrefabPoolTest, ThePathQueueFallsBackToTheFirstPathWhoseBundleExists) {
    Template("coarse");
    Boot();
    std::vector<engine::GameObject*> got;
    int calls = 0;
    // Only "coarse" has a bundle. During play the queue is checked before a request is made, so
    // "detailed" is dropped and no load info is left for it.
    auto* r = pool->LoadPrefabNew(std::deque<std::string>{PrefabPath("detailed"), PrefabPath("coarse")},
                                  [&](engine::GameObject* go) {
                                      ++calls;
                                      got.push_back(go);
                                  });
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->path, PrefabPath("coarse"));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(calls, 1);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(Marker(got[0])->path, PrefabPath("coarse"));
    EXPECT_EQ(Res().FindLoadInfo(PrefabPath("detailed")), nullptr);

    calls = 0;
    got.clear();
    // With no usable path there is no request to return, and the callback gets its null before the
    // call ends, without a Settle.
    r = pool->LoadPrefabNew(std::deque<std::string>{PrefabPath("x"), PrefabPath("y")}, [&](engine::GameObject* go) {
        ++calls;
        got.push_back(go);
    });
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(calls, 1) << "called at once";
    EXPECT_EQ(got, (std::vector<engine::GameObject*>{nullptr}));
    // An empty queue returns null as well, and a null callback is accepted there without being
    // called.
    EXPECT_EQ(pool->LoadPrefabNew(std::deque<std::string>{}, nullptr), nullptr);
}

TEST_F(PrefabPoolTest, ThePoolIsMadeOnlyWithARoot) {
    Template("a");
    // Build is used in place of Boot because Boot would already create the pool.
    Build();
    engine::Application::set_isPlaying(false);
    EXPECT_EQ(PrefabPoolManager::Instance(), nullptr);
    engine::Application::set_isPlaying(true);
    // The null answer is not remembered: the same call succeeds as soon as play is on.
    EXPECT_NE(PrefabPoolManager::Instance(), nullptr);
}

}  // namespace

namespace {

// Outside play the queue is not checked against the index: each path is tried in turn until
// one delivers.
TEST_F(PrefabPoolTest, OutsidePlayThePathQueueRetriesTheRestUntilOneDelivers) {
    Template("coarse");
    Boot();
    // Play goes off only after Boot, which needs it on to get the pool.
    engine::Application::set_isPlaying(false);
    std::vector<engine::GameObject*> got;
    auto* r = pool->LoadPrefabNew(std::deque<std::string>{PrefabPath("detailed"), PrefabPath("coarse")},
                                  [&](engine::GameObject* go) { got.push_back(go); });
    ASSERT_NE(r, nullptr);
    // The request starts with the first path although no such bundle exists, unlike during play,
    // where it would begin at "coarse".
    EXPECT_EQ(r->path, PrefabPath("detailed"));
    // The result is stored so that play is switched on again before the ASSERT. A failing ASSERT
    // leaves the test at once and would otherwise keep play off for the tests that follow.
    const bool settled = Settle();
    engine::Application::set_isPlaying(true);
    ASSERT_TRUE(settled);
    // The failure of "detailed" is not reported to the callback; it is called once, with the
    // instance of "coarse".
    ASSERT_EQ(got.size(), 1u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(Marker(got[0])->path, PrefabPath("coarse"));
}

}  // namespace
