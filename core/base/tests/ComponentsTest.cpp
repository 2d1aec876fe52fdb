// The small components and building blocks: extensions, routine host, countdown, singleton,
// markers and the stand-alone components.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/CoroutineRunner.h"
#include "core/base/DelayHandle.h"
#include "core/base/KeepAliveMarker.h"
#include "core/base/Singleton.h"
#include "core/base/StripGameObjectFromBuild.h"
#include "core/base/ZirvelExtensions.h"
#include "core/bridge/NativeMessageBox.h"
#include "core/root/LoadExamples.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Ref;
using engine::SceneManager;
using engine::Transform;

namespace comptest {

// Counts enable and disable callbacks, so a test can tell a real state change from a call that did
// nothing.
class Counter : public engine::Behaviour {
public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};

// The second request goes through the other function and must return the same pointer, leaving one
// Counter on the object. A null transform gives null instead of a component.
TEST(ZirvelExtensionsTest, RequestComponentAddsOnlyWhenMissing) {
    testkit::GameHarness h;
    GameObject* go = GameObject::Create("go");
    Counter* first = zirvel::ZirvelExtensions::RequestComponent<Counter>(go->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(zirvel::ZirvelExtensions::RequestMonoComponent<Counter>(go->transform()), first);
    EXPECT_EQ(go->GetComponents<Counter>().size(), 1u);
    EXPECT_EQ(zirvel::ZirvelExtensions::RequestComponent<Counter>(nullptr), nullptr);
}

TEST(ZirvelExtensionsTest, SetLayerReachesEveryDescendant) {
    testkit::GameHarness h;
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* other = GameObject::Create("other");
    // An inactive descendant has to be reached as well, so the walk may not skip b.
    b->SetActive(false);
    // Starts at a, not at root: the parent above and the unrelated object keep layer 0.
    zirvel::ZirvelExtensions::SetLayer(a->transform(), 12);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(a->layer(), 12);
    EXPECT_EQ(b->layer(), 12);
    EXPECT_EQ(other->layer(), 0);
}

TEST(ZirvelExtensionsTest, SetActiveOptChangesOnlyADifferentState) {
    testkit::GameHarness h;
    GameObject* go = GameObject::Create("go");
    Counter* c = go->AddComponent<Counter>();
    zirvel::ZirvelExtensions::SetActiveOpt(go, true);
    // The one enable comes from AddComponent on an active object; asking for the state it already
    // has adds none.
    EXPECT_EQ(c->enables, 1);
    zirvel::ZirvelExtensions::SetActiveOpt(go, false);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(c->disables, 1);
    // The repeated call leaves the disable count at 1. A null object, at the end of the test, is
    // accepted without effect.
    zirvel::ZirvelExtensions::SetActiveOpt(go, false);
    EXPECT_EQ(c->disables, 1);
    zirvel::ZirvelExtensions::SetActiveOpt(go, true);
    EXPECT_EQ(c->enables, 2);
    zirvel::ZirvelExtensions::SetActiveOpt(nullptr, true);
}

// Waits before it counts, so starting it adds nothing and each later resume adds one. It never
// ends by itself, and the int behind the pointer must outlive it.
engine::Routine Ticker(int* ticks) {
    for (;;) {
        co_await engine::NextFrame();
        ++*ticks;
    }
}

TEST(CoroutineRunnerTest, RunsAcrossSceneLoadsUntilDestroyed) {
    testkit::GameHarness h;
    // The first callback turns a scene name into a location, the second fills the loaded scene. It
    // stays empty here, because the test needs just the change of active scene.
    SceneManager::SetSceneLoader(
        [](std::string_view name) -> std::optional<engine::SceneAssetLocation> {
            return engine::SceneAssetLocation{"Assets/Game/Scenes/" + std::string(name) + ".scene", std::string(name)};
        },
        [](const engine::SceneAssetLocation&, engine::Scene) {});

    zirvel::CoroutineRunner* runner = zirvel::CoroutineRunner::Create("runner");
    // A Ref turns false once its object is destroyed, which lets the checks below look at it after
    // the raw runner pointer is no longer usable.
    Ref<GameObject> go = runner->gameObject();
    EXPECT_EQ(go->name(), "runner");
    EXPECT_EQ(go->scene(), SceneManager::persistentScene());
    int ticks = 0;
    runner->StartCoroutine(Ticker(&ticks));

    SceneManager::LoadSceneAsync("Other", engine::LoadSceneMode::Single);
    h.Step(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    EXPECT_TRUE(go);
    // One tick per frame over three frames: replacing the active scene neither stopped nor paused
    // the routine, as its object lives in the persistent scene.
    EXPECT_EQ(ticks, 3);

    zirvel::CoroutineRunner::Destroy(runner);
    EXPECT_TRUE(go);  // at the end of the frame
    h.Step();
    EXPECT_FALSE(go);
    // Read after the object is gone, so a tick during the destroying frame would not upset the
    // comparison.
    int before = ticks;
    h.Step(2);
    EXPECT_EQ(ticks, before);
    zirvel::CoroutineRunner::Destroy(nullptr);
}

// With 0.5 and steps of 0.3, the first update leaves 0.2 and the second passes zero, so the
// callback runs on update 2; updates 3 and 4 must not call it again. A step of exactly 0.5 fires
// too.
TEST(DelayHandleTest, FiresOnceOnTheUpdateThatEndsTheDelay) {
    struct Case {
        float delay;
        std::vector<float> updates;
        int firesAt;  // 1-based update that calls back; 0: never
    };
    const Case cases[] = {
        {0.5f, {0.3f, 0.3f, 0.3f, 0.3f}, 2},
        {0.5f, {0.5f, 0.5f}, 1},
        {0.5f, {0.1f, 0.1f}, 0},
        {1.0f, {2.0f}, 1},
        // Already run out: updates are ignored.
        {0.0f, {0.1f, 0.1f}, 0},
        {-1.0f, {0.1f}, 0},
    };
    for (const Case& c : cases) {
        // Stores the number of the update that fired, so one comparison catches a callback that is
        // late, early or repeated.
        std::vector<int> calls;
        int update = 0;
        zirvel::DelayHandle handle(c.delay, [&] { calls.push_back(update); });
        // A handle built with a delay of 0 or less counts as finished from the start, yet never
        // calls back.
        EXPECT_EQ(handle.IsDie(), c.delay <= 0.0f);
        for (float dt : c.updates) {
            ++update;
            handle.Update(dt);
        }
        if (c.firesAt == 0) {
            EXPECT_TRUE(calls.empty()) << c.delay;
        } else {
            EXPECT_EQ(calls, std::vector<int>{c.firesAt}) << c.delay;
            // The remaining time is set to exactly 0, not left at the overshoot (-0.1 in the first
            // case).
            EXPECT_EQ(handle.delay, 0.0f);
            EXPECT_TRUE(handle.IsDie());
        }
    }
}

// Singleton takes the class itself as its argument; the class name also appears in the error
// logged when no instance is found.
class Director : public zirvel::Singleton<Director> {};

TEST(SingletonTest, FindsCachesAndLogsEachTimeWhenNone) {
    testkit::GameHarness h;
    EXPECT_EQ(Director::Instance(), nullptr);
    EXPECT_EQ(Director::Instance(), nullptr);
    // Two lookups, two errors: a failed search is not remembered, so an instance created later can
    // still be found.
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "[Base] singleton Director is none."), 2u) << h.log().Dump();

    // Inactive objects do not count.
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), nullptr);

    GameObject* parent = GameObject::Create("parent");
    Director* d = GameObject::Create("child", parent->transform())->AddComponent<Director>();
    // Drops the errors of the failed lookups, so the empty log checked below covers just the
    // successful ones.
    h.log().Clear();
    EXPECT_EQ(Director::Instance(), d);
    // Cached: a second one found later does not replace it.
    GameObject::Create("second")->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), d);
    EXPECT_EQ(h.log().lines().size(), 0u);

    // Once destroyed, the search runs again.
    engine::Object::DestroyImmediate(parent);
    // Destroying the parent took the child with it, so d no longer points to a live object. The
    // cache has to notice this and search again, which now finds the second director; the hidden
    // one is still passed over.
    Director* next = Director::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject()->name(), "second");
}

