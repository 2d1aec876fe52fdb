/*
 * Boots a small game from hand-built content, places one face with a paint control in it and
 * checks what paint requests do to the face's materials and to resource reference counts. A
 * request is a group number and a value centred on 0.5; groups that pick a texture or table entry
 * turn the value into an index, (value - 0.5) * 200. Colours, vectors and floats are written
 * during the call, while textures load over several frames, so tests call Settle before reading
 * textures or counts. The last test stands apart and checks how FaceData numbers its items.
 */
#include <gtest/gtest.h>

#include <string>

#include "actor/FacePaintControl.h"
#include "actor/KneadFaceData.h"
#include "core/root/GameZirvel.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Texture.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"
#include "testkit/LogCapture.h"

using zirvel::GameZirvel;
using zirvel::KneadFace::FacePaintControl;
using zirvel::KneadFace::FacePaintType;

namespace {

const std::string kRep = "Assets/GameRes/actor/part/female/head/replaceable/";
const std::string kFace = "Assets/GameRes/actor/part/female/head/";

// The make-up tables: ids 5 and 7 have entries, others none; id 9 answers a short text and
// id 11 a number, both of which fall back to the defaults.
const char* kMain = R"(
JsonTableLookup = {}
function JsonTableLookup.GetMakeupColor(i)
  if i == 50 then return "10,20,30" elseif i == 9 then return "1,2" elseif i == 11 then return 7 end
end
function JsonTableLookup.GetMakeupParamTextureIndex(i)
  if i == 5 then return "3" elseif i == 9 then return "../x" elseif i == 11 then return "2.5" end
end
function JsonTableLookup.GetMakeupParam(i)
  if i == 5 then return "20,40,60" elseif i == 9 then return "1,2" end
end
function Main() end
)";

