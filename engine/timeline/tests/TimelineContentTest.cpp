/*
 * Tests timelines read from JSON content and made in code, down to the calls that playable
 * behaviours receive. Recorder behaviours, made by a game-style clip and track, write those calls
 * as text into one shared log, which the tests compare with expected strings. The fixture builds a
 * timeline and a stage prefab into a bundle and instantiates the stage; the parameterised test
 * gives one bad document to the content builder and then to the runtime loader; the later tests
 * make their timelines in code. The log outlives a test, so a test that reads it has to clear it
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/BuiltinTracks.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineReader.h"
#include "engine/timeline/TimelineTypes.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;
using json = nlohmann::json;

namespace {

const std::string kDir = "Assets/GameRes/tl/";

// One log for clips and mixers alike, so that the order of calls between them can be compared too.
// The static lives as long as the process.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Takes three numbers whatever the format uses, since printf functions ignore surplus arguments; "
// play %.2f" is simply passed two zeros. The text is cut at 95 characters plus the terminator.
std::string Fmt(const char* f, double a, double b, double c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// A game's own behaviour: writes down what the graph tells it.
class Recorder final : public PlayableBehaviour {
public:
    explicit Recorder(std::string tag) : m_tag(std::move(tag)) {}
    void OnGraphStart(Playable&) override { Calls().push_back(m_tag + " start"); }
    void OnGraphStop(Playable&) override { Calls().push_back(m_tag + " stop"); }
    void OnBehaviourPlay(Playable&, const FrameData& f) override { Calls().push_back(m_tag + Fmt(" play %.2f", f.time, 0, 0)); }
    void OnBehaviourPause(Playable&, const FrameData&) override { Calls().push_back(m_tag + " pause"); }
    // Counted but not logged, so ProcessFrame can check the pairing without filling the expected
    // lists.
    void PrepareFrame(Playable&, const FrameData&) override { ++prepared; }
    void ProcessFrame(Playable& p, const FrameData& f, Object* bound) override {
        // Every processed frame needs a PrepareFrame of its own. After one good frame both
        // counters are 1; a second ProcessFrame without preparation compares 1 with 2 and logs
        // "unprepared", which breaks the tests that compare the whole log.
        if (prepared != ++processed) Calls().push_back(m_tag + " unprepared");
        Calls().push_back(m_tag + Fmt(" %.2f/%.2f w%.2f", f.time, f.duration, f.weight) + " @" + (bound ? bound->name() : "-"));
        // The director has to keep this behaviour alive until the call returns, because the lines
        // after Stop still read its fields.
        if (stopOnProcess) p.director()->Stop();
        if (evaluateOnce) {
            // Cleared before the nested Evaluate, which comes back into this method; if it were
            // still set, the calls would recurse without end.
            evaluateOnce = false;
            p.director()->Evaluate();
        }
    }
    int prepared = 0;
    int processed = 0;
    bool stopOnProcess = false;
    bool evaluateOnce = false;

private:
    std::string m_tag;
};

class RecorderClip final : public PlayableAsset {
    ZIRVEL_TYPE(RecorderClip, PlayableAsset)

public:
    // These names are the keys that a timeline document may use under a clip's asset "fields".
    static void Describe(TypeBuilder<RecorderClip>& t) { t.Field("tag", &RecorderClip::tag).Field("stops", &RecorderClip::stops); }
    std::unique_ptr<PlayableBehaviour> CreateBehaviour(PlayableDirector&, const TimelineClip&) override {
        auto r = std::make_unique<Recorder>(tag);
        // The flag acts in ProcessFrame, so the director stops in the middle of an evaluation and
        // not while its graph is being built.
        r->stopOnProcess = stops;
        return r;
    }
    std::string tag;
    bool stops = false;
};

class RecorderTrack final : public TrackAsset {
    ZIRVEL_TYPE(RecorderTrack, TrackAsset)

public:
    // With a default type a clip may leave out its asset "type", as clip "b" does in the first
    // test, or state it, as clip "a" does.
    std::string_view clipBaseType() const override { return "RecorderClip"; }
    std::string_view defaultClipType() const override { return "RecorderClip"; }
    // The mixer is a Recorder with a fixed tag, so the track's own calls land in the same log,
    // after those of its clips in a frame.
    std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector&) override { return std::make_unique<Recorder>("mix"); }
};

// Called by the fixture, by the reader test and by the helper that makes timelines in code, so it
// can run many times in one process; repeated registration has to be harmless.
void RegisterGameTracks() {
    RegisterTimelineTypes();
    TypeRegistry::Get().Register<RecorderClip>();
    TypeRegistry::Get().Register<RecorderTrack>();
}

// Two kinds of reference are used in the documents: "$asset" names a content file by its full
// path, "$ref" names an object inside the stage prefab.
json Asset(const std::string& path) { return {{"$asset", kDir + path}}; }
json RefTo(const std::string& path) { return {{"$ref", path}}; }

testkit::HarnessOptions QuarterSecondFrames() {
    testkit::HarnessOptions o;
    // A quarter is exact in binary, so sums of frames carry no rounding error and can be compared
    // with EXPECT_DOUBLE_EQ.
    o.frameTime = 0.25;
    return o;
}

class TimelineContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTracks();
        Calls().clear();
        harness = std::make_unique<testkit::GameHarness>(QuarterSecondFrames());
        content.Runtime("");
    }
    // Members are destroyed in reverse order of declaration, so without this reset the content
    // builder would go before the harness.
    void TearDown() override { harness.reset(); }

    // Returns the instantiated stage, or null when the build or the bundle load fails. Callers
    // assert on the result, since ASSERT macros can't be used in a function that returns a value.
    GameObject* Build(const json& timeline, const json& stage) {
        content.Json(kDir + "show.playable", timeline);
        content.Json(kDir + "stage.prefab", stage);
        // The pattern takes in everything under the directory, so files that a test adds before
        // calling Build, such as an animation clip, end up in the same bundle.
        content.Group(kDir + "tl", {kDir + "**"});
        if (!content.Build()) {
            ADD_FAILURE() << content.error();
            return nullptr;
        }
        bundle = AssetBundle::LoadFromFile(content.BundlePath(kDir + "tl"));
        if (!bundle) return nullptr;
        return Instantiate(bundle->LoadAsset<GameObject>(kDir + "stage.prefab"));
    }

    // Works on its own copy of the fields and adds what every stage here needs. With playOnAwake
    // off, nothing plays until the test calls Play, so a test can fetch objects and change the
    // update mode first.
    static json Director(json fields) {
        fields["playableAsset"] = Asset("show.playable");
        fields["playOnAwake"] = false;
        return {{"type", "PlayableDirector"}, {"fields", fields}};
    }

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
    AssetBundle* bundle = nullptr;
};

TEST_F(TimelineContentTest, BehavioursHearTheGraphWithLocalTimesAndWeights) {
    // The later clip is listed first on purpose: the track has to sort its clips by start. Clip
    // "a" gives no start and begins at 0.
    json timeline = {{"tracks",
                      {{{"kind", "RecorderTrack"},
                        {"name", "rec"},
                        {"clips",
                         {{{"start", 0.5},
                           {"duration", 1.0},
                           {"clipIn", 2.0},
                           {"timeScale", 2.0},
                           {"easeIn", 0.5},
                           {"easeOut", 0.5},
                           {"asset", {{"fields", {{"tag", "b"}}}}}},
                          {{"duration", 0.5}, {"displayName", "first"}, {"asset", {{"type", "RecorderClip"}, {"fields", {{"tag", "a"}}}}}}}}}}}};
    json stage = {{"name", "stage"},
                  {"components", {Director({{"bindings", {{{"track", "rec"}, {"value", RefTo("target")}}}}})}},
                  {"children", {{{"name", "target"}}}}};
    GameObject* go = Build(timeline, stage);
    ASSERT_NE(go, nullptr);
    auto* d = go->GetComponent<PlayableDirector>();
    auto* asset = dynamic_cast<TimelineAsset*>(d->playableAsset());
    ASSERT_NE(asset, nullptr);
    ASSERT_EQ(asset->outputTrackCount(), 1);
    TrackAsset* track = asset->GetOutputTracks()[0];
    EXPECT_EQ(track->kind(), "RecorderTrack");
    ASSERT_EQ(track->GetClips().size(), 2u);
    EXPECT_EQ(track->GetClips()[0].displayName, "first");  // ordered by start
    // The end of the last clip: "b" ends at 0.5 + 1.0, while "a" ends at 0.5.
    EXPECT_DOUBLE_EQ(d->duration(), 1.5);

    // In manual mode the graph is evaluated just where the test asks, at the times set below.
    d->set_timeUpdateMode(DirectorUpdateMode::Manual);
    d->Play();
    for (double t : {0.25, 0.75, 1.0, 1.5}) {
        d->set_time(t);
        d->Evaluate();
    }
    d->Pause();
    d->Stop();
    // Local time is clipIn + (time - start) * timeScale. At 0.75 clip "b" is at 2 + 0.25 * 2 =
    // 2.5, and its end is 2 + 1 * 2 = 4. Its weight there is 0.25 / 0.5 = 0.5, halfway through the
    // ease-in. In a frame the clips come before the mixer, and a clip that ends is paused before
    // the next one plays. Pause has already sent the pause calls, so Stop adds only the stop
    // calls.
    const std::vector<std::string> expected = {
        "a start", "b start", "mix start",
        // 0.25: the first clip
        "a play 0.25", "a 0.25/0.50 w1.00 @target", "mix play 0.25", "mix 0.25/1.50 w1.00 @target",
        // 0.75: into the second, easing in; clip-in 2 and time scale 2
        "a pause", "b play 2.50", "b 2.50/4.00 w0.50 @target", "mix 0.75/1.50 w0.50 @target",
        "b 3.00/4.00 w1.00 @target", "mix 1.00/1.50 w1.00 @target",
        // the timeline's end still plays its last clip, eased out
        "b 4.00/4.00 w0.00 @target", "mix 1.50/1.50 w0.00 @target",
        "b pause", "mix pause", "a stop", "b stop", "mix stop"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(TimelineContentTest, BuiltInTracksDriveTheirBoundObjects) {
    // Both tangents equal the slope 10 / 2 = 5, which makes the curve a straight line: x is 5
    // times the clip's time.
    content.Json(kDir + "move.asset",
                 {{"type", "AnimationClip"},
                  {"fields",
                   {{"length", 2.0},
                    {"curves",
                     {{{"path", ""},
                       {"propertyName", "localPosition.x"},
                       {"curve",
                        {{"keys",
                          {{{"time", 0}, {"value", 0}, {"outTangent", 5}}, {{"time", 2}, {"value", 10}, {"inTangent", 5}}}}}}}}}}}});
    content.Audio(kDir + "hum.wav", 1.0);
    // Shared by the "hero" track and the muted "quiet" track, so "other" would move just as the
    // hero does if muting failed.
    json anim = {{"start", 0}, {"duration", 2}, {"asset", {{"fields", {{"clip", Asset("move.asset")}}}}}};
    json timeline = {
        {"tracks",
         {{{"kind", "ActivationTrack"}, {"name", "door"}, {"clips", {{{"start", 1}, {"duration", 1}}}}},
          {{"kind", "AnimationTrack"}, {"name", "hero"}, {"clips", {anim}}},
          {{"kind", "GroupTrack"},
           {"name", "fx"},
           {"tracks",
            {{{"kind", "AudioTrack"},
              {"name", "voice"},
              {"clips", {{{"start", 0.5}, {"duration", 1}, {"asset", {{"fields", {{"clip", Asset("hum.wav")}}}}}}}}}}}},
          {{"kind", "ControlTrack"},
           {"name", "ctl"},
           {"clips", {{{"start", 2}, {"duration", 1}, {"asset", {{"fields", {{"sourceGameObject", {{"exposedName", "sub"}}}}}}}}}}},
          {{"kind", "AnimationTrack"}, {"name", "quiet"}, {"muted", true}, {"clips", {anim}}}}}};
    // Bindings go by track name, and "voice" is found although it lies inside a group. Its value
    // picks a component of the hero, the others name whole objects. The control track has no
    // binding: its clip reaches "sub" through the director's exposed references.
    json bindings = {{{"track", "door"}, {"value", RefTo("door")}},
                     {{"track", "hero"}, {"value", RefTo("hero")}},
                     {{"track", "voice"}, {"value", {{"$ref", "hero"}, {"component", "AudioSource"}}}},
                     {{"track", "quiet"}, {"value", RefTo("other")}}};
    json stage = {{"name", "stage"},
                  {"components", {Director({{"bindings", bindings}, {"exposedReferences", {{{"name", "sub"}, {"value", RefTo("sub")}}}}})}},
                  {"children",
                   {{{"name", "door"}},
                    {{"name", "hero"}, {"components", {{{"type", "Animator"}}, {{"type", "AudioSource"}}}}},
                    {{"name", "other"}, {"components", {{{"type", "Animator"}}}}},
                    {{"name", "sub"}, {"active", false}}}}};
    GameObject* go = Build(timeline, stage);
    ASSERT_NE(go, nullptr);
    auto* d = go->GetComponent<PlayableDirector>();
    GameObject* door = go->transform()->Find("door")->gameObject();
    Transform* hero = go->transform()->Find("hero");
    GameObject* sub = go->transform()->Find("sub")->gameObject();
    // Counted are door, hero, voice, ctl and quiet: a track inside a group counts, and so does a
    // muted one.
    ASSERT_EQ(dynamic_cast<TimelineAsset*>(d->playableAsset())->outputTrackCount(), 5);  // the group plays nothing
    d->Play();
    // Expected state after some more frames. The counts add up over the cases: 2 + 3 + 4 + 3 = 12
    // frames, which is 3 seconds.
    struct Case {
        int frames;  // of 0.25 s
        bool door;
        float heroX;
        bool voice;
        bool sub;
    };
    // The cases are checked at 0.5, 1.25, 2.25 and 3.0. The hero is at 5 * 0.5 = 2.5, then at 5 *
    // 1.25 = 6.25. The last frame inside its clip is at 1.75, so the pose that stays is 8.75 and
    // not 10. The voice plays from 0.5 to 1.5, the door is active from 1 to 2, and "sub" from 2 up
    // to and including the end.
    const Case cases[] = {{2, false, 2.5f, true, false},
                          {3, true, 6.25f, true, false},
                          {4, false, 8.75f, false, true},  // the animation has ended: its last pose stays
                          {3, false, 8.75f, false, true}};
    double time = 0.0;
    for (const Case& c : cases) {
        harness->Step(c.frames);
        time += c.frames * 0.25;
        SCOPED_TRACE(time);
        EXPECT_EQ(door->activeSelf(), c.door);
        EXPECT_NEAR(hero->localPosition().x, c.heroX, 1e-3);
        EXPECT_EQ(hero->GetComponent<AudioSource>()->isPlaying(), c.voice);
        EXPECT_EQ(sub->activeSelf(), c.sub);
    }
    EXPECT_DOUBLE_EQ(d->time(), 3.0);  // held at the end
    EXPECT_FLOAT_EQ(go->transform()->Find("other")->localPosition().x, 0.0f);  // muted
    // At this point the door is inactive and "sub" is active, so both checks below see a real
    // change back.
    d->Stop();
    EXPECT_TRUE(door->activeSelf());  // reverted to the state it had
    EXPECT_FALSE(sub->activeSelf());
}

TEST_F(TimelineContentTest, ABindingToAMissingTrackWarnsAndTheRestPlays) {
    json timeline = {{"tracks", {{{"kind", "RecorderTrack"}, {"name", "rec"}, {"clips", {{{"duration", 1}, {"asset", {{"fields", {{"tag", "a"}}}}}}}}}}}};
    // The bad binding comes first, to show that it doesn't keep the one after it from being
    // applied.
    json stage = {{"name", "stage"},
                  {"components",
                   {Director({{"bindings",
                               {{{"track", "gone"}, {"value", RefTo("target")}}, {{"track", "rec"}, {"value", RefTo("target")}}}}})}},
                  {"children", {{{"name", "target"}}}}};
    GameObject* go = Build(timeline, stage);
    ASSERT_NE(go, nullptr);
    go->GetComponent<PlayableDirector>()->Play();
    harness->Step(1);
    EXPECT_TRUE(harness->log().Contains(LogType::Warning, "timeline 'show' has no track 'gone' to bind"));
    ASSERT_FALSE(Calls().empty());
    // The binding took effect if the mixer, last to be called in the frame, names the target.
    EXPECT_EQ(Calls().back(), "mix 0.25/1.00 w1.00 @target");
}

// One faulty document. The name becomes the suffix of the test's name, so it may hold only
// letters, digits and underscores; the problem text has to turn up both in the build error and in
// the runtime's log.
struct BadCase {
    const char* name;
    json timeline;
    const char* problem;
};

class TimelineCheckTest : public ::testing::TestWithParam<BadCase> {};

// The content tool refuses what the runtime would leave out; the runtime warns, naming the
// asset, and plays the rest.
TEST_P(TimelineCheckTest, ToolRefusesAndRuntimeLeavesOut) {
    const BadCase& c = GetParam();
    RegisterGameTracks();
    testkit::GameHarness harness;
    {
        testkit::ContentBuilder content;
        content.Runtime("");
        content.Json(kDir + "bad.playable", c.timeline);
        EXPECT_FALSE(content.Build());
        // The tool's message has to name the file as well as the place inside the document.
        EXPECT_NE(content.error().find(kDir + "bad.playable: " + c.problem), std::string::npos) << content.error();
    }
    // The same document straight into the runtime's loader, with a good track beside it.
    json doc = c.timeline;
    // Appended after the faulty track, so that one keeps index 0 and the expected "tracks[0]"
    // paths still fit.
    doc["tracks"].push_back({{"kind", "ActivationTrack"}, {"name", "good"}, {"clips", {{{"duration", 2}}}}});
    // The request holds only a span over these bytes, so the string has to live until the loader
    // has returned.
    const std::string text = doc.dump();
    BundleAssetInfo info;
    info.path = kDir + "bad.playable";
    info.kind = BundleAssetKind::Playable;
    ReadContext read(info.path);
    AssetLoadRequest request{info, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), "bad", read,
                             [](Object*) {}};
    auto* timeline = dynamic_cast<TimelineAsset*>((*AssetLoaders::Find(BundleAssetKind::Playable))(request));
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "Timeline '" + kDir + "bad.playable': "));
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, c.problem));
    std::vector<TrackAsset*> out = timeline->GetOutputTracks();
    ASSERT_FALSE(out.empty());
    // The good track was added last. Only the end of the list is checked, because a track whose
    // clip was at fault may itself still be there.
    EXPECT_EQ(out.back()->name(), "good");
    EXPECT_EQ(out.back()->GetClips().size(), 1u);
    // The loader was called directly and no bundle holds the result, so the test destroys it while
    // the harness still exists.
    Object::DestroyImmediate(timeline);
}

// The inner braces make an array with the track as its single element, so problems are reported
// under "tracks[0]".
json OneTrack(json track) { return {{"tracks", {track}}}; }

// Each case breaks one rule, and the expected text starts with the path to the faulty place. In
// "easeTooLong" the eases add up to 0.75 + 0.5 = 1.25 for a clip of length 1. In "badSubTrack" the
// path runs on into the group, as "tracks[0].tracks[0]".
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineCheckTest,
    ::testing::Values(
        BadCase{"unknownKind", OneTrack({{"kind", "LaserTrack"}}), "tracks[0]: unknown track kind 'LaserTrack'"},
        BadCase{"noKind", OneTrack({{"name", "x"}}), "tracks[0]: a track needs a \"kind\""},
        BadCase{"negativeDuration", OneTrack({{"kind", "ActivationTrack"}, {"clips", {{{"duration", -1}}}}}),
                "tracks[0].clips[0].duration: must not be negative"},
        BadCase{"missingDuration", OneTrack({{"kind", "ActivationTrack"}, {"clips", {{{"start", 1}}}}}),
                "tracks[0].clips[0]: a clip needs a \"duration\""},
        BadCase{"zeroTimeScale", OneTrack({{"kind", "ActivationTrack"}, {"clips", {{{"duration", 1}, {"timeScale", 0}}}}}),
                "tracks[0].clips[0].timeScale: must be a number above 0"},
        BadCase{"easeTooLong",
                OneTrack({{"kind", "ActivationTrack"}, {"clips", {{{"duration", 1}, {"easeIn", 0.75}, {"easeOut", 0.5}}}}}),
                "tracks[0].clips[0]: the ease in and out are longer than the clip"},
        BadCase{"clipTheTrackDoesNotTake",
                OneTrack({{"kind", "ActivationTrack"}, {"clips", {{{"duration", 1}, {"asset", {{"type", "AudioPlayableAsset"}}}}}}}),
                "tracks[0].clips[0].asset.type: 'AudioPlayableAsset' is not a clip type that a ActivationTrack takes"},
        BadCase{"unknownField",
                OneTrack({{"kind", "AudioTrack"}, {"clips", {{{"duration", 1}, {"asset", {{"fields", {{"volum", 1}}}}}}}}}),
                "tracks[0].clips[0].asset.fields: 'AudioPlayableAsset' has no field 'volum'"},
        BadCase{"unknownKey", OneTrack({{"kind", "ActivationTrack"}, {"clips", {{{"duration", 1}, {"stat", 0}}}}}),
                "tracks[0].clips[0]: unknown key 'stat'"},
        BadCase{"groupWithClips", OneTrack({{"kind", "GroupTrack"}, {"clips", {{{"duration", 1}}}}}),
                "tracks[0].clips: a group holds no clips"},
        BadCase{"badSubTrack", OneTrack({{"kind", "GroupTrack"}, {"tracks", {{{"kind", "Nope"}}}}}),
                "tracks[0].tracks[0]: unknown track kind 'Nope'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimelineReaderTest, AGoodDocumentHasNoProblems) {
    RegisterGameTracks();
    std::vector<std::string> problems;
    // Includes values right at the limits: eases of 1 + 1 that fill a clip of length 2 exactly,
    // and a clip with duration 0. It also nests a track in an animation track and sets fields on a
    // track and on a clip's asset.
    ReadTimeline(json::parse(R"({"duration": 4, "tracks": [
        {"kind": "GroupTrack", "name": "g", "tracks": [{"kind": "AnimationTrack", "name": "a", "muted": true,
            "clips": [{"start": 1, "duration": 2, "clipIn": 0.5, "timeScale": 1.5, "displayName": "walk",
                       "easeIn": 1, "easeOut": 1}],
            "tracks": [{"kind": "AnimationTrack", "name": "override"}]}]},
        {"kind": "ActivationTrack", "fields": {"postPlaybackState": "Inactive"}, "clips": [{"duration": 0}]},
        {"kind": "RecorderTrack", "clips": [{"duration": 1, "asset": {"fields": {"tag": "x", "stops": true}}}]}]})"),
                 nullptr, nullptr, problems);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace

namespace {

// Plain pointers for the tests to reach into; a Made destroys nothing when it goes out of scope.
struct Made {
    TimelineAsset* timeline;
    TrackAsset* track;
    PlayableDirector* director;
};

// Two one-second clips "a" and "b" on a game track, and a director for them.
Made MakeRecorderTimeline(bool secondStops = false) {
    RegisterGameTracks();
    auto* timeline = ScriptableObject::CreateInstance<TimelineAsset>();
    auto* track = timeline->CreateTrack<RecorderTrack>(nullptr, "rec");
    for (const char* tag : {"a", "b"}) {
        auto* clip = ScriptableObject::CreateInstance<RecorderClip>();
        clip->tag = tag;
        clip->stops = secondStops && tag[0] == 'b';
        // No start is given, so each clip goes behind the one before: "a" covers 0 to 1 and "b"
        // covers 1 to 2.
        track->CreateClip(clip);
    }
    auto* d = GameObject::Create("director")->AddComponent<PlayableDirector>();
    d->set_playableAsset(timeline);
    return {timeline, track, d};
}

// Counts entries equal to the whole text, so the tag and the time both have to match.
size_t CountOf(const std::string& call) { return static_cast<size_t>(std::count(Calls().begin(), Calls().end(), call)); }

TEST(DirectorControlTest, RootSpeedPauseAndLoop) {
    testkit::GameHarness h(QuarterSecondFrames());
    Calls().clear();
    Made m = MakeRecorderTimeline();
    EXPECT_DOUBLE_EQ(m.track->GetClips()[1].start, 1.0);  // a new clip goes after the last
    EXPECT_DOUBLE_EQ(m.director->duration(), 2.0);
    int paused = 0;
    m.director->paused.Add([&paused](PlayableDirector*) { ++paused; });
    // At double speed a frame of 0.25 moves the time by 0.5, so two steps reach 1.0, where "b" has
    // just begun.
    m.director->set_rootSpeed(2.0);
    m.director->set_extrapolationMode(DirectorWrapMode::Loop);
    m.director->Play();
    h.Step(2);
    EXPECT_DOUBLE_EQ(m.director->time(), 1.0);
    m.director->Pause();
    m.director->Pause();  // already paused
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(Calls().back(), "mix pause");
    m.director->Resume();
    h.Step(3);  // 1.5, 0 (looped), 0.5
    EXPECT_DOUBLE_EQ(m.director->time(), 0.5);
    // Time 0.5 is reached twice, but the second time "a" has been playing since the loop back to
    // 0, so no new play call is made.
    EXPECT_EQ(CountOf("a play 0.50"), 1u);
    EXPECT_EQ(CountOf("b play 0.00"), 1u);
    EXPECT_EQ(CountOf("b play 0.50"), 1u);  // resumed
    EXPECT_EQ(CountOf("a play 0.00"), 1u);  // looped
    // A negative speed isn't kept: it reads back as 0.
    m.director->set_rootSpeed(-1.0);
    EXPECT_DOUBLE_EQ(m.director->rootSpeed(), 0.0);
}

TEST(DirectorControlTest, BindingsSetAtRunTimeAndExposedReferences) {
    testkit::GameHarness h(QuarterSecondFrames());
    Calls().clear();
    Made m = MakeRecorderTimeline();
    GameObject* hero = GameObject::Create("hero");
    // Nothing advances the time in manual mode, so each Evaluate reports 0.00 and only the binding
    // changes between the lines.
    m.director->set_timeUpdateMode(DirectorUpdateMode::Manual);
    m.director->Play();
    m.director->Evaluate();
    EXPECT_EQ(Calls().back(), "mix 0.00/2.00 w1.00 @-");
    m.director->SetGenericBinding(m.track, hero);  // reaches the built graph
    EXPECT_EQ(m.director->GetGenericBinding(m.track), hero);
    m.director->Evaluate();
    EXPECT_EQ(Calls().back(), "mix 0.00/2.00 w1.00 @hero");
    m.director->ClearGenericBinding(m.track);
    m.director->Evaluate();
    EXPECT_EQ(Calls().back(), "mix 0.00/2.00 w1.00 @-");

    bool valid = true;
    // The flag tells an unknown name apart from a name that is set to null.
    EXPECT_EQ(m.director->GetReferenceValue("sub", valid), nullptr);
    EXPECT_FALSE(valid);
    m.director->SetReferenceValue("sub", hero);
    EXPECT_EQ(m.director->GetReferenceValue("sub", valid), hero);
    EXPECT_TRUE(valid);
    // With null as its second member, the reference resolves to null once the director no longer
    // knows the name.
    ExposedReference ref{"sub", nullptr};
    EXPECT_EQ(ref.Resolve(m.director), hero);
    m.director->ClearReferenceValue("sub");
    EXPECT_EQ(ref.Resolve(m.director), nullptr);
}

TEST(DirectorControlTest, TimeJumpsAndEvaluationsFromABehaviourKeepTheRightClips) {
    testkit::GameHarness h(QuarterSecondFrames());
    Calls().clear();
    Made m = MakeRecorderTimeline();
    m.director->Play();
    h.Step(1);
    EXPECT_EQ(Calls().back(), "mix 0.25/2.00 w1.00 @-");
    struct Jump {
        double to;
        const char* heard;  // the first of the frame's calls after the jump
        const char* clip;   // the clip's frame
    };
    // Forward over an edge, back over it (clips change in their order), back within one clip, and
    // onto the timeline's end.
    for (const Jump& j : {Jump{1.5, "a pause", "b 0.75/1.00 w1.00 @-"}, Jump{0.1, "a play 0.35", "a 0.35/1.00 w1.00 @-"},
                          Jump{0.0, "a 0.25/1.00 w1.00 @-", "a 0.25/1.00 w1.00 @-"},
                          Jump{1.75, "a pause", "b 1.00/1.00 w1.00 @-"}}) {
        // The step after the jump adds its 0.25 as usual: a jump to 1.5 is heard at 1.75, which is
        // 0.75 into "b".
        m.director->set_time(j.to);
        Calls().clear();
        h.Step(1);
        ASSERT_FALSE(Calls().empty());
        // After the jump back to 0.1 the first call is the play of "a", before the pause of "b",
        // because clips change in track order. The jump to 0.0 stays inside "a", so neither play
        // nor pause is heard.
        EXPECT_EQ(Calls().front(), j.heard) << j.to;
        EXPECT_EQ(CountOf(j.clip), 1u) << j.to;
    }
    // A behaviour evaluating its director from inside an evaluation.
    m.director->set_time(0.0);
    h.Step(1);
    auto clips = m.director->GetClipPlayables(m.track);
    ASSERT_EQ(clips.size(), 2u);
    clips[0]->GetBehaviour<Recorder>()->evaluateOnce = true;
    Calls().clear();
    h.Step(1);  // 0.5, and the same time again from inside
    EXPECT_EQ(CountOf("a 0.50/1.00 w1.00 @-"), 2u);
    Calls().clear();
    h.Step(1);
    // The nested evaluation leaves nothing behind: the next step gives one frame for the clip and
    // one for the mixer, with no repeated play or pause and no unprepared frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a 0.75/1.00 w1.00 @-", "mix 0.75/2.00 w1.00 @-"}));
    EXPECT_DOUBLE_EQ(clips[0]->time(), 0.75);
}

TEST(DirectorControlTest, ABehaviourMayStopItsDirector) {
    testkit::GameHarness h(QuarterSecondFrames());
    Calls().clear();
    Made m = MakeRecorderTimeline(true);
    int stopped = 0;
    m.director->stopped.Add([&stopped](PlayableDirector*) { ++stopped; });
    // Starts where "b" begins, so the first step lands at 1.25, inside the clip that stops the
    // director.
    m.director->set_time(1.0);
    m.director->Play();
    h.Step(1);
    // The stop came from inside ProcessFrame, yet it is complete: the graph is gone, the event
    // fired once, and the playing clip was paused before the stop calls.
    EXPECT_FALSE(m.director->isValid());
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Calls().back(), "mix stop");
    EXPECT_EQ(CountOf("b pause"), 1u);
    h.Step(2);  // nothing left to tick
    // Destroying the timeline under a playing director stops it at its next step.
    m.director->Play(m.timeline);
    Object::DestroyImmediate(m.timeline);
    h.Step(1);
    EXPECT_FALSE(m.director->isValid());
}

}  // namespace
