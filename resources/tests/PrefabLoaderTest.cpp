// The scene prop loader base: named children from the template pool, and the subject lookup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialogue/SubjectLookup.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"
#include "resources/PrefabLoader.h"
#include "resources/tests/PoolFixture.h"

namespace {

using engine::dialogue::SubjectLookup;
using pooltest::PrefabPath;

// A loader whose names map to the test templates.
class PropLoader : public zirvel::PrefabLoader {
public:
    // Turns a short name into a bundle path, so "box" becomes "Assets/GameRes/p/box.prefab". The
    // base version returns the name unchanged, which would miss the test templates.
    std::string GetPrefabPath(std::string_view prefabName) override { return PrefabPath(std::string(prefabName)); }
};

// Boots the pool with templates that have a known pose and two levels of children, and makes
// loaders to fill from them. Loaders enter the subject lookup when created and leave it when
// destroyed, so the tests watch three places together: the loader's children, the parked instances
// and the lookup.
class PrefabLoaderTest : public pooltest::PoolFixture {
public:
    void TearDown() override {
        PoolFixture::TearDown();
        // The lookup is reached through static calls and does not belong to the fixture, so
        // entries left in it could answer in a later test.
        SubjectLookup::Clear();
    }
    void BootWith(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            // The position differs from zero so that a lost local pose shows, and Ring lies under
            // Hand so that paths of three names can be looked up.
            nlohmann::json doc = {{"name", n},
                                  {"transform", {{"position", {1, 2, 3}}}},
                                  {"children", {{{"name", "Hand"}, {"children", {{{"name", "Ring"}}}}}}}};
            content->Json(PrefabPath(n), doc);
        }
        Boot();
    }
    PropLoader* MakeLoader(const std::string& name, engine::Transform* parent = nullptr) {
        return engine::GameObject::Create(name, parent)->AddComponent<PropLoader>();
    }
    // The `true` asks for a synchronous add, so the callback writes `got` before this returns.
    // Null means either that the callback received null or that it did not run.
    engine::GameObject* AddSync(PropLoader* loader, const std::string& name) {
        engine::GameObject* got = nullptr;
        loader->AddNewPrefab(name, [&](engine::GameObject* go) { got = go; }, true);
        return got;
    }
};

TEST_F(PrefabLoaderTest, ALoaderStandsAtTheTopSurvivesSceneLoadsAndAnswersTheLookupWhileItLives) {
    BootWith({"box"});
    engine::GameObject* holder = engine::GameObject::Create("holder");
    const size_t before = SubjectLookup::Count();
    // A parent is passed on purpose: the loader has to leave it, because a child would go away
    // with its holder's scene.
    PropLoader* loader = MakeLoader("props", holder->transform());
    EXPECT_EQ(loader->transform()->parent(), nullptr);
    EXPECT_TRUE(loader->gameObject()->scene() == engine::SceneManager::persistentScene());
    EXPECT_EQ(SubjectLookup::Count(), before + 1);
    engine::Object::DestroyImmediate(loader->gameObject());
    EXPECT_EQ(SubjectLookup::Count(), before);
}

TEST_F(PrefabLoaderTest, ASynchronousAddPlacesTheNamedChildBeforeReturning) {
    BootWith({"box"});
    PropLoader* loader = MakeLoader("props");
    loader->transform()->set_position({10, 0, 0});
    engine::GameObject* box = AddSync(loader, "box");
    ASSERT_NE(box, nullptr) << LogDump();
    // The pool names a new instance "box(Clone)". The loader gives it the plain name, by which
    // FindPrefab and the subject lookup find it.
    EXPECT_EQ(box->name(), "box");
    EXPECT_EQ(box->transform()->parent(), loader->transform());
    // The template's local pose is kept under the loader.
    EXPECT_FLOAT_EQ(box->transform()->localPosition().x, 1.0f);
    // The loader stands at x = 10 and the template at x = 1, which gives 10 + 1 = 11. Keeping the
    // world position instead would leave x at 1.
    EXPECT_FLOAT_EQ(box->transform()->position().x, 11.0f);
    EXPECT_EQ(AddSync(loader, "none"), nullptr);
    EXPECT_EQ(loader->transform()->childCount(), 1);
}

TEST_F(PrefabLoaderTest, AnAsynchronousAddCallsBackWhenThePoolDelivers) {
    BootWith({"box"});
    PropLoader* loader = MakeLoader("props");
    engine::GameObject* got = nullptr;
    bool called = false;
    loader->AddNewPrefab("box", [&](engine::GameObject* go) { called = true; got = go; }, false);
    EXPECT_FALSE(called);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(called);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->transform()->parent(), loader->transform());
}

TEST_F(PrefabLoaderTest, ClearingWithoutExcludeParksTheChildrenForTheNextAddOfTheSameName) {
    BootWith({"box", "lamp"});
    PropLoader* loader = MakeLoader("props");
    engine::GameObject* box = AddSync(loader, "box");
    engine::GameObject* lamp = AddSync(loader, "lamp");
    loader->ClearProps(false);
    EXPECT_EQ(loader->transform()->childCount(), 0);
    EXPECT_EQ(pool->poolCount(), 2u);
    EXPECT_EQ(box->transform()->parent(), Parking());
    engine::GameObject* again = nullptr;
    // The add is asynchronous, but a parked "box" is waiting, so the callback runs before the call
    // returns and no Settle is needed.
    loader->AddNewPrefab("box", [&](engine::GameObject* go) { again = go; }, false);
    EXPECT_EQ(again, box) << "a parked instance is reused at once";
    EXPECT_EQ(box->transform()->parent(), loader->transform());
    EXPECT_EQ(Refs("box"), 1);

    // The Ref turns false once the object is destroyed, whereas the raw pointer `box` would dangle
    // after the next clear.
    engine::Ref<engine::GameObject> rb(box);
    loader->ClearProps(true);
    EXPECT_FALSE(rb);
    EXPECT_EQ(Refs("box"), 0);
    // The second clear reaches the loader's current children only. "lamp" was parked by the first
    // clear and not taken back, so it stays in the pool.
    EXPECT_EQ(pool->ParkedCount(PrefabPath("lamp")), 1u);
    (void)lamp;
}