// DontDestroyOnLoad moves the object out of the active scene, so a search limited to that scene
// would miss it.
TEST(SingletonTest, FindsObjectsKeptAcrossSceneLoads) {
    testkit::GameHarness h;
    GameObject* kept = GameObject::Create("kept");
    Director* d = kept->AddComponent<Director>();
    GameObject::DontDestroyOnLoad(kept);
    EXPECT_EQ(Director::Instance(), d);
}

// Markers are plain extra base classes beside Behaviour; a component class opts in by deriving
// from one.
class DebugPanel : public engine::Behaviour, public zirvel::EditorOnlyComponentAttribute {};
class DevTool : public engine::Behaviour, public zirvel::DevelopmentOnlyComponentAttribute {};

TEST(StripMarkersTest, MarkersAreFoundOnComponentClasses) {
    testkit::GameHarness h;
    GameObject* go = GameObject::Create("go");
    // Held as base Component pointers, whose static type says nothing of markers: HasMarker must
    // find them from the object's real class.
    engine::Component* panel = go->AddComponent<DebugPanel>();
    engine::Component* tool = go->AddComponent<DevTool>();
    engine::Component* strip = go->AddComponent<zirvel::StripGameObjectFromBuild>();
    EXPECT_TRUE(zirvel::HasMarker<zirvel::EditorOnlyComponentAttribute>(panel));
    EXPECT_FALSE(zirvel::HasMarker<zirvel::EditorOnlyGameObjectAttribute>(panel));
    EXPECT_TRUE(zirvel::HasMarker<zirvel::DevelopmentOnlyComponentAttribute>(tool));
    EXPECT_FALSE(zirvel::HasMarker<zirvel::EditorOnlyComponentAttribute>(strip));
    // A null component has no marker; the call answers false.
    EXPECT_FALSE(zirvel::HasMarker<zirvel::EditorOnlyComponentAttribute>(nullptr));
}

