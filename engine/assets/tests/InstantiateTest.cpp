// Copies of templates and of live objects.

#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Material.h"
#include "engine/assets/tests/AssetFixture.h"

using engine::AssetBundle;
using engine::GameObject;
using engine::Instantiate;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using namespace assettest;

namespace {

// Fixture for copies of two kinds of original: templates loaded from a bundle, and live objects
// made in code.
class InstantiateTest : public AssetTest {
protected:
    // Builds a bundle from the given template and loads it, all in one call. Gives null if the
    // build, the open or the load fails, so tests assert on the result first.
    GameObject* LoadTemplate(const nlohmann::json& doc) {
        content.Json("Assets/GameRes/prefabs/t.prefab", doc);
        // Reports through ADD_FAILURE and a return of null, since this function returns a value
        // and the ASSERT macros can't be used in it.
        if (!content.Build()) {
            ADD_FAILURE() << content.error();
            return nullptr;
        }
        AssetBundle* bundle = Open("Assets/GameRes/prefabs/t.prefab");
        return bundle ? bundle->LoadAsset<GameObject>("Assets/GameRes/prefabs/t.prefab") : nullptr;
    }
};

// Root "T" (Probe) with children "A" (Probe, Lamp) and the inactive "B" (Probe) holding "C" (Probe).
nlohmann::json Tree() {
    // Paths count from the root wherever the reference stands: C refers to "A", its parent's
    // sibling, and not to a child of its own. There are references down the tree, to the root
    // itself and across branches, so a copy has to remap all of these directions.
    return nlohmann::json::parse(R"({
      "name": "T",
      "components": [{"type": "TestProbe", "fields": {
          "other": {"$ref": "A"}, "lamp": {"$ref": "A", "component": "TestLamp"},
          "friends": [{"$ref": "B/C"}, {"$ref": ""}], "stats": {"target": {"$ref": "B"}}}}],
      "children": [
        {"name": "A", "components": [{"type": "TestProbe"}, {"type": "TestLamp", "fields": {"intensity": 2}}]},
        {"name": "B", "active": false, "components": [{"type": "TestProbe"}],
         "children": [{"name": "C", "components": [{"type": "TestProbe", "fields": {"other": {"$ref": "A"}}}]}]}]
    })");
}

TEST_F(InstantiateTest, TemplateCopyWakesOnlyItsActivePartsInHierarchyOrder) {
    GameObject* templ = LoadTemplate(Tree());
    ASSERT_NE(templ, nullptr) << LogDump();
    // Loading the template wakes nothing, so whatever the trace holds further down comes from the
    // copy.
    EXPECT_TRUE(Trace().empty());

    GameObject* copy = Instantiate(templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "T(Clone)");
    EXPECT_FALSE(copy->isDetached());
    EXPECT_EQ(copy->scene(), engine::SceneManager::GetActiveScene());
    // Each object gets its Awake and OnEnable before the next one starts, and parents come before
    // children. C is active itself but sits under the inactive B, so neither of them wakes.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake T(Clone)", "OnEnable T(Clone)", "Awake A", "OnEnable A"}));

    // References inside the tree point to the copies.
    GameObject* a = copy->transform()->Find("A")->gameObject();
    GameObject* b = copy->transform()->Find("B")->gameObject();
    GameObject* c = copy->transform()->Find("B/C")->gameObject();
    auto* p = copy->GetComponent<Probe>();
    // Compares against objects found under the copy. A reference still aimed at the template's own
    // "A" would fail here.
    EXPECT_EQ(p->other.get(), a);
    EXPECT_EQ(p->lamp.get(), a->GetComponent<Lamp>());
    EXPECT_FLOAT_EQ(p->lamp->intensity, 2.0f);
    ASSERT_EQ(p->friends.size(), 2u);
    EXPECT_EQ(p->friends[0].get(), c);
    EXPECT_EQ(p->friends[1].get(), copy);
    EXPECT_EQ(p->stats.target.get(), b);
    EXPECT_EQ(c->GetComponent<Probe>()->other.get(), a);
    EXPECT_FALSE(b->activeSelf());
    // The template keeps its own.
    auto* tp = templ->GetComponent<Probe>();
    // Remapping must write only to the copy. The template's references still lead to its own
    // children, and its name has no "(Clone)".
    EXPECT_EQ(tp->other.get(), templ->transform()->Find("A")->gameObject());
    EXPECT_EQ(templ->name(), "T");

    // Cleared so that the next check sees only what switching on B causes.
    Trace().clear();
    // Parts that were skipped before get their first Awake when they become active, and the active
    // child C follows its parent.
    b->SetActive(true);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake B", "OnEnable B", "Awake C", "OnEnable C"}));
}

TEST_F(InstantiateTest, TemplateActiveFlagIsHonoured) {
    GameObject* templ = LoadTemplate(Tree());
    ASSERT_NE(templ, nullptr);
    // Switches the template itself off, and the copy takes over that state.
    templ->SetActive(false);
    GameObject* copy = Instantiate(templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Trace().empty());
    // The wake calls were only put off: the first activation of the copy runs them.
    copy->SetActive(true);
    EXPECT_EQ(Trace().front(), "Awake T(Clone)");
}