TEST_F(PrefabLoaderTest, OutsidePlayNothingIsAddedAndClearedChildrenAreDestroyed) {
    BootWith({"box"});
    PropLoader* loader = MakeLoader("props");
    engine::Ref<engine::GameObject> box(AddSync(loader, "box"));
    // The box is added first, since adding does nothing once play is off. Play is switched on
    // again only after the clear and the Step, so both run outside play.
    engine::Application::set_isPlaying(false);
    bool called = false;
    loader->AddNewPrefab("box", [&](engine::GameObject*) { called = true; }, true);
    loader->ClearProps(false);
    harness->Step();
    engine::Application::set_isPlaying(true);
    EXPECT_FALSE(called);
    EXPECT_FALSE(box);
    EXPECT_EQ(pool->poolCount(), 0u);
}

TEST_F(PrefabLoaderTest, FindPrefabNamesChildrenAndPathsBelowThem) {
    BootWith({"box"});
    PropLoader* loader = MakeLoader("props");
    engine::GameObject* box = AddSync(loader, "box");
    engine::Transform* hand = box->transform()->Find("Hand");
    ASSERT_NE(hand, nullptr);
    struct Case {
        const char* name;
        engine::Transform* want;
    };
    // The first name must be a direct child of the loader and each further name a child of the one
    // before. "box/Hand/Ring" therefore resolves, while "Hand" alone gives null although box has
    // such a child. An empty name gives null, not the loader itself.
    for (const Case& c : {Case{"box", box->transform()}, Case{"box/Hand", hand},
                          Case{"box/Hand/Ring", hand->Find("Ring")}, Case{"Hand", nullptr}, Case{"none", nullptr},
                          Case{"box/none", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader->FindPrefab(c.name), c.want);
    }
}

TEST_F(PrefabLoaderTest, TheSubjectLookupAsksTheLoadersNewestFirst) {
    BootWith({"box", "lamp", "cup"});
    PropLoader* older = MakeLoader("older");
    PropLoader* newer = MakeLoader("newer");
    engine::GameObject* olderBox = AddSync(older, "box");
    engine::GameObject* lamp = AddSync(older, "lamp");
    engine::GameObject* newerBox = AddSync(newer, "box");
    engine::GameObject* cup = AddSync(newer, "cup");
    // Both loaders hold a "box" and the newer one answers. Once it is destroyed the older box
    // shows through again, and "cup", which only the newer had, is gone.
    EXPECT_EQ(SubjectLookup::Find("box"), newerBox->transform());
    EXPECT_EQ(SubjectLookup::Find("lamp"), lamp->transform()) << "an older loader answers what the newer lacks";
    EXPECT_EQ(SubjectLookup::Find("cup"), cup->transform());
    EXPECT_EQ(SubjectLookup::Find("none"), nullptr);
    engine::Object::DestroyImmediate(newer->gameObject());
    EXPECT_EQ(SubjectLookup::Find("box"), olderBox->transform());
    EXPECT_EQ(SubjectLookup::Find("cup"), nullptr);
}

TEST_F(PrefabLoaderTest, AnInstanceArrivingAfterItsLoaderWentIsParked) {
    BootWith({"box"});
    Delay(PrefabPath("box"), 2);
    PropLoader* loader = MakeLoader("props");
    bool called = false;
    loader->AddNewPrefab("box", [&](engine::GameObject*) { called = true; }, false);
    // The loader goes before the template has arrived. The pool's load still completes, and its
    // instance is parked with its reference instead of being handed to a dead loader.
    engine::Object::DestroyImmediate(loader->gameObject());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(called);
    EXPECT_EQ(pool->ParkedCount(PrefabPath("box")), 1u);
    EXPECT_EQ(Refs("box"), 1);
}

TEST_F(PrefabLoaderTest, TheBaseConfigListIsEmptyWithRoomForEveryChild) {
    BootWith({"box", "lamp"});
    PropLoader* loader = MakeLoader("props");
    AddSync(loader, "box");
    AddSync(loader, "lamp");
    std::vector<zirvel::DialoguePrefabData> list = loader->GenerageConfigList();
    EXPECT_TRUE(list.empty());
    // Room is reserved for the two children, but the base adds no entries for them.
    EXPECT_GE(list.capacity(), 2u);
    engine::GameObject* made = loader->CreateNewPrefab("fresh");
    EXPECT_EQ(made->name(), "fresh");
    // The new object stands at the top and is not put under the loader.
    EXPECT_EQ(made->transform()->parent(), nullptr);
    // The qualified call bypasses PropLoader's override and reaches the base mapping.
    EXPECT_EQ(loader->zirvel::PrefabLoader::GetPrefabPath("x"), "x");
}

}  // namespace
