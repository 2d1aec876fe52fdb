/*
 * Checks PostProcessReset, StaticBatchMono and ReflectiveObject on prefabs built as JSON inside
 * the fixture. SetUp writes a LUT texture, two profiles and six prefabs and then boots the game,
 * which packs them, so a test can only place what was written before the boot. The tests place
 * instances, step frames where the result needs them, and read the outcome from the component, its
 * profile, the object tree or the render log.
 */
#include <gtest/gtest.h>

#include "core/base/ZirvelLayer.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessEffects.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/ImageEffectComponents.h"
#include "render/RenderComponents.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using zirvel::ReflectiveObject;
using json = nlohmann::json;

const std::string kDir = "Assets/GameRes/scene/parts/";

// Nested pairs that start with a string become a JSON object. The default json::array() gives a
// leaf an empty list, where a default-made json value would be null.
json Node(const char* name, json components, json children = json::array()) {
    return {{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}

class RenderComponentsTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        content.Texture(zirvel::PostProcessReset::kLutPath, 256, 16);
        // The grading starts inactive with mode 1 and contribution 1, all different from the
        // active, 0 and 0.449 expected later, so none of those checks can pass on the starting
        // values.
        content.Json(kDir + "full.ppprofile",
                     {{"settings",
                       {{{"type", "DepthOfField"}, {"focusDistance", 3}},
                        {{"type", "ColorGrading"}, {"active", false}, {"gradingMode", 1}, {"ldrLutContribution", 1}}}}});
        // Has no ColorGrading, to show that the reset does not add one.
        content.Json(kDir + "dofonly.ppprofile", {{"settings", {{{"type", "DepthOfField"}}}}});
        auto volume = [&](const char* name, const std::string& profile) {
            return Node(name, {{{"type", "PostProcessVolume"}, {"fields", {{"sharedProfile", {{"$asset", kDir + profile}}}}}},
                               {{"type", "PostProcessReset"}}});
        };
        content.Json(kDir + "full.prefab", volume("full", "full.ppprofile"));
        content.Json(kDir + "dofonly.prefab", volume("dofonly", "dofonly.ppprofile"));
        content.Json(kDir + "novolume.prefab", Node("novolume", {{{"type", "PostProcessReset"}}}));

        auto mesh = [](const char* name, int vertices) {
            return Node(name, {{{"type", "MeshFilter"}, {"fields", {{"mesh", {{"name", name}, {"vertexCount", vertices}}}}}},
                               {{"type", "MeshRenderer"}}});
        };
        // Vertex counts of 24, 12 and 0: the batch should hold the first two and leave the empty
        // mesh out.
        content.Json(kDir + "street.prefab",
                     Node("street", {{{"type", "StaticBatchMono"}}}, {mesh("wall", 24), mesh("roof", 12), mesh("empty", 0)}));

        // The lamp child shows whether the layer of a copy reaches the objects below its root.
        // Apart from the name, mirror and water differ only in reflectLayer.
        auto reflective = [](const char* name, const char* layer) {
            return Node(name, {{{"type", "ReflectiveObject"}, {"fields", {{"reflectLayer", layer}}}}},
                        {Node("lamp", {{{"type", "MeshRenderer"}}})});
        };
        content.Json(kDir + "mirror.prefab", reflective("mirror", "Reflective"));
        content.Json(kDir + "water.prefab", reflective("water", "Water"));
        // Boot comes last because it packs the content written above.
        Boot("function Main() end");
    }
    // Counts the root's own component too, and passing true includes inactive objects, so a hidden
    // extra copy would still show up.
    static int CountReflective(GameObject* root) {
        return static_cast<int>(root->GetComponentsInChildren<ReflectiveObject>(true).size());
    }
};

TEST_F(RenderComponentsTest, PostProcessResetTurnsOffDepthOfFieldAndSetsTheStandardGrading) {
    GameObject* full = Place(kDir + "full.prefab");
    auto* volume = full->GetComponent<engine::PostProcessVolume>();
    engine::PostProcessProfile* own = volume->profileInUse();
    // The volume must work on a profile of its own; if both pointers were equal, the reset would
    // be changing the asset that other volumes share.
    ASSERT_NE(own, volume->sharedProfile());
    EXPECT_FALSE(own->GetSetting<engine::DepthOfField>()->active);
    auto* grading = own->GetSetting<engine::ColorGrading>();
    EXPECT_TRUE(grading->active);
    EXPECT_TRUE(grading->gradingMode.overrideState);
    EXPECT_EQ(grading->gradingMode.value, 0);
    ASSERT_NE(grading->ldrLut.value.get(), nullptr);
    // Compares pointers, so the grading has to hold the very object the resource manager hands out
    // for that path.
    EXPECT_EQ(grading->ldrLut.value.get(), Load(zirvel::PostProcessReset::kLutPath));
    EXPECT_FLOAT_EQ(grading->ldrLutContribution.value, 0.449f);
    // The shared profile other volumes use keeps its values.
    EXPECT_TRUE(volume->sharedProfile()->GetSetting<engine::DepthOfField>()->active);
    EXPECT_FALSE(volume->sharedProfile()->GetSetting<engine::ColorGrading>()->active);

    // Each enable applies it again.
    own->GetSetting<engine::DepthOfField>()->active = true;
    // Switching the object off and on runs the enable step again. The check after it reads the
    // same profile pointer, so it also relies on the volume keeping its profile across the switch.
    full->SetActive(false);
    full->SetActive(true);
    EXPECT_FALSE(own->GetSetting<engine::DepthOfField>()->active);

    // Without colour grading only the depth of field is touched; without a volume nothing is.
    GameObject* dof = Place(kDir + "dofonly.prefab");
    engine::PostProcessProfile* dofProfile = dof->GetComponent<engine::PostProcessVolume>()->profileInUse();
    EXPECT_FALSE(dofProfile->GetSetting<engine::DepthOfField>()->active);
    // Still one setting: the reset changed what it found and added no grading.
    EXPECT_EQ(dofProfile->settings().size(), 1u);
    EXPECT_NE(Place(kDir + "novolume.prefab"), nullptr);
    EXPECT_FALSE(harness.log().Contains(engine::LogType::Warning, "PostProcessReset"));
}

