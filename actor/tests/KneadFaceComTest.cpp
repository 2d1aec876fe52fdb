#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "actor/Actor.h"
#include "actor/FaceBoneControl.h"
#include "actor/FacePaintControl.h"
#include "actor/KneadFaceCom.h"
#include "actor/tests/ActorFixture.h"
#include "engine/assets/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"
#include "testkit/FaceShapeWriter.h"

namespace actortest {
namespace {

using zirvel::KneadFace::FaceBoneControl;

const std::string kShape = "Assets/GameRes/kneadface/shape/female.bytes";
const std::string kHighlight = "Assets/GameRes/kneadface/material/face_highlight.mat";
const std::string kHead = "Assets/GameRes/actor/part/female/head/";
const std::string kBrow = kHead + "replaceable/eyebrow/eyebrow_female_-100.tga";

// The scripts' side: actors loaded from records with a face code, the face editor's calls, and
// the bones read back through the bindings.
const char* kScripts = R"(
JsonTableLookup = {}
function Main() end
CU = Zirvel.CoreUtil
actors = {}
-- A code of 339 values, 0.5 but where `set` says otherwise (1-based value indexes).
local function code(set)
  local v = {}
  for i = 1, 339 do v[i] = set[i] or 0.5 end
  return CU.EncodeFaceData(v)
end
codes = {
  none = nil,
  empty = "",
  short = string.rep("<", 100),
  -- group 0 at its maximum, group 1 at its minimum, the eyebrow at its lowest texture
  shaped = code({[1] = 1, [2] = 0, [308] = 0}),
}
local function record(gender, head, name)
  local d = Zirvel.AppearanceData.New()
  d.id = 7; d.gender = gender; d.head = head; d.hair = 0; d.body = 0
  d.skeleton = gender == 1 and 1 or 2
  d.faceCode = codes[name]
  return d
end
function Load(slot, gender, head, name)
  actors[slot] = Zirvel.ActorManager.Instance:LoadActor(record(gender, head, name), 0, 0, nil, nil, 0)
  return actors[slot].gameObject.name
end
function Reload(slot, name) actors[slot]:LoadData(record(1, 2, name), 0) end
function Ready(slot) return actors[slot]:IsActorReady() end
function Bone(slot, g, v) actors[slot]:ProcessKneadBone(g, v) end
function Paint(slot, g, v) actors[slot]:ProcessFacePaint(g, v) end
function Start(slot) actors[slot]:StartKneadFace() end
function Stop(slot) actors[slot]:StopKneadface() end
function Select(slot, id, x, y) actors[slot]:SetSelectedKneadFaceBone(id, x, y) end
function Change(slot, part, id) actors[slot]:ChangePart(part, id) end
function Unload(slot) Zirvel.ActorManager.Instance:UnloadActor(actors[slot], false) end
function Drop(slot) Zirvel.ActorManager.Instance:UnloadActor(actors[slot], true) end
)";

class KneadFaceComTest : public ActorFixture {
protected:
    void SetUp() override {
        // The parsed shape data lives for the whole run; every test here is a run of its own.
        FaceBoneControl::dataMat.clear();
        // Head 2 of the female body type carries the face paint.
        const nlohmann::json white = {{"$asset", kHead + "white.png"}};
        content.Texture(kHead + "white.png", 2, 2);
        content.Json(kHead + "face_0.mat", {{"shader", "Zirvel/Standard"}, {"textures", {{"_EyeBrowTex", white}}}});
        nlohmann::json renderer = {{"type", "SkinnedMeshRenderer"},
                                   {"fields", {{"sharedMaterials", nlohmann::json::array({{{"$asset", kHead + "face_0.mat"}}})}}}};
        nlohmann::json faceObject = {{"name", "face"},
                                     {"components", nlohmann::json::array({renderer, {{"type", "FacePaintControl"}}})}};
        nlohmann::json skin = {{"type", "SkinInfo"},
                               {"fields", {{"rootBoneName", "Bip001"}, {"boneNames", nlohmann::json::array({"Head"})}}}};
        content.Json(kHead + "female_head_002.prefab", {{"name", "fhead2"},
                                                        {"components", nlohmann::json::array({skin})},
                                                        {"children", nlohmann::json::array({faceObject})}});
        content.Texture(kBrow, 4, 4);
        content.Texture(kHead + "replaceable/eyebrow/eyebrow_female_0.tga", 4, 4);
        content.Json(kHighlight, {{"shader", "Zirvel/Standard"},
                                  {"vectors", {{"_RingParameter", {0, 0, 0.3, 0}}}},
                                  {"floats", {{"_HighlightBrightness", 0}}}});
        // Group 0 moves the head up and widens it, group 1 turns the spine, group 2 names a bone
        // the skeleton lacks and an id past the controls, group 3 moves the head sideways.
        const float s = 0.38268343f, c = 0.92387953f;
        content.Bytes(kShape, testkit::FaceShapeWriter()
                                  .Control("Head", 1, -0.2f, 0.4f)
                                  .Control("Head", 4, 0.5f, 2.0f)
                                  .Rotation("Spine", engine::Quaternion(0, 0, -s, c), engine::Quaternion(0, 0, s, c))
                                  .Control("Nope", 0, -1.0f, 1.0f)
                                  .Control("Head", 0, -0.1f, 0.1f)
                                  .Group({0, 1})
                                  .Group({2})
                                  .Group({3, 99})
                                  .Group({4})
                                  .Bytes());
    }
    zirvel::ResourceManager* Resources() { return zirvel::GameZirvel::existing()->resManager.get(); }
    int Refs(const std::string& path) {
        auto* info = Resources()->FindLoadInfo(path);
        return info ? info->RefCount() : 0;
    }
    // Loads an actor into a script slot and waits until it is ready; the actor, or null.
    zirvel::Actor* LoadReady(int slot, int gender, int head, const char* code) {
        const std::string name = Call("Load", {slot, gender, head, code})[0].AsString();
        if (!harness.StepUntil([&] { return Call("Ready", {slot})[0].AsBool(); }, 60)) return nullptr;
        engine::GameObject* go = engine::GameObject::Find(name);
        return slots[slot] = go ? go->GetComponent<zirvel::Actor>() : nullptr;
    }
    // The head's position y and scale x and the spine's rotation z, as one text.
    std::string Pose(int slot) {
        zirvel::Actor* a = slots[slot];
        engine::Transform* h = a ? a->GetBoneByName("Head") : nullptr;
        engine::Transform* s = a ? a->GetBoneByName("Spine") : nullptr;
        if (!h || !s) return "no bones";
        char text[96];
        std::snprintf(text, sizeof text, "%.4f %.4f %.4f", h->localPosition().y, h->localScale().x, s->localRotation().z);
        return text;
    }
    std::map<int, zirvel::Actor*> slots;
    static zirvel::KneadFace::FacePaintControl* Paint(zirvel::Actor* a) {
        auto* face = a->GetAppearance()->FaceRenderer();
        return face ? face->GetComponent<zirvel::KneadFace::FacePaintControl>() : nullptr;
    }
    bool Settle(zirvel::Actor* a) {
        return harness.StepUntil([&] { return !Paint(a) || Paint(a)->pendingLoads() == 0; }, 60);
    }
    static std::string Eyebrow(zirvel::Actor* a) {
        auto* face = a->GetAppearance()->FaceRenderer();
        if (!face) return "<no face>";
        for (engine::Material* m : face->sharedMaterials())
            if (m && m->name().find("face_0") != std::string::npos) {
                engine::Texture* t = m->GetTexture("_EyeBrowTex");
                return t ? t->name() : "<none>";
            }
        return "<no material>";
    }
    static size_t MaterialCount(zirvel::Actor* a) {
        auto* face = a->GetAppearance()->FaceRenderer();
        return face ? face->sharedMaterials().size() : 0;
    }
};

TEST_F(KneadFaceComTest, TheRecordsFaceCodeShapesTheBonesAndPaintsTheFaceAndTheEditorChangesThem) {
    Boot(kScripts);
    zirvel::Actor* a = LoadReady(1, 1, 2, "shaped");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(Settle(a));
    EXPECT_EQ(Pose(1), "0.4000 2.0000 -0.3827");
    EXPECT_NE(Eyebrow(a).find("eyebrow_female_-100"), std::string::npos) << Eyebrow(a);
    EXPECT_EQ(Refs(kBrow), 1);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "not found tranf: Nope"));

    // Single values from the editor: 0.5 is the pose at binding exactly, 1.02 acts as 1, a
    // value below 0 as 0; groups without bones or out of range change nothing.
    engine::Transform* head = a->GetBoneByName("Head");
    Call("Bone", {1, 0, 0.5});
    EXPECT_EQ(head->localPosition().y, 0.0f);
    EXPECT_EQ(head->localScale().x, 1.0f);
    Call("Bone", {1, 0, 1.02});
    EXPECT_EQ(Pose(1), "0.4000 2.0000 -0.3827");
    Call("Bone", {1, 0, -3});
    EXPECT_EQ(Pose(1), "-0.2000 0.5000 -0.3827");
    Call("Bone", {1, 1, 1});
    EXPECT_EQ(Pose(1), "-0.2000 0.5000 0.3827");
    for (int g : {2, 4, 307, -1}) Call("Bone", {1, g, 1});  // 4 is past the last group
    EXPECT_EQ(Pose(1), "-0.2000 0.5000 0.3827");

    // A paint value goes straight to the face.
    Call("Paint", {1, 307, 0.5});
    ASSERT_TRUE(Settle(a));
    EXPECT_NE(Eyebrow(a).find("eyebrow_female_0"), std::string::npos) << Eyebrow(a);
    EXPECT_EQ(Refs(kBrow), 0);
    Call("Paint", {1, 307, 0});
    ASSERT_TRUE(Settle(a));
    EXPECT_EQ(Refs(kBrow), 1);

    // A new record whose code is not a whole face resets everything to 0.5; the skeleton is
    // the one already bound, so the bound pose stays the reference.
    for (const char* code : {"short", "empty", "none"}) {
        Call("Bone", {1, 0, 1});
        Call("Reload", {1, code});
        ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready", {1})[0].AsBool(); }, 60)) << code;
        ASSERT_TRUE(Settle(a));
        EXPECT_EQ(Pose(1), "0.0000 1.0000 0.0000") << code;
        EXPECT_EQ(Refs(kBrow), 0) << code;
    }
    // And the whole code again restores every value.
    Call("Reload", {1, "shaped"});
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready", {1})[0].AsBool(); }, 60));
    ASSERT_TRUE(Settle(a));
    EXPECT_EQ(Pose(1), "0.4000 2.0000 -0.3827");
    EXPECT_EQ(Refs(kBrow), 1);
}

