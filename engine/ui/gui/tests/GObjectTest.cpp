// The object tree: ownership, disposal and its notification, child lookup and the point
// conversions between nested objects, the stage and the root.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Screen.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/GTween.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIPackage.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using namespace engine::gui;

namespace {

class GObjectTest : public ::testing::Test {
protected:
    testkit::GameHarness harness;
};

GComponent* Comp(const char* name, float x, float y, float w, float h) {
    auto* c = new GComponent();
    c->set_name(name);
    c->SetXY(x, y);
    c->SetSize(w, h);
    return c;
}

TEST_F(GObjectTest, ChildrenAreOwnedAndFoundByNameAndPath) {
    GComponent* top = Comp("top", 0, 0, 100, 100);
    GComponent* mid = Comp("mid", 0, 0, 50, 50);
    auto* leaf = new GGraph();
    leaf->set_name("leaf");
    top->AddChild(mid);
    mid->AddChild(leaf);
    auto* other = new GGraph();
    other->set_name("leaf");
    top->AddChildAt(other, 0);

    EXPECT_EQ(top->GetChild("leaf"), other);
    EXPECT_EQ(top->GetChildByPath("mid.leaf"), leaf);
    EXPECT_EQ(top->GetChildByPath("mid.none"), nullptr);
    EXPECT_EQ(top->GetChildByPath("leaf.x"), nullptr);
    EXPECT_EQ(top->GetChildAt(0), other);
    EXPECT_EQ(top->GetChildAt(2), nullptr);
    EXPECT_TRUE(top->IsAncestorOf(leaf));

    // An ancestor cannot become a child of its descendant.
    mid->AddChild(top);
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "cannot add an ancestor"));

    // Moving a child to another parent takes it out of the old one, display node included.
    top->AddChild(leaf);
    EXPECT_EQ(mid->numChildren(), 0);
    EXPECT_EQ(mid->container()->numChildren(), 0);
    EXPECT_EQ(leaf->parent(), top);
    EXPECT_EQ(top->container()->children().back(), leaf->displayObject());

    // Removing without disposing hands the child back.
    top->RemoveChild(mid);
    EXPECT_FALSE(mid->isDisposed());
    EXPECT_EQ(mid->parent(), nullptr);
    mid->Dispose();

    const size_t before = GObject::liveCount();
    top->Dispose();
    EXPECT_EQ(GObject::liveCount(), before - 3);
}

TEST_F(GObjectTest, DisposeNotifiesOnceBeforeTheChildrenGoAndHandlesReadNull) {
    GComponent* top = Comp("top", 0, 0, 10, 10);
    GComponent* child = Comp("child", 0, 0, 5, 5);
    top->AddChild(child);
    engine::Ref<GObject> topRef(top), childRef(child);
    std::vector<std::string> heard;
    top->AddDisposeListener([&](GObject* o) {
        heard.push_back(o->name() + (childRef ? " with child" : " alone"));
        o->Dispose();  // a listener disposing again does nothing
    });
    child->AddDisposeListener([&](GObject* o) { heard.push_back(o->name()); });
    const int removed = child->AddDisposeListener([&](GObject*) { heard.push_back("removed listener"); });
    child->RemoveDisposeListener(removed);

    top->Dispose();
    EXPECT_EQ(heard, (std::vector<std::string>{"top with child", "child"}));
    EXPECT_FALSE(topRef);
    EXPECT_FALSE(childRef);
}

TEST_F(GObjectTest, DisposingAChildLeavesItsParent) {
    GComponent* top = Comp("top", 0, 0, 10, 10);
    auto* g = new GGraph();
    top->AddChild(g);
    g->Dispose();
    EXPECT_EQ(top->numChildren(), 0);
    EXPECT_EQ(top->container()->numChildren(), 0);
    top->Dispose();
}

struct ConversionCase {
    const char* name;
    float outerX, outerY, outerScale, outerPivot;
    float innerX, innerY, innerScale;
    engine::Vector2 local;
    engine::Vector2 global;
};

