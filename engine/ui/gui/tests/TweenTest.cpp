/*
 * Checks the easing curves and the tween engine against values worked out by hand, mostly at 0.25
 * s per frame. A tween is started through GTween, given its settings and callbacks by chained
 * calls, and advanced by stepping the harness; Record counts the callbacks and Panel receives
 * property values. Ended tweens return to a pool and their storage is reused, so the tests read a
 * raw GTweener pointer only while it still belongs to their tween, and use GTweenerRef where it
 * may have gone. The later tests turn to targets that die, callbacks that kill, start or clean
 * tweens, time scales, seeking and engine resets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/gui/EaseManager.h"
#include "engine/ui/gui/GTween.h"
#include "engine/ui/gui/TweenManager.h"
#include "testkit/GameHarness.h"

using namespace engine;
using namespace engine::gui;

namespace {

constexpr float kEps = 1e-4f;

// A UI object as the framework's objects are: disposed by a flag, or deleted outright.
class Panel : public GTweenTarget {
public:
    bool IsDisposed() const override { return disposed; }
    void SetTweenProp(TweenPropType prop, const TweenValue& v) override {
        // Only these two properties are stored; values for others are ignored.
        if (prop == TweenPropType::Alpha) alpha = v.x;
        if (prop == TweenPropType::Position) position = v.vec2();
    }
    // A plain flag, so a test can dispose the panel while its memory stays valid.
    bool disposed = false;
    float alpha = 1.0f;
    Vector2 position;
};

// Counts what a tween reported.
struct Record {
    int starts = 0;
    int updates = 0;
    int completes = 0;
    std::vector<float> values;
    // Hooks the three callbacks and returns the same tween, so it can wrap a chain of settings.
    // The callbacks keep a pointer to this record, which must stay in place for as long as the
    // tween can still report.
    GTweener* Watch(GTweener* t) {
        return t->OnStart([this] { ++starts; })
            ->OnUpdate([this](GTweener* tw) {
                ++updates;
                values.push_back(tw->value().x);
            })
            ->OnComplete([this] { ++completes; });
    }
};

class TweenTest : public ::testing::Test {
protected:
    // 0.25 is exact in binary, so frame times add up without rounding and a 1 s tween ends on its
    // fourth frame.
    TweenTest() : h(testkit::HarnessOptions{.frameTime = 0.25}) {}
    testkit::GameHarness h;
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the ease types being numbered from 0 without gaps.
    for (int i = 0; i < kEaseTypeCount; ++i) {
        auto e = static_cast<EaseType>(i);
        SCOPED_TRACE(EaseTypeName(e));
        EXPECT_FLOAT_EQ(EaseManager::Evaluate(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseManager::Evaluate(e, 1.0f), 1.0f);
        // Time outside 0 to 1 is clamped before the curve applies, so even overshooting curves
        // give exactly 0 or 1 there. NaN counts as 0.
        EXPECT_FLOAT_EQ(EaseManager::Evaluate(e, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(EaseManager::Evaluate(e, 1.5f), 1.0f);
        EXPECT_FLOAT_EQ(EaseManager::Evaluate(e, std::nanf("")), 0.0f);
    }
}

TEST(EaseTest, KnownPointsOfTheCurves) {
    struct Case {
        EaseType ease;
        float t;
        float expected;
    };
    // Points where the result is easy to derive. CircIn at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and
    // QuartInOut at 0.75 is 1 - 8 * 0.25^4 = 0.96875. The bounce points are the moments of
    // contact, where the curve touches its end value before time 1.
    const Case cases[] = {
        {EaseType::Linear, 0.3f, 0.3f},
        {EaseType::SineIn, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
        {EaseType::SineOut, 0.5f, std::sin(0.25f * 3.14159265f)},
        {EaseType::SineInOut, 0.25f, 0.5f * (1.0f - std::cos(0.25f * 3.14159265f))},
        {EaseType::QuadIn, 0.5f, 0.25f},
        {EaseType::QuadOut, 0.5f, 0.75f},
        {EaseType::QuadInOut, 0.25f, 0.125f},
        {EaseType::QuadInOut, 0.75f, 0.875f},
        {EaseType::CubicIn, 0.5f, 0.125f},
        {EaseType::CubicOut, 0.5f, 0.875f},
        {EaseType::CubicInOut, 0.25f, 0.0625f},
        {EaseType::QuartIn, 0.5f, 0.0625f},
        {EaseType::QuartOut, 0.5f, 0.9375f},
        {EaseType::QuartInOut, 0.75f, 0.96875f},
        {EaseType::QuintIn, 0.5f, 0.03125f},
        {EaseType::QuintOut, 0.5f, 0.96875f},
        {EaseType::QuintInOut, 0.25f, 0.015625f},
        {EaseType::ExpoIn, 0.5f, 0.03125f},
        {EaseType::ExpoOut, 0.5f, 0.96875f},
        {EaseType::ExpoInOut, 0.5f, 0.5f},
        {EaseType::CircIn, 0.6f, 0.2f},
        {EaseType::CircOut, 0.4f, 0.8f},
        {EaseType::CircInOut, 0.5f, 0.5f},
        {EaseType::BackIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {EaseType::BackOut, 0.5f, 1.0f - 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {EaseType::BackInOut, 0.5f, 0.5f},
        {EaseType::BounceOut, 1.0f / 2.75f, 1.0f},
        {EaseType::BounceOut, 2.0f / 2.75f, 1.0f},
        {EaseType::BounceIn, 1.0f - 1.0f / 2.75f, 0.0f},
        {EaseType::BounceInOut, 0.5f, 0.5f},
        {EaseType::ElasticOut, 0.075f, 1.0f},
        {EaseType::ElasticIn, 0.925f, 0.0f},
        {EaseType::ElasticInOut, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseTypeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EaseManager::Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(EaseTest, BackAndElasticOvershoot) {
    float lowest = 0.0f, highest = 0.0f;
    // The ends are skipped because they are pinned to 0 and 1. Starting both extremes at 0 means
    // that lowest moves only if BackIn really goes below its start.
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.0f;
        lowest = std::min(lowest, EaseManager::Evaluate(EaseType::BackIn, t));
        highest = std::max(highest, EaseManager::Evaluate(EaseType::ElasticOut, t));
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.1f);
}

TEST_F(TweenTest, ValuesAtKnownTimesLinearAndEased) {
    struct Case {
        EaseType ease;
        std::vector<float> expected;  // after each 0.25 s frame
    };
    // QuadIn squares the time: after one frame 10 + 10 * 0.0625 = 10.625, after three 10 + 10 *
    // 0.5625 = 15.625.
    const Case cases[] = {
        {EaseType::Linear, {12.5f, 15.0f, 17.5f, 20.0f}},
        {EaseType::QuadIn, {10.625f, 12.5f, 15.625f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EaseTypeName(c.ease));
        Record r;
        GTweener* t = r.Watch(GTween::To(10.0f, 20.0f, 1.0f)->SetEase(c.ease));
        // The start value can be read before the first frame, but the start callback waits for the
        // first update.
        EXPECT_FLOAT_EQ(t->value().x, 10.0f);
        EXPECT_EQ(r.starts, 0);
        for (float v : c.expected) {
            h.Step();
            EXPECT_NEAR(r.values.back(), v, kEps);
        }
        EXPECT_EQ(r.starts, 1);
        EXPECT_EQ(r.updates, 4);
        EXPECT_EQ(r.completes, 1);
        // Further frames must report nothing. From here on only the record is read, since the
        // finished tween has gone back to the pool.
        h.Step(2);
        EXPECT_EQ(r.updates, 4);
        EXPECT_EQ(r.completes, 1);
    }
}

TEST_F(TweenTest, VectorAndColorTweensInterpolateEveryComponent) {
    // Linear is set explicitly because the default ease is QuadOut, which would not be at one half
    // after two of four frames.
    GTweener* v3 = GTween::To(Vector3(0, 0, 0), Vector3(4, -8, 12), 1.0f)->SetEase(EaseType::Linear);
    GTweener* v4 = GTween::To(Vector4(1, 1, 1, 1), Vector4(3, 5, 7, 9), 1.0f)->SetEase(EaseType::Linear);
    GTweener* c = GTween::To(Color(0, 0, 0, 0), Color(1, 0.5f, 0.25f, 1), 1.0f)->SetEase(EaseType::Linear);
    GTweener* v2 = GTween::To(Vector2(2, 2), Vector2(0, 10), 1.0f)->SetEase(EaseType::Linear);
    h.Step(2);
    EXPECT_NEAR(v3->value().vec3().x, 2.0f, kEps);
    EXPECT_NEAR(v3->value().vec3().y, -4.0f, kEps);
    EXPECT_NEAR(v3->value().vec3().z, 6.0f, kEps);
    // The delta is the change of the last frame alone: a quarter of 12.
    EXPECT_NEAR(v3->deltaValue().z, 3.0f, kEps);
    EXPECT_NEAR(v4->value().vec4().w, 5.0f, kEps);
    EXPECT_NEAR(c->value().color().g, 0.25f, kEps);
    EXPECT_NEAR(c->value().color().a, 0.5f, kEps);
    EXPECT_NEAR(v2->value().vec2().y, 6.0f, kEps);
    EXPECT_FLOAT_EQ(v3->startValue().x, 0.0f);
    EXPECT_FLOAT_EQ(v3->endValue().z, 12.0f);
}

TEST_F(TweenTest, CompletedTweenerGoesBackToThePoolAndItsHandleReadsNull) {
    GTweener* t = GTween::To(0.0f, 1.0f, 0.5f);
    GTweenerRef ref(t);
    // Taken after the tween was created, since creating one may itself take an entry from the
    // pool.
    size_t pooled = TweenManager::pooledCount();
    h.Step(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(TweenManager::pooledCount(), pooled + 1);
    EXPECT_EQ(TweenManager::runningCount(), 0u);
    // The pool hands the same storage out again, under a new serial.
    GTweener* again = GTween::To(5.0f, 6.0f, 1.0f);
    // The raw pointer looks valid again although it now names a different tween. Only the handle
    // notices, because it compares the serial as well.
    EXPECT_EQ(again, t);
    EXPECT_FALSE(ref);
    EXPECT_FLOAT_EQ(again->value().x, 5.0f);
    // A reused tween starts from the defaults: no setting or callback of its predecessor remains.
    EXPECT_EQ(again->ease(), EaseType::QuadOut);
    EXPECT_FALSE(again->onComplete());
}

TEST_F(TweenTest, RepeatAndYoyo) {
    struct Case {
        // Counts the extra cycles, so 1 plays the tween twice; -1 repeats forever.
        int repeat;
        bool yoyo;
        std::vector<float> expected;  // after each 0.25 s frame, tween of 0.5 s from 0 to 1
        int completeAfter;           // frames; 0: never within the steps
    };
    // Without yoyo a cycle boundary reads as the start of the next cycle, so frame 2 shows 0 and
    // not 1; only the very last frame shows the end value. With yoyo the boundary is the turning
    // point and shows 1, and an even number of cycles ends at 0.
    const Case cases[] = {
        {1, false, {0.5f, 0.0f, 0.5f, 1.0f}, 4},
        {1, true, {0.5f, 1.0f, 0.5f, 0.0f}, 4},
        {2, true, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}, 6},
        {-1, false, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f}, 0},
        {-1, true, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("repeat " + std::to_string(c.repeat) + (c.yoyo ? " yoyo" : ""));
        Record r;
        GTweener* t = r.Watch(GTween::To(0.0f, 1.0f, 0.5f)->SetEase(EaseType::Linear)->SetRepeat(c.repeat, c.yoyo));
        GTweenerRef ref(t);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            h.Step();
            EXPECT_NEAR(r.values.back(), c.expected[i], kEps) << "frame " << i + 1;
            // Expects no completion before frame completeAfter and exactly one from then on;
            // endless cases expect none at all.
            EXPECT_EQ(r.completes, static_cast<int>(i + 1) >= c.completeAfter && c.completeAfter > 0 ? 1 : 0);
        }
        if (c.completeAfter == 0) {
            // Checked before t is used, because a tween that had ended would leave t pointing at
            // pooled storage.
            ASSERT_TRUE(ref);
            EXPECT_TRUE(t->running());
            // An endless tween has to be stopped by hand, or it would go on reporting to a record
            // that dies with this iteration.
            t->Kill();
        }
        EXPECT_EQ(r.starts, 1);
        h.Step();
    }
}

TEST_F(TweenTest, EndlessRepeatKeepsRunningLong) {
    GTweener* t = GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear)->SetRepeat(-1, true);
    // 4005 frames are 1001.25 s. Cycle 1001, counted from 0, is odd and runs backwards, so a
    // quarter into it the value is 1 - 0.25 = 0.75.
    h.Step(4 * 1001 + 1);  // 1001 s and one frame: an odd cycle, running backwards
    ASSERT_TRUE(t->running());
    EXPECT_NEAR(t->value().x, 0.75f, 1e-3f);
    EXPECT_FALSE(t->completed());
}

TEST_F(TweenTest, DelayHoldsTheStartValueAndTheStartCallback) {
    Record r;
    GTweener* t = r.Watch(GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear)->SetDelay(0.5f));
    h.Step();
    // The 0.5 s delay takes two frames. In the first of them nothing is reported, yet the value
    // can already be read.
    EXPECT_EQ(r.starts, 0);
    EXPECT_EQ(r.updates, 0);
    EXPECT_FALSE(t->started());
    EXPECT_FLOAT_EQ(t->value().x, 0.0f);
    h.Step();  // the delay is over: starts at its start value
    EXPECT_EQ(r.starts, 1);
    EXPECT_FLOAT_EQ(r.values.back(), 0.0f);
    h.Step();
    EXPECT_NEAR(r.values.back(), 0.25f, kEps);
    // Frames 4 to 6 bring the tween to 0.5, 0.75 and 1, so delay and duration together take six
    // frames.
    h.Step(3);
    EXPECT_EQ(r.completes, 1);
    EXPECT_EQ(r.starts, 1);
}

TEST_F(TweenTest, DelayedCallCompletesAfterItsDelay) {
    int calls = 0;
    GTween::DelayedCall(0.6f)->OnComplete([&] { ++calls; });
    // Two frames make 0.5 s, short of 0.6 s; the third reaches 0.75 s and completes the call.
    h.Step(2);
    EXPECT_EQ(calls, 0);
    h.Step();
    EXPECT_EQ(calls, 1);
    h.Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
    struct Case {
        int framesBefore;
        bool complete;
        // Totals expected at the end, including the callbacks that the kill itself runs.
        int starts, updates, completes;
        float value;
    };
    const Case cases[] = {
        {2, false, 1, 2, 0, 0.5f},  // stopped where it is, no callbacks
        {2, true, 1, 3, 1, 1.0f},   // jumps to the end, update and complete once
        {0, true, 1, 1, 1, 1.0f},   // not started: start runs first
        {0, false, 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesBefore) + (c.complete ? " complete" : ""));
        Record r;
        GTweener* t = r.Watch(GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear));
        h.Step(c.framesBefore);
        t->Kill(c.complete);
        t->Kill(c.complete);  // a second kill does nothing
        // The state stays readable right after a kill, but only until the next frames, which is
        // why these checks come before the Step below.
        EXPECT_EQ(t->completed(), c.complete);
        // False even for a kill with completion; it turns true when the tween runs past its end,
        // as the seek test shows.
        EXPECT_FALSE(t->allCompleted());
        EXPECT_NEAR(t->value().x, c.value, kEps);
        h.Step(5);
        EXPECT_EQ(r.starts, c.starts);
        EXPECT_EQ(r.updates, c.updates);
        EXPECT_EQ(r.completes, c.completes);
    }
}

TEST_F(TweenTest, KillWithCompleteOnAYoyoEndsWhereTheLastCycleEnds) {
    // One repeat makes two cycles and the second runs back, so completion lands on the start
    // value. Two repeats end on a forward cycle, at 1. An endless tween has no last cycle and
    // takes the end value.
    GTweener* odd = GTween::To(0.0f, 1.0f, 1.0f)->SetRepeat(1, true);
    GTweener* even = GTween::To(0.0f, 1.0f, 1.0f)->SetRepeat(2, true);
    GTweener* endless = GTween::To(0.0f, 1.0f, 1.0f)->SetRepeat(-1, true);
    h.Step();
    odd->Kill(true);
    even->Kill(true);
    endless->Kill(true);
    EXPECT_FLOAT_EQ(odd->value().x, 0.0f);
    EXPECT_FLOAT_EQ(even->value().x, 1.0f);
    EXPECT_FLOAT_EQ(endless->value().x, 1.0f);
}

TEST_F(TweenTest, EngineObjectTargetDestroyedKillsTheTween) {
    GameObject* go = GameObject::Create("fx");
    Record r, other;
    GTweener* t = r.Watch(GTween::To(0.0f, 1.0f, 1.0f)->SetTarget(go));
    // A tween without a target serves as the control: it must complete while the other one dies.
    other.Watch(GTween::To(0.0f, 1.0f, 1.0f));
    h.Step();
    EXPECT_TRUE(GTween::IsTweening(go));
    EXPECT_EQ(GTween::GetTween(go), t);
    // Destruction is deferred to the end of the frame, so the target still counts as alive during
    // the next update.
    Object::Destroy(go);
    h.Step(6);
    EXPECT_EQ(r.updates, 2);  // the frame of the destroy still ran; destroyed at its end
    EXPECT_EQ(r.completes, 0);
    EXPECT_EQ(other.completes, 1);
}

TEST_F(TweenTest, UiTargetDisposedOrDeletedKillsTheTween) {
    // Both ways of losing a target: one that still exists but says it is disposed, and one whose
    // memory is gone and must not be touched any more.
    for (bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "disposed");
        auto panel = std::make_unique<Panel>();
        Record r;
        r.Watch(GTween::To(1.0f, 0.0f, 1.0f)->SetEase(EaseType::Linear)->SetTarget(panel.get(), TweenPropType::Alpha));
        h.Step();
        // One linear frame from 1 towards 0, written to the panel through SetTweenProp.
        EXPECT_NEAR(panel->alpha, 0.75f, kEps);
        if (deleteIt) panel.reset();
        else panel->disposed = true;
        h.Step(5);
        EXPECT_EQ(r.updates, 1);
        EXPECT_EQ(r.completes, 0);
        // Only the disposed panel can still be asked about; after the deletion there is no pointer
        // left to look up.
        if (panel) {
            EXPECT_FALSE(GTween::IsTweening(panel.get()));
        }
    }
}

TEST_F(TweenTest, TargetLookupsAndKillsByProperty) {
    Panel panel;
    GTweener* fade = GTween::To(1.0f, 0.0f, 1.0f)->SetTarget(&panel, TweenPropType::Alpha);
    GTweener* move = GTween::To(Vector2(0, 0), Vector2(8, 4), 1.0f)
                         ->SetEase(EaseType::Linear)
                         ->SetTarget(&panel, TweenPropType::Position);
    Panel other;
    EXPECT_TRUE(GTween::IsTweening(&panel));
    EXPECT_TRUE(GTween::IsTweening(&panel, TweenPropType::Alpha));
    EXPECT_FALSE(GTween::IsTweening(&panel, TweenPropType::Scale));
    EXPECT_FALSE(GTween::IsTweening(&other));
    EXPECT_EQ(GTween::GetTween(&panel, TweenPropType::Position), move);
    // Completes only the tween bound to this property. Completion writes the end value to the
    // panel at once, without waiting for a frame.
    GTween::Kill(&panel, TweenPropType::Alpha, true);
    EXPECT_TRUE(fade->completed());
    EXPECT_FLOAT_EQ(panel.alpha, 0.0f);
    EXPECT_TRUE(move->running());
    h.Step();
    // The move was not affected by that kill and advances normally: a quarter of 8.
    EXPECT_NEAR(panel.position.x, 2.0f, kEps);
    // Without a property, every tween of the panel is killed.
    GTween::Kill(&panel);
    EXPECT_TRUE(move->killed());
    EXPECT_FALSE(GTween::IsTweening(&panel));
    EXPECT_EQ(GTween::GetTween(&panel), nullptr);
}

// A UI object that is also an engine object is one target through either base.
struct Widget : Object, Panel {};

TEST_F(TweenTest, TargetThroughEitherBaseIsTheSameTarget) {
    // The two bases can sit at different addresses inside the object, so comparing raw pointers
    // would miss the match; the lookup has to settle on one identity.
    Widget w;
    GTweener* t = GTween::To(0.0f, 1.0f, 1.0f)->SetTarget(&w, TweenPropType::Alpha);
    EXPECT_TRUE(GTween::IsTweening(static_cast<Object*>(&w)));
    EXPECT_EQ(GTween::GetTween(static_cast<GTweenTarget*>(&w)), t);
    // The tween was bound through the whole object and is killed here through the Object base. It
    // still completes and writes alpha.
    GTween::Kill(static_cast<Object*>(&w), true);
    EXPECT_TRUE(t->completed());
    EXPECT_FLOAT_EQ(w.alpha, 1.0f);
    // Disposal decides for such an object.
    int completes = 0;
    GTweenerRef again = GTween::To(0.0f, 0.5f, 0.25f)->SetTarget(&w)->OnComplete([&] { ++completes; });
    // The object is still alive as an engine object, so only this flag can end the tween. The
    // duration is a single frame, so the absence of a completion shows that the target is checked
    // before the tween advances.
    w.disposed = true;
    h.Step();
    EXPECT_FALSE(again);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, CustomTargetWithItsOwnLivenessCheck) {
    bool alive = true;
    // Only its address matters: it identifies the target.
    int key = 0;
    Record r;
    r.Watch(GTween::To(0.0f, 1.0f, 1.0f)->SetTarget(TweenTargetRef::Custom(&key, [&] { return alive; })));
    h.Step();
    // A reference built from the key alone, without a liveness check, finds the tween too.
    EXPECT_TRUE(GTween::IsTweening(TweenTargetRef::Custom(&key)));
    alive = false;
    // The lookup asks the tween's own check and says no at once, before any frame has removed the
    // tween.
    EXPECT_FALSE(GTween::IsTweening(TweenTargetRef::Custom(&key)));
    h.Step(5);
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(r.completes, 0);
}

TEST_F(TweenTest, CallbacksThatKillAndStartTweens) {
    Record victim, spawned;
    GTweener* second = nullptr;
    GTweener* victimTween = nullptr;
    int killerCompletes = 0;
    // The first tween's update kills a tween that comes after it in this frame, and its
    // complete starts a new one that first advances in the next frame.
    GTweener* killer = GTween::To(0.0f, 1.0f, 0.5f)->SetEase(EaseType::Linear);
    victimTween = victim.Watch(GTween::To(0.0f, 1.0f, 1.0f));
    killer->OnUpdate([&] { victimTween->Kill(); })->OnComplete([&](GTweener* self) {
        ++killerCompletes;
        self->Kill(true);  // already ended: nothing
        second = spawned.Watch(GTween::To(0.0f, 1.0f, 0.5f)->SetEase(EaseType::Linear));
        // Tweens without a target must not match an empty reference, or this would complete the
        // tween started on the line above.
        GTween::Kill(TweenTargetRef(), true);  // no target: nothing
    });
    h.Step(2);
    // Killed in the first frame before its turn came, so it never updated.
    EXPECT_EQ(victim.updates, 0);
    EXPECT_EQ(killerCompletes, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(spawned.updates, 0);
    EXPECT_NE(second, killer);  // the ended one is not reused inside its own frame
    h.Step();
    // Its first advance is 0.25 s out of 0.5 s.
    EXPECT_NEAR(spawned.values.back(), 0.5f, kEps);
    h.Step();
    EXPECT_EQ(spawned.completes, 1);
    EXPECT_EQ(killerCompletes, 1);
}

// A tween completed outside the update (a kill with completion, a seek past its end) whose
// complete callback cleans every tween is recycled at once; the next tween that gets its slot
// carries nothing of it.
TEST_F(TweenTest, ACleanFromACompleteOutsideTheUpdateLeavesTheSlotEmpty) {
    // 0 completes by a kill, 1 by a seek past the end, and 2 by a kill whose update callback
    // already cleans everything.
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        int oldCompletes = 0;
        int oldUpdates = 0;
        GTweener* old = GTween::To(0.0f, 1.0f, 1.0f);
        if (how == 2) {
            old->OnUpdate([&](GTweener*) {
                ++oldUpdates;
                // The clean ends the tween during its own update, so the completion that would
                // follow is dropped; hence 0 completes in this variant.
                GTween::Clean();
            });
        }
        old->OnComplete([&] {
            ++oldCompletes;
            GTween::Clean();
        });
        if (how == 1) old->Seek(5.0f);
        else old->Kill(true);
        EXPECT_EQ(oldCompletes, how == 2 ? 0 : 1);
        GTweener* next = GTween::To(0.0f, 1.0f, 0.25f);
        EXPECT_EQ(next, old) << "the recycled slot is handed out next";
        // Counted apart from the old tween, so that a leftover callback in the reused slot would
        // show up in the old counters.
        int nextCompletes = 0;
        next->OnComplete([&] { ++nextCompletes; });
        // The first frame completes the new tween; the second shows that it does not complete
        // again.
        h.Step(2);
        EXPECT_EQ(nextCompletes, 1);
        EXPECT_EQ(oldCompletes, how == 2 ? 0 : 1);
        EXPECT_EQ(oldUpdates, how == 2 ? 1 : 0);
    }
}

TEST_F(TweenTest, CallbackReplacingItselfAndKillingByTargetInsideUpdate) {
    Panel panel;
    int first = 0, replacement = 0, completes = 0;
    GTweener* t = GTween::To(0.0f, 1.0f, 1.0f)->SetTarget(&panel);
    t->OnUpdate([&](GTweener* self) {
        ++first;
        // Replaces the callback while it is running. The running one must stay intact until it
        // returns, and the new one takes over with the next update.
        self->OnUpdate([&](GTweener*) { ++replacement; });
    });
    GTween::To(0.0f, 1.0f, 1.0f)->SetTarget(&panel)->OnComplete([&] { ++completes; });
    // Two frames: the original callback runs in the first and its replacement in the second.
    h.Step(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(replacement, 1);
    // The kill covers both tweens of the panel, including the one whose update is running at this
    // moment.
    t->OnUpdate([&] { GTween::Kill(&panel, true); });
    h.Step();
    // The other tween of the panel was completed from inside the update.
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(GTween::IsTweening(&panel));
}

TEST_F(TweenTest, TimeScalesAndPause) {
    GTweener* fast = GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear)->SetTimeScale(2.0f);
    GTweener* normal = GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear);
    GTweener* real = GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear)->SetIgnoreEngineTimeScale(true);
    GTweener* paused = GTween::To(0.0f, 1.0f, 1.0f)->SetEase(EaseType::Linear)->SetPaused(true);
    // Set after the tweens exist, so the scale is applied frame by frame and not fixed at
    // creation. One frame gives 0.25 * 0.5 * 2 = 0.25 for fast, 0.125 for normal and 0.25 for
    // real, which skips the engine scale.
    Time::set_timeScale(0.5f);
    h.Step();
    EXPECT_NEAR(fast->value().x, 0.25f, kEps);
    EXPECT_NEAR(normal->value().x, 0.125f, kEps);
    EXPECT_NEAR(real->value().x, 0.25f, kEps);
    EXPECT_FLOAT_EQ(paused->value().x, 0.0f);
    paused->SetPaused(false);
    h.Step();
    // Only one frame has counted since the pause ended; the paused time is not caught up.
    EXPECT_NEAR(paused->value().x, 0.125f, kEps);
}

TEST_F(TweenTest, SeekJumpsAndRunsTheDueCallbacks) {
    Record r;
    GTweener* t = r.Watch(GTween::To(0.0f, 10.0f, 2.0f)->SetEase(EaseType::Linear)->SetDelay(1.0f));
    // The seek time does not include the delay, which is skipped: 0.5 s of 2 s gives 2.5, and the
    // start callback runs right away.
    t->Seek(0.5f);
    EXPECT_EQ(r.starts, 1);
    EXPECT_NEAR(t->value().x, 2.5f, kEps);
    h.Step();
    EXPECT_NEAR(t->value().x, 3.75f, kEps);
    // Beyond the 2 s duration, so the tween completes inside this call and stops at its end value.
    t->Seek(5.0f);
    EXPECT_EQ(r.completes, 1);
    EXPECT_TRUE(t->allCompleted());
    EXPECT_FLOAT_EQ(t->value().x, 10.0f);
}

TEST_F(TweenTest, ShakeStaysWithinItsAmplitudeAndEndsAtTheStart) {
    const Vector3 start(1, 2, 3);
    // An amplitude of 0.5 over 1 s, that is four frames.
    GTweener* t = GTween::Shake(start, 0.5f, 1.0f)->SetEase(EaseType::Linear);
    Vector3 sumDelta;
    bool moved = false;
    int frame = 0;
    t->OnUpdate([&](GTweener* tw) {
        ++frame;
        Vector3 v = tw->value().vec3();
        // The allowed offset shrinks linearly with time: 0.375 after the first frame, 0.25 after
        // the second and 0 after the fourth.
        float radius = 0.5f * (1.0f - 0.25f * frame) + kEps;
        EXPECT_LE(std::abs(v.x - start.x), radius);
        EXPECT_LE(std::abs(v.y - start.y), radius);
        // The shake moves x and y only.
        EXPECT_FLOAT_EQ(v.z, start.z);
        // Guards against a shake that never moves, which would pass the bounds above.
        moved = moved || v.x != start.x;
        sumDelta += tw->deltaValue().vec3();
    });
    bool done = false;
    t->OnComplete([&](GTweener* tw) {
        done = true;
        EXPECT_EQ(tw->value().vec3(), start);
    });
    h.Step(4);
    EXPECT_TRUE(done);
    EXPECT_TRUE(moved);
    // The deltas of all frames must cancel out, so code that applies them step by step ends up
    // where it began.
    EXPECT_NEAR(sumDelta.x, 0.0f, kEps);
    EXPECT_NEAR(sumDelta.y, 0.0f, kEps);
}

TEST_F(TweenTest, FailingCallbackIsLoggedAndOtherTweensGoOn) {
    GTween::To(0.0f, 1.0f, 0.25f)->OnUpdate([] { throw std::runtime_error("bad tween callback"); });
    Record r;
    r.Watch(GTween::To(0.0f, 1.0f, 0.25f));
    h.Step();
    EXPECT_EQ(r.completes, 1);
    EXPECT_TRUE(h.log().Contains("bad tween callback"));
    // The tween whose callback threw has ended on time as well and is not left running.
    EXPECT_EQ(TweenManager::runningCount(), 0u);
}

TEST_F(TweenTest, EngineResetKillsEveryTweenWithoutCallbacks) {
    int calls = 0;
    GTweener* t = GTween::To(0.0f, 1.0f, 1.0f)->OnComplete([&] { ++calls; });
    GTweenerRef ref(t);
    h.Restart();
    EXPECT_FALSE(ref);
    EXPECT_EQ(TweenManager::runningCount(), 0u);
    // Two seconds, well past the duration, so a tween that had survived the restart would have
    // completed by now.
    h.Step(8);
    EXPECT_EQ(calls, 0);
}

}  // namespace
