/*
 * Drives one actor's speech from scripts and checks the outcome on the engine side: mouth and
 * eyelid weights, voice pitch, the queue of mouth tracks and the audio source the mouth follows. A
 * test loads an actor through the Lua functions in kScripts, which keep it in the global actor,
 * waits until it is ready and then reads its speech component and face renderer directly. Load has
 * to come first, since the other script calls act on that global. Mouth and eyelids move as frames
 * are stepped, so the tests sample them frame by frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "actor/Actor.h"
#include "actor/ActorSkeleton.h"
#include "actor/SpeechCom.h"
#include "actor/SpringManager.h"
#include "actor/tests/ActorFixture.h"
#include "engine/lipsync/LipSync.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "story/AudioManager.h"

namespace actortest {
namespace {

// Speed sets the value when given one and returns the getter's answer either way, so one call
// writes and reads back. Again tells whether loading handed out the same actor object as before,
// which is how a test sees the pool at work.
const char* kScripts = R"(
function Main() end
function Load(head)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = head; d.hair = 0; d.body = 0; d.skeleton = 2
  actor = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  return actor.gameObject.name
end
function Ready() return actor:IsActorReady() end
function Head(id) actor:ChangePart("head", id) end
function Speak(line) Zirvel.CoreUtil.PlaySound(line, actor) end
function Speaking() return actor.IsSpeeching end
function Speed(s) if s then actor:SetSpeechSpeed(s) end return actor:GetSpeechSpeed() end
function Eyes(on) actor:SetEyeEnable(on) end
function Play(clip) actor:PlayAnimation(clip, 1, false) end
function Unload() Zirvel.ActorManager.Instance:UnloadActor(actor, false) end
function Speaker()
  Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/speaker.prefab", function(go) speaker = go end)
  actor:SetParent(speaker.transform, false)
end
function Again(head)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = 2; d.head = head; d.hair = 0; d.body = 0; d.skeleton = 2
  local again = Zirvel.ActorManager.Instance:LoadActor(d, 0, 0, nil, nil, 0)
  return again == actor
end
)";

// One mouth shape entry with default settings. json::array is spelled out because braces around a
// single value can be read as that value and not as a one-element list.
nlohmann::json Viseme(const std::string& shape) {
    return {{"blendShapeName", shape}, {"controllerSettings", nlohmann::json::array({nlohmann::json::object()})},
            {"components", nlohmann::json::array({nlohmann::json::object()})}};
}

class SpeechTest : public ActorFixture {
protected:
    // The audio template with two mouth shapes and a blink every half second; head 1 has every
    // shape, head 2 only "blink" and "smile" (the fixture's), head 3 none of them.
    void MoreContent() override {
        nlohmann::json eyelid = {{"blendShapeName", "blink"}, {"controllerSettings", nlohmann::json::array({nlohmann::json::object()})}};
        content.Json("Assets/Game/Res/TargetAsset/audio.prefab",
                     {{"name", "audio"},
                      {"components",
                       {{{"type", "LipSyncQueueProcessor"}},
                        {{"type", "LipSync"}, {"fields", {{"visemes", {Viseme("A"), Viseme("O")}}, {"cycleStep", 0.1}}}},
                        {{"type", "EyeBlink"}, {"fields", {{"eyelids", {eyelid}}, {"interval", 0.5}, {"duration", 0.1}}}}}}});
        auto head = [&](const std::string& file, nlohmann::json shapes) {
            content.Json("Assets/GameRes/actor/part/male/head/" + file + ".prefab",
                         {{"name", "part"},
                          {"components", {{{"type", "SkinInfo"}, {"fields", {{"rootBoneName", "Bip001"}, {"boneNames", {"Head"}}}}}}},
                          {"children",
                           {{{"name", file},
                             {"components",
                              {{{"type", "SkinnedMeshRenderer"},
                                {"fields", {{"mesh", {{"name", file}, {"vertexCount", 8}, {"blendShapes", shapes}}}}}}}}}}}});
        };
        // A and O are visemes 0 and 1 but blend shapes 0 and 2 here, so wiring by position instead
        // of by name would move smile in place of O.
        head("male_head_001", {"A", "smile", "O", "blink"});
        head("male_head_003", nlohmann::json::array({"smile"}));
        // Half a second holds five cycle steps of 0.1, room for both mouth shapes to take a turn.
        content.Audio("Assets/GameRes/audio/dialogue/line.mp3", 0.5);
        // Scene content with its own voice, handed to the actor placed below it.
        content.Json("Assets/GameRes/t/speaker.prefab",
                     {{"name", "speaker"}, {"components", {{{"type", "AudioSource"}}, {{"type", "AllotAudioSource"}}}}});
    }
    void SetUp() override { Boot(kScripts); }
    void LoadReady(int head) {
        name = Call("Load", {head})[0].AsString();
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    }
    zirvel::Actor* Current() {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    zirvel::SpeechCom* Speech() { return Current()->speech(); }
    engine::SkinnedMeshRenderer* Face() { return Current()->GetAppearance()->FaceRenderer(); }
    // The index is looked up on the current face's mesh because the same shape sits at different
    // places on different heads. 100 is fully on.
    float Weight(const std::string& shape) { return Face()->GetBlendShapeWeight(Face()->sharedMesh.GetBlendShapeIndex(shape)); }
    bool Speaking() { return Call("Speaking")[0].AsBool(); }
    std::string name;
};

TEST_F(SpeechTest, TheActorSpeaksALineWithItsMouthMovingByTheVoiceClock) {
    LoadReady(1);
    zirvel::SpeechCom* speech = Speech();
    ASSERT_NE(speech->audio(), nullptr);
    EXPECT_EQ(speech->audio()->name(), "audio");
    EXPECT_EQ(speech->audio()->transform()->parent(), Current()->transform());
    ASSERT_NE(speech->lipKit(), nullptr);
    EXPECT_TRUE(speech->lipKit()->IsReady());
    EXPECT_TRUE(speech->lipKit()->enabled());
    EXPECT_FALSE(Speaking());

    Call("Speak", {"line"});
    ASSERT_TRUE(harness.StepUntil([&] { return Speaking(); }, 30));
    // The mouth follows the audio manager's sound source, the one that plays the line.
    EXPECT_EQ(speech->lipKit()->audioSource.get(), zirvel::AudioManager::Current()->soundAudioSource.get());
    // Over the line each mouth shape is fully on at some frame and never both at once.
    bool sawA = false, sawO = false;
    // Ends with the voice or after 30 frames, whichever comes first. The weights are read every
    // frame because a shape is fully on for just part of the line.
    for (int f = 0; f < 30 && Speaking(); ++f) {
        harness.Step(1);
        const float a = Weight("A"), o = Weight("O");
        EXPECT_FALSE(a > 0.0f && o > 0.0f);
        sawA |= a == 100.0f;
        sawO |= o == 100.0f;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawO);
    ASSERT_TRUE(harness.StepUntil([&] { return !Speaking(); }, 60));
    // One more frame after the voice has ended lets the lip-sync close the mouth before the
    // weights are read.
    harness.Step(1);
    EXPECT_EQ(Weight("A"), 0.0f);
    EXPECT_EQ(Weight("O"), 0.0f);
}

TEST_F(SpeechTest, TheEyesBlinkAndScriptsSwitchThem) {
    LoadReady(1);
    zirvel::SpeechCom* speech = Speech();
    EXPECT_TRUE(speech->eyesReady());
    ASSERT_NE(speech->eyes(), nullptr);
    EXPECT_TRUE(speech->eyes()->IsBlinking());
    bool closed = false;
    // The template blinks every 0.5 seconds for 0.1, so the frames are searched for one with the
    // lid fully shut.
    for (int f = 0; f < 30 && !closed; ++f) {
        harness.Step(1);
        closed = Weight("blink") == 100.0f;
    }
    EXPECT_TRUE(closed);
    Call("Eyes", {false});
    EXPECT_FALSE(speech->eyes()->IsBlinking());
    // Switching off opens the eyes within the call; no frame is stepped in between.
    EXPECT_EQ(Weight("blink"), 0.0f);
    harness.Step(30);
    EXPECT_EQ(Weight("blink"), 0.0f);
    Call("Eyes", {true});
    EXPECT_TRUE(speech->eyes()->IsBlinking());
}

// Face -> lip-sync ready, blinking possible.
TEST_F(SpeechTest, EachFaceIsWiredByTheShapesItHas) {
    struct Case {
        int head;
        bool lipReady;
        bool eyesReady;
    };
    // Head 1 is both the starting face and the last case, so the wiring has to go when a face
    // lacks the shapes and come back when one has them. Head 2 has blink but neither A nor O: its
    // eyes work, its mouth does not.
    const Case cases[] = {{2, false, true}, {3, false, false}, {1, true, true}};
    LoadReady(1);
    for (const Case& c : cases) {
        Call("Head", {c.head});
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool() && Face() && Face()->name() != "part"; }, 60));
        harness.Step(1);
        EXPECT_EQ(Speech()->lipKit()->IsReady(), c.lipReady) << c.head;
        EXPECT_EQ(Speech()->lipKit()->enabled(), c.lipReady) << c.head;
        EXPECT_EQ(Speech()->eyesReady(), c.eyesReady) << c.head;
        // Without a blink shape the scripts cannot switch blinking on.
        Call("Eyes", {true});
        EXPECT_EQ(Speech()->eyes()->IsBlinking(), c.eyesReady) << c.head;
    }
}

TEST_F(SpeechTest, SpeechSpeedReadsOneUntilSetAndSetsTheVoicePitch) {
    LoadReady(1);
    EXPECT_EQ(Call("Speed")[0].AsNumber(), 1.0);
    // No speech source yet: stored, not applied.
    EXPECT_EQ(Call("Speed", {1.5})[0].AsNumber(), 1.5);
    Call("Speak", {"line"});
    engine::AudioSource* voice = zirvel::AudioManager::Current()->soundAudioSource.get();
    // The stored 1.5 reaches the voice during the Speak call, before a frame is stepped.
    EXPECT_FLOAT_EQ(voice->pitch(), 1.5f);
    EXPECT_EQ(Call("Speed", {2.0})[0].AsNumber(), 2.0);
    EXPECT_FLOAT_EQ(voice->pitch(), 2.0f);
    // Zero reads back as 1, the same answer as a speed never set.
    EXPECT_EQ(Call("Speed", {0.0})[0].AsNumber(), 1.0);
    // By index: 1, 1.5, 2; the stored speed stays.
    const std::pair<int, float> indices[] = {{1, 1.0f}, {2, 1.5f}, {3, 2.0f}, {7, 2.0f}};
    for (auto [index, pitch] : indices) {
        // The argument is a position, not a speed: 2 gives 1.5. Index 7 lies past the three
        // entries and gives the last one, 2.
        Speech()->SetSpeechSpeed(index);
        EXPECT_FLOAT_EQ(voice->pitch(), pitch) << index;
    }
    EXPECT_EQ(Call("Speed")[0].AsNumber(), 1.0);
}

TEST_F(SpeechTest, BackToThePoolTheVoiceSleepsAndTheNextFaceIsWiredAnew) {
    LoadReady(1);
    zirvel::SpeechCom* speech = Speech();
    // Leaves a track in the queue, so the count of 0 after Unload comes from clearing it.
    speech->processor()->Enqueue({{0, 1}, 0.1f});
    Call("Unload");
    // The pooled actor keeps its speech component and audio object, which is switched off and not
    // destroyed, so the pointer taken before Unload stays in use below.
    EXPECT_FALSE(speech->audio()->activeSelf());
    EXPECT_EQ(speech->processor()->Count(), 0u);
    EXPECT_FALSE(speech->eyesReady());
    ASSERT_TRUE(Call("Again", {1})[0].AsBool());
    EXPECT_TRUE(speech->audio()->activeSelf());
    // Out of the pool and before its face: blinking may be switched on.
    EXPECT_TRUE(speech->eyesReady());
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready")[0].AsBool(); }, 60));
    EXPECT_TRUE(speech->lipKit()->IsReady());
}

TEST_F(SpeechTest, SceneContentHandsItsAudioSourceToTheActorBelowIt) {
    LoadReady(1);
    Call("Speaker");
    harness.Step(2);
    engine::GameObject* speaker = engine::GameObject::Find("speaker(Clone)");
    ASSERT_NE(speaker, nullptr);
    auto* allot = speaker->GetComponent<zirvel::AllotAudioSource>();
    ASSERT_NE(allot, nullptr);
    EXPECT_EQ(allot->actor.get(), Current());
    // The mouth now follows the speaker's own source in place of the audio manager's.
    EXPECT_EQ(Speech()->lipKit()->audioSource.get(), speaker->GetComponent<engine::AudioSource>());
}

TEST_F(SpeechTest, TheClothStopPausesTheSpringBonesWhileEnabled) {
    LoadReady(1);
    engine::GameObject* skeleton = Current()->Skeleton()->gameObject();
    // The spring manager is in place before the stop component is added, so there is something to
    // pause as soon as that one is enabled.
    auto* manager = skeleton->AddComponent<zirvel::SpringManager>();
    auto* stop = Current()->gameObject()->AddComponent<zirvel::StopClothSystemUpdate>();
    EXPECT_FALSE(manager->enabled());
    stop->set_enabled(false);
    EXPECT_TRUE(manager->enabled());
    // Letting the springs run again also requests a bone reset, as the skeleton may have moved
    // while they were paused.
    EXPECT_TRUE(manager->resetBones);
    // Enabled again first, so that the false after Unload is the work of Unload.
    stop->set_enabled(true);
    Call("Unload");
    EXPECT_FALSE(stop->enabled());
}

// A body animation takes the face over: blinking stops and the queued mouth tracks go.
TEST_F(SpeechTest, PlayingAnAnimationStopsBlinkingAndDropsTheQueuedLines) {
    LoadReady(1);
    zirvel::SpeechCom* speech = Speech();
    ASSERT_NE(speech->processor(), nullptr);
    // Blinking and a filled queue are asserted beforehand; without them the checks after Play
    // would hold even if Play did nothing.
    ASSERT_TRUE(speech->eyes()->IsBlinking());
    speech->processor()->Enqueue({{0, 1, 0}, 0.1f});
    speech->processor()->Enqueue({{1}, 0.1f});
    ASSERT_EQ(speech->processor()->Count(), 2u);
    Call("Play", {"m_wave"});
    EXPECT_FALSE(speech->eyes()->IsBlinking());
    EXPECT_EQ(speech->processor()->Count(), 0u);
    // The blink test finds a shut eye within this many frames, so a blink still running would have
    // had time to show.
    harness.Step(30);
    EXPECT_EQ(Weight("blink"), 0.0f);
    // The scripts switch blinking back on when the face is theirs again.
    Call("Eyes", {true});
    EXPECT_TRUE(speech->eyes()->IsBlinking());
}

}  // namespace
}  // namespace actortest
