/*
 * Tests the climate manager, which advances day time and seasons on each Tick, and the blenders
 * that turn its messages into material values, shader globals, light probes and bloom. Content is
 * written as JSON in SetUp, and a frame lasts 0.25 s, so four steps make a second. Some tests go
 * through the manager or its script functions, others call a blender's change methods directly to
 * test it alone. The manager starts paused and tells listeners nothing until it is resumed, which
 * is why several tests resume it first.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Shader.h"
#include "engine/render/Lighting.h"
#include "engine/render/PostProcessEffects.h"
#include "engine/render/PostProcessing.h"
#include "engine/scene/GameObject.h"
#include "render/ClimateBlenders.h"
#include "render/ClimateManager.h"
#include "render/tests/RenderFixture.h"
#include "scene/MapLoader.h"
#include "testkit/LogCapture.h"

namespace {

using engine::GameObject;
using engine::Shader;
using zirvel::Climate;
using zirvel::ClimateManager;
using zirvel::DayTimeEnum;
using zirvel::Seasons;
using json = nlohmann::json;

// Written files refer to each other through this prefix as well, so the asset references inside
// the JSON must use the same full path.
const std::string kDir = "Assets/GameRes/scene/climate/";

// Writes what it hears as "day:Night", "climate:Invalid", "season:Summer", "stop".
class Recorder : public zirvel::IClimateListener {
public:
    std::vector<std::string> heard;
    // Affects the day-time message alone; the other messages are still recorded.
    bool throws = false;
    static std::string Name(DayTimeEnum d) { return d == DayTimeEnum::Day ? "Day" : d == DayTimeEnum::Night ? "Night" : "Invalid"; }
    void ChangeClimateState(Climate c) override { heard.push_back("climate:" + std::to_string(static_cast<int>(c))); }
    void ChangeDayTimeState(DayTimeEnum d) override {
        // Throws before recording, so a failing message leaves no entry in the list.
        if (throws) throw std::runtime_error("listener broke");
        heard.push_back("day:" + Name(d));
    }
    void ChangeSeasonState(Seasons s) override { heard.push_back("season:" + std::to_string(static_cast<int>(s))); }
    void PauseClimate() override { heard.push_back("pause"); }
    void ResumeClimate() override { heard.push_back("resume"); }
    void StopClimate() override { heard.push_back("stop"); }
};

using Heard = std::vector<std::string>;

// Builds one component as JSON from a flat list of coefficients, without checking its length.
json Probes(std::vector<float> coefficients) { return {{"type", "LightProbes"}, {"fields", {{"bakedProbes", coefficients}}}}; }

// A probe takes 27 floats, so two probes give 54 values with 53 as the last index.
std::vector<float> Filled(int probes, float value) { return std::vector<float>(static_cast<size_t>(probes) * 27, value); }

class ClimateTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        // A quarter second is exact in binary, so sums of frames carry no rounding error and the
        // blends can be checked at precise points.
        harness.set_frameTime(0.25);
        content.Json(kDir + "day.asset", Probes(Filled(2, 1.0f)));
        content.Json(kDir + "night.asset", Probes(Filled(2, 3.0f)));
        content.Json(kDir + "big.asset", Probes(Filled(3, 5.0f)));
        // 30 floats are one probe and a bit, not a multiple of 27, so the set cannot be split into
        // whole probes.
        content.Json(kDir + "broken.asset", Probes(std::vector<float>(30, 1.0f)));
        // The default of 0 makes it visible whether a blender has written: the configured values
        // used later are 1 and 0.25.
        content.Json(kDir + "mat.shader", {{"name", "Game/Lit"}, {"properties", {{{"name", "_Wet"}, {"type", "Float"}, {"default", 0}}}}});
        content.Json(kDir + "wall.mat", {{"shader", {{"$asset", kDir + "mat.shader"}}}});
        // Both children refer to the same wall.mat, so the blender should collect two materials
        // that start from one shared asset.
        auto lit = [&](const char* name) {
            return json{{"name", name}, {"components", {{{"type", "MeshRenderer"}, {"fields", {{"sharedMaterials", {{{"$asset", kDir + "wall.mat"}}}}}}}}}};
        };
        // The day entry has duration 0 and the night entry one second, so one prefab covers both
        // an immediate change and a gradual blend.
        content.Json(kDir + "daynight.prefab",
                     {{"name", "daynight"},
                      {"components",
                       {{{"type", "ClimateBlender"},
                         {"fields",
                          {{"paramName", "_Wet"},
                           {"blendMode", "Multiply"},
                           {"dayTimeParams",
                            {{{"dayTime", "Day"}, {"value", 1}, {"duration", 0}}, {{"dayTime", "Night"}, {"value", 0.25}, {"duration", 1}}}}}}}}},
                      {"children", {lit("a"), lit("b")}}});
        // Writes to a shader global instead of materials, and has no renderers beneath it.
        content.Json(kDir + "global.prefab",
                     {{"name", "global"},
                      {"components",
                       {{{"type", "ClimateBlender"},
                         {"fields",
                          {{"paramName", "_DayLight"},
                           {"isGlobal", true},
                           {"blendMode", "DayTime"},
                           {"dayTimeParams",
                            {{{"dayTime", "Day"}, {"value", 2}, {"duration", 0}}, {{"dayTime", "Night"}, {"value", 0}, {"duration", 0}}}}}}}}}});
        // Takes the two file names, so the healthy and the broken prefab differ in nothing but the
        // night set.
        auto probes = [&](const char* day, const char* night) {
            return json{{"name", "probes"},
                        {"components",
                         {{{"type", "TimeBlender"},
                           {"fields",
                            {{"lightingParams",
                              {{{"dayTime", "Day"}, {"probes", {{"$asset", kDir + day}}}},
                               {{"dayTime", "Night"}, {"probes", {{"$asset", kDir + night}}}}}}}}}}}};
        };
        content.Json(kDir + "probes.prefab", probes("day.asset", "night.asset"));
                content.Json(kDir + "probesbroken.prefab", probes("day.asset", "broken.asset"));
        // The profile's threshold of 1 differs from the 0.5 configured for Spring, so a blend
        // shows which of the two it started from.
        content.Json(kDir + "bloom.ppprofile", {{"settings", {{{"type", "Bloom"}, {"intensity", 1}, {"threshold", 1}}}}});
        content.Json(kDir + "bloom.prefab",
                     {{"name", "bloom"},
                      {"components",
                       {{{"type", "PostProcessVolume"}, {"fields", {{"sharedProfile", {{"$asset", kDir + "bloom.ppprofile"}}}}}},
                        {{"type", "PPBlender"},
                         {"fields",
                          {{"volume", {{"$ref", ""}, {"component", "PostProcessVolume"}}},
                           {"ppBloomParams",
                            {{{"season", "Spring"}, {"Intensity", 1}, {"Threshold", 0.5}},
                             {{"season", "Summer"}, {"Intensity", 3}, {"Threshold", 1.5}}}}}}}}}});
        // The rotation starts at 10 rather than 0, so the sky test can tell a turned value from an
        // unset one.
        content.Json(kDir + "sky.shader", {{"name", "Game/Sky"}, {"properties", {{{"name", "_Rotation"}, {"type", "Float"}, {"default", 10}}}}});
        content.Json(kDir + "sky.mat", {{"shader", {{"$asset", kDir + "sky.shader"}}}});
        content.Json(kDir + "map.prefab", {{"name", "map"}, {"components", {{{"type", "MapLoader"}}}}});
        content.Json(kDir + "season.prefab", {{"name", "season"}, {"components", {{{"type", "SeasonUpdate"}, {"fields", {{"Season", 4.5}}}}}}});
        // The script functions are what the tests reach by name through Call, so those tests also
        // cover the binding from script to manager.
        Boot(R"(
function Resume() Zirvel.CoreUtil.ResumeClimate() end
function Stop() Zirvel.CoreUtil.StopClimate() end
)");
    }
    // The season reaches shaders as a single global float, 1 in Spring and 3 in Summer, and this
    // reads it back.
    static float Jijie() { return Shader::GetGlobalFloat("jijie"); }
    static ClimateManager* M() { return ClimateManager::Instance(); }
};

TEST_F(ClimateTest, TheManagerStartsPausedOnTheRootAndTheScriptsResumeAndStopIt) {
    // Has to exist before the manager is first asked for, or the warning logged on creation would
    // be missed.
    testkit::LogCapture log;
    ClimateManager* m = M();
    EXPECT_EQ(m->gameObject(), zirvel::GameZirvel::existing()->gameObject());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "ClimateManager initialized"));
    EXPECT_EQ(m->curDayTime, DayTimeEnum::Day);
    EXPECT_FLOAT_EQ(Jijie(), 1.0f);
    Recorder r;
    m->SetListener(&r);
    EXPECT_TRUE(r.heard.empty()) << "registered while paused: nothing told";
    Call("Stop");  // already paused
    EXPECT_TRUE(r.heard.empty());
    // 240 ticks of 0.25 s make 60 s. Being paused does not stop the clock, so day turns to Night,
    // but no listener hears of it.
    for (int i = 0; i < 240; ++i) m->Tick(0.25f);
    EXPECT_EQ(m->curDayTime, DayTimeEnum::Night);
    EXPECT_TRUE(r.heard.empty());
    Call("Resume");
    // Resuming sends the current day time, which makes up for the change missed while paused.
    EXPECT_EQ(r.heard, (Heard{"day:Night"}));
    Call("Resume");
    EXPECT_EQ(r.heard.size(), 1u);
    Recorder late;
    m->SetListener(&late);
    // Registering with a running manager brings the newcomer up to date at once, with climate and
    // then day time.
    EXPECT_EQ(late.heard, (Heard{"climate:0", "day:Night"}));
    r.heard.clear();
    Call("Stop");
    // Stopping sends Day first so that listeners return to their day values, but the manager's own
    // day time stays Night.
    EXPECT_EQ(r.heard, (Heard{"day:Day", "stop"}));
    EXPECT_EQ(m->curDayTime, DayTimeEnum::Night);
    Call("Stop");
    // A second stop is ignored, so the two messages are not repeated.
    EXPECT_EQ(r.heard.size(), 2u);
    // The recorders are local variables, so they are taken off the manager's list before they go
    // out of scope.
    m->RemoveListener(&r);
    m->RemoveListener(&late);
}

TEST_F(ClimateTest, SeasonsChangeEveryFifteenSecondsAndJijieBlendsWithinItsRange) {
    ClimateManager* m = M();
    Recorder r;
    m->ResumeClimate();
    m->SetListener(&r);
    // Drops the messages sent on registration, leaving just what the ticks cause.
    r.heard.clear();
    std::vector<std::pair<float, Seasons>> changes;
    Seasons last = m->curSeason;
    // Starts from opposite ends of the range, so the first sample replaces both.
    float minJ = 8, maxJ = 0;
    for (int i = 1; i <= 240; ++i) {  // 60 seconds
        m->Tick(0.25f);
        // The assignment inside the call stores the new season and records it together with the
        // time in one go.
        if (m->curSeason != last) changes.emplace_back(i * 0.25f, last = m->curSeason);
        // Samples are taken after the change at 55 s, so they cover the Winter to Spring blend and
        // nothing earlier.
        if (i * 0.25f > 55.0f) {
            minJ = std::min(minJ, Jijie());
            maxJ = std::max(maxJ, Jijie());
        }
    }
    // The first change comes after 10 s and the others 15 s apart: 10, 25, 40, 55.
    EXPECT_EQ(changes, (std::vector<std::pair<float, Seasons>>{
                           {10.0f, Seasons::Summer}, {25.0f, Seasons::Autumn}, {40.0f, Seasons::Winter}, {55.0f, Seasons::Spring}}));
    EXPECT_EQ(r.heard, (Heard{"season:1", "season:2", "season:3", "season:0", "day:Night"}));
    // Winter to Spring runs 7 up through 8, wraps to 0 and rises to 1.
    EXPECT_GE(minJ, 0.0f);
    // Strictly below 8, since reaching 8 has to wrap to 0.
    EXPECT_LT(maxJ, 8.0f);
    EXPECT_FLOAT_EQ(Jijie(), 1.0f);
    // A frame longer than what is left of the blend ends it with the exact value.
    for (int i = 0; i < 40; ++i) m->Tick(0.25f);  // Summer's change at 70 s
    m->Tick(0.25f);
    // Ends at 80.25 s, still before the next change due at 85 s, so no second season can start
    // within this long tick.
    m->Tick(10.0f);
    EXPECT_FALSE(m->seasonChanging);
    EXPECT_FLOAT_EQ(Jijie(), 3.0f);
    m->RemoveListener(&r);
}

TEST_F(ClimateTest, AThrowingListenerIsLoggedAndTheOthersAreStillTold) {
    testkit::LogCapture log;
    ClimateManager* m = M();
    Recorder bad, good;
    bad.throws = true;
    // The throwing listener is registered first; if its exception escaped, the one after it would
    // never be told.
    m->SetListener(&bad);
    m->SetListener(&good);
    m->ResumeClimate();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "listener broke"));
    // Both were registered while paused, so the day message comes from the resume alone.
    EXPECT_EQ(good.heard, (Heard{"day:Day"}));
    m->RemoveListener(&bad);
    m->RemoveListener(&good);
}

TEST_F(ClimateTest, ClimateBlenderFollowsDayAndNightOnItsMaterialsAndGlobally) {
    GameObject* go = Place(kDir + "daynight.prefab");
    GameObject* global = Place(kDir + "global.prefab");
    // Gives the blenders a frame to start and collect their materials before these are read.
    harness.Step();
    auto* blender = go->GetComponent<zirvel::ClimateBlender>();
    ASSERT_EQ(blender->cached_materials.size(), 2u);
    EXPECT_FLOAT_EQ(blender->cached_materials[0]->GetFloat("_Wet"), 0.0f) << "paused: nothing heard";
    Call("Resume");
    harness.Step();  // duration 0: the destination is written in the next frame
    // Multiply with day-time entries only writes the day value alone.
    EXPECT_FLOAT_EQ(blender->cached_materials[0]->GetFloat("_Wet"), 1.0f);
    EXPECT_FLOAT_EQ(blender->cached_materials[1]->GetFloat("_Wet"), 1.0f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_DayLight"), 2.0f);
    // The shared material is untouched: the renderers' own copies were written.
    EXPECT_FLOAT_EQ(Load<engine::Material>(kDir + "wall.mat")->GetFloat("_Wet"), 0.0f);
    // Tells this one blender directly, so the manager and the global blender stay at Day.
    blender->ChangeDayTimeState(DayTimeEnum::Night);
    harness.Step(2);  // half of the one-second blend
    // Halfway from 1 to 0.25: 1 - 0.75 * 0.5 = 0.625.
    EXPECT_FLOAT_EQ(blender->cached_materials[0]->GetFloat("_Wet"), 0.625f);
    harness.Step(2);
    EXPECT_FLOAT_EQ(blender->cached_materials[0]->GetFloat("_Wet"), 0.25f);
    // The manager's stop sends Day: the blender goes back to its day value.
    Call("Stop");
    harness.Step();
    EXPECT_FLOAT_EQ(blender->cached_materials[0]->GetFloat("_Wet"), 1.0f);
    global->SetActive(false);
    // Switching the object off takes its blender off the manager's list, which leaves the material
    // blender as the one listener.
    EXPECT_EQ(M()->Listeners().size(), 1u);
}

TEST_F(ClimateTest, BlendModesTable) {
    // Created without a prefab; the loop sets the inputs directly, so no entries, materials or
    // messages are involved.
    auto& b = *GameObject::Create("modes")->AddComponent<zirvel::ClimateBlender>();
    struct Case {
        zirvel::ClimateBlendMode mode;
        Climate climate;
        DayTimeEnum day;
        // Whether BlendParam reports a result; value is compared just when it does.
        bool gives;
        float value;
    };
    using M = zirvel::ClimateBlendMode;
    const Climate C = Climate::Rain, NC = Climate::Invalid;
    const DayTimeEnum D = DayTimeEnum::Day, ND = DayTimeEnum::Invalid;
    // With a climate value of 3 and a day value of 2, Multiply gives 6, Additive 5 and HalfBlend
    // 2.5. When one side is Invalid, Multiply and HalfBlend fall back to the other side alone;
    // when neither side counts, or the mode is unknown, there is no result.
    const Case cases[] = {
        {M::Climate, C, D, true, 3}, {M::Climate, NC, D, false, 0}, {M::Climate, C, ND, true, 3}, {M::Climate, NC, ND, false, 0},
        {M::DayTime, C, D, true, 2}, {M::DayTime, NC, D, true, 2}, {M::DayTime, C, ND, false, 0},
        {M::Multiply, C, D, true, 6}, {M::Multiply, NC, D, true, 2}, {M::Multiply, C, ND, true, 3}, {M::Multiply, NC, ND, false, 0},
        {M::Additive, C, D, true, 5}, {M::HalfBlend, C, D, true, 2.5f}, {M::HalfBlend, NC, D, true, 2},
        {static_cast<M>(9), C, D, false, 0},
    };
    for (const Case& c : cases) {
        // All inputs are set again for each case, so no case depends on the one before it.
        b.blendMode = c.mode;
        b.curClimate = c.climate;
        b.curDayTime = c.day;
        b.curClimateValue = 3;
        b.curDayTimeValue = 2;
        // No case expects -1, so a result that was reported but not written would show up.
        float v = -1;
        EXPECT_EQ(b.BlendParam(v), c.gives) << static_cast<int>(c.mode);
        if (c.gives) {
            EXPECT_FLOAT_EQ(v, c.value) << static_cast<int>(c.mode);
        }
    }
}

TEST_F(ClimateTest, TimeBlenderInstallsFadesAndRemovesTheSceneProbes) {
    // Must come before the prefab is placed, because it is registration with a running manager
    // that installs the probes.
    Call("Resume");
    GameObject* go = Place(kDir + "probes.prefab");
    // Registered while running: installed on registration, removed again when it starts.
    auto* blender = go->GetComponent<zirvel::TimeBlender>();
    EXPECT_TRUE(blender->hasCurProbes);
    harness.Step();
    EXPECT_EQ(engine::LightmapSettings::lightProbes(), nullptr);
    blender->ChangeDayTimeState(DayTimeEnum::Night);  // no scene set: installed at once
    ASSERT_NE(engine::LightmapSettings::lightProbes(), nullptr);
    // The value 3 identifies the night set, since the day set is filled with 1.
    EXPECT_FLOAT_EQ(engine::LightmapSettings::lightProbes()->bakedProbes[0], 3.0f);
    blender->ChangeDayTimeState(DayTimeEnum::Day);  // fades over 2 s
    EXPECT_TRUE(blender->fading);
    harness.Step(4);
    // After one of the two seconds, the value is midway between 3 and 1. Index 53 is the last
    // coefficient, so the blend has covered the whole array.
    EXPECT_FLOAT_EQ(engine::LightmapSettings::lightProbes()->bakedProbes[53], 2.0f);
    harness.Step(4);
    EXPECT_FALSE(blender->fading);
    EXPECT_EQ(engine::LightmapSettings::lightProbes()->bakedProbes, Filled(2, 1.0f));
    Call("Stop");
    // The stop removes the probes altogether, although it also sends Day, for which an entry
    // exists.
    EXPECT_EQ(engine::LightmapSettings::lightProbes(), nullptr);
    EXPECT_FALSE(blender->hasCurProbes);
}

TEST_F(ClimateTest, ProbeSetsOfAnotherSizeAreInstalledWholeAndBrokenOnesAreRefused) {
    testkit::LogCapture log;
    Call("Resume");
    GameObject* go = Place(kDir + "probes.prefab");
    harness.Step();
    auto* blender = go->GetComponent<zirvel::TimeBlender>();
    blender->ChangeDayTimeState(DayTimeEnum::Night);  // no scene set: installed
    blender->ChangeDayTimeState(DayTimeEnum::Day);
    ASSERT_TRUE(blender->fading) << "two probes to two: a fade";
    // Three probes during a fade of two: no fade of mismatched arrays, a copy of its own set.
    blender->lightingParams[1].probes = Load<engine::LightProbes>(kDir + "big.asset");
    blender->ChangeDayTimeState(DayTimeEnum::Night);
    EXPECT_EQ(engine::LightmapSettings::lightProbes()->count(), 3);
    // 2.5 s, longer than the 2 s fade, so a fade that was still running would have had time to
    // write over the new set.
    harness.Step(10);
    EXPECT_EQ(engine::LightmapSettings::lightProbes()->bakedProbes, Filled(3, 5.0f));
    // The two arrays must stay the same length, as a later fade works on them together.
    EXPECT_EQ(blender->blend.size(), blender->curProbes.size());
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "bakedProbes"));

    GameObject* broken = Place(kDir + "probesbroken.prefab");
    harness.Step();
    // Here the night entry holds the 30 floats, and the logged message names it by its index, 1.
    broken->GetComponent<zirvel::TimeBlender>()->ChangeDayTimeState(DayTimeEnum::Night);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "TimeBlender: the light probes of entry 1"));
}

TEST_F(ClimateTest, PPBlenderBlendsBloomBySeasonFromTheConfiguredValues) {
    GameObject* go = Place(kDir + "bloom.prefab");
    auto* blender = go->GetComponent<zirvel::PPBlender>();
    ASSERT_NE(blender->volume.get(), nullptr);
    // Sent straight to the blender; the manager is never resumed in this test.
    blender->ChangeSeasonState(Seasons::Summer);
    harness.Step(4);  // one of two seconds
    auto* bloom = go->GetComponent<engine::PostProcessVolume>()->profile()->GetSetting<engine::Bloom>();
    EXPECT_FLOAT_EQ(bloom->intensity.value, 2.0f);
    // (0.5 + 1.5) / 2 = 1 shows a start from Spring's configured 0.5. Starting from the profile's
    // own 1 would give 1.25.
    EXPECT_FLOAT_EQ(bloom->threshold.value, 1.0f);
    // Three seconds in all, past the end of the two-second blend, so the value must stop at 3 and
    // not run on.
    harness.Step(8);
    EXPECT_FLOAT_EQ(bloom->intensity.value, 3.0f);
    EXPECT_FALSE(blender->animatingSeason);
    // No entry for Autumn: no blend, but Autumn is now current.
    blender->ChangeSeasonState(Seasons::Autumn);
    EXPECT_FALSE(blender->animatingSeason);
    EXPECT_EQ(blender->curSeason, Seasons::Autumn);
}

TEST_F(ClimateTest, TheSkyOfTheCurrentMapTurnsWhilePausedAndWithoutOneNothingHappens) {
    ClimateManager* m = M();
    m->Tick(1.0f);  // no map: nothing to turn
    GameObject* map = Place(kDir + "map.prefab");
    auto* loader = map->GetComponent<zirvel::MapLoader>();
    ASSERT_EQ(zirvel::MapLoader::Inst(), loader);
    // A copy, so turning the sky does not change the loaded asset.
    loader->skymat = new engine::Material(*Load<engine::Material>(kDir + "sky.mat"));
    m->Tick(1.0f);
    m->Tick(1.5f);
    // The manager has not been resumed, yet the rotation has moved from its default of 10.
    EXPECT_FLOAT_EQ(loader->skymat->GetFloat("_Rotation"), 11.0f);
    // A sky without the property is left alone.
    engine::Object::DestroyImmediate(loader->skymat.get());
    // The wall material's shader declares _Wet and no _Rotation.
    loader->skymat = new engine::Material(*Load<engine::Material>(kDir + "wall.mat"));
    m->Tick(1.0f);
    EXPECT_FALSE(loader->skymat->HasProperty("_Rotation"));
}

TEST_F(ClimateTest, SeasonUpdateHoldsJijie) {
    Place(kDir + "season.prefab");
    harness.Step();
    // The component's own Season field goes to the same global that the manager blends, and a
    // fractional value passes through unrounded.
    EXPECT_FLOAT_EQ(Jijie(), 4.5f);
}

}  // namespace
