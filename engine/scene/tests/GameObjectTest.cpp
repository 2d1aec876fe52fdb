/*
 * Exercises game objects from the outside: component lookup, searches by name and tag, messages,
 * destruction, shutdown and entry into the frame loop. Each test builds its own small hierarchy on
 * a harness owned by the fixture, then checks return values, the harness's log or a recorded list
 * of callbacks. The lists behind Trace() and g_received outlive a single test body, so they are
 * cleared before the part that is checked. Message handlers are registered per type before the
 * first message is sent.
 */
#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/tests/Probe.h"
#include "testkit/GameHarness.h"

using engine::Component;
using engine::GameObject;
using engine::MessageArg;
using engine::MessageRegistry;
using engine::Object;
using engine::Ref;
using engine::SendMessageOptions;
using scenetest::Probe;
using scenetest::Trace;

namespace {

// Base and Derived let lookups tell an exact type from a derived one; Other is unrelated to both.
class Base : public engine::Behaviour {};
class Derived : public Base {};
class Other : public engine::Behaviour {};

// GoogleTest builds a new fixture for each test, so each one gets its own harness.
class GameObjectTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
};

TEST_F(GameObjectTest, GetComponentFindsExactOrDerivedFirstInOrder) {
    GameObject* go = GameObject::Create("go");
    Other* other = go->AddComponent<Other>();
    Derived* derived = go->AddComponent<Derived>();
    Base* base = go->AddComponent<Base>();
    // Derived was added before Base, so it wins although a component of the exact type exists:
    // order of adding decides, not closeness of type.
    EXPECT_EQ(go->GetComponent<Base>(), derived);
    EXPECT_EQ(go->GetComponent<Derived>(), derived);
    EXPECT_EQ(go->GetComponent<Other>(), other);
    EXPECT_EQ(go->GetComponent<engine::Transform>(), go->transform());
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(go->GetComponents<Base>(), (std::vector<Base*>{derived, base}));
    // Three added components plus the Transform, which each object has from the start and which
    // comes first in the list.
    EXPECT_EQ(go->GetComponents<Component>().size(), 4u);
    EXPECT_EQ(go->components().front(), go->transform());
    EXPECT_EQ(other->GetComponent<Derived>(), derived);
    EXPECT_EQ(derived->gameObject(), go);
    EXPECT_EQ(derived->transform(), go->transform());
}

// The tree is root with children a and b, and a1 under a. Switching a off therefore takes a1 out
// of the default searches too, while passing true brings both back.
TEST_F(GameObjectTest, ChildAndParentSearchesRespectActivity) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* a1 = GameObject::Create("a1", a->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    Other* inA1 = a1->AddComponent<Other>();
    Other* inB = b->AddComponent<Other>();
    Base* inRoot = root->AddComponent<Base>();
    Base* inA = a->AddComponent<Base>();

    EXPECT_EQ(root->GetComponentInChildren<Other>(), inA1);  // depth first, in child order
    EXPECT_EQ(root->GetComponentsInChildren<Other>(), (std::vector<Other*>{inA1, inB}));
    a->SetActive(false);
    // The search skips the whole inactive branch and goes on with the next sibling.
    EXPECT_EQ(root->GetComponentInChildren<Other>(), inB);
    EXPECT_EQ(root->GetComponentInChildren<Other>(true), inA1);
    EXPECT_EQ(root->GetComponentsInChildren<Other>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Other>(true).size(), 2u);
    // The start object is inactive as well here, through its parent, yet the upward search still
    // goes on to the active root.
    EXPECT_EQ(a1->GetComponentInParent<Base>(), inRoot);  // the inactive a is passed over
    EXPECT_EQ(a1->GetComponentInParent<Base>(true), inA);
    a->SetActive(true);
    EXPECT_EQ(a1->GetComponentInParent<Base>(), inA);
    EXPECT_EQ(a1->GetComponentInParent<Other>(), inA1);  // itself first
}