TEST_F(RenderComponentsTest, StaticBatchMonoCombinesItsSubtreeWhenCreated) {
    GameObject::Create("view")->AddComponent<engine::Camera>();
    GameObject* street = Place(kDir + "street.prefab");
    // The batch is read from the record of the last frame, so a frame has to run after the street
    // is placed.
    harness.Step();
    const auto& batches = engine::RenderLog::last().staticBatches;
    ASSERT_EQ(batches.size(), 1u);
    // Compared with name() because an instance does not keep the bare template name; it is called
    // something like "street(Clone)".
    EXPECT_EQ(batches[0].root, street->name());
    EXPECT_EQ(batches[0].renderers, (std::vector<std::string>{"wall", "roof"}));
    // 24 + 12 = 36.
    EXPECT_EQ(batches[0].vertexCount, 36);
    EXPECT_TRUE(street->transform()->Find("wall")->gameObject()->GetComponent<engine::Renderer>()->isPartOfStaticBatch());
}

TEST_F(RenderComponentsTest, AReflectiveObjectMakesOneCopyOnTheReflectiveLayer) {
    GameObject* mirror = Place(kDir + "mirror.prefab");
    // Scaled before the copy is made. The copy hangs below the mirror, so it needs a local scale
    // of 1 to match it; taking over the 2 would make it 2 x 2 = 4 times the size.
    mirror->transform()->set_localScale(engine::Vector3(2, 2, 2));
    // More frames than one, so that the copy gets its own chance to start and would show up in the
    // count below if it copied itself again.
    harness.Step(3);
    auto* source = mirror->GetComponent<ReflectiveObject>();
    ASSERT_NE(source->instance(), nullptr);
    EXPECT_FALSE(source->isInstance());
    EXPECT_TRUE(source->reflectable());
    GameObject* copy = source->instance();
    EXPECT_EQ(copy->transform()->parent(), mirror->transform());
    EXPECT_EQ(copy->transform()->localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(copy->transform()->localScale(), engine::Vector3(1, 1, 1));
    const int reflective = static_cast<int>(zirvel::ZirvelLayer::Reflective);
    EXPECT_EQ(copy->layer(), reflective);
    EXPECT_EQ(copy->transform()->Find("lamp")->gameObject()->layer(), reflective);
    // Only the copy moves to the reflective layer; the source stays where it was.
    EXPECT_NE(mirror->layer(), reflective);
    auto* copied = copy->GetComponent<ReflectiveObject>();
    EXPECT_TRUE(copied->isInstance());
    EXPECT_FALSE(copied->reflectable());
    EXPECT_EQ(copied->instance(), nullptr);
    // The mirror and its copy.
    EXPECT_EQ(CountReflective(mirror), 2);

    // On another layer: no copy.
    GameObject* water = Place(kDir + "water.prefab");
    harness.Step(2);
    EXPECT_EQ(water->GetComponent<ReflectiveObject>()->instance(), nullptr);
    EXPECT_FALSE(water->GetComponent<ReflectiveObject>()->reflectable());
    // The lamp alone.
    EXPECT_EQ(water->transform()->childCount(), 1);
}

TEST_F(RenderComponentsTest, AReflectiveObjectParentedUnderAnotherBeforeItStartsIsAnInstance) {
    GameObject* outer = Place(kDir + "mirror.prefab");
    GameObject* inner = Place(kDir + "mirror.prefab");
    // Has to happen before the first step: whether an object is an instance depends on what it is
    // parented under when it starts.
    inner->transform()->SetParent(outer->transform(), false);
    harness.Step(3);
    auto* in = inner->GetComponent<ReflectiveObject>();
    EXPECT_TRUE(in->isInstance());
    EXPECT_EQ(in->instance(), nullptr);
    // The outer one copies itself once, the inner object with it; nothing copies further.
    GameObject* copy = outer->GetComponent<ReflectiveObject>()->instance();
    ASSERT_NE(copy, nullptr);
    // Outer, inner, the copy of outer, and the inner that was copied along with it.
    EXPECT_EQ(CountReflective(outer), 4);
    int copies = 0;
    // Four components are visited and only the outer one may hold a copy.
    for (ReflectiveObject* r : outer->GetComponentsInChildren<ReflectiveObject>(true)) copies += r->instance() ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(outer->transform()->childCount(), 3);  // lamp, inner, the copy
}

}  // namespace
