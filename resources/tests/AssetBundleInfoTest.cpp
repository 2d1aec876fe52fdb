// Loaded-bundle records over real bundles: references, users, dependencies, the main asset,
// instances, unloading and the diagnostics lines.

#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

using namespace bundletest;
using zirvel::AssetBundleInfo;
using zirvel::AssetBundleManager;

namespace {

class AssetBundleInfoTest : public BundleFixture {
protected:
    // LoadSync's result is dereferenced unchecked, so the loader must exist; the record inside it
    // may still be null, which is why several tests assert it first.
    AssetBundleInfo* Loaded(const std::string& path) { return manager().LoadSync(path)->bundleInfo; }
};

// Shows that the unused stamp is written when a release brings the count to 0 and is left alone by
// a retain, so the stamp by itself doesn't tell whether a record is unused.
TEST_F(AssetBundleInfoTest, ACountBackAboveZeroKeepsItsEarlierUnusedStamp) {
    Leaf("p");
    Start();
    AssetBundleInfo* r = Loaded(JsonPath("p"));
    ASSERT_NE(r, nullptr);
    // Eight frames of 0.25 s put 2 seconds between the load and the release, enough to tell the
    // stamp apart from the load time.
    harness->set_frameTime(0.25);
    harness->Step(8);
    r->Retain();
    r->Release();
    const float stamp = r->unusedTime();
    EXPECT_NEAR(stamp, engine::Time::time(), 1e-6);
    harness->Step(8);
    // The count goes from 0 to 1 two seconds after the stamp. The record counts as used again
    // although the old stamp is still there.
    r->Retain();
    EXPECT_FALSE(r->isUnused(true));
    EXPECT_EQ(r->unusedTime(), stamp);
    // Back at 0, the record is stamped afresh, 2 seconds later than before.
    r->Release();
    EXPECT_GT(r->unusedTime(), stamp);
    EXPECT_TRUE(r->isUnused(true));
}

TEST_F(AssetBundleInfoTest, UsersAreHeldWeaklyAndOnce) {
    Leaf("p");
    Start();
    AssetBundleInfo* r = Loaded(JsonPath("p"));
    auto* user = engine::GameObject::Create("user");
    auto* other = engine::GameObject::Create("other");
    // The second Retain of the same user succeeds without adding an entry, so two distinct users
    // give 2 below and not 3.
    EXPECT_TRUE(r->Retain(user));
    EXPECT_TRUE(r->Retain(user));
    EXPECT_TRUE(r->Retain(other));
    EXPECT_EQ(r->UpdateReference(), 2);
    r->Release(other);
    EXPECT_EQ(r->UpdateReference(), 1);
    EXPECT_FALSE(r->isUnused(true));
    // The user is destroyed without a Release. UpdateReference drops such dead entries while
    // counting, which is what lets a bundle go when its users simply vanish.
    engine::Object::DestroyImmediate(user);
    EXPECT_EQ(r->UpdateReference(), 0);
    EXPECT_TRUE(r->isUnused(true));
    // No user, or a destroyed one, is refused.
    harness->log().Clear();
    EXPECT_FALSE(r->Retain(nullptr));
    // The earlier Release only took this object off the list; it was still alive. Destroyed now,
    // it is refused like the null user, which makes two errors in the log.
    engine::Object::DestroyImmediate(other);
    EXPECT_FALSE(r->Retain(other));
    EXPECT_EQ(harness->log().Count(engine::LogType::Error, "Please set the user!"), 2u);
}

TEST_F(AssetBundleInfoTest, DisposingReleasesEachDependencyOnce) {
    // Two links to assets of one bundle still make one dependency.
    content->Json("Assets/GameRes/t/pair.json", {{"x", 1}});
    // Puts both json assets into one bundle, so the two links of a lead to a single record.
    content->Group("Assets/GameRes/t/pair.json", {"Assets/GameRes/t/pair.json", "Assets/GameRes/t/extra.json"});
    content->Json("Assets/GameRes/t/extra.json", {{"y", 2}});
    Links("a", {"Assets/GameRes/t/pair.json", "Assets/GameRes/t/extra.json"});
    Start();
    AssetBundleInfo* a = Loaded(LinkPath("a"));
    AssetBundleInfo* pair = Record("Assets/GameRes/t/pair.json");
    ASSERT_TRUE(a && pair);
    EXPECT_EQ(pair->refCount, 1);
    // A dependency already held and a null one are both ignored. Counting the repeat would leave
    // pair at 2, and the one release at disposal could not free it.
    a->AddDependency(pair);
    a->AddDependency(nullptr);
    EXPECT_EQ(pair->refCount, 1);
    ASSERT_NE(pair->depChildren, nullptr);
    EXPECT_EQ(pair->depChildren->size(), 1u);
    // Disposing a takes pair from 1 to 0 and removes a from pair's depChildren. The list itself
    // stays, empty, hence the check through the pointer.
    manager().RemoveBundleInfo(a);
    EXPECT_EQ(pair->refCount, 0);
    EXPECT_TRUE(pair->depChildren->empty());
    EXPECT_TRUE(pair->isUnused(true));
}

TEST_F(AssetBundleInfoTest, AssetsAndInstancesOutliveTheBundle) {
    content->Json("Assets/GameRes/t/hero.prefab", {{"name", "Hero"}, {"children", {{{"name", "Hand"}}}}});
    Leaf("p");
    Start();
    AssetBundleInfo* hero = Loaded("Assets/GameRes/t/hero.prefab");
    ASSERT_NE(hero, nullptr);
    auto* prefab = dynamic_cast<engine::GameObject*>(hero->mainObject());
    ASSERT_NE(prefab, nullptr) << LogDump();
    // The new instance becomes a user of the record, so the bundle counts as referenced for as
    // long as the instance lives; false leaves it inactive.
    engine::GameObject* instance = hero->Instantiate(false);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->name(), "Hero");
    EXPECT_FALSE(instance->activeSelf());
    EXPECT_EQ(hero->UpdateReference(), 1);
    engine::GameObject* placed = hero->Instantiate(engine::Vector3(1, 2, 3), engine::Quaternion::identity, true);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(placed->transform()->position(), engine::Vector3(1, 2, 3));
    // A main asset that is not a template makes no instance.
    AssetBundleInfo* text = Loaded(JsonPath("p"));
    EXPECT_EQ(text->Instantiate(), nullptr);
    // The user passed here is the asset itself, which makes it the first entry in the list of
    // users.
    auto* asset = text->Require<engine::TextAsset>(text->mainObject());
    ASSERT_NE(asset, nullptr);
    // A failed request binds no user: neither the wrong type here nor the unknown asset name in
    // the next line adds instance to the list.
    EXPECT_EQ(text->Require<engine::GameObject>(instance), nullptr);
    EXPECT_EQ(text->LoadAsset<engine::TextAsset>(instance, "Assets/GameRes/t/nothing.json"), nullptr);
    EXPECT_EQ(text->UpdateReference(), 1);  // only the user of the found asset
    // This time the asset is found, so instance is bound and the count goes from 1 to 2.
    EXPECT_EQ(text->LoadAsset<engine::TextAsset>(instance, JsonPath("p")), asset);
    EXPECT_EQ(text->UpdateReference(), 2);