TEST_F(GameObjectTest, FindByNamePathAndTag) {
    GameObject* root = GameObject::Create("Root");
    GameObject* arm = GameObject::Create("Arm", root->transform());
    GameObject* hand = GameObject::Create("Hand", arm->transform());
    // A second "Hand" that is a root, created after Root, so that order and the leading slash make
    // a visible difference.
    GameObject* looseHand = GameObject::Create("Hand");
    hand->set_tag("Player");
    looseHand->set_tag("Player");

    EXPECT_EQ(GameObject::Find("Arm"), arm);
    EXPECT_EQ(GameObject::Find("Hand"), hand);  // scene order, depth first
    // Without a leading slash a path may start at any depth; with one, its first part must be a
    // root.
    EXPECT_EQ(GameObject::Find("Arm/Hand"), hand);
    EXPECT_EQ(GameObject::Find("Root/Arm/Hand"), hand);
    EXPECT_EQ(GameObject::Find("/Root/Arm/Hand"), hand);
    EXPECT_EQ(GameObject::Find("/Arm/Hand"), nullptr);  // Arm is not a root
    EXPECT_EQ(GameObject::Find("/Hand"), looseHand);
    // Each part must be a direct child of the one before; Hand is a grandchild of Root.
    EXPECT_EQ(GameObject::Find("Root/Hand"), nullptr);
    EXPECT_EQ(GameObject::Find(""), nullptr);

    EXPECT_EQ(GameObject::FindWithTag("Player"), hand);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{hand, looseHand}));
    EXPECT_TRUE(hand->CompareTag("Player"));
    EXPECT_EQ(root->tag(), "Untagged");

    // Hand goes inactive along with its parent, which leaves the loose one as the first match for
    // name and tag.
    arm->SetActive(false);  // inactive objects are not found
    EXPECT_EQ(GameObject::Find("Hand"), looseHand);
    EXPECT_EQ(GameObject::Find("Arm"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{looseHand}));

    // Objects kept across loads are found too.
    GameObject::DontDestroyOnLoad(GameObject::Create("Keeper"));
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
}

TEST_F(GameObjectTest, NameLayerAndTagBelongToTheObject) {
    GameObject* go = GameObject::Create("first");
    Other* c = go->AddComponent<Other>();
    EXPECT_EQ(c->name(), "first");
    // A component has no name of its own: setting it renames the object, and reading it through an
    // Object pointer gives the same result.
    c->set_name("second");
    EXPECT_EQ(go->name(), "second");
    Object* asObject = c;
    EXPECT_EQ(asObject->name(), "second");
    // 31 is the highest layer accepted. 32 and -1 are each refused with an error and leave 31 in
    // place, hence the count of two.
    go->set_layer(31);
    go->set_layer(32);
    go->set_layer(-1);
    EXPECT_EQ(go->layer(), 31);
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "range [0...31]"), 2u);
    EXPECT_EQ(GameObject::Create()->name(), "New Game Object");
}

// Message receivers.
std::vector<std::string> g_received;

// One handler for each supported shape: no argument, a number, a string, and the raw variant,
// which arrives unconverted. Each leaves a line in g_received, so order and count can be checked.
class Receiver : public engine::Behaviour {
public:
    void OnHit() { g_received.push_back(name() + ".OnHit"); }
    void OnDamage(int amount) { g_received.push_back("damage " + std::to_string(amount)); }
    void OnSay(const std::string& text) { g_received.push_back("say " + text); }
    void OnAny(const MessageArg& arg) { g_received.push_back(std::holds_alternative<float>(arg) ? "any float" : "any"); }
};

// Answers the same message as its base through a method of another name, so the result shows which
// registration was used.
class LoudReceiver : public Receiver {
public:
    void OnHitLoudly() { g_received.push_back("LOUD"); }
};