class FacePaintControlTest : public boottest::BootFixture {
protected:
    // Content is registered before Pack and the game comes up after it; Resources() relies on that
    // game() call having been made.
    void SetUp() override {
        const nlohmann::json white = {{"$asset", kFace + "white.png"}};
        content.Texture(kFace + "white.png", 2, 2);
        content.Json(kFace + "face_0.mat",
                     {{"shader", "Zirvel/Standard"},
                      {"textures", {{"_EyeBrowTex", white}, {"_FaceDecorateTex", white}, {"_MouthMakeupTex", white}, {"_CheekMakeupTex", white}}},
                      {"colors", {{"_EyeBrowColor", {0.1, 0.2, 0.3, 0.9}}, {"_MouthMakeupColor", {0.5, 0.5, 0.5, 0.8}},
                                  {"_FaceDecorateColor", {1, 1, 1, 1}}}},
                      {"vectors", {{"_FaceDecorateParam", {0.5, 0.5, 0.1, 1}}, {"_CheekMakeupParam", {0, 0, 0, 0}}}},
                      {"floats", {{"_MouthMakeupRoughness", 0.2}}}});
        content.Json(kFace + "eyeball_1.mat", {{"shader", "Zirvel/Standard"}, {"floats", {{"_tong", 0.5}}}, {"textures", {{"_hongmo", white}}}});
        // The face material comes first and one eyeball material second. The list has no left-eye
        // material, which the left-eye request in the channel test depends on.
        content.Json(kFace + "face.prefab",
                     {{"name", "face"},
                      {"components",
                       {{{"type", "SkinnedMeshRenderer"},
                         {"fields", {{"sharedMaterials", {{{"$asset", kFace + "face_0.mat"}}, {{"$asset", kFace + "eyeball_1.mat"}}}}}}},
                        {{"type", "FacePaintControl"}}}}});
        for (const char* t : {"eyebrow/eyebrow_female_-100.tga", "eyebrow/eyebrow_female_1.tga", "eyebrow/eyebrow_female_12.tga",
                              "iris/iris_female_38.tga", "decal/decal_female_3.tga", "decal/decal_female_0.tga"})
            content.Texture(kRep + t, 4, 4);
        // The counts matter: jaw has 3 properities and 2 values, eye has 2 properities. The lip
        // entry gives no offset or faceType, so the values read for them later are defaults.
        content.Json("Assets/GameRes/kneadface/facedata.asset",
                     {{"type", "FaceData"},
                      {"fields",
                       {{"headData", {{{"name", "jaw"}, {"v2Type", "Position"}, {"properities", {1, 2, 3}}, {"values", {"UpDown", "Scale"}}}}},
                        {"senseData", {{{"name", "eye"}, {"type", "EYE"}, {"properities", {4, 5}}}}},
                        {"paintData", {{{"name", "lip"}, {"type", "MOUTH"}, {"texture", "lip"}}}}}}});
        content.Json("Assets/GameRes/kneadface/material/face_highlight.mat",
                     {{"shader", "Zirvel/Standard"}, {"vectors", {{"_RingParameter", {0, 0, 0.3, 0}}}}, {"floats", {{"_HighlightBrightness", 0}}}});
        Content(kMain);
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        harness.Step(1);
        auto* tmpl = dynamic_cast<engine::GameObject*>(Resources()->LoadSync(kFace + "face.prefab"));
        ASSERT_NE(tmpl, nullptr);
        face = engine::Instantiate(tmpl);
        paint = face->GetComponent<FacePaintControl>();
        ASSERT_NE(paint, nullptr);
    }
    zirvel::ResourceManager* Resources() { return GameZirvel::existing()->resManager.get(); }
    // Returns the first material whose name contains the text, or null. Callers use the result
    // directly, so they must pass a name that SetUp put on the renderer.
    engine::Material* Mat(const char* name) {
        for (engine::Material* m : face->GetComponent<engine::SkinnedMeshRenderer>()->sharedMaterials())
            if (m->name().find(name) != std::string::npos) return m;
        return nullptr;
    }
    std::string TextureName(const char* mat, const char* key) {
        engine::Texture* t = Mat(mat)->GetTexture(key);
        return t ? t->name() : "<none>";
    }
    // Steps at most 60 frames until no load is outstanding; false means a load never came back, so
    // callers assert on it.
    bool Settle() {
        return harness.StepUntil([&] { return paint->pendingLoads() == 0; }, 60);
    }
    // Gives 0 both for a path without a load record and for one whose references have been given
    // back.
    int Refs(const std::string& path) {
        auto* info = Resources()->FindLoadInfo(path);
        return info ? info->RefCount() : 0;
    }

    // Both pointers go stale at DestroyImmediate(face); after it the tests read reference counts
    // alone.
    engine::GameObject* face = nullptr;
    FacePaintControl* paint = nullptr;
};

