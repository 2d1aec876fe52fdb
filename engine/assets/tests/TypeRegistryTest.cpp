// The registry's answers about types, and its message methods reaching SendMessage.

#include <gtest/gtest.h>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/tests/AssetFixture.h"

using engine::GameObject;
using engine::TypeRegistry;
using namespace assettest;

namespace {

// The tests use the test types without registering them, so that has to be done before a test body
// runs. The harness whose log they read also comes from the base fixture.
class TypeRegistryTest : public AssetTest {};

// Looks types up by name and by C++ type and expects both ways to reach the same TypeInfo, then
// asks the same questions of live objects.
TEST_F(TypeRegistryTest, NamesBasesAndInstances) {
    TypeRegistry& r = TypeRegistry::Get();
    struct Case {
        const char* type;
        const char* base;
        bool isA;
    };
    // Covers direct and distant bases, the reversed question, two siblings under Behaviour, and an
    // unregistered name, which must answer false and not fail.
    for (const Case& c : {Case{"TestProbe", "Behaviour", true}, Case{"TestProbe", "Component", true},
                          Case{"TestProbe", "Object", true}, Case{"Behaviour", "TestProbe", false},
                          Case{"TestLamp", "TestProbe", false}, Case{"Texture2D", "Texture", true},
                          Case{"TestConfig", "ScriptableObject", true}, Case{"TestConfig", "Asset", true},
                          Case{"Material", "Component", false}, Case{"Nothing", "Object", false},
                          Case{"GameObject", "Object", true}}) {
        EXPECT_EQ(r.IsA(c.type, c.base), c.isA) << c.type << " is a " << c.base;
    }
    EXPECT_EQ(r.Find("TestProbe"), r.Of<Probe>());
    EXPECT_EQ(r.Find("TestProbe")->category(), engine::TypeCategory::Component);
    EXPECT_EQ(r.Find("TestConfig")->category(), engine::TypeCategory::Asset);
    EXPECT_EQ(r.Find("Stats")->category(), engine::TypeCategory::Record);
    // Being a known type is not enough to be makeable as a component: Transform and Behaviour are
    // found by name and still refuse.
    EXPECT_FALSE(r.Find("Transform")->canMakeComponent());
    EXPECT_FALSE(r.Find("Behaviour")->canMakeComponent());
    EXPECT_TRUE(r.Find("TestLamp")->canMakeComponent());

    GameObject* go = GameObject::Create("go");
    auto* lamp = go->AddComponent<Lamp>();
    EXPECT_EQ(r.TypeOf(*lamp), r.Of<Lamp>());
    EXPECT_EQ(r.TypeOf(*go), r.Of<GameObject>());
    // A class the registry does not know answers with its nearest registered base.
    struct Unlisted : engine::Behaviour {};
    auto* unlisted = go->AddComponent<Unlisted>();
    EXPECT_EQ(r.TypeOf(*unlisted), r.Find("Behaviour"));
    // An instance of a derived type counts for its bases, but not for a sibling type.
    EXPECT_TRUE(r.Find("Component")->IsInstance(lamp));
    EXPECT_FALSE(r.Find("TestProbe")->IsInstance(lamp));

    // Fields include the base's, in order.
    const engine::TypeInfo* probe = r.Of<Probe>();
    // Stops the test on a missing field, before the next line dereferences the result.
    ASSERT_NE(probe->FindField("lamp"), nullptr);
    EXPECT_EQ(probe->FindField("lamp")->kind, engine::FieldKind::Reference);
    EXPECT_EQ(probe->FindField("team")->kind, engine::FieldKind::List);
    EXPECT_EQ(probe->FindField("stats")->kind, engine::FieldKind::Record);
    EXPECT_EQ(probe->FindField("senses")->kind, engine::FieldKind::Enum);
    // Awake and OnEnable are methods of Probe too, but only what Describe passes to Message is
    // listed.
    EXPECT_EQ(probe->messages(), std::vector<std::string>{"Ping"});
}

TEST_F(TypeRegistryTest, BasesComeBeforeTheirTypes) {
    TypeRegistry& r = TypeRegistry::Get();
    // Registered before its base (see RegisterTestTypes), it still is a data asset of that base.
    ASSERT_NE(r.Find("TestBossConfig"), nullptr);
    // The base must be the very TypeInfo registered for Config, although that call comes later in
    // RegisterTestTypes.
    EXPECT_EQ(r.Find("TestBossConfig")->base(), r.Of<Config>());
    EXPECT_EQ(r.Find("TestBossConfig")->category(), engine::TypeCategory::Asset);
    EXPECT_TRUE(r.Find("TestBossConfig")->canMakeObject());
    // A base that cannot register itself is an error at declaration, not a silent plain object.
    struct Undeclared : engine::Behaviour {};
    // Undeclared has no ZIRVEL_TYPE of its own, so the registry cannot take it first the way it
    // takes Config for BossConfig.
    struct Leaf : Undeclared {};
    r.Declare<Leaf, Undeclared>("TestLeafOfUndeclared");
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "'TestLeafOfUndeclared' is declared before its base class"));
}

TEST_F(TypeRegistryTest, RegisteredMessagesReachSendMessage) {
    GameObject* go = GameObject::Create("go");
    auto* probe = go->AddComponent<Probe>();
    EXPECT_TRUE(go->SendMessage("Ping", 3));
    EXPECT_EQ(probe->pings, 3);
    // A name that no Message call listed finds no receiver, and the result says so.
    EXPECT_FALSE(go->SendMessage("Pong", engine::SendMessageOptions::DontRequireReceiver));
}

TEST_F(TypeRegistryTest, FieldsReadWithoutContentFiles) {
    // With no scene, template or asset source behind it, this context can convert plain values but
    // must answer both references with warnings.
    engine::ReadContext ctx("test");
    Probe probe;
    const engine::TypeInfo* type = TypeRegistry::Get().Of<Probe>();
    // One object mixes readable values with ones that must be refused, which shows that a refused
    // field does not stop the others. The probe is a plain local, attached to no GameObject.
    type->ReadFields(static_cast<engine::Object*>(&probe),
                     engine::Json::parse(R"({"rot": [90, 0, 0], "tint": [1, 0, 0], "senses": 6, "mood": 2,
                                             "big": 3.0, "count": 9999999999, "other": {"$ref": "x"},
                                             "material": {"$asset": "Assets/none.mat"}})"),
                     ctx);
    // Comes before the log checks, so a reference warning counts whether it arises while reading
    // or here.
    ctx.Resolve();
    // Three numbers are read as Euler angles in degrees; the tolerance allows for the trip through
    // a quaternion.
    EXPECT_NEAR(probe.rot.eulerAngles().x, 90.0f, 1e-3f);
    // The content gives three colour numbers, and alpha must come out as 1.
    EXPECT_FLOAT_EQ(probe.tint.a, 1.0f);
    // 6 is 2 + 4, Hearing and Smell, a combination without an enumerator of its own.
    EXPECT_EQ(static_cast<int>(probe.senses), 6);
    EXPECT_EQ(probe.mood, Mood::Sad);
    // Written as 3.0 in the content: a number with a zero fraction still fits an integer field.
    EXPECT_EQ(probe.big, 3);
    EXPECT_EQ(probe.count, 0);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "field 'count': number out of range"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "object references need a template or a scene"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "asset reference 'Assets/none.mat' cannot be resolved"));
}

}  // namespace
