/*
 * Drives the screen tap effect component with simulated touches and mouse input, and follows its
 * effects from the shown list to the pool and back. The fixture packs two effect templates,
 * creates a resource manager and prepares a container and two placed templates; Make then wires a
 * component to them. Effects for ordinary taps and for the male actor are kept in separate lists
 * and pools, and the tests check that neither leaks into the other. The last tests follow the
 * reference counts of template keys through ChangeFX, a failed load and destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ui/ScreenTapFx.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "resources/ResourceManager.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using zirvel::ResourceManager;
using zirvel::ScreenTapFx;

std::string FxKey(const std::string& name) { return std::string(ScreenTapFx::kFxFolder) + name + ".prefab"; }

// Tap effects on an overlay canvas; "click_b" and "click_c" are packed effect templates, the
// editor-placed one is "click_a".
class ScreenTapFxTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.Runtime("");
        for (const char* n : {"click_a", "click_b", "click_c"}) content.Json(FxKey(n), {{"name", n}});
        // The packed content must be in place at the harness's path before the resource manager is
        // created to load from it.
        ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error();
        res = std::make_unique<ResourceManager>(GameObject::Create("root"), false);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        container = engine::ui::RectTransform::Of(GameObject::Create("fx", canvas->transform()));
        sample = GameObject::Create("click_a");
        male = GameObject::Create("male_click");
        male->SetActive(false);
    }
    void TearDown() override {
        // The component gives back its loaded key through the resource manager when destroyed, so
        // it has to go before the manager does.
        if (tap) engine::Object::DestroyImmediate(tap->gameObject());
        res.reset();
    }
    // The object stays inactive while the fields are filled in, because waking already reads them:
    // it checks for a template, derives fxPath from it and hides it. Activating the object at the
    // end wakes the component with everything set, and no frame has to pass first.
    ScreenTapFx* Make(bool withSample = true) {
        GameObject* go = GameObject::Create("tap");
        go->SetActive(false);
        tap = go->AddComponent<ScreenTapFx>();
        if (withSample) tap->fxSample = sample;
        tap->fxSampleMaleActor = male;
        tap->fxContainer = container;
        tap->set_resourceManager(res.get());
        go->SetActive(true);
        return tap;
    }
    // A key with no record, or with a record that is no longer active, counts as zero references.
    int Refs(const std::string& key) const {
        const ResourceManager::LoadInfo* info = res->FindLoadInfo(key);
        return info && info->active ? info->refCount : 0;
    }
    // Touches that begin together in one frame, on a phone.
    void Touches(std::initializer_list<Vector2> points) {
        // The component reads touches on a phone and the mouse elsewhere, so the platform is set
        // before any touch begins.
        engine::Application::set_platform(engine::RuntimePlatform::Android);
        std::vector<int> ids;
        for (Vector2 p : points) ids.push_back(harness.input().BeginTouch(p));
        harness.Step();
        for (int id : ids) harness.input().EndTouch(id);
        harness.Step();
    }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    std::unique_ptr<ResourceManager> res;
    engine::ui::RectTransform* container = nullptr;
    GameObject* sample = nullptr;
    GameObject* male = nullptr;
    ScreenTapFx* tap = nullptr;
};

// Even without a template the component registers itself as the instance; only its enabled flag is
// cleared.
TEST_F(ScreenTapFxTest, WithoutATemplateItDisablesItself) {
    ScreenTapFx* t = Make(false);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "没有找到屏幕特效"));
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(ScreenTapFx::instance.get(), t);
}

TEST_F(ScreenTapFxTest, WakesWithTheTemplatesKeyAndHidesIt) {
    ScreenTapFx* t = Make();
    // The key is built from the placed template's object name, so it equals what FxKey gives for
    // "click_a".
    EXPECT_EQ(t->fxPath, FxKey("click_a"));
    EXPECT_FALSE(sample->activeSelf());
    EXPECT_EQ(t->UILayer, 5);
    EXPECT_EQ(t->LoadingLayer, 19);
    EXPECT_EQ(ScreenTapFx::instance.get(), t);
}

TEST_F(ScreenTapFxTest, EveryTouchPlaysAnEffectThatIsParkedAfterItsLifetime) {
    ScreenTapFx* t = Make();
    Touches({{100, 100}, {300, 200}});
    ASSERT_EQ(t->activatedFXList().size(), 2u);
    for (const auto& fx : t->activatedFXList()) {
        EXPECT_TRUE(fx->activeSelf());
        EXPECT_EQ(fx->transform()->parent(), container->transform());
        EXPECT_EQ(fx->layer(), 5);
        EXPECT_EQ(fx->transform()->localScale(), engine::Vector3(0.3f, 0.3f, 0.3f));
    }
    // After the two frames in Touches and these 20 the effects are still shown; 15 more carry them
    // past their lifetime and into the pool.
    harness.Step(20);
    EXPECT_EQ(t->activatedFXList().size(), 2u);
    harness.Step(15);  // past one second
    EXPECT_TRUE(t->activatedFXList().empty());
    ASSERT_EQ(t->pool().size(), 2u);
    engine::Ref<GameObject> parked = t->pool().front();
    EXPECT_FALSE(parked->activeSelf());
    // The next tap takes the first parked effect again.
    Touches({{50, 50}});
    ASSERT_EQ(t->activatedFXList().size(), 1u);
    EXPECT_EQ(t->activatedFXList().front().get(), parked.get());
    EXPECT_EQ(t->pool().size(), 1u);
}

TEST_F(ScreenTapFxTest, ModelTapModePlaysOnlyWhenAsked) {
    ScreenTapFx* t = Make();
    t->modelControl = true;
    Touches({{100, 100}});
    EXPECT_TRUE(t->activatedFXList().empty());
    EXPECT_TRUE(t->activatedMaleFXList().empty());
    engine::Application::set_platform(engine::RuntimePlatform::Android);
    const int id = harness.input().BeginTouch({100, 100});
    harness.Step();
    // The touch is still down at this point, which gives the call a position on a phone; it ends
    // only afterwards.
    t->CreatAndPlay(true);
    harness.input().EndTouch(id);
    ASSERT_EQ(t->activatedMaleFXList().size(), 1u);
    EXPECT_TRUE(t->activatedFXList().empty());
    harness.Step(40);
    EXPECT_TRUE(t->activatedMaleFXList().empty());
    EXPECT_EQ(t->malePool().size(), 1u);
    // With modelControl off, the same call adds nothing to the male list.
    t->modelControl = false;
    t->CreatAndPlay(true);
    EXPECT_TRUE(t->activatedMaleFXList().empty());
}

TEST_F(ScreenTapFxTest, AwayFromAPhoneTapsPlayOnTheButtonAndTheScriptsWhereTheMouseIs) {
    ScreenTapFx* t = Make();
    engine::Application::set_platform(engine::RuntimePlatform::LinuxPlayer);
    harness.input().SetMousePosition({100, 100, 0});
    // Moving the mouse without pressing a button plays nothing.
    harness.Step(2);
    EXPECT_TRUE(t->activatedFXList().empty());
    harness.input().PressMouseButton(0);
    harness.Step(3);
    EXPECT_EQ(t->activatedFXList().size(), 1u) << "one effect for the frame the button went down";
    harness.input().ReleaseMouseButton(0);
    harness.Step();

    t->modelControl = true;
    // The button is already up here, so off a phone a script call needs only the mouse position
    // and no press.
    t->CreatAndPlay(true);
    ASSERT_EQ(t->activatedMaleFXList().size(), 1u);
    EXPECT_TRUE(t->activatedMaleFXList().front()->activeSelf());
}

TEST_F(ScreenTapFxTest, ChangeFXReleasesOnlyWhatItLoaded) {
    ScreenTapFx* t = Make();
    // Someone else holds the editor template's key; this component never loaded it.
    res->Load(FxKey("click_a"), [](engine::Object*) {});
    ASSERT_TRUE(harness.StepUntil([&] { return res->IsLoadComplete(FxKey("click_a")); }, 100));
    Touches({{100, 100}, {200, 100}});
    // 35 frames park both effects. The single touch that follows takes one back, which leaves one
    // parked and one shown, so ChangeFX has to deal with both kinds.
    harness.Step(35);
    Touches({{100, 100}});
    ASSERT_EQ(t->pool().size(), 1u);
    ASSERT_EQ(t->activatedFXList().size(), 1u);
    engine::Ref<GameObject> parked = t->pool().front();
    engine::Ref<GameObject> shown = t->activatedFXList().front();
    t->modelControl = true;
    const int id = harness.input().BeginTouch({5, 5});
    harness.Step();
    t->CreatAndPlay(true);
    harness.input().EndTouch(id);
    t->modelControl = false;
    ASSERT_EQ(t->activatedMaleFXList().size(), 1u);
    engine::Ref<GameObject> maleShown = t->activatedMaleFXList().front();

    t->ChangeFX("click_b");
    EXPECT_EQ(Refs(FxKey("click_a")), 1) << "the editor template's key is not this component's to release";
    EXPECT_EQ(Refs(FxKey("click_b")), 1);
    EXPECT_EQ(t->fxPath, FxKey("click_b"));
    // Effects of the old template are gone after the next frame, whether parked or shown; a Ref
    // tests false once its object is destroyed.
    harness.Step();
    EXPECT_FALSE(parked);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(maleShown) << "model-kind effects are not the tap effect's";
    // The new template arrives some frames later. The reference count and fxPath change at once,
    // while fxSample changes only when the load is done.
    ASSERT_TRUE(harness.StepUntil([&] { return t->fxSample.get() != sample; }, 100));
    EXPECT_EQ(t->fxSample->name(), "click_b");
    EXPECT_FALSE(t->fxSample->activeSelf());

    t->ChangeFX("click_c");
    // This time the old key was loaded by the component itself, so its count drops from 1 to 0,
    // while the other holder's count on "click_a" stays at 1.
    EXPECT_EQ(Refs(FxKey("click_b")), 0);
    EXPECT_EQ(Refs(FxKey("click_c")), 1);
    EXPECT_EQ(Refs(FxKey("click_a")), 1);
    ASSERT_TRUE(harness.StepUntil([&] { return t->fxSample && t->fxSample->name() == "click_c"; }, 100));
    Touches({{10, 10}});
    ASSERT_EQ(t->activatedFXList().size(), 1u);
    EXPECT_TRUE(t->enabled());

    engine::Object::DestroyImmediate(t->gameObject());
    // The object is destroyed already, so the pointer is cleared to keep TearDown from destroying
    // it again.
    tap = nullptr;
    EXPECT_EQ(Refs(FxKey("click_c")), 0);
    EXPECT_EQ(Refs(FxKey("click_a")), 1);
}

TEST_F(ScreenTapFxTest, AFailedChangeDisablesAndItsReferenceIsStillReleased) {
    ScreenTapFx* t = Make();
    t->ChangeFX("click_missing");
    harness.Step(5);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "没有找到屏幕特效")) << harness.log().Dump();
    EXPECT_FALSE(t->enabled());
    // A failed load still holds its reference. The next ChangeFX releases it like any other key
    // the component asked for, even though the component is disabled.
    EXPECT_EQ(Refs(FxKey("click_missing")), 1);
    t->ChangeFX("click_b");
    EXPECT_EQ(Refs(FxKey("click_missing")), 0);
}

}  // namespace