    engine::Ref<engine::Object> keptAsset(asset);
    engine::Ref<engine::GameObject> keptInstance(instance);
    // Closes the bundles while the loaded objects stay. The record also keeps its main object, so
    // mainObject still answers without an open bundle, while a new LoadAsset gives null.
    text->UnloadBundle();
    hero->UnloadBundle();
    EXPECT_EQ(text->bundle.get(), nullptr);
    EXPECT_TRUE(keptAsset);
    EXPECT_TRUE(keptInstance);
    EXPECT_EQ(text->mainObject(), asset);
    // The closed bundle gives nothing more.
    EXPECT_EQ(text->LoadAsset<engine::TextAsset>(instance, JsonPath("p")), nullptr);
}

TEST_F(AssetBundleInfoTest, RequireWithAComponentBindsItsObject) {
    Leaf("p");
    Start();
    AssetBundleInfo* r = Loaded(JsonPath("p"));
    auto* go = engine::GameObject::Create("holder");
    engine::Component* transform = go->transform();
    // With true the component's game object becomes the user, with false the component itself.
    // They are different objects, so both calls add an entry, in call order.
    EXPECT_NE(r->Require(transform, true), nullptr);
    EXPECT_NE(r->Require(transform, false), nullptr);
    ASSERT_EQ(r->UpdateReference(), 2);
    EXPECT_EQ((*r->references)[0].get(), go);
    EXPECT_EQ((*r->references)[1].get(), transform);
}

TEST_F(AssetBundleInfoTest, DiagnosticsSkipJsonBundles) {
    content->Json("Assets/GameRes/t/hero.prefab", {{"name", "Hero"}});
    Leaf("p");
    Start();
    // Turned on before the loads because the "Load" line is written while the bundle loads.
    AssetBundleManager::enableLog = true;
    AssetBundleInfo* hero = Loaded("Assets/GameRes/t/hero.prefab");
    AssetBundleInfo* json = Loaded(JsonPath("p"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "Load : Asset >> Assets/GameRes/t/hero.prefab >> "));
    // The final check for ".json" therefore covers the lines of retain, release and unload, not
    // those of the loads.
    harness->log().Clear();
    // The count goes 0, 1, 0, and each log line shows the value after its change: 1 for the
    // retain, 0 for the release.
    hero->Retain();
    hero->Release();
    json->Retain();
    json->Release();
    hero->UnloadBundle();
    json->UnloadBundle();
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning,
                                        "<color=green>retain assetbundle</color>: Assets/GameRes/t/hero.prefab   refCount: 1"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning,
                                        "<color=red>release assetbundle</color>: Assets/GameRes/t/hero.prefab   refCount: 0"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning,
                                        "<color=red>Unload</color> : Asset >> Assets/GameRes/t/hero.prefab"));
    EXPECT_FALSE(harness->log().Contains(".json")) << LogDump();
}

TEST_F(AssetBundleInfoTest, RecommendAndLifeTime) {
    Leaf("p");
    Start();
    res->Load(JsonPath("p"), nullptr);
    harness->set_frameTime(0.25);
    // Four frames of 0.25 s move the clock to at least 1 second, so a ready time above 0 can't be
    // mistaken for a field that was not set.
    harness->Step(4);
    ASSERT_TRUE(RunUntilIdle());
    AssetBundleInfo* r = Record(JsonPath("p"));
    // The batch's end set the ready time.
    EXPECT_GT(r->readyTime(), 0.0f);
    // The argument is the time to judge by. At the ready time itself the record is too young; one
    // second later it may go.
    EXPECT_FALSE(r->isRecommendUnload(r->readyTime()));
    EXPECT_TRUE(r->isRecommendUnload(r->readyTime() + 1.0f));
    harness->Step(4);
    // The clock has moved on by another second, so only a reset brings the ready time back to the
    // present.
    r->ResetLifeTime();
    EXPECT_NEAR(r->readyTime(), engine::Time::time(), 1e-6);
}

}  // namespace
