/*
 * Drives a holder on a GUI stage: models are loaded from built resources, placed and wrapped, and
 * turned by simulated touches. SetUp writes the resources, builds them, and then creates the
 * holder from its package item and puts it on the root, since the tests need both a loadable model
 * and a holder that receives touches. References that turn false on destruction, checked after an
 * extra harness step, show when a model is gone.
 */
#include <gtest/gtest.h>

#include "core/ui/Ex3DHolder.h"
#include "core/ui/tests/UIPartsFixture.h"
#include "engine/assets/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace {

namespace gui = engine::gui;
using zirvel::Ex3DHolder;

class Ex3DHolderUITest : public UIPartsTest {
protected:
    void SetUp() override {
        UIPartsTest::SetUp();
        // Hero has its particle system on the child, not on the root, which lets a test tell the
        // particle scale from the model scale.
        content.Json("Resources/Models/Hero.prefab",
                     {{"name", "Hero"}, {"children", {{{"name", "Sparks"}, {"components", {{{"type", "ParticleSystem"}}}}}}}});
        content.Json("Resources/Models/Pet.prefab", {{"name", "Pet"}});
        content.Json("Resources/Shaders/fade.shader", {{"name", "Custom/UnitFade"}});
        content.Json("Resources/Materials/skin.mat", {{"shader", {{"$asset", "Resources/Shaders/fade.shader"}}}});
        content.Json("Resources/Models/Knight.prefab",
                     {{"name", "Knight"},
                      {"components",
                       {{{"type", "Renderer"},
                         {"fields", {{"sharedMaterials", {{{"$asset", "Resources/Materials/skin.mat"}}}}}}}}}});
        BuildResources();
        // The item is tied to the class before CreateObject, so the cast below finds an
        // Ex3DHolder.
        gui::UIObjectFactory::SetPackageItemExtension<Ex3DHolder>("ui://parts/Holder");
        holder = dynamic_cast<Ex3DHolder*>(gui::UIPackage::CreateObject("parts", "Holder"));
        ASSERT_NE(holder, nullptr);
        gui::GRoot::inst()->AddChild(holder);
        holder->SetXY(100, 50);
    }
    // A drag across the holder from its middle, by `dx`, `dy` stage pixels.
    void Swipe(float dx, float dy) {
        gui::Stage* stage = gui::Stage::inst();
        const engine::Vector2 from = holder->LocalToGlobal({100, 150});
        stage->TouchBegin(0, from);
        // The touch ends where the move ended, so the release adds no distance to the swipe.
        stage->TouchMove(0, from + engine::Vector2(dx, dy));
        stage->TouchEnd(0, from + engine::Vector2(dx, dy));
    }
    // Angles read back as 0 to 360: a turn of -4 from 0 shows as 356.
    float Yaw() const { return holder->Model()->transform()->eulerAngles().y; }
    Ex3DHolder* holder = nullptr;
};

TEST_F(Ex3DHolderUITest, ConstructFindsTheHolderGraph) {
    ASSERT_NE(holder->holder(), nullptr);
    EXPECT_EQ(holder->holder()->name(), "holder");
    EXPECT_FALSE(holder->isListModel);
    EXPECT_TRUE(holder->CanRotation);
}

TEST_F(Ex3DHolderUITest, SetModelPlacesScalesAndWrapsTheModel) {
    // A factor other than 1 shows where it is applied: the model scale (1, 2, 3) reads back as (2,
    // 4, 6) and a later (1, 1, 1) as (2, 2, 2), while the position and the particle scale stay
    // free of it.
    gui::GRoot::contentScaleFactor = 2.0f;
    const int batching = holder->batchingChanges();
    holder->SetModel("Models/Hero", {1, 2, 3}, {0, 90, 0}, true);
    engine::GameObject* model = holder->Model();
    ASSERT_NE(model, nullptr) << LogDump();
    EXPECT_EQ(model->name(), "Hero(Clone)");
    EXPECT_TRUE(holder->isListModel);
    EXPECT_EQ(holder->ModelPosition(), engine::Vector3(100, -150, 1000));
    EXPECT_EQ(holder->ModelScale(), engine::Vector3(2, 4, 6));
    EXPECT_NEAR(holder->ModelEulerAngles().y, 90.0f, 1e-3f);
    auto* wrapper = dynamic_cast<gui::GoWrapper*>(holder->holder()->nativeObject());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->wrapTarget.get(), model);
    EXPECT_TRUE(wrapper->supportStencil);
    EXPECT_GT(holder->batchingChanges(), batching);

    holder->SetZ(-5);
    EXPECT_EQ(holder->ModelPosition(), engine::Vector3(100, -150, -5));
    holder->set_ModelScale({1, 1, 1});
    EXPECT_EQ(holder->ModelScale(), engine::Vector3(2, 2, 2));
    holder->set_ParticleScale({3, 3, 3});
    EXPECT_EQ(model->transform()->Find("Sparks")->localScale(), engine::Vector3(3, 3, 3));
    EXPECT_EQ(holder->ModelScale(), engine::Vector3(2, 2, 2));
}

