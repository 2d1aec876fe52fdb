/*
 * Checks the keyed event table and the click component that reports an action name to the Lua
 * scripts. The event tests add recording handlers under a key, fire it and compare the recorded
 * calls, so order and number of runs are both covered. Errors are checked through the harness log,
 * because firing a missing key or one without handlers reports there instead of throwing. The
 * click test boots the game with a small script and reads back what that script collected.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/base/EventManager.h"
#include "core/lua/EventClickByFunc.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"

using zirvel::EventAction;
using zirvel::EventManager;
using zirvel::GameZirvel;

namespace {

class EventManagerTest : public boottest::BootFixture {
protected:
    void SetUp() override {
        events = engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
    }
    // Builds a handler that writes "tag:argument", or "tag:-" for an empty argument. The tag is
    // captured by value because the handler outlives this call. The cast needs a std::string
    // inside the any: a bare literal would be stored as const char* and make it throw.
    EventAction Recorder(const std::string& tag) {
        return EventAction([this, tag](const std::any& obj) {
            calls.push_back(tag + ":" + (obj.has_value() ? std::any_cast<std::string>(obj) : std::string("-")));
        });
    }
    // Matches the logged text with the key in it, so a changed wording in the event manager has to
    // be changed here as well.
    size_t MissingKeyErrors(const std::string& key) {
        return harness.log().Count(engine::LogType::Error, "不存在key = [" + key + "]的事件");
    }

    EventManager* events = nullptr;
    std::vector<std::string> calls;
};

TEST_F(EventManagerTest, HandlersOfOneKeyRunInTheOrderAdded) {
    EventAction a = Recorder("a");
    EventAction b = Recorder("b");
    events->AddEvent(EventManager::HitTargetPreview, a);
    events->AddEvent(EventManager::HitTargetPreview, b);
    events->AddEvent(EventManager::HitTargetPreview, a);
    // Fires by plain text what was added through the constant, which ties the constant's value to
    // this spelling.
    events->ExcuteEvent("HitTargetPreview", std::string("x"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:x", "b:x", "a:x"}));

    // The last registration of `a` goes; the earlier one stays in its place.
    calls.clear();
    // The list a, b, a becomes a, b. Removing the first match instead would leave b, a and record
    // "b:y" before "a:y".
    events->RemoveEvent(EventManager::HitTargetPreview, a);
    events->ExcuteEvent(EventManager::HitTargetPreview, std::string("y"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:y", "b:y"}));
}

TEST_F(EventManagerTest, RemovalAndMissingKeys) {
    EventAction a = Recorder("a");
    // Made by the same function as a, yet a different handler: removal goes by the handler's
    // identity, not by the kind of callable in it.
    EventAction stranger = Recorder("stranger");
    struct Case {
        const char* name;
        std::vector<EventAction> added;
        std::vector<EventAction> removed;
        bool keyLeft;
    } cases[] = {
        {"the only handler removed drops the key", {a}, {a}, false},
        {"a handler never added changes nothing", {a}, {stranger}, true},
        {"an empty handler adds the key without handlers", {EventAction()}, {}, true},
        {"removing from a key without handlers drops it", {EventAction()}, {a}, false},
        {"never added", {}, {}, false},
    };
    for (const Case& c : cases) {
        // One manager serves all cases, so keys, log and recorded calls are emptied before each.
        events->RemoveAllEvent();
        harness.log().Clear();
        calls.clear();
        for (const EventAction& h : c.added) events->AddEvent("k", h);
        for (const EventAction& h : c.removed) events->RemoveEvent("k", h);
        EXPECT_EQ(events->HasEvent("k"), c.keyLeft) << c.name;
        events->ExcuteEvent("k", std::any());
        // A key that is gone logs exactly one missing-key error when fired; one that is still
        // there logs none.
        EXPECT_EQ(MissingKeyErrors("k"), c.keyLeft ? 0u : 1u) << c.name << "\n" << harness.log().Dump();
        // True when something can run: the key is left and its first added handler is not an empty
        // one.
        bool handlers = c.keyLeft && !c.added.empty() && c.added[0];
        // A key present without handlers is a different error from a missing key. The
        // empty-handler case is the one that reaches it.
        EXPECT_EQ(harness.log().Count(engine::LogType::Error, "事件是空"), c.keyLeft && !handlers ? 1u : 0u)
            << c.name;
        EXPECT_EQ(calls.size(), handlers ? 1u : 0u) << c.name;
    }
}

// On the first firing a removes b, but b still runs as "b:1", since that firing works on the
// handlers present when it began. The second firing records just "a".
TEST_F(EventManagerTest, AHandlerChangingTheKeyWhileItRunsAffectsTheNextFiring) {
    EventAction b = Recorder("b");
    EventAction a([&](const std::any&) {
        calls.push_back("a");
        events->RemoveEvent("k", b);
    });
    events->AddEvent("k", a);
    events->AddEvent("k", b);
    events->ExcuteEvent("k", std::string("1"));
    events->ExcuteEvent("k", std::string("2"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b:1", "a"}));
}

// OnLuaReaction is the function the click ends up calling. It appends to a table, and Lua tables
// count from 1, so ReactionAt(n) with n equal to the count gives the newest name.
const char* kClickMain = R"(
ApiUtils = {}
reactions = {}
function ApiUtils.OnLuaReaction(name) reactions[#reactions + 1] = name end
function ReactionCount() return #reactions end
function ReactionAt(i) return reactions[i] end
function Main() end
)";

TEST_F(EventManagerTest, APressReportsTheActionNameToTheScripts) {
    Content(kClickMain);
    content.Json("Resources/Prefabs/Bag.prefab",
                 {{"name", "Bag"},
                  {"components", {{{"type", "EventClickByFunc"}, {"fields", {{"actionName", "from_content"}}}}}}});
    Pack();
    GameZirvel* root = GameZirvel::game();
    ASSERT_NE(root, nullptr);
    engine::lua::State& lua = *root->luaManager->lua();
    // The empty name is included on purpose: it is reported like any other and not dropped.
    const char* names[] = {"open_bag", ""};
    int n = 0;
    for (const char* name : names) {
        auto* click = engine::GameObject::Create("button")->AddComponent<zirvel::EventClickByFunc>();
        click->actionName = name;
        EXPECT_TRUE(click->gameObject()->SendMessage("OnMouseDown"));
        // A failed script call gives -1, which no count can equal. The macro evaluates ++n once,
        // so n follows the expected count.
        ASSERT_EQ(lua.Call<int>("ReactionCount").value_or(-1), ++n) << name;
        EXPECT_EQ(lua.Call<std::string>("ReactionAt", n).value_or("?"), name);
    }

    // As placed on an object in content, which names the action.
    auto* bag = engine::Resources::Load<engine::GameObject>("Prefabs/Bag");
    ASSERT_NE(bag, nullptr) << harness.log().Dump();
    // The press goes to an instance of the prefab, which must carry over the actionName field set
    // in the content.
    engine::GameObject* placed = engine::Instantiate(bag);
    ASSERT_NE(placed->GetComponent<zirvel::EventClickByFunc>(), nullptr);
    EXPECT_TRUE(placed->SendMessage("OnMouseDown"));
    ASSERT_EQ(lua.Call<int>("ReactionCount").value_or(-1), ++n);
    EXPECT_EQ(lua.Call<std::string>("ReactionAt", n).value_or("?"), "from_content");
}

}  // namespace