TEST_F(FacePaintControlTest, TextureChannelsLoadTheKneadIndexAndApplyOnceEveryLoadIsIn) {
    // 0.5 on a fresh face is the template's own texture: nothing loads.
    paint->ProcessFacePaint(307, 0.5f, false);
    EXPECT_EQ(paint->pendingLoads(), 0);
    // Two requests in a row apply once, after the second arrival.
    paint->ProcessFacePaint(307, 0.0f, false);
    // Group 307 at 0.0 asks for index -100, group 311 at 0.6875 for 37.5, rounded to 38.
    paint->ProcessFacePaint(311, 0.6875f, false);
    EXPECT_EQ(paint->pendingLoads(), 2);
    ASSERT_TRUE(Settle());
    // Counts apply passes, not channels: both textures went in together.
    EXPECT_EQ(paint->appliedCount(), 1);
    EXPECT_EQ(paint->paintIndex(FacePaintType::EYEBROW), -100);
    EXPECT_EQ(paint->paintIndex(FacePaintType::IRISR), 38);
    EXPECT_NE(TextureName("face_0", "_EyeBrowTex").find("eyebrow_female_-100"), std::string::npos);
    EXPECT_NE(TextureName("eyeball_1", "_hongmo").find("iris_female_38"), std::string::npos);
    const std::string first = kRep + "eyebrow/eyebrow_female_-100.tga";
    EXPECT_EQ(Refs(first), 1);
    // A new texture for the channel releases the one before; the same index loads nothing.
    paint->ProcessFacePaint(307, 0.5625f, false);
    ASSERT_TRUE(Settle());
    // 0.5625 gives exactly 12.5 and ends at 12, while 37.5 became 38: halves go to the even
    // neighbour. Rounding up would ask for index 13, which the content does not have.
    EXPECT_EQ(paint->paintIndex(FacePaintType::EYEBROW), 12);
    EXPECT_EQ(Refs(first), 0);
    EXPECT_EQ(Refs(kRep + "eyebrow/eyebrow_female_12.tga"), 1);
    paint->ProcessFacePaint(307, 0.5625f, false);
    EXPECT_EQ(paint->pendingLoads(), 0);
    // A texture that is not there is counted down, recorded nowhere and holds no reference.
    paint->ProcessFacePaint(307, 0.9f, false);
    // 0.9 asks for index 80, which SetUp did not create. The failed load must still lower the
    // pending count, or Settle would run out of frames.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(paint->paintIndex(FacePaintType::EYEBROW), 12);
    EXPECT_EQ(Refs(kRep + "eyebrow/eyebrow_female_80.tga"), 0);
    // The recorded textures go with the control.
    engine::Object::DestroyImmediate(face);
    EXPECT_EQ(Refs(kRep + "eyebrow/eyebrow_female_12.tga"), 0);
    EXPECT_EQ(Refs(kRep + "iris/iris_female_38.tga"), 0);
}

TEST_F(FacePaintControlTest, ChannelsColoursAndFloatsWriteTheMaterialsUnclamped) {
    paint->ProcessFacePaint(323, 0.3f, false);  // LIPOPACITY keeps the colour
    engine::Color lip = Mat("face_0")->GetColor("_MouthMakeupColor");
    EXPECT_FLOAT_EQ(lip.r, 0.5f);
    EXPECT_FLOAT_EQ(lip.a, 0.3f);
    // LIPCOLOR: knead index 50 has a table colour, the alpha stays.
    paint->ProcessFacePaint(322, 0.75f, false);
    lip = Mat("face_0")->GetColor("_MouthMakeupColor");
    // 0.75 is index 50, whose text "10,20,30" is divided by 255 for the material. The alpha is
    // still the 0.3 written by group 323.
    EXPECT_FLOAT_EQ(lip.r, 10 / 255.0f);
    EXPECT_FLOAT_EQ(lip.b, 30 / 255.0f);
    EXPECT_FLOAT_EQ(lip.a, 0.3f);
    // No entry, a short text and a number all give the default colour.
    for (float v : {0.9f, 0.545f, 0.555f}) {
        SCOPED_TRACE(v);
        // The three values are indexes 80, 9 and 11, for which the table gives nothing, "1,2" with
        // a part too few, and the number 7.
        paint->ProcessFacePaint(313, v, false);
        const engine::Color brow = Mat("face_0")->GetColor("_EyeBrowColor");
        EXPECT_FLOAT_EQ(brow.r, 161 / 255.0f);
        EXPECT_FLOAT_EQ(brow.g, 49 / 255.0f);
        EXPECT_FLOAT_EQ(brow.b, 68 / 255.0f);
        EXPECT_FLOAT_EQ(brow.a, 0.9f);
    }
    paint->ProcessFacePaint(326, 1.02f, false);  // DECALCOLORR, as decoded
    // Clamping to 1 would fail here; the value goes through unchanged.
    EXPECT_FLOAT_EQ(Mat("face_0")->GetColor("_FaceDecorateColor").r, 1.02f);
    paint->ProcessFacePaint(320, 0.7f, false);  // PUPILSIZER on the right eye
    EXPECT_FLOAT_EQ(Mat("eyeball_1")->GetFloat("_tong"), 0.7f);
    paint->ProcessFacePaint(324, 0.4f, false);
    EXPECT_FLOAT_EQ(Mat("face_0")->GetFloat("_MouthMakeupRoughness"), 0.4f);
    // A left-eye group without its material, and groups outside the table, do nothing.
    paint->ProcessFacePaint(335, 0.7f, false);
    // 306 and 339 lie just outside 307 and 338, the lowest and highest groups used in these tests.
    paint->ProcessFacePaint(306, 0.7f, false);
    paint->ProcessFacePaint(339, 0.7f, false);
    EXPECT_EQ(paint->pendingLoads(), 0);
}

