#include <gtest/gtest.h>

#include "engine/assets/Asset.h"
#include "engine/assets/Material.h"
#include "resources/MaterialPool.h"
#include "testkit/GameHarness.h"

using engine::Material;
using engine::Ref;
using zirvel::MaterialPool;

namespace {

class MaterialPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = engine::Asset::Create<Material>();
        source->set_name("Skin");
        source->SetFloat("_Cutoff", 0.25f);
        source->EnableKeyword("_EMISSION");
    }
    testkit::GameHarness h;
    MaterialPool pool;
    Material* source = nullptr;
};

TEST_F(MaterialPoolTest, TwoUsersShareOneCopyUntilBothRelease) {
    Material* first = pool.CreateMaterial(7, source, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, source);
    EXPECT_EQ(first->GetFloat("_Cutoff"), 0.25f);
    EXPECT_TRUE(first->IsKeywordEnabled("_EMISSION"));
    Material* second = pool.CreateMaterial(7, source, 200);
    EXPECT_EQ(second, first);
    EXPECT_EQ(*pool.refs.get(first->GetInstanceID()), (std::vector<int32_t>{100, 200}));
    Ref<Material> copy = first;

    pool.ReleaseMaterial(100, source, first);
    h.Step();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->destroyPending());

    pool.ReleaseMaterial(200, source, first);
    EXPECT_TRUE(copy->destroyPending());
    EXPECT_TRUE(pool.refs.empty());
    EXPECT_TRUE(pool.materials.empty());
    h.Step();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(source->alive());
}

TEST_F(MaterialPoolTest, TheSameUserTwiceCountsOnce) {
    Material* copy = pool.CreateMaterial(1, source, 5);
    EXPECT_EQ(pool.CreateMaterial(1, source, 5), copy);
    EXPECT_EQ(pool.refs.get(copy->GetInstanceID())->size(), 1u);
    Ref<Material> ref = copy;
    pool.ReleaseMaterial(5, source, copy);
    h.Step();
    EXPECT_FALSE(ref);
}

TEST_F(MaterialPoolTest, IdsAndSourcesGiveTheirOwnCopies) {
    Material* other = engine::Asset::Create<Material>();
    Material* a = pool.CreateMaterial(1, source, 5);
    Material* b = pool.CreateMaterial(2, source, 5);
    Material* c = pool.CreateMaterial(1, other, 5);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    EXPECT_EQ(pool.materials.get(source->GetInstanceID())->size(), 2u);

    // Releasing one copy leaves the other copies of its source.
    Ref<Material> refA = a, refB = b;
    pool.ReleaseMaterial(5, source, a);
    h.Step();
    EXPECT_FALSE(refA);
    EXPECT_TRUE(refB);
    EXPECT_EQ(pool.materials.get(source->GetInstanceID())->size(), 1u);
    EXPECT_EQ(pool.CreateMaterial(2, source, 6), b);
}

TEST_F(MaterialPoolTest, ReleasesThatDoNotMatchChangeNothing) {
    Material* copy = pool.CreateMaterial(3, source, 5);
    Ref<Material> ref = copy;
    pool.ReleaseMaterial(5, source, nullptr);
    pool.ReleaseMaterial(5, source, source);  // not a copy: no users
    pool.ReleaseMaterial(99, source, copy);   // not a user of it
    h.Step();
    ASSERT_TRUE(ref);
    EXPECT_EQ(pool.refs.get(copy->GetInstanceID())->size(), 1u);

    // The wrong source: the users are gone, but the copy stays listed under its source.
    pool.ReleaseMaterial(5, engine::Asset::Create<Material>(), copy);
    h.Step();
    EXPECT_TRUE(ref);
    EXPECT_TRUE(pool.refs.empty());
    EXPECT_EQ(pool.materials.get(source->GetInstanceID())->size(), 1u);
}

TEST_F(MaterialPoolTest, NoSourceGivesNoCopy) {
    EXPECT_EQ(pool.CreateMaterial(1, nullptr, 5), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "MaterialPool.CreateMaterial: no source material"));
    EXPECT_TRUE(pool.materials.empty());
}

}  // namespace
