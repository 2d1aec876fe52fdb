#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowProjector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/RenderManager.h"
#include "render/ShadowObject.h"
#include "render/tests/RenderFixture.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"
#include "scene/MapStudioRoom.h"

namespace {

using engine::GameObject;
using engine::ShadowCastingMode;
using zirvel::RenderManager;
using zirvel::ShadowObject;
using zirvel::ShadowType;

constexpr const char* kMain = R"(
function Main() end
function Quality(level) Zirvel.RenderManager.SetRenderQuality(level) end
)";

class ShadowObjectTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        // An actor as content places it: a shadow with a maximum, a body, a skin and an effect.
        content.Json("Assets/GameRes/actor/hero.prefab",
                     {{"name", "hero"},
                      {"components", {{{"type", "ShadowObject"}, {"fields", {{"m_MaxShadowQuality", "FakeProj"}}}}}},
                      {"children",
                       {{{"name", "body"}, {"components", {{{"type", "MeshRenderer"}}}}},
                        {{"name", "skin"}, {"layer", 8}, {"components", {{{"type", "SkinnedMeshRenderer"}}}}},
                        {{"name", "fx"},
                         {"components", {{{"type", "ParticleSystemRenderer"}, {"fields", {{"shadowCastingMode", "TwoSided"}}}}}}}}}});
        // A part an actor loads later, casting two-sided shadows until its shadow says otherwise.
        content.Json("Assets/GameRes/actor/part.prefab",
                     {{"name", "part"}, {"components", {{{"type", "MeshRenderer"}, {"fields", {{"shadowCastingMode", "TwoSided"}}}}}}});
        content.Json("Assets/GameRes/actor/plain.prefab",
                     {{"name", "plain"},
                      {"components", {{{"type", "ShadowObject"}}}},
                      {"children", {{{"name", "body"}, {"components", {{{"type", "MeshRenderer"}}}}}}}});
        Boot(kMain);
        RenderManager::Instance();
    }
    GameObject* Place(const std::string& name) {
        auto* res = zirvel::GameZirvel::existing()->resManager.get();
        auto* t = dynamic_cast<GameObject*>(res->LoadSync("Assets/GameRes/actor/" + name + ".prefab"));
        EXPECT_NE(t, nullptr);
        return engine::Instantiate(t);
    }
    static ShadowCastingMode Mode(GameObject* go, const char* child) {
        return go->transform()->Find(child)->gameObject()->GetComponent<engine::Renderer>()->shadowCastingMode();
    }
    static int Projectors() { return static_cast<int>(engine::ShadowProjector::enabledProjectors().size()); }
};

TEST_F(ShadowObjectTest, ModesFollowTheQualityCappedByTheMaximum) {
    GameObject* hero = Place("hero");
    GameObject* plain = Place("plain");
    auto* heroShadow = hero->GetComponent<ShadowObject>();
    auto* plainShadow = plain->GetComponent<ShadowObject>();
    // Registered at enable with the start mode RealTime: the hero is capped at FakeProj. Its
    // children wake after it, so the renderers take the mode when the actor has its parts.
    EXPECT_EQ(RenderManager::Instance()->shadowObjects().size(), 2u);
    heroShadow->UpdateAllRenderers();
    plainShadow->UpdateAllRenderers();
    EXPECT_EQ(heroShadow->ShadowType(), ShadowType::FakeProj);
    EXPECT_EQ(Mode(hero, "body"), ShadowCastingMode::Off);
    EXPECT_EQ(plainShadow->ShadowType(), ShadowType::RealTime);
    EXPECT_EQ(Mode(plain, "body"), ShadowCastingMode::On);
    EXPECT_EQ(Mode(hero, "fx"), ShadowCastingMode::TwoSided);
    EXPECT_TRUE(harness.log().Contains("ShadowObject : hero(Clone)On Enable"));
    EXPECT_TRUE(harness.log().Contains("Skin : skin in Shadow object, layer = "));

    // The projector arrives from the pool, at the scene root, above the object.
    harness.StepUntil([&] { return heroShadow->shadowProjector() && plainShadow->shadowProjector(); }, 30);
    GameObject* proj = heroShadow->shadowProjector();
    ASSERT_NE(proj, nullptr);
    EXPECT_EQ(proj->transform()->parent(), nullptr);
    EXPECT_EQ(heroShadow->GetShadowProjector(), proj);
    EXPECT_EQ(plainShadow->GetShadowProjector(), nullptr);  // RealTime answers the second kind
    hero->transform()->set_position(engine::Vector3(5, 0, 1));
    harness.Step();
    EXPECT_EQ(proj->transform()->position(), engine::Vector3(5, 0, 1));

    // Low: every registered object gets FakeProj; the particle renderer keeps its setting.
    Call("Quality", {engine::lua::Value(1.0)});
    EXPECT_EQ(plainShadow->ShadowType(), ShadowType::FakeProj);
    EXPECT_EQ(Mode(plain, "body"), ShadowCastingMode::Off);
    EXPECT_EQ(Mode(hero, "fx"), ShadowCastingMode::TwoSided);
    // None through the setter: the projector goes back to the pool, renderers stay.
    plainShadow->set_ShadowType(ShadowType::None);
    EXPECT_EQ(plainShadow->shadowProjector(), nullptr);
    EXPECT_EQ(Mode(plain, "body"), ShadowCastingMode::Off);
    EXPECT_EQ(zirvel::PrefabPoolManager::Existing()->ParkedCount(ShadowObject::ProjectorPath()), 1u);
}