// Controls of one bone in different groups: each group's weight keeps what the other groups
// gave the bone, also when both move the same part of its pose.
TEST_F(KneadFaceComTest, GroupsSharingABoneKeepEachOthersValues) {
    Boot(kScripts);
    zirvel::Actor* a = LoadReady(1, 1, 2, "none");
    ASSERT_NE(a, nullptr);
    engine::Transform* head = a->GetBoneByName("Head");
    ASSERT_NE(head, nullptr);
    struct Step {
        int group;
        double value;
        const char* pose;  // head position x, y and scale x
    };
    const Step steps[] = {
        {3, 1, "0.1000 0.0000 1.0000"},   {0, 1, "0.1000 0.4000 2.0000"},  {3, 0, "-0.1000 0.4000 2.0000"},
        {0, 0, "-0.1000 -0.2000 0.5000"}, {1, 1, "-0.1000 -0.2000 0.5000"}, {0, 0.5, "-0.1000 0.0000 1.0000"},
        {3, 0.5, "0.0000 0.0000 1.0000"},
    };
    for (const Step& step : steps) {
        Call("Bone", {1, step.group, step.value});
        char text[64];
        std::snprintf(text, sizeof text, "%.4f %.4f %.4f", head->localPosition().x, head->localPosition().y,
                      head->localScale().x);
        EXPECT_EQ(std::string(text), step.pose) << "group " << step.group << " at " << step.value;
    }
    EXPECT_EQ(head->localPosition().x, 0.0f);
    EXPECT_EQ(head->localPosition().y, 0.0f);
}