TEST_F(GObjectTest, PointConversionsThroughNestedObjects) {
    const ConversionCase cases[] = {
        {"plain offsets", 10, 20, 1, 0, 5, 6, 1, {1, 2}, {16, 28}},
        {"scaled outer about its corner", 10, 20, 2, 0, 5, 6, 1, {1, 2}, {22, 36}},
        // Outer is 100x100 scaled 2 about its centre: its local (50, 50) stays at (60, 70).
        {"scaled outer about its centre", 10, 20, 2, 0.5f, 40, 40, 1, {10, 10}, {60, 70}},
        {"scaled inner", 0, 0, 1, 0, 10, 10, 2, {4, 4}, {18, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GRoot* root = GRoot::inst();
        GComponent* outer = Comp("outer", c.outerX, c.outerY, 100, 100);
        outer->SetScale(c.outerScale, c.outerScale);
        outer->SetPivot(c.outerPivot, c.outerPivot);
        GComponent* inner = Comp("inner", c.innerX, c.innerY, 20, 20);
        inner->SetScale(c.innerScale, c.innerScale);
        outer->AddChild(inner);
        root->AddChild(outer);
        const engine::Vector2 g = inner->LocalToGlobal(c.local);
        EXPECT_FLOAT_EQ(g.x, c.global.x);
        EXPECT_FLOAT_EQ(g.y, c.global.y);
        const engine::Vector2 back = inner->GlobalToLocal(c.global);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
        outer->Dispose();
    }
}

TEST_F(GObjectTest, RootCoordinatesFollowTheContentScale) {
    engine::Screen::set_width(800);
    engine::Screen::set_height(600);
    GRoot::contentScaleFactor = 2.0f;
    GRoot* root = GRoot::inst();
    root->ApplyContentScaleFactor();
    EXPECT_FLOAT_EQ(root->width(), 400.0f);
    EXPECT_FLOAT_EQ(root->height(), 300.0f);
    GComponent* c = Comp("c", 10, 20, 50, 50);
    root->AddChild(c);
    // Root units are half a stage pixel.
    const engine::Vector2 g = c->LocalToGlobal({5, 5});
    EXPECT_FLOAT_EQ(g.x, 30.0f);
    EXPECT_FLOAT_EQ(g.y, 50.0f);
    const engine::Vector2 r = c->LocalToRoot({5, 5});
    EXPECT_FLOAT_EQ(r.x, 15.0f);
    EXPECT_FLOAT_EQ(r.y, 25.0f);
    const engine::Vector2 l = c->RootToLocal({15, 25});
    EXPECT_FLOAT_EQ(l.x, 5.0f);
    EXPECT_FLOAT_EQ(l.y, 5.0f);
    EXPECT_TRUE(c->onStage());
    EXPECT_EQ(c->root(), root);
}

TEST_F(GObjectTest, AnEngineResetDisposesEveryObject) {
    engine::Ref<GObject> root(GRoot::inst());
    engine::Ref<GObject> loose(Comp("loose", 0, 0, 1, 1));
    harness.Restart();
    EXPECT_FALSE(root);
    EXPECT_FALSE(loose);
    EXPECT_EQ(GObject::liveCount(), 0u);
    EXPECT_FALSE(Stage::isInstantiated());
}

// The engine's shutdown takes the UI down while the scenes still stand: the objects the
// scripts left (on the root, in a popup, loose), the packages and the stage with its scene
// object. Nothing is left for the static destructors at exit.
TEST_F(GObjectTest, TheEngineShutdownTakesTheUIDown) {
    engine::Ref<GObject> root(GRoot::inst());
    GComponent* child = Comp("child", 0, 0, 10, 10);
    GRoot::inst()->AddChild(child);
    engine::Ref<GObject> onRoot(child);
    GComponent* popup = Comp("popup", 0, 0, 10, 10);
    GRoot::inst()->ShowPopup(popup);
    engine::Ref<GObject> popped(popup);
    engine::Ref<GObject> loose(Comp("loose", 0, 0, 1, 1));
    GRoot::inst()->ShowTooltips("tip");
    ASSERT_NE(UIPackage::AddPackageFromText(R"({"id":"sd01","name":"sd","items":[]})", "sd_gkui.bytes"), nullptr);
    engine::Ref<engine::GameObject> stageObject(Stage::inst()->gameObject());
    ASSERT_TRUE(stageObject);

    engine::Engine::Shutdown();
    EXPECT_FALSE(root);
    EXPECT_FALSE(onRoot);
    EXPECT_FALSE(popped);
    EXPECT_FALSE(loose);
    EXPECT_EQ(GObject::liveCount(), 0u);
    EXPECT_FALSE(Stage::isInstantiated());
    EXPECT_FALSE(stageObject);
    EXPECT_TRUE(UIPackage::GetPackages().empty());
}

}  // namespace

namespace {

// A tween bound to a UI object writes the property it was given and ends, without its
// callbacks, once the object is disposed.
TEST(GObjectTweenTest, TweensWriteTheirPropertyAndEndWithTheObject) {
    testkit::GameHarness harness;
    GComponent* panel = Comp("panel", 0, 0, 100, 100);
    int completes = 0;
    GTween::To(engine::Vector2(0, 0), engine::Vector2(40, 20), 1.0f)
        ->SetEase(EaseType::Linear)
        ->SetTarget(panel, TweenPropType::Position);
    GTween::To(1.0f, 0.0f, 1.0f)
        ->SetEase(EaseType::Linear)
        ->SetTarget(panel, TweenPropType::Alpha)
        ->OnComplete([&completes] { ++completes; });
    harness.Step(15);  // half of the second at 30 frames a second
    EXPECT_NEAR(panel->x(), 20.0f, 1.5f);
    EXPECT_NEAR(panel->y(), 10.0f, 1.0f);
    EXPECT_NEAR(panel->alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(GTween::IsTweening(panel));

    panel->Dispose();
    harness.Step(30);
    EXPECT_EQ(completes, 0);
}

}  // namespace
