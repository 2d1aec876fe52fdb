/*
 * Drives the city AI in fixed quarter-second frames and checks which slots hold which actors. The
 * fixture provides a working city with a player at the origin; tests add slots and free actors,
 * advance by whole decisions, then read the slots, the pool and actor positions. Ranges are
 * squared distances, so 10 units means 100.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actor/Actor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "testkit/GameHarness.h"
#include "town/AICity.h"

using engine::Quaternion;
using engine::Vector3;
using zirvel::Actor;
using zirvel::AICity;
using zirvel::AICityBehaviour;

namespace {

// Frames of a quarter second: a slot decides every fourth frame.
class AICityTest : public ::testing::Test {
protected:
    // The harness comes up before the city is fetched, and the city is fetched anew per test
    // because a new engine run starts without one.
    AICityTest() : harness(Options()) {
        city = AICity::Instance();
        player = MakeActor("player");  // at the origin, facing +z
        city->set_MainPlayer(player);
        city->StartCityAI();
    }
    static testkit::HarnessOptions Options() {
        testkit::HarnessOptions o;
        // A quarter is exact in binary, so four frames add up to exactly the 1.0 second between
        // decisions.
        o.frameTime = 0.25;
        return o;
    }
    static Actor* MakeActor(const char* name) { return engine::GameObject::Create(name)->AddComponent<Actor>(); }
    // Frames with the city's step after each, as the game root runs it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // One frame at a time: Step(n) with a single OnUpdate after it would give the city one
            // step instead of n.
            harness.Step(1);
            city->OnUpdate();
        }
    }
    // Until the slots have made one more decision.
    void Decide() { Frames(4); }

    testkit::GameHarness harness;
    AICity* city = nullptr;
    Actor* player = nullptr;
};

TEST_F(AICityTest, FreeActorsGoToFacingSlotsInTheMiddleRange) {
    // Binding needs 16 < range <= 576: 4 squared is 16 and stays out, 4.01 squared is about 16.08
    // and gets in, 24 squared is exactly 576 and still counts. The two cases at distance 10 have
    // range 100 and fail on facing alone.
    const struct {
        const char* name;
        Vector3 at;
        bool bound;
    } cases[] = {
        {"tooNear", {0, 0, 4}, false},       {"justOutsideNear", {0, 0, 4.01f}, true},
        {"farEdge", {0, 0, 24}, true},       {"beyondFarEdge", {0, 0, 24.01f}, false},
        {"behind", {0, 0, -10}, false},      {"rightAngle", {10, 0, 0}, false},
        {"ahead", {3, 0, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Actor* free = MakeActor("free");
        city->PrepareActor(free);
        zirvel::AIObject* slot = city->CreateAIIdleNPC(nullptr, c.at, Quaternion::identity);
        Decide();
        EXPECT_EQ(slot->TargetActor() == free, c.bound);
        if (c.bound) {
            EXPECT_EQ(free->transform()->position(), c.at);
        }
        // Otherwise the actor that tooNear leaves unbound would stay at the head of the pool, and
        // the next slot would take it instead of its own case's actor.
        city->ClearAllObject();
    }
}

TEST_F(AICityTest, BoundActorsAreReleasedFarAwayOrBehind) {
    // Reaching the limit releases: 8 squared is 64 behind, 32 squared is 1024 ahead. Neither slot
    // can rebind in the same step, as one is not facing and the other lies beyond 576.
    const struct {
        const char* name;
        Vector3 at;
        bool kept;
    } cases[] = {
        {"behindJustInside", {0, 0, -std::sqrt(63.9f)}, true},
        {"behindAtEight", {0, 0, -8}, false},
        {"aheadJustInside", {0, 0, std::sqrt(1023.9f)}, true},
        {"aheadAtThirtyTwo", {0, 0, 32}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Actor* npc = MakeActor("npc");
        zirvel::AIObject* slot = city->CreateAIIdleNPC(npc, c.at, Quaternion::Euler(0, 45, 0));
        EXPECT_EQ(npc->transform()->position(), c.at);
        Frames(3);  // no decision yet: the slot keeps what it was made with
        EXPECT_EQ(slot->TargetActor(), npc);
        Frames(1);
        EXPECT_EQ(slot->TargetActor() == npc, c.kept);
        EXPECT_EQ(city->freeActors().size(), c.kept ? 0u : 1u);
        EXPECT_EQ(npc->transform()->position(), c.at);  // a released actor stays where it stood
        city->ClearAllObject();
    }
}

TEST_F(AICityTest, CandidatesInSlotOrderTakeTheLongestFreeFirst) {
    Actor* a = MakeActor("a");
    Actor* b = MakeActor("b");
    city->PrepareActor(a);
    city->PrepareActor(b);
    // Adds no entry, so two actors meet three suitable slots and the last goes without.
    city->PrepareActor(nullptr);
    auto* s1 = city->CreateAIIdleNPC(nullptr, {0, 0, 10}, Quaternion::identity);
    auto* s2 = city->CreateAIIdleNPC(nullptr, {1, 0, 10}, Quaternion::identity);
    auto* s3 = city->CreateAIIdleNPC(nullptr, {2, 0, 10}, Quaternion::identity);
    Decide();
    EXPECT_EQ(s1->TargetActor(), a);
    EXPECT_EQ(s2->TargetActor(), b);
    EXPECT_EQ(s3->TargetActor(), nullptr);
    EXPECT_TRUE(city->freeActors().empty());
}

TEST_F(AICityTest, AReleasedActorMovesToAnotherSlotInTheSameFrame) {
    Actor* npc = MakeActor("npc");
    // Range 100 while not facing calls for release; the other slot can get the actor in this step
    // only if releasing precedes binding.
    auto* behind = city->CreateAIIdleNPC(npc, {0, 0, -10}, Quaternion::identity);
    auto* ahead = city->CreateAIIdleNPC(nullptr, {0, 0, 10}, Quaternion::identity);
    Decide();
    EXPECT_EQ(behind->TargetActor(), nullptr);
    EXPECT_EQ(ahead->TargetActor(), npc);
    EXPECT_EQ(npc->transform()->position(), (Vector3{0, 0, 10}));
}

TEST_F(AICityTest, SayingSlotsTurnToSayingNearThePlayer) {
    // Ranges 25 and 20.25 are both close enough, so only the strategy tells the slots apart.
    // Deciding needs no bound actor.
    auto* slot = city->CreateAINPC(nullptr, {0, 0, 5}, Quaternion::identity, AICityBehaviour::Saying);
    auto* idle = city->CreateAINPC(nullptr, {0, 0, 4.5f}, Quaternion::identity, AICityBehaviour::None);
    for (int i = 0; i < 3; ++i) Decide();
    EXPECT_EQ(slot->CurrentBehaviour(), AICityBehaviour::None);
    EXPECT_FLOAT_EQ(slot->CurrentBehaviourTime(), 3.0f);
    Decide();  // more than 2 s in None at range 25
    EXPECT_EQ(slot->CurrentBehaviour(), AICityBehaviour::Saying);
    EXPECT_EQ(slot->CurrentBehaviourTime(), 0.0f);
    Decide();
    EXPECT_EQ(slot->CurrentBehaviour(), AICityBehaviour::Saying);
    EXPECT_EQ(idle->CurrentBehaviour(), AICityBehaviour::None);

    player->transform()->set_position({0, 0, -0.01f});  // range 25.1
    Decide();
    EXPECT_EQ(slot->CurrentBehaviour(), AICityBehaviour::None);
}

TEST_F(AICityTest, NothingRunsWithoutWorkOrPlayer) {
    Actor* free = MakeActor("free");
    city->PrepareActor(free);
    auto* slot = city->CreateAIIdleNPC(nullptr, {0, 0, 10}, Quaternion::identity);
    // Also drops the main player, so StartCityAI alone, which just sets Working, does not resume
    // binding.
    city->EndCityAI();
    EXPECT_EQ(city->MainPlayer(), nullptr);
    city->StartCityAI();
    Decide();
    EXPECT_EQ(slot->TargetActor(), nullptr);  // working, but no main player
    city->set_MainPlayer(player);
    city->Working = false;
    Decide();
    EXPECT_EQ(slot->TargetActor(), nullptr);
    city->Working = true;
    Decide();
    EXPECT_EQ(slot->TargetActor(), free);
}

TEST_F(AICityTest, ClearAllObjectEndsSlotsAndPoolButKeepsWorkingAndIndices) {
    auto* first = city->CreateAIIdleNPC(MakeActor("bound"), {0, 0, 10}, Quaternion::identity);
    int firstIndex = first->Index();
    city->PrepareActor(MakeActor("free1"));
    city->PrepareActor(MakeActor("free2"));
    city->ClearAllObject();
    EXPECT_TRUE(city->slots().empty());
    EXPECT_TRUE(city->freeActors().empty());
    EXPECT_TRUE(city->Working);
    EXPECT_EQ(city->MainPlayer(), player);
    auto* next = city->CreateAIIdleNPC(nullptr, {}, Quaternion::identity);
    // Relative to the first index, because the static counter also carries slots made by earlier
    // tests in the process.
    EXPECT_EQ(next->Index(), firstIndex + 1);
}

}  // namespace