TEST_F(Ex3DHolderUITest, ListModelsOfATemplateUseTheListShaders) {
    holder->SetModel("Models/Knight", {1, 1, 1}, {0, 0, 0}, false);
    auto* r = holder->Model()->GetComponent<engine::Renderer>();
    ASSERT_NE(r, nullptr) << LogDump();
    ASSERT_EQ(r->sharedMaterials().size(), 1u);
    ASSERT_NE(r->sharedMaterials()[0], nullptr) << LogDump();
    // Without the list flag the renderer keeps the material's own shader.
    EXPECT_EQ(r->sharedMaterials()[0]->shader()->name(), "Custom/UnitFade");
    holder->SetModel("Models/Knight", {1, 1, 1}, {0, 0, 0}, true);
    r = holder->Model()->GetComponent<engine::Renderer>();
    EXPECT_EQ(r->materials()[0]->shaderName(), "GuiKit/Model");
    // The template's own material is left alone.
    auto* tmpl = engine::Resources::Load<engine::GameObject>("Models/Knight");
    EXPECT_EQ(tmpl->GetComponent<engine::Renderer>()->sharedMaterials()[0]->shader()->name(), "Custom/UnitFade");
}

TEST_F(Ex3DHolderUITest, SwipesTurnTheModelAboutTheVerticalAxis) {
    holder->SetModel("Models/Hero", {1, 1, 1}, {0, 0, 0}, false);
    struct Case {
        float dx, dy;
        float yaw;
    };
    // Each case starts from the yaw the one before left.
    const Case cases[] = {{3.5f, 0, 356}, {1.4f, 0, 356}, {-10, 2, 6}, {2, 30, 6}, {2.5f, 1, 4}};
    // From 0, 3.5 turns by -4 to 356 and 1.4 does nothing; -10 adds 10, passing 360 to reach 6;
    // (2, 30) is mostly vertical and is ignored; 2.5 turns by -2 to 4.
    for (const Case& c : cases) {
        Swipe(c.dx, c.dy);
        EXPECT_NEAR(Yaw(), c.yaw, 1e-3f) << c.dx << "," << c.dy;
    }
    holder->CanRotation = false;
    // A swipe of 20 would turn the model from 4 to 344, so an unchanged yaw shows that the flag is
    // obeyed.
    Swipe(20, 0);
    EXPECT_NEAR(Yaw(), 4.0f, 1e-3f);
}

TEST_F(Ex3DHolderUITest, ASecondModelReplacesTheFirstAndKeepsOneGesture) {
    holder->SetModel("Models/Hero", {1, 1, 1}, {0, 0, 0}, false);
    engine::Ref<engine::GameObject> first = holder->Model();
    // Counted with the first model in place; a gesture left behind by it would raise the number
    // after the second SetModel.
    const size_t listeners = holder->onTouchMove.count();
    holder->SetModel("Models/Pet", {1, 1, 1}, {0, 0, 0}, false);
    EXPECT_EQ(holder->onTouchMove.count(), listeners);
    harness->Step();
    EXPECT_FALSE(first) << "the first model is destroyed";
    ASSERT_NE(holder->Model(), nullptr);
    EXPECT_EQ(holder->Model()->name(), "Pet(Clone)");
    // One gesture: a single turn per movement.
    Swipe(5, 0);
    // One turn of -5 gives 355; two listeners would give 350.
    EXPECT_NEAR(Yaw(), 355.0f, 1e-3f);
}

TEST_F(Ex3DHolderUITest, MissingTemplateKeepsTheModelAndDisposingEndsIt) {
    holder->SetModel("Models/Hero", {1, 1, 1}, {0, 0, 0}, false);
    engine::Ref<engine::GameObject> model = holder->Model();
    // A failed load is logged and leaves the old model in place, so a wrong path does not empty
    // the holder.
    holder->SetModel("Models/Nothing", {1, 1, 1}, {0, 0, 0}, false);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "Models/Nothing"));
    EXPECT_EQ(holder->Model(), model.get());
    holder->Dispose();
    harness->Step();
    EXPECT_FALSE(model);
}

// A touch-end listener that disposes the holder, added before the model (and its gesture):
// the gesture's own listener, already in the running list, is not called after it went.
TEST_F(Ex3DHolderUITest, AListenerDisposingTheHolderAtTouchEnd) {
    engine::Ref<gui::GObject> alive = holder;
    holder->onTouchEnd.Add([this](gui::EventContext&) { holder->Dispose(); });
    holder->SetModel("Models/Hero", {1, 1, 1}, {0, 0, 0}, false);
    engine::Ref<engine::GameObject> model = holder->Model();
    Swipe(10, 0);
    // The holder is gone as soon as the swipe returns; the model is checked after one more step.
    EXPECT_FALSE(alive);
    harness->Step();
    EXPECT_FALSE(model);
}

}  // namespace
