// The scene components of the framework: the content scaler and the panel.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/UIContentScaler.h"
#include "engine/ui/gui/UIPackage.h"
#include "engine/ui/gui/UIPanel.h"
#include "testkit/GameHarness.h"

using namespace engine::gui;

namespace {

// The harness is a member, and gtest builds a new fixture for every test, so each test starts with
// its own engine setup.
class ComponentsTest : public ::testing::Test {
protected:
    testkit::GameHarness harness;
};

TEST_F(ComponentsTest, TheScalerSetsTheRootsScaleFromTheScreen) {
    using Mode = UIContentScaler::ScreenMatchMode;
    struct Case {
        const char* name;
        bool scaleWithScreen;
        Mode match;
        int screenW, screenH;
        float factor;
    };
    // The design size is 1280x768. A 2048x1536 screen gives 2048/1280 = 1.6 across and 1536/768 =
    // 2.0 down, so the smaller ratio is 1.6. Constant pixels ignore both and stay at 1.
    const Case cases[] = {
        {"constant pixels", false, Mode::MatchWidthOrHeight, 2048, 1536, 1.0f},
        {"fits the smaller ratio", true, Mode::MatchWidthOrHeight, 2048, 1536, 1.6f},
        {"matches the width", true, Mode::MatchWidth, 2048, 1536, 1.6f},
        {"matches the height", true, Mode::MatchHeight, 2048, 1536, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::set_width(c.screenW);
        engine::Screen::set_height(c.screenH);
        GRoot* root = GRoot::inst();
        engine::GameObject* go = engine::GameObject::Create("scaler");
        // The object stays inactive while the fields are filled in, so the scaler first takes
        // effect at SetActive(true) with this case's values and needs no ApplyChange.
        go->SetActive(false);
        auto* scaler = go->AddComponent<UIContentScaler>();
        scaler->scaleMode = c.scaleWithScreen ? UIContentScaler::ScaleMode::ScaleWithScreenSize
                                              : UIContentScaler::ScaleMode::ConstantPixelSize;
        scaler->screenMatchMode = c.match;
        scaler->designResolutionX = 1280;
        scaler->designResolutionY = 768;
        go->SetActive(true);
        EXPECT_FLOAT_EQ(GRoot::contentScaleFactor, c.factor);
        // The root's size is in scaled units: 2048 pixels become 1280 units at 1.6 and 1024 units
        // at 2.0.
        EXPECT_FLOAT_EQ(root->width(), static_cast<float>(c.screenW) / c.factor);
        EXPECT_FLOAT_EQ(root->scaleX(), c.factor);
        // Disabling the scaler puts the factor back to 1 and the root back to the full pixel
        // width, so the next case starts unscaled.
        scaler->set_enabled(false);
        EXPECT_FLOAT_EQ(GRoot::contentScaleFactor, 1.0f);
        EXPECT_FLOAT_EQ(root->width(), static_cast<float>(c.screenW));
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(ComponentsTest, TheScalerFollowsAScreenChange) {
    engine::Screen::set_width(1280);
    engine::Screen::set_height(768);
    auto* scaler = engine::GameObject::Create("scaler")->AddComponent<UIContentScaler>();
    scaler->scaleMode = UIContentScaler::ScaleMode::ScaleWithScreenSize;
    scaler->designResolutionX = 640;
    scaler->designResolutionY = 384;
    // Here the fields change after the scaler was added to an active object, so ApplyChange is
    // what puts them into effect. Both ratios are 2: 1280/640 and 768/384.
    scaler->ApplyChange();
    EXPECT_FLOAT_EQ(GRoot::contentScaleFactor, 2.0f);
    // Only the width drops, giving ratios of 640/640 = 1 and 768/384 = 2. The smaller one must win
    // after one frame, without another ApplyChange.
    engine::Screen::set_width(640);
    harness.Step();
    EXPECT_FLOAT_EQ(GRoot::contentScaleFactor, 1.0f);
}

TEST_F(ComponentsTest, APanelMakesItsComponentWhenItWakesAndDisposesItWithItself) {
    UIPackage::AddPackageFromText(R"({"id":"p1","name":"hud","items":[{"id":"c","name":"Bar","type":"component",
        "size":[50,10],"children":[{"type":"text","name":"label","text":"hp"}]}]})",
                                  "hud_gkui.bytes");
    engine::GameObject* go = engine::GameObject::Create("panel");
    go->SetActive(false);
    auto* panel = go->AddComponent<UIPanel>();
    panel->packageName = "hud";
    panel->componentName = "Bar";
    go->SetActive(true);
    ASSERT_NE(panel->ui(), nullptr);
    EXPECT_EQ(panel->ui()->GetChild("label")->name(), "label");
    EXPECT_EQ(panel->container()->children().front(), panel->ui()->displayObject());
    EXPECT_FALSE(panel->ui()->onStage());  // world-space: not under the stage
    // The Ref reads null once its object is disposed, which is how the checks below detect
    // disposal.
    engine::Ref<GObject> ui(panel->ui());

    // A failed CreateUI still disposes the old component: the panel ends up empty, with an error
    // logged, and does not keep showing the previous one.
    panel->componentName = "None";
    panel->CreateUI();
    EXPECT_FALSE(ui);
    EXPECT_EQ(panel->ui(), nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "no item named None"));

    panel->componentName = "Bar";
    panel->CreateUI();
    ui = panel->ui();
    engine::Object::DestroyImmediate(go);
    EXPECT_FALSE(ui);
}

}  // namespace
