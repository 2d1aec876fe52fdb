// Scenes of loaded bundles, through the scene manager.

#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/internal/SceneAssets.h"
#include "engine/assets/tests/AssetFixture.h"

using engine::AssetBundle;
using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using namespace assettest;

namespace {

// Copies its template while its scene is still being built.
class Spawner : public engine::Behaviour {
    // Gives the type the name TestSpawner, which the scene file uses in its "type" entry. The type
    // also has to be registered, which SetUp does.
    ZIRVEL_TYPE(TestSpawner, engine::Behaviour)
public:
    // Only seed is described and so read from the scene file. spawned is filled at run time and
    // checked by the test.
    static void Describe(engine::TypeBuilder<Spawner>& t) { t.Field("seed", &Spawner::seed); }
    // Needs seed to be resolved already, so the loader has to fill in references before it wakes
    // the objects.
    void Awake() override { spawned = engine::Instantiate(seed.get()); }
    Ref<GameObject> seed;
    Ref<GameObject> spawned;
};

// Fixture with two scenes: Town with references, settings and a component that copies objects
// while the scene is built, and Cave with a single root and no settings.
class SceneAssetsTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Has to happen before Town is loaded, since the scene file names the component by its
        // registered type name.
        engine::TypeRegistry::Get().Register<Spawner>();
        // In a scene a "$ref" path starts with the name of a root, as in "Mayor/Hat", because
        // there are several roots. In a prefab the path starts below the single root. References
        // may cross from one root to another, as Mayor's do to Sun.
        content.Texture("Assets/GameRes/t/icon.png", 2, 2)
            .Json("Assets/Game/Scenes/Town.scene", nlohmann::json::parse(R"({
              "roots": [
                {"name": "Sun", "components": [{"type": "TestLamp", "fields": {"intensity": 4}}]},
                {"name": "Mayor", "transform": {"position": [0, 0, 3]},
                 "components": [{"type": "TestProbe", "fields": {
                    "other": {"$ref": "Sun"}, "lamp": {"$ref": "Sun", "component": "TestLamp"},
                    "friends": [{"$ref": "Mayor/Hat"}], "icon": {"$asset": "Assets/GameRes/t/icon.png"}}}],
                 "children": [{"name": "Hat"}]},
                {"name": "Spawner", "components": [{"type": "TestSpawner", "fields": {"seed": {"$ref": "Spawner/Seed"}}}],
                 "children": [{"name": "Seed", "active": false}]}],
              "settings": {"render": {"fog": true, "ambient": [0.1, 0.2, 0.3, 1]}, "lightmaps": []}
            })"))
            .Json("Assets/Game/Scenes/Cave.scene", {{"roots", {{{"name", "Bat"}}}}});
    }
};

TEST_F(SceneAssetsTest, SingleLoadReplacesTheLoadedScenes) {
    Build();
    AssetBundle* bundle = Open("Assets/Game/Scenes/Town.scene");
    ASSERT_NE(bundle, nullptr) << LogDump();
    // A bundle with a scene lists it under scene paths and not under asset names. Asking for the
    // scene as an asset gives null, so it can be loaded only through the scene manager.
    EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
    EXPECT_TRUE(bundle->GetAllAssetNames().empty());
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Assets/Game/Scenes/Town.scene"});
    EXPECT_EQ(bundle->LoadAsset("Assets/Game/Scenes/Town.scene"), nullptr);
    // Opened before the scene is loaded, because Mayor refers to the icon and the reference is
    // looked up among the open bundles.
    ASSERT_NE(Open("Assets/GameRes/t/icon.png"), nullptr);

    Ref<GameObject> old = GameObject::Create("Old");
    Ref<GameObject> kept = GameObject::Create("Kept");
    // Marks this object to outlive the single load, while "Old" goes away with its scene.
    GameObject::DontDestroyOnLoad(kept.get());
    std::vector<std::string> heard;
    // Added before the load starts, or the notification could be missed. It writes to a local list
    // by reference, so it must not be called after the test has ended.
    SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode mode) {
        heard.push_back(s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        // Woken before the notification.
        heard.push_back(Trace().empty() ? "asleep" : Trace().front());
    });

    // The short name is enough and its case is ignored: "town" finds Town.scene in the open
    // bundle.
    auto op = SceneManager::LoadSceneAsync("town", LoadSceneMode::Single);
    ASSERT_NE(op, nullptr) << LogDump();
    // The load only starts here. The old scene is replaced during the next frame.
    EXPECT_FALSE(op->isDone());
    harness->Step();
    ASSERT_TRUE(op->isDone());
    // Sun comes first in the file but has only a lamp, which writes no trace. The first entry is
    // therefore Mayor's Awake.
    EXPECT_EQ(heard, (std::vector<std::string>{"Town single", "Awake Mayor"}));

    Scene town = SceneManager::GetActiveScene();
    EXPECT_EQ(town.name(), "Town");
    EXPECT_EQ(town.path(), "Assets/Game/Scenes/Town.scene");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(kept);

    std::vector<GameObject*> roots = town.GetRootGameObjects();
    // At least three and not exactly three, because the copy made by Spawner has no parent and so
    // adds a root to the scene.
    ASSERT_GE(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name(), "Sun");
    EXPECT_EQ(roots[1]->name(), "Mayor");
    auto* mayor = roots[1]->GetComponent<Probe>();
    // References between roots are resolved to the objects of this scene.
    EXPECT_EQ(mayor->other.get(), roots[0]);
    EXPECT_FLOAT_EQ(mayor->lamp->intensity, 4.0f);
    ASSERT_EQ(mayor->friends.size(), 1u);
    EXPECT_EQ(mayor->friends[0]->name(), "Hat");
    ASSERT_NE(mayor->icon.get(), nullptr);
    EXPECT_EQ(GameObject::Find("Mayor/Hat"), mayor->friends[0].get());

    // An object copied while the scene was built lands in it.
    auto* spawner = roots[2]->GetComponent<Spawner>();
    ASSERT_TRUE(spawner->spawned) << LogDump();
    // Copies usually go to the active scene. One made in Awake during the load has to go to the
    // scene being built, or it would end up in the scene that is being replaced.
    EXPECT_EQ(spawner->spawned->scene(), town);
    EXPECT_EQ(spawner->spawned->name(), "Seed(Clone)");

    // The settings block is kept as plain JSON for each scene and is handed out by pointer, null
    // if there is none for that scene.
    const engine::Json* settings = engine::SceneAssets::GetSettings(town);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ((*settings)["render"]["fog"], true);
    EXPECT_EQ((*settings)["render"]["ambient"].size(), 4u);
}