class MessagesTest : public GameObjectTest {
protected:
    // Runs once before the first test of this suite; the registrations are not repeated for each
    // test.
    static void SetUpTestSuite() {
        MessageRegistry::Register<Receiver>("OnHit", &Receiver::OnHit);
        MessageRegistry::Register<Receiver>("OnDamage", &Receiver::OnDamage);
        MessageRegistry::Register<Receiver>("OnSay", &Receiver::OnSay);
        MessageRegistry::Register<Receiver>("OnAny", &Receiver::OnAny);
        MessageRegistry::Register<LoudReceiver>("OnHit", &LoudReceiver::OnHitLoudly);
    }
    // g_received is a global, so entries from the previous test would otherwise show up in the
    // comparisons.
    void SetUp() override { g_received.clear(); }
};

TEST_F(MessagesTest, EveryComponentWithAHandlerReceivesIt) {
    GameObject* go = GameObject::Create("target");
    go->AddComponent<Receiver>();
    go->AddComponent<Other>();
    Receiver* disabled = go->AddComponent<Receiver>();
    // A disabled component still receives messages, so the name is recorded twice.
    disabled->set_enabled(false);
    EXPECT_TRUE(go->SendMessage("OnHit"));
    EXPECT_EQ(g_received, (std::vector<std::string>{"target.OnHit", "target.OnHit"}));
}

TEST_F(MessagesTest, ArgumentsConvertOrAreRefused) {
    GameObject* go = GameObject::Create("target");
    go->AddComponent<Receiver>();
    go->SendMessage("OnDamage", 5);
    // The fraction is cut off, not rounded: 2.75 arrives as 2.
    go->SendMessage("OnDamage", 2.75f);
    go->SendMessage("OnSay", std::string("hello"));
    go->SendMessage("OnAny", 1.5f);
    // A number is not turned into a string. The call is refused with an error, which is why five
    // sends leave four entries.
    go->SendMessage("OnSay", 3);
    EXPECT_EQ(g_received, (std::vector<std::string>{"damage 5", "damage 2", "say hello", "any float"}));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "OnSay: the receiver takes a string argument"));
}

TEST_F(MessagesTest, TheMostDerivedRegistrationWins) {
    GameObject* go = GameObject::Create("target");
    go->AddComponent<LoudReceiver>();
    // Gives the single entry "LOUD": the base registration is replaced for this type, not called
    // in addition.
    go->SendMessage("OnHit");
    go->SendMessage("OnDamage", 1);  // inherited from Receiver
    EXPECT_EQ(g_received, (std::vector<std::string>{"LOUD", "damage 1"}));
}

TEST_F(MessagesTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
    GameObject* go = GameObject::Create("target");
    go->AddComponent<Other>();
    // Has to come before the call that requires a receiver, since the log is expected to hold no
    // such error yet. The return value is false in both cases.
    EXPECT_FALSE(go->SendMessage("OnConversationPassBtnNor", SendMessageOptions::DontRequireReceiver));
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "has no receiver"), 0u);
    EXPECT_FALSE(go->SendMessage("OnConversationPassBtnNor"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "SendMessage OnConversationPassBtnNor has no receiver!"));
}

// The throwing component is added first, so the Receiver's entry proves that delivery goes on
// after the exception. The send still counts as received, and the failure is logged as an
// exception, not as an error.
TEST_F(MessagesTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    class Thrower : public engine::Behaviour {
    public:
        void Boom() { throw std::runtime_error("handler failed"); }
    };
    MessageRegistry::Register<Thrower>("OnHit", &Thrower::Boom);
    GameObject* go = GameObject::Create("target");
    go->AddComponent<Thrower>();
    go->AddComponent<Receiver>();
    EXPECT_TRUE(go->SendMessage("OnHit"));
    EXPECT_EQ(g_received, (std::vector<std::string>{"target.OnHit"}));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Exception, "handler failed"));
}