TEST_F(ShadowObjectTest, OffWhileARequestIsUnderWayEndsWithNoProjector) {
    GameObject* hero = Place("hero");
    auto* shadow = hero->GetComponent<ShadowObject>();
    ASSERT_TRUE(shadow->projectorRequested());
    shadow->set_enabled(false);
    EXPECT_FALSE(shadow->isOn());
    EXPECT_TRUE(RenderManager::Instance()->shadowObjects().empty());
    harness.Step(10);
    EXPECT_EQ(shadow->shadowProjector(), nullptr);
    EXPECT_EQ(Projectors(), 0);
    // On and off and on again while the next request runs: one projector in the end.
    shadow->set_enabled(true);
    shadow->set_enabled(false);
    shadow->set_enabled(true);
    harness.StepUntil([&] { return shadow->shadowProjector() != nullptr; }, 30);
    harness.Step(5);
    EXPECT_NE(shadow->shadowProjector(), nullptr);
    EXPECT_EQ(Projectors(), 1);
    // Setting a mode while off only stores it, capped.
    shadow->set_enabled(false);
    shadow->set_ShadowType(ShadowType::RealTime);
    EXPECT_EQ(shadow->ShadowType(), ShadowType::FakeProj);
    EXPECT_EQ(shadow->shadowProjector(), nullptr);
}

TEST_F(ShadowObjectTest, AStudioRoomTakesTheShadowAway) {
    GameObject* hero = Place("hero");
    auto* shadow = hero->GetComponent<ShadowObject>();
    harness.StepUntil([&] { return shadow->shadowProjector() != nullptr; }, 30);
    GameObject* room = GameObject::Create("room");
    room->AddComponent<zirvel::MapStudioRoom>();
    GameObject* set = GameObject::Create("set", room->transform());
    hero->transform()->SetParent(set->transform());
    EXPECT_FALSE(shadow->isOn());
    EXPECT_EQ(shadow->shadowProjector(), nullptr);
    EXPECT_TRUE(RenderManager::Instance()->shadowObjects().empty());
    hero->transform()->SetParent(nullptr);
    EXPECT_TRUE(shadow->isOn());
    EXPECT_EQ(RenderManager::Instance()->shadowObjects().size(), 1u);
    EXPECT_EQ(shadow->ShadowType(), ShadowType::FakeProj);
    // Turning it on twice registers once.
    shadow->ToggleShadow(true);
    EXPECT_EQ(RenderManager::Instance()->shadowObjects().size(), 1u);
}

TEST_F(ShadowObjectTest, QualityChangesReachWhatIsBelowTheObjectNow) {
    GameObject* plain = Place("plain");
    auto* res = zirvel::GameZirvel::existing()->resManager.get();
    auto* partTemplate = dynamic_cast<GameObject*>(res->LoadSync("Assets/GameRes/actor/part.prefab"));
    ASSERT_NE(partTemplate, nullptr);
    Call("Quality", {engine::lua::Value(3.0)});
    EXPECT_EQ(Mode(plain, "body"), ShadowCastingMode::On);
    Call("Quality", {engine::lua::Value(1.0)});
    EXPECT_EQ(Mode(plain, "body"), ShadowCastingMode::Off);

    // A part added since the last change: the next change reaches it.
    GameObject* part = engine::Instantiate(partTemplate, plain->transform());
    part->set_name("part");
    EXPECT_EQ(Mode(plain, "part"), ShadowCastingMode::TwoSided);
    Call("Quality", {engine::lua::Value(3.0)});
    EXPECT_EQ(Mode(plain, "part"), ShadowCastingMode::On);

    // An inactive part is left as it is; active again, it follows the next change.
    part->SetActive(false);
    Call("Quality", {engine::lua::Value(1.0)});
    EXPECT_EQ(Mode(plain, "body"), ShadowCastingMode::Off);
    EXPECT_EQ(Mode(plain, "part"), ShadowCastingMode::On);
    part->SetActive(true);
    Call("Quality", {engine::lua::Value(3.0)});
    Call("Quality", {engine::lua::Value(1.0)});
    EXPECT_EQ(Mode(plain, "part"), ShadowCastingMode::Off);

    // A renderer gained by a child that was there, and one lost with its object.
    GameObject* body = plain->transform()->Find("body")->gameObject();
    auto* extra = part->AddComponent<engine::SkinnedMeshRenderer>();
    engine::Object::Destroy(body);
    harness.Step();
    Call("Quality", {engine::lua::Value(3.0)});
    EXPECT_EQ(extra->shadowCastingMode(), ShadowCastingMode::On);
    EXPECT_EQ(Mode(plain, "part"), ShadowCastingMode::On);
    EXPECT_TRUE(harness.log().Contains("Skin : part in Shadow object, layer = "));

    // A part moved away from the actor no longer follows it.
    part->transform()->SetParent(nullptr);
    Call("Quality", {engine::lua::Value(1.0)});
    EXPECT_EQ(part->GetComponent<engine::MeshRenderer>()->shadowCastingMode(), ShadowCastingMode::On);
}

}  // namespace
