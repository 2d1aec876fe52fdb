/*
 * Drives scenes through create, activate, load and unload, and checks the order of what happens as
 * well as the end state. The fixture's event handlers and the probes on game objects write to one
 * shared trace, so scene events and component callbacks can be compared as a single list. Loads
 * and unloads give back an operation that finishes only while the harness steps frames. Tests that
 * load scenes by name must install the loader first, and they clear the trace once their set-up
 * has made its own entries.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/tests/Probe.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneAssetLocation;
using engine::SceneManager;
using scenetest::Mark;
using scenetest::Probe;
using scenetest::Trace;

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    // The member h is built before this body runs, so anything marked during its set-up is cleared
    // here, and the handlers are added to an engine that h has already prepared.
    SceneManagerTest() {
        Trace().clear();
        // The handlers capture nothing, so they hold no pointer to the fixture and do not depend
        // on its lifetime.
        SceneManager::sceneLoaded().Add([](Scene s, LoadSceneMode m) {
            Mark("loaded " + s.name() + (m == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::sceneUnloaded().Add([](Scene s) { Mark("unloaded " + s.name()); });
        SceneManager::activeSceneChanged().Add(
            [](Scene from, Scene to) { Mark("active " + from.name() + " -> " + to.name()); });
    }
    // This body runs before h is destroyed. Marks made while h goes down therefore come after this
    // clear, and the next fixture's constructor drops them.
    ~SceneManagerTest() override { Trace().clear(); }

    // A loader that knows the scenes "Town" and "Shop": each gets a root "<name>Root" with a
    // probe labelled by the scene name.
    void InstallLoader() {
        SceneManager::SetSceneLoader(
            [](std::string_view nameOrPath) -> std::optional<SceneAssetLocation> {
                // A bare name and a full path give the same answer: "Shop" and
                // "Assets/GameRes/Scenes/Shop.unity" both return that path with the name "Shop".
                for (std::string name : {"Town", "Shop"}) {
                    std::string path = "Assets/GameRes/Scenes/" + name + ".unity";
                    if (nameOrPath == name || nameOrPath == path) return SceneAssetLocation{path, name};
                }
                // An empty result is how the loader says it does not know the scene;
                // LoadSceneAsync then returns null.
                return std::nullopt;
            },
            [](const SceneAssetLocation& where, Scene target) {
                // The root is built detached so that adding the probe does not wake it. Awake and
                // OnEnable can come only once the root has been moved into the target scene.
                GameObject* root = GameObject::CreateDetached(where.name + "Root");
                root->AddComponent<Probe>(where.name);
                SceneManager::MoveGameObjectToScene(root, target);
            });
    }

    testkit::GameHarness h;
};

TEST_F(SceneManagerTest, AFreshEngineHasOneActiveScene) {
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    Scene main = SceneManager::GetActiveScene();
    EXPECT_TRUE(main.IsValid());
    EXPECT_TRUE(main.isLoaded());
    EXPECT_EQ(main.name(), "Main");
    EXPECT_EQ(SceneManager::GetSceneAt(0), main);
    EXPECT_EQ(SceneManager::GetSceneByName("Main"), main);
    // A failed lookup gives a Scene handle that is not valid. The same holds for an index equal to
    // the count, since indexes run from 0 to count - 1.
    EXPECT_FALSE(SceneManager::GetSceneByName("Nope").IsValid());
    EXPECT_FALSE(SceneManager::GetSceneAt(1).IsValid());
    // An object created without a parent becomes a root of the active scene. The root count of 1
    // also shows that the scene was empty before.
    GameObject* go = GameObject::Create("go");
    EXPECT_EQ(go->scene(), main);
    EXPECT_EQ(main.rootCount(), 1);
}

TEST_F(SceneManagerTest, CreateSceneAndChangeTheActiveOne) {
    Scene main = SceneManager::GetActiveScene();
    Scene extra = SceneManager::CreateScene("Extra");
    ASSERT_TRUE(extra.IsValid());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), main);
    // A name already in use gives an invalid scene and an error, not a handle to the existing
    // scene.
    EXPECT_FALSE(SceneManager::CreateScene("Extra").IsValid());
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "already loaded"));

    EXPECT_TRUE(SceneManager::SetActiveScene(extra));
    // One entry is the whole trace: creating a scene raises none of the three events, and only the
    // change of active scene does.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"active Main -> Extra"}));
    EXPECT_EQ(GameObject::Create("new")->scene(), extra);
    // An empty handle and the persistent scene are both refused with false; neither can become the
    // active scene.
    EXPECT_FALSE(SceneManager::SetActiveScene(Scene()));
    EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::persistentScene()));
}

TEST_F(SceneManagerTest, UnloadDestroysItsObjectsAtTheEndOfTheFrame) {
    Scene extra = SceneManager::CreateScene("Extra");
    SceneManager::SetActiveScene(extra);
    GameObject* go = GameObject::Create("inExtra");
    go->AddComponent<Probe>("P");
    // The Ref turns false when its object is destroyed, so it can be asked after the step, when
    // the raw pointer must no longer be used.
    Ref<GameObject> ref(go);
    // Drops the probe's Awake and OnEnable and the change to Extra, so the trace below starts with
    // the frame that unloads.
    Trace().clear();

    auto op = SceneManager::UnloadSceneAsync(extra);
    ASSERT_TRUE(op);
    // The request alone destroys nothing: until a frame is stepped the operation is pending and
    // the object lives.
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(ref);
    bool completed = false;
    op->AddCompleted([&](engine::AsyncOperation&) { completed = true; });
    h.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FALSE(ref);
    // The handle held here goes invalid with its scene, yet the sceneUnloaded handler could still
    // read the name "Extra" from the one it was given.
    EXPECT_FALSE(extra.IsValid());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    // P started and updated in that frame before the unload at its end.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"P.Start", "P.Update", "P.LateUpdate", "P.OnDisable",
                                                 "P.OnDestroy", "active Extra -> Main", "unloaded Extra"}));
}

TEST_F(SceneManagerTest, TheLastSceneAndThePersistentSceneCannotBeUnloaded) {
    // A refused unload returns null instead of an operation, so callers must check before using
    // the result.
    EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "Unloading the last loaded scene 'Main' is not supported."));
    EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::persistentScene()), nullptr);
    EXPECT_EQ(SceneManager::UnloadSceneAsync(Scene()), nullptr);
    Scene extra = SceneManager::CreateScene("Extra");
    // No frame is stepped after this, so Extra is still pending below. It no longer counts as a
    // scene that would remain: of two scenes one is leaving, which makes Main the last.
    EXPECT_TRUE(SceneManager::UnloadSceneAsync("Extra"));
    EXPECT_EQ(SceneManager::UnloadSceneAsync(extra), nullptr);  // already going
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Main"), nullptr);  // would leave none
}

TEST_F(SceneManagerTest, DontDestroyOnLoadKeepsRootsThroughSingleLoads) {
    InstallLoader();
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Probe>("K");
    // Passing a component moves the whole game object that owns it. The child made next joins the
    // persistent scene through its parent, not through a call of its own.
    GameObject::DontDestroyOnLoad(kept->AddComponent<Probe>("K2"));
    GameObject* child = GameObject::Create("child", kept->transform());
    GameObject::DontDestroyOnLoad(child);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Warning, "DontDestroyOnLoad only works for root GameObjects"));
    GameObject* lost = GameObject::Create("lost");
    Ref<GameObject> lostRef(lost);
    EXPECT_EQ(kept->scene(), SceneManager::persistentScene());
    EXPECT_EQ(child->scene(), SceneManager::persistentScene());
    EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(SceneManager::sceneCount(), 1);  // the persistent scene is not counted
    EXPECT_TRUE(kept->activeInHierarchy());

    // Lets K and K2 run their Start before the clear, so that the trace of the load begins with
    // Update.
    h.Step();
    Trace().clear();
    auto op = SceneManager::LoadSceneAsync("Town", LoadSceneMode::Single);
    ASSERT_TRUE(op);
    h.StepUntil([&] { return op->isDone(); }, 5);
    EXPECT_FALSE(lostRef);
    EXPECT_TRUE(kept->alive());
    EXPECT_EQ(GameObject::Find("kept"), kept);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    Scene town = SceneManager::GetActiveScene();
    EXPECT_EQ(town.name(), "Town");
    EXPECT_EQ(town.path(), "Assets/GameRes/Scenes/Town.unity");
    ASSERT_EQ(town.rootCount(), 1);
    EXPECT_EQ(town.GetRootGameObjects()[0]->name(), "TownRoot");
    // Single: the new scene becomes active, the old one goes, the new one's objects wake, then
    // sceneLoaded.
    std::vector<std::string> expected = {"K.Update", "K2.Update", "K.LateUpdate", "K2.LateUpdate",
                                         "active Main -> Town", "unloaded Main", "Town.Awake", "Town.OnEnable",
                                         "loaded Town single"};
    // The kept probes show one round of updates, so the load took a single frame, and no OnDisable
    // or second Awake, so the load did not disturb them.
    EXPECT_EQ(Trace(), expected);
}

TEST_F(SceneManagerTest, AdditiveLoadsKeepTheActiveScene) {
    InstallLoader();
    auto op = SceneManager::LoadSceneAsync("Assets/GameRes/Scenes/Shop.unity", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Progress stays at 0 until a frame is stepped, then reads 1 once the operation is done.
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    h.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    Scene shop = SceneManager::GetSceneByPath("Assets/GameRes/Scenes/Shop.unity");
    EXPECT_TRUE(shop.isLoaded());
    EXPECT_EQ(shop, SceneManager::GetSceneByName("Shop"));
    // There is no "active" entry, because an additive load leaves Main as the active scene.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Shop.Awake", "Shop.OnEnable", "loaded Shop additive"}));
}

TEST_F(SceneManagerTest, ActivationWaitsUntilAllowed) {
    InstallLoader();
    auto op = SceneManager::LoadSceneAsync("Shop", LoadSceneMode::Additive);
    // This must come before the first step, since an additive load that is not held back finishes
    // within one.
    op->set_allowSceneActivation(false);
    h.Step(3);
    EXPECT_FALSE(op->isDone());
    // A held load waits at 0.9, and its scene cannot be found by name until activation is allowed.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(SceneManager::GetSceneByName("Shop").IsValid());
    op->set_allowSceneActivation(true);
    h.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(SceneManager::GetSceneByName("Shop").isLoaded());
}

TEST_F(SceneManagerTest, UnknownScenesGiveNoOperation) {
    EXPECT_EQ(SceneManager::LoadSceneAsync("Town"), nullptr);  // no loader yet
    InstallLoader();
    EXPECT_EQ(SceneManager::LoadSceneAsync("Castle"), nullptr);
    // One error comes from the call without a loader and one from the name the loader does not
    // know.
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "couldn't be loaded"), 2u);
}

TEST_F(SceneManagerTest, MovingADetachedObjectIntoASceneWakesItInHierarchyOrder) {
    GameObject* root = GameObject::CreateDetached("template");
    root->AddComponent<Probe>("R");
    // Create would normally put the object in the active scene, but under a detached parent it
    // stays detached too.
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<Probe>("C");
    GameObject* hidden = GameObject::Create("hidden", root->transform());
    // Made inactive before the probe is added, so H does not wake on the move either and is absent
    // from the trace.
    hidden->SetActive(false);
    hidden->AddComponent<Probe>("H");
    EXPECT_TRUE(root->isDetached());
    EXPECT_TRUE(child->isDetached());
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_FALSE(root->scene().IsValid());
    EXPECT_EQ(GameObject::Find("template"), nullptr);
    EXPECT_TRUE(Trace().empty());

    SceneManager::MoveGameObjectToScene(root, SceneManager::GetActiveScene());
    // Each object gets Awake and OnEnable together, and a parent finishes both before its child
    // begins.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"R.Awake", "R.OnEnable", "C.Awake", "C.OnEnable"}));
    EXPECT_EQ(child->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(GameObject::Find("template/child"), child);
}

}  // namespace