// Builds a live tree with one reference to an object outside it and one to a component inside it,
// because the copy has to treat the two differently.
TEST_F(InstantiateTest, LiveObjectCopyKeepsOutsideReferencesAndSerializedStateOnly) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* src = GameObject::Create("Src");
    src->set_tag("Enemy");
    src->set_layer(5);
    GameObject* child = GameObject::Create("Child", src->transform());
    child->transform()->set_localPosition(Vector3(0, 1, 0));
    auto* lamp = child->AddComponent<Lamp>();
    lamp->intensity = 7;
    lamp->set_enabled(false);
    auto* p = src->AddComponent<Probe>();
    p->count = 4;
    p->label = "x";
    p->numbers = {1, 2};
    p->other = outside;
    p->lamp = lamp;
    // Set to a value other than the default, so the check for 0 in the copy shows that this field
    // is left out while count and label are carried over.
    p->pings = 99;
    // A component type the registry does not know is not copied.
    struct Unknown : engine::Behaviour {};
    src->AddComponent<Unknown>();
    // The source objects are live, so their own wake calls may already be in the trace. They are
    // dropped to leave only those of the copy.
    Trace().clear();

    // The given position and rotation replace those of the source. Src is not moved.
    GameObject* copy = Instantiate(src, Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Src(Clone)");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 90.0f, 1e-3f);
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->count, 4);
    EXPECT_EQ(cp->label, "x");
    EXPECT_EQ(cp->numbers, (std::vector<int>{1, 2}));
    // Outside is not part of the copied tree, so the copy refers to the same object as the
    // original.
    EXPECT_EQ(cp->other.get(), outside);
    Transform* cchild = copy->transform()->Find("Child");
    ASSERT_NE(cchild, nullptr);
    // The lamp is part of the tree, so the copy's reference has to move to the copied lamp. The
    // next comparison makes sure that it isn't the original one.
    EXPECT_EQ(cp->lamp.get(), cchild->gameObject()->GetComponent<Lamp>());
    EXPECT_NE(cp->lamp.get(), lamp);
    EXPECT_FLOAT_EQ(cp->lamp->intensity, 7.0f);
    EXPECT_FALSE(cp->lamp->enabled());
    EXPECT_EQ(cp->pings, 0);
    EXPECT_EQ(copy->GetComponents<engine::Behaviour>().size(), 1u);  // the Probe; the Unknown stays behind
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "is not a registered type and is not copied"));
    // Only the Probe on the root writes to the trace. The copied child has just a disabled lamp
    // and adds nothing.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"Awake Src(Clone)", "OnEnable Src(Clone)"}));
}

TEST_F(InstantiateTest, ParentsAndPoses) {
    GameObject* parent = GameObject::Create("Parent");
    // The parent is moved away from the origin so that local and world positions differ. Otherwise
    // the overloads below would give the same numbers.
    parent->transform()->set_position(Vector3(10, 0, 0));
    GameObject* src = GameObject::Create("Src");
    src->transform()->set_position(Vector3(1, 2, 3));

    GameObject* local = Instantiate(src, parent->transform());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    // Without the flag the source's local position is kept under the new parent. (1, 2, 3) stays
    // local, which puts the copy at (11, 2, 3) in the world.
    EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 2, 3));

    // With true the world position is kept, so under the parent at x = 10 the local x has to
    // become 1 - 10 = -9.
    GameObject* world = Instantiate(src, parent->transform(), true);
    EXPECT_EQ(world->transform()->position(), Vector3(1, 2, 3));

    GameObject* placed = Instantiate(src, Vector3(0, 0, 5), Quaternion::identity, parent->transform());
    EXPECT_EQ(placed->transform()->position(), Vector3(0, 0, 5));
    // An explicit position is a world position even when a parent is given: 0 - 10 makes the local
    // x -10.
    EXPECT_EQ(placed->transform()->localPosition(), Vector3(-10, 0, 5));

    // A component: the copy of its object, and the matching component.
    auto* probe = src->AddComponent<Probe>();
    probe->count = 3;
    // Copies the whole object that owns the component and returns the matching component on the
    // copy, typed as Probe.
    Probe* copied = Instantiate(probe);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, probe);
    EXPECT_EQ(copied->count, 3);
    EXPECT_EQ(copied->gameObject()->name(), "Src(Clone)");
}

TEST_F(InstantiateTest, NullOrDestroyedOriginalsAreRefused) {
    // The cast picks the GameObject overload, since a bare nullptr carries no type to choose by.
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "The Object you want to instantiate is null."));
    GameObject* gone = GameObject::Create("Gone");
    engine::Object::DestroyImmediate(gone);
    // The first call logged the same text, so without clearing, the second check would pass
    // whatever the call did.
    harness->log().Clear();
    // A destroyed original is treated like a null one, with null returned and the same message.
    EXPECT_EQ(Instantiate(gone), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "The Object you want to instantiate is null."));
}

TEST_F(InstantiateTest, AssetCopiesAreIndependent) {
    // Shader and material are made in code, so copying assets does not depend on a bundle.
    auto* shader = engine::Asset::Create<engine::Shader>("Test/Copy");
    auto* mat = engine::Asset::Create<engine::Material>(shader);
    mat->set_name("M");
    mat->SetFloat("_A", 1.0f);
    mat->EnableKeyword("K");
    engine::Material* copy = Instantiate(mat);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "M(Clone)");
    // The copy is shallow where the shader is concerned: both materials share it. Numbers and
    // keywords belong to each material, as the next lines show.
    EXPECT_EQ(copy->shader(), shader);
    EXPECT_FLOAT_EQ(copy->GetFloat("_A"), 1.0f);
    copy->SetFloat("_A", 2.0f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_A"), 1.0f);
    EXPECT_TRUE(copy->IsKeywordEnabled("K"));
    // The untyped entry point follows the same path for assets and gives a copy named in the same
    // way.
    EXPECT_EQ(engine::InstantiateObject(mat)->name(), "M(Clone)");
}

}  // namespace