TEST_F(SceneAssetsTest, AdditiveLoadKeepsTheActiveScene) {
    Build();
    ASSERT_NE(Open("Assets/Game/Scenes/Cave.scene"), nullptr);
    // Remembered so that the test can tell that the additive load did not change which scene is
    // active.
    Scene main = SceneManager::GetActiveScene();
    Ref<GameObject> old = GameObject::Create("Old");
    std::vector<std::string> heard;
    SceneManager::sceneLoaded().Add([&](Scene s, LoadSceneMode mode) {
        heard.push_back(s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
    // The full path works as well as the short name.
    auto op = SceneManager::LoadSceneAsync("Assets/Game/Scenes/Cave.scene", LoadSceneMode::Additive);
    ASSERT_NE(op, nullptr);
    harness->Step();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(heard, std::vector<std::string>{"Cave additive"});
    // The scene that was there before and Cave are now both loaded, and the object made earlier is
    // still alive.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), main);
    EXPECT_TRUE(old);
    Scene cave = SceneManager::GetSceneByName("Cave");
    ASSERT_TRUE(cave.IsValid());
    EXPECT_EQ(cave.rootCount(), 1);
    // Cave has no settings in its file, yet the pointer is not null: a loaded scene without
    // settings gives an empty value. Null is left for a scene that isn't loaded, as the end of
    // this test shows.
    ASSERT_NE(engine::SceneAssets::GetSettings(cave), nullptr);
    EXPECT_TRUE(engine::SceneAssets::GetSettings(cave)->empty());

    // Unloaded, the scene's settings go with it.
    auto unload = SceneManager::UnloadSceneAsync(cave);
    // Unloading takes a frame too. The handle in cave can still be passed in afterwards, but it no
    // longer finds any settings.
    harness->Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(engine::SceneAssets::GetSettings(cave), nullptr);
}

TEST_F(SceneAssetsTest, ScenesOfNoLoadedBundleDoNotLoad) {
    Build();
    // Town has been built and lies on disk, but a scene can be loaded only while its bundle is
    // open. The call returns null at once instead of a request that fails later.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Town"), nullptr);
    AssetBundle* bundle = Open("Assets/Game/Scenes/Cave.scene");
    ASSERT_NE(bundle, nullptr);
    // An open bundle with another scene doesn't help either, and the error names the scene asked
    // for.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Town"), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "Scene 'Town' couldn't be loaded"));
    EXPECT_NE(SceneManager::LoadSceneAsync("Cave", LoadSceneMode::Additive), nullptr);
    // Lets the pending load of Cave finish while its bundle is still open.
    harness->Step();
    bundle->Unload(false);
    // Once the bundle is unloaded its scene can't be loaded again, although the same name worked a
    // moment before.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Cave"), nullptr);
}

}  // namespace