TEST_F(GameObjectTest, DyingObjectsRefuseNewComponentsAndChildren) {
    GameObject* go = GameObject::Create("dying");
    Probe* p = go->AddComponent<Probe>("A");
    Component* added = nullptr;
    GameObject* created = nullptr;
    // Runs in the middle of DestroyImmediate, so all three calls meet an object that is already
    // being torn down. The captured locals are still in scope because the destruction finishes
    // before the test goes on.
    p->onDestroy = [&](Probe& self) {
        added = self.gameObject()->AddComponent<Other>();
        created = GameObject::Create("orphan", self.transform());
        self.gameObject()->SetActive(true);
    };
    Object::DestroyImmediate(go);
    EXPECT_EQ(added, nullptr);
    // Also proves that the handler ran, which the null check on added cannot, as that pointer
    // starts out null. It is an ASSERT because the pointer is dereferenced next.
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->transform()->parent(), nullptr);  // made a root instead
    EXPECT_TRUE(created->alive());
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "while it is being destroyed"));
}

TEST_F(GameObjectTest, ShutdownTellsAwakeComponentsOfActiveObjectsThatTheApplicationQuits) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Probe>("A");
    GameObject* off = GameObject::Create("off");
    // Switched off before the Probe is added, so that component never awakes and must leave no
    // entry at shutdown.
    off->SetActive(false);
    off->AddComponent<Probe>("Off");
    GameObject::DontDestroyOnLoad(GameObject::Create("kept"));
    GameObject::Find("kept")->AddComponent<Probe>("K");
    // Drops the entries from setup, so that what follows holds the callbacks of the shutdown
    // alone.
    Trace().clear();
    h.Restart();
    // All quit callbacks come before the first OnDisable, and the scene's objects are taken down
    // before those kept across loads.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"A.OnApplicationQuit", "K.OnApplicationQuit", "A.OnDisable",
                                                 "A.OnDestroy", "K.OnDisable", "K.OnDestroy"}));
    Trace().clear();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
}

// The override is protected, so the callback mask has to detect it without public access.
class ProtectedLate : public engine::Behaviour {
public:
    int lates = 0;

protected:
    void LateUpdate() override { ++lates; }
};

// A final class with a public override, the opposite case to ProtectedLate.
class FinalFixed final : public engine::Behaviour {
public:
    void FixedUpdate() override {}
};

// Overrides nothing itself; its mask must come from the inherited LateUpdate.
class InheritsUpdate : public ProtectedLate {};

TEST_F(GameObjectTest, BehavioursWithoutFrameCallbacksStayOutOfTheFrameLoop) {
    // The masks are compile-time constants, so a wrong one stops the build before any test runs.
    static_assert(engine::detail::CallbackMaskOf<ProtectedLate>() == engine::detail::kCallsLateUpdate);
    static_assert(engine::detail::CallbackMaskOf<InheritsUpdate>() == engine::detail::kCallsLateUpdate);
    static_assert(engine::detail::CallbackMaskOf<FinalFixed>() == engine::detail::kCallsFixedUpdate);
    auto* late = GameObject::Create("late")->AddComponent<InheritsUpdate>();
    h.Step(3);
    // One LateUpdate per step, which shows that the inherited override is really entered in the
    // frame loop and not just present in the mask.
    EXPECT_EQ(late->lates, 3);

    auto* q = GameObject::Create("q")->AddComponent<scenetest::Quiet>();
    EXPECT_EQ(q->awakes, 1);
    h.Step(2);  // nothing to call; the test is that nothing breaks and Awake ran once
    EXPECT_EQ(q->awakes, 1);
    static_assert(engine::detail::CallbackMaskOf<scenetest::Quiet>() == 0);
    static_assert(engine::detail::CallbackMaskOf<Probe>() == engine::detail::kCallsAll);
}

}  // namespace

namespace {

TEST_F(GameObjectTest, DelayedDestroyEndsInTheFrameItsTimeIsReached) {
    GameObject* go = GameObject::Create("timed");
    // The Ref turns false once the object is destroyed, so the wait below need not touch the raw
    // pointer.
    Ref<GameObject> r(go);
    Object::Destroy(go, 0.5f);
    EXPECT_TRUE(h.StepUntil([&] { return !r; }, 100));
    // Pins the exact frame, which ties this number to the harness's frame length as well as to the
    // 0.5 second delay.
    EXPECT_EQ(engine::Time::frameCount(), 15);
}

}  // namespace