TEST_F(KneadFaceComTest, TheShapeFileIsReadOnceHeldByItsReaderAndReleasedWhenTheFaceGoes) {
    Boot(kScripts);
    zirvel::Actor* first = LoadReady(1, 1, 2, "shaped");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Refs(kShape), 1);
    FaceBoneControl* control = first->gameObject()->GetComponent<FaceBoneControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->rawDataPath.value_or(""), kShape);
    // A second female actor uses the parsed data: no reference of its own.
    zirvel::Actor* second = LoadReady(2, 1, 1, "shaped");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(Refs(kShape), 1);
    EXPECT_FALSE(second->gameObject()->GetComponent<FaceBoneControl>()->rawDataPath.has_value());
    EXPECT_EQ(Pose(2), "0.4000 2.0000 -0.3827");
    // A male actor has no face component: its code is never read and the editor's calls do
    // nothing.
    zirvel::Actor* male = LoadReady(3, 2, 1, "shaped");
    ASSERT_NE(male, nullptr);
    EXPECT_EQ(male->kneadFace(), nullptr);
    EXPECT_EQ(male->gameObject()->GetComponent<FaceBoneControl>(), nullptr);
    Call("Bone", {3, 0, 1});
    Call("Paint", {3, 307, 0});
    Call("Start", {3});
    EXPECT_EQ(Pose(3), "0.0000 1.0000 0.0000");

    // Back to the pool: the face is reset and its bone control goes with the shape file's
    // reference.
    engine::Transform* head = first->GetBoneByName("Head");
    ASSERT_NE(head, nullptr);
    Call("Unload", {1});
    EXPECT_EQ(first->kneadFace(), nullptr);
    EXPECT_EQ(head->localPosition().y, 0.0f);
    EXPECT_EQ(head->localScale().x, 1.0f);
    harness.Step();
    EXPECT_EQ(first->gameObject()->GetComponent<FaceBoneControl>(), nullptr);
    EXPECT_EQ(Refs(kShape), 0);
    // The other actor still shapes its face from the data read once.
    Call("Bone", {2, 0, 0});
    EXPECT_EQ(Pose(2), "-0.2000 0.5000 -0.3827");
    // Destroyed rather than pooled, the actor takes its face with it without a complaint (the
    // frames' own render lines aside).
    auto errors = [&] {
        return harness.log().Count(engine::LogType::Error) - harness.log().Count(engine::LogType::Error, "CommandBuffer");
    };
    const size_t before = errors();
    Call("Drop", {2});
    harness.Step(2);
    EXPECT_EQ(errors(), before) << harness.log().Dump();
    EXPECT_EQ(Refs(kShape), 0);
}