TEST_F(FacePaintControlTest, DecalsTakeTheirTextureAndParametersFromTheTablesAndKeepTheSizeAfter) {
    // Knead index 5: texture 3 and parameters 20, 40, 60.
    paint->ProcessFacePaint(312, 0.525f, false);
    // The parameters are written during the call, ahead of the texture, so they can be read before
    // Settle.
    engine::Vector4 p = Mat("face_0")->GetVector("_FaceDecorateParam");
    // The table numbers are hundredths: 20 becomes 0.2 in x and 60 becomes 0.6 in z. There is no
    // fourth number, and w reads the 1 it had in the material.
    EXPECT_FLOAT_EQ(p.x, 0.2f);
    EXPECT_FLOAT_EQ(p.z, 0.6f);
    EXPECT_FLOAT_EQ(p.w, 1.0f);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(paint->paintIndex(FacePaintType::DECAL), 3);
    EXPECT_NE(TextureName("face_0", "_FaceDecorateTex").find("decal_female_3"), std::string::npos);
    paint->ProcessFacePaint(338, 0.25f, false);  // DECALSIZE after DECAL
    // DECALSIZE replaces z and leaves x. DECAL writes z as well, so a size must be sent after its
    // decal; the next DECAL requests put z back to 0.1.
    EXPECT_FLOAT_EQ(Mat("face_0")->GetVector("_FaceDecorateParam").z, 0.25f);
    EXPECT_FLOAT_EQ(Mat("face_0")->GetVector("_FaceDecorateParam").x, 0.2f);
    // A malformed texture index or parameter text gives texture 0 and "50,50,10".
    for (float v : {0.545f, 0.555f}) {
        SCOPED_TRACE(v);
        // 0.545 is index 9, with "../x" and "1,2"; 0.555 is index 11, with "2.5" and no
        // parameters. Neither index text is a whole number, so neither ends up in a file name.
        paint->ProcessFacePaint(312, v, false);
        p = Mat("face_0")->GetVector("_FaceDecorateParam");
        EXPECT_FLOAT_EQ(p.x, 0.5f);
        EXPECT_FLOAT_EQ(p.z, 0.1f);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(paint->paintIndex(FacePaintType::DECAL), 0);
    }
    EXPECT_EQ(Refs(kRep + "decal/decal_female_3.tga"), 0);
    // Both passes end at texture 0, yet the channel holds a single reference to it.
    EXPECT_EQ(Refs(kRep + "decal/decal_female_0.tga"), 1);
}

TEST_F(FacePaintControlTest, DelayedRequestsWaitForApplyChanges) {
    paint->ProcessFacePaint(307, 0.505f, true);
    ASSERT_TRUE(Settle());
    // The delay holds back the apply, not the load: nothing is pending any more, and m_dirty marks
    // the work still to be applied.
    EXPECT_EQ(paint->appliedCount(), 0);
    EXPECT_TRUE(paint->m_dirty);
    paint->ApplyChanges();
    EXPECT_EQ(paint->appliedCount(), 1);
    EXPECT_FALSE(paint->m_dirty);
    // This builds text and loads nothing, so index 7 needs no file. The left eye shares the iris
    // folder with the right.
    EXPECT_EQ(FacePaintControl::GetTexturePath(FacePaintType::IRISL, 7),
              kRep + "iris/iris_female_7.tga");
    EXPECT_EQ(FacePaintControl::GetPaintKeyName(FacePaintType::TMPDATA), "");
    EXPECT_EQ(FacePaintControl::GetPaintMaterialName(FacePaintType::NONE), "face_0");
}