TEST(KeepAliveMarkerTest, KeptAcrossSceneLoadsOnceStarted) {
    testkit::GameHarness h;
    GameObject* go = GameObject::Create("keep");
    go->AddComponent<zirvel::KeepAliveMarker>();
    EXPECT_NE(go->scene(), SceneManager::persistentScene());  // Start runs in the first frame
    // Start runs in this step and moves the object to the persistent scene; before it, the object
    // would still go away with its scene.
    h.Step();
    EXPECT_EQ(go->scene(), SceneManager::persistentScene());
}

TEST(LoadExamplesTest, LoadsTheSceneInPlaceOfTheCurrentOnes) {
    testkit::GameHarness h;
    SceneManager::SetSceneLoader(
        [](std::string_view name) -> std::optional<engine::SceneAssetLocation> {
            // An unknown name resolves to no location, which is what makes the second half of this
            // test log its error.
            if (name != "Example2") return std::nullopt;
            return engine::SceneAssetLocation{"Assets/Game/Scenes/Example2.scene", "Example2"};
        },
        [](const engine::SceneAssetLocation&, engine::Scene target) {
            // Create does not take a scene, so the object is moved to the target afterwards; left
            // elsewhere, it could be lost when the old scenes go.
            GameObject* root = GameObject::Create("example root");
            SceneManager::MoveGameObjectToScene(root, target);
        });
    Ref<GameObject> old = GameObject::Create("old");
    auto* loader = GameObject::Create("buttons")->AddComponent<zirvel::LoadExamples>();
    loader->LoadExample("Example2");
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Example2");
    // The object from before the load is gone, so the scene replaced the old one and was not added
    // beside it.
    EXPECT_FALSE(old);
    EXPECT_NE(GameObject::Find("example root"), nullptr);

    h.log().Clear();
    // The first loader was in the replaced scene and went with it, hence a new one.
    auto* again = GameObject::Create("more buttons")->AddComponent<zirvel::LoadExamples>();
    again->LoadExample("Missing");
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "Missing"), 1u);
}

// The result is 0 and the failure is logged as one error; neither the null first argument nor the
// call itself throws.
TEST(NativeMessageBoxTest, FailsAsNotSupported) {
    testkit::GameHarness h;
    EXPECT_EQ(zirvel::NativeMessageBox::MessageBox(nullptr, "text", "title", 0), 0);
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "not supported"), 1u);
}

}  // namespace comptest