TEST_F(KneadFaceComTest, TheEditorsHighlightWaitsForTheFaceAndStopsUntilStartedAgain) {
    Boot(kScripts);
    // Asked for in the frame of the load, before the head has arrived.
    const std::string name = Call("Load", {1, 1, 2, "none"})[0].AsString();
    Call("Start", {1});
    Call("Select", {1, 3, 0.0, 0.5});  // nothing to select yet
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready", {1})[0].AsBool(); }, 60));
    zirvel::Actor* a = engine::GameObject::Find(name)->GetComponent<zirvel::Actor>();
    ASSERT_NE(a->kneadFace(), nullptr);
    ASSERT_TRUE(harness.StepUntil([&] { return Paint(a) && Paint(a)->faceHightLightMat.get() != nullptr; }, 60));
    EXPECT_EQ(a->kneadFace()->_initHighEffect, 1);
    EXPECT_EQ(MaterialCount(a), 2u);
    EXPECT_EQ(Refs(kHighlight), 1);
    Call("Select", {1, 3, 0.0, 0.5});
    EXPECT_EQ(Paint(a)->faceHightLightMat->GetInt("_ID"), 3);
    Call("Stop", {1});
    EXPECT_EQ(MaterialCount(a), 1u);
    EXPECT_EQ(Refs(kHighlight), 0);
    EXPECT_EQ(a->kneadFace()->_initHighEffect, 1);
    // A head that comes after the stop gets no highlight.
    Call("Change", {1, "head", 1});
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready", {1})[0].AsBool(); }, 60));
    Call("Change", {1, "head", 2});
    ASSERT_TRUE(harness.StepUntil([&] { return Call("Ready", {1})[0].AsBool(); }, 60));
    harness.Step(5);
    ASSERT_NE(Paint(a), nullptr);
    EXPECT_EQ(Paint(a)->faceHightLightMat.get(), nullptr);
    EXPECT_EQ(Refs(kHighlight), 0);
    // Started again, it comes at once.
    Call("Start", {1});
    ASSERT_TRUE(harness.StepUntil([&] { return Paint(a)->faceHightLightMat.get() != nullptr; }, 60));
    EXPECT_EQ(Refs(kHighlight), 1);
}

}  // namespace
}  // namespace actortest