TEST_F(FacePaintControlTest, TheHighlightJoinsTheFaceMaterialsAndPulses) {
    const std::string path = "Assets/GameRes/kneadface/material/face_highlight.mat";
    auto* renderer = face->GetComponent<engine::SkinnedMeshRenderer>();
    paint->OnSelectHighlightIndex(1, 0.5f, 0.5f);  // nothing before the highlight is there
    paint->InitHighlightEffect();
    ASSERT_TRUE(harness.StepUntil([&] { return paint->faceHightLightMat.get() != nullptr; }, 30));
    ASSERT_EQ(renderer->sharedMaterials().size(), 3u);
    // The highlight is appended behind the two face materials.
    engine::Material* mat = renderer->sharedMaterials()[2];
    EXPECT_EQ(mat, paint->faceHightLightMat.get());
    EXPECT_EQ(Refs(path), 1);
    // x = 0: only the brightness runs, from 1 down (squared).
    paint->OnSelectHighlightIndex(3, 0.0f, 0.5f);
    EXPECT_EQ(mat->GetInt("_ID"), 3);
    EXPECT_FLOAT_EQ(mat->GetFloat("_HighlightBrightness"), 1.0f);
    EXPECT_FLOAT_EQ(mat->GetVector("_RingParameter").z, 0.3f);
    harness.Step(30);
    const float b = mat->GetFloat("_HighlightBrightness");
    EXPECT_LT(b, 1.0f);
    // The brightness shown is a square, and 0.04 is 0.2 squared, so after 30 frames the falling
    // value must still be above 0.2.
    EXPECT_GT(b, 0.04f);
    EXPECT_FLOAT_EQ(mat->GetVector("_RingParameter").w, 0.0f);
    // A start point grows the ring.
    paint->OnSelectHighlightIndex(4, 0.25f, 0.5f);
    harness.Step(30);
    EXPECT_GT(mat->GetVector("_RingParameter").w, 0.0f);
    EXPECT_FLOAT_EQ(mat->GetVector("_RingParameter").x, 0.25f);
    paint->RemoveHightlightEffect();
    // Removal undoes three things: the renderer's list entry, the control's pointer and the
    // resource reference. The local mat is not read again after it.
    EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(paint->faceHightLightMat.get(), nullptr);
    EXPECT_EQ(Refs(path), 0);
    // Shown again, it goes with the face.
    paint->InitHighlightEffect();
    ASSERT_TRUE(harness.StepUntil([&] { return paint->faceHightLightMat.get() != nullptr; }, 30));
    // Here the highlight is still on, so destroying the face has to release it without
    // RemoveHightlightEffect being called.
    engine::Object::DestroyImmediate(face);
    EXPECT_EQ(Refs(path), 0);
}

TEST_F(FacePaintControlTest, FaceDataNumbersItsItemsHeadFirst) {
    auto* data = dynamic_cast<zirvel::KneadFace::FaceData*>(Resources()->LoadSync("Assets/GameRes/kneadface/facedata.asset"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->headData.size(), 1u);
    EXPECT_EQ(data->headData[0].values.size(), 2u);
    EXPECT_EQ(data->senseData[0].type, zirvel::KneadFace::SenseSubType::EYE);
    EXPECT_EQ(data->paintData[0].offset.x, 256.0f);
    EXPECT_EQ(data->paintData[0].faceType, zirvel::KneadFace::FaceType::PAINT);
    data->OnSave();
    EXPECT_EQ(data->headData[0].dataIndex, 0);
    // The jaw takes 3 + 2 = 5 numbers, 0 to 4, so the eye starts at 5; its 2 properities take 5
    // and 6, and the lip gets 7.
    EXPECT_EQ(data->senseData[0].dataIndex, 5);
    EXPECT_EQ(data->paintData[0].dataIndex, 7);
}

}  // namespace
