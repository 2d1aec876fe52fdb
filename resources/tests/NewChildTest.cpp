// Instantiating object templates under a parent through the root's resource manager.

#include <gtest/gtest.h>

#include <memory>

#include "core/base/ZirvelExtensions.h"
#include "core/root/GameZirvel.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"
#include "resources/tests/BundleFixture.h"

namespace {

using zirvel::ZirvelExtensions;

constexpr const char* kHero = "Assets/GameRes/t/hero.prefab";

class NewChildTest : public bundletest::BundleFixture {
protected:
    void BuildHero() {
        content->Json(kHero, {{"name", "Hero"},
                              {"components", {{{"type", "Camera"}, {"fields", {{"depth", 3}}}}}},
                              {"children", {{{"name", "Hand"}}}}});
        Build();
    }
};

TEST_F(NewChildTest, TheTemplateIsInstantiatedUnderTheParentWithTheName) {
    BuildHero();
    ASSERT_NE(zirvel::GameZirvel::game(), nullptr);
    engine::GameObject* parent = engine::GameObject::Create("parent");
    engine::GameObject* child = ZirvelExtensions::NewChildGameObject(parent->transform(), kHero, "hero1");
    ASSERT_NE(child, nullptr) << LogDump();
    EXPECT_EQ(child->name(), "hero1");
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->transform()->childCount(), 1);

    auto* cam = ZirvelExtensions::GetCompoentByNewChild<engine::Camera>(parent->transform(), kHero, "hero2");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->name(), "hero2");
    EXPECT_FLOAT_EQ(cam->depth(), 3.0f);
    EXPECT_EQ(ZirvelExtensions::GetMonoCompoentByNewChild<zirvel::GameZirvel>(parent->transform(), kHero, "hero3"),
              nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 3);
}

TEST_F(NewChildTest, AMissingTemplateGivesNothing) {
    BuildHero();
    ASSERT_NE(zirvel::GameZirvel::game(), nullptr);
    engine::GameObject* parent = engine::GameObject::Create("parent");
    EXPECT_EQ(ZirvelExtensions::NewChildGameObject(parent->transform(), "Assets/GameRes/t/none.prefab", "x"), nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

TEST_F(NewChildTest, WithoutAResourceManagerNothingIsMade) {
    BuildHero();
    zirvel::GameZirvel* game = zirvel::GameZirvel::game();
    ASSERT_NE(game, nullptr);
    std::unique_ptr<zirvel::ResourceManager> saved = std::move(game->resManager);
    engine::GameObject* parent = engine::GameObject::Create("parent");
    EXPECT_EQ(ZirvelExtensions::NewChildGameObject(parent->transform(), kHero, "x"), nullptr);
    EXPECT_EQ(ZirvelExtensions::GetCompoentByNewChild<engine::Camera>(parent->transform(), kHero, "x"), nullptr);
    EXPECT_EQ(harness->log().Count(engine::LogType::Error, "resourceManager is null"), 2u);
    game->resManager = std::move(saved);
}

}  // namespace
