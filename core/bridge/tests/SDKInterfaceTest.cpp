/*
 * Checks the bridge between the scripts and the activity in both directions. For outgoing calls a
 * recording activity takes the place of the real one and keeps the methods and arguments it was
 * given. For incoming messages the Lua functions in kMain collect the text, either through the
 * platform's message queue and a frame step or by a direct call of CallFromNative. Tests with
 * account data in a message also search the log for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/bridge/SDKInterface.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/platform/PlatformMessages.h"
#include "testkit/RecordingActivity.h"

using engine::PlatformValue;
using engine::lua::Value;
using zirvel::GameZirvel;
using zirvel::SDKInterface;

namespace {

// The receivers sit in the table m, so a message has to name them with a dot, as in m.onMsg. The
// global got keeps the received texts in order, and m.fail raises an error on purpose.
const char* kMain = R"(
got = {}
m = {}
function m.onMsg(text) got[#got + 1] = text end
function m.fail(text) error("receiver failed") end
function GotCount() return #got end
function GotAt(i) return got[i] end
function CallNative(name, args) Zirvel.SDKInterface.CallNativeFunction(name, args) end
function CallNativeNoArgs(name) Zirvel.SDKInterface.CallNativeFunction(name) end
function InstanceFromScript() return Zirvel.SDKInterface.Instance end
function Main() end
)";

// Stands for account data a message may carry.
const std::string kSecret = "tok-7f3a-SECRET";

class SDKInterfaceTest : public boottest::BootFixture {
protected:
    // Content and pack have to be in place before game() creates the root, whose Lua state then
    // runs kMain. Tests call this themselves, so that one of them can look at the time before
    // there is a root.
    void Boot() {
        Content(kMain);
        Pack();
        root = GameZirvel::game();
        ASSERT_NE(root, nullptr);
    }
    engine::lua::State& lua() { return *root->luaManager->lua(); }
    int GotCount() { return lua().Call<int>("GotCount").value_or(-1); }
    std::string GotAt(int i) { return lua().Call<std::string>("GotAt", i).value_or(""); }
    // Installs an activity that knows only login and pay, under the class path the bridge looks
    // up, and returns it so that a test can read the recorded calls.
    std::shared_ptr<testkit::RecordingActivity> Activity() {
        auto a = std::make_shared<testkit::RecordingActivity>(std::set<std::string>{"login", "pay"});
        engine::AndroidActivity::Install(SDKInterface::activityClassPath, a);
        return a;
    }
    // Names no log type, so a leak counts whether it appears in a plain line, a warning or an
    // error.
    size_t LinesWithSecret() { return harness.log().Count(kSecret); }

    GameZirvel* root = nullptr;
};

TEST_F(SDKInterfaceTest, InstanceNeedsARootAndIsAddedToItOnce) {
    // Installed before the root exists, so that an empty call list can only come from the missing
    // root and not from a missing activity.
    auto activity = Activity();
    EXPECT_EQ(SDKInterface::Instance(), nullptr);
    SDKInterface::CallNativeFunction("login", {});
    EXPECT_TRUE(activity->calls().empty());
    // The call returns before its log line, so not even the name is logged without a root.
    EXPECT_FALSE(harness.log().Contains("call native function"));

    Boot();
    SDKInterface* first = SDKInterface::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject(), root->gameObject());
    EXPECT_EQ(SDKInterface::Instance(), first);
    // Several requests for the instance have been made by now, but the component was added once.
    EXPECT_EQ(harness.log().Count(engine::LogType::Warning, "SDKInterface initialized"), 1u);

    auto fromScript = lua().CallFunction("InstanceFromScript", {});
    ASSERT_TRUE(fromScript.has_value());
    // The script gets the same object as the C++ code, not a second component.
    EXPECT_EQ((*fromScript)[0].AsObject(), first);
}

TEST_F(SDKInterfaceTest, CallsReachTheActivityAndEveryFailureIsOneLogLine) {
    Boot();
    auto activity = Activity();
    // Makes pay a method that exists but throws, unlike share, which the activity does not know.
    activity->Fail("pay", "store closed");
    struct Case {
        const char* name;
        std::string method;
        std::vector<Value> args;
        const char* error;  // part of the one "callSdk error:" line, or null
    } cases[] = {
        {"known method", "login", {Value("user"), Value(2), Value(true), Value(nullptr)}, nullptr},
        {"no arguments", "login", {}, nullptr},
        {"missing method", "share", {Value("x")}, "no method share"},
        {"failing method", "pay", {Value(6)}, "store closed"},
        {"argument the activity cannot take", "login", {Value("a"), Value(std::vector<Value>{Value(1)})}, "argument 2"},
    };
    for (const Case& c : cases) {
        harness.log().Clear();
        size_t before = activity->calls().size();
        SDKInterface::CallNativeFunction(c.method, c.args);
        // The name is logged before the arguments are converted, so this line appears in the
        // failing cases as well.
        EXPECT_EQ(harness.log().Count(engine::LogType::Log, "call native function: " + c.method), 1u) << c.name;
        EXPECT_EQ(harness.log().Count(engine::LogType::Error, "callSdk error:"), c.error ? 1u : 0u)
            << c.name << "\n" << harness.log().Dump();
        if (c.error) {
            // For the table argument the text is "argument 2": its index is 1, and the message
            // counts from 1.
            EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, c.error))
                << c.name << "\n" << harness.log().Dump();
        } else {
            ASSERT_EQ(activity->calls().size(), before + 1) << c.name;
            EXPECT_EQ(activity->calls().back().args.size(), c.args.size()) << c.name;
        }
    }
    // The recorded calls are not cleared between cases, so the front one belongs to the first
    // case. Its number 2 arrives as the double 2.0 and its nil as a null value.
    const auto& first = activity->calls().front();
    EXPECT_EQ(first.method, "login");
    EXPECT_EQ(first.args, (std::vector<PlatformValue>{std::string("user"), 2.0, true, nullptr}));

    // From the scripts, with and without an argument array.
    const size_t before = activity->calls().size();
    lua().CallFunction("CallNative", {Value("login"), Value(std::vector<Value>{Value("a"), Value(1)})});
    // The args parameter is nil in this call, while CallNativeNoArgs leaves the argument out
    // altogether. Both have to reach the activity as an empty list.
    lua().CallFunction("CallNative", {Value("login")});
    lua().CallFunction("CallNativeNoArgs", {Value("login")});
    ASSERT_EQ(activity->calls().size(), before + 3) << harness.log().Dump();
    // The three calls from scripts are the last three recorded, so they are addressed from the
    // end.
    auto n = activity->calls().size();
    EXPECT_EQ(activity->calls()[n - 3].args, (std::vector<PlatformValue>{std::string("a"), 1.0}));
    EXPECT_TRUE(activity->calls()[n - 2].args.empty());
    EXPECT_TRUE(activity->calls()[n - 1].args.empty());
}

TEST_F(SDKInterfaceTest, WithoutTheActivityTheCallIsLoggedAndSwallowed) {
    Boot();
    struct Case {
        const char* name;
        bool install;
        const char* error;
    } cases[] = {
        {"no such class", false, "class not found"},
        {"class without a current activity", true, "currentActivity"},
    };
    // In this order: nothing is installed in a fresh engine.
    for (const Case& c : cases) {
        // A null activity under the class path makes the class known but leaves it without a
        // current activity, which gives a different error from an unknown class.
        if (c.install) engine::AndroidActivity::Install(SDKInterface::activityClassPath, nullptr);
        harness.log().Clear();
        SDKInterface::CallNativeFunction("login", {});
        EXPECT_EQ(harness.log().Count(engine::LogType::Error, "callSdk error:"), 1u) << c.name;
        EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, c.error)) << c.name << "\n" << harness.log().Dump();
    }
}

TEST_F(SDKInterfaceTest, AMessageReachesItsFunctionWithTheWholeTextAndLogsNoContent) {
    Boot();
    ASSERT_NE(SDKInterface::Instance(), nullptr);
    // Raw strings around the secret give a valid JSON object with more fields than the bridge
    // reads, which shows that the rest of the text gets through too.
    const std::string message = R"({"FuncName":"m.onMsg","token":")" + kSecret + R"(","n":3})";
    // Posted from the platform's own threads, delivered in order in the next frame.
    std::thread t1([&] { engine::PlatformMessages::Send("GameZirvel", SDKInterface::kMessageMethod, message); });
    // The first thread has finished before the second one starts. This fixes the order of the two
    // messages, which the checks on GotAt rely on.
    t1.join();
    std::thread t2([&] {
        engine::PlatformMessages::Send("GameZirvel", SDKInterface::kMessageMethod, R"({"FuncName":"m.onMsg"})");
    });
    t2.join();
    // Sending only queues the message; no script runs until the frame is stepped on the test's own
    // thread.
    EXPECT_EQ(GotCount(), 0);
    harness.Step();
    ASSERT_EQ(GotCount(), 2);
    EXPECT_EQ(GotAt(1), message);
    EXPECT_EQ(GotAt(2), R"({"FuncName":"m.onMsg"})");
    EXPECT_EQ(engine::PlatformMessages::pending(), 0u);
    // The length counts the bytes of the whole message, not those of the name.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Log,
                                       "call from native: m.onMsg (" + std::to_string(message.size()) + " bytes)"))
        << harness.log().Dump();
    EXPECT_EQ(LinesWithSecret(), 0u) << harness.log().Dump();
}

TEST_F(SDKInterfaceTest, BadMessagesCallNothingAndNeverLogTheirContent) {
    Boot();
    SDKInterface* sdk = SDKInterface::Instance();
    ASSERT_NE(sdk, nullptr);
    struct Case {
        const char* name;
        std::string data;
        const char* logged;
    } cases[] = {
        {"not JSON", "{FuncName: m.onMsg, " + kSecret, "not valid JSON"},
        {"no FuncName", R"({"token":")" + kSecret + R"("})", "no \"FuncName\""},
        {"FuncName not a text", R"({"FuncName":7,"token":")" + kSecret + R"("})", "no \"FuncName\""},
        {"JSON but no object", R"([")" + kSecret + R"("])", "no \"FuncName\""},
        // Only ever a dotted name: as code this would call m.onMsg.
        {"code as the name", R"j({"FuncName":"m.onMsg('x')","token":")j" + kSecret + R"("})",
         "Lua function m.onMsg('x') not exists"},
        {"a name of nothing", R"({"FuncName":"nosuch.fn","token":")" + kSecret + R"("})",
         "Lua function nosuch.fn not exists"},
    };
    for (const Case& c : cases) {
        harness.log().Clear();
        // Called directly, without the queue, so each case is finished when the call returns and
        // no frame is needed.
        sdk->CallFromNative(c.data);
        // Also covers the case with code as the name: had the name been run as Lua, m.onMsg would
        // have added an entry.
        EXPECT_EQ(GotCount(), 0) << c.name;
        EXPECT_TRUE(harness.log().Contains(c.logged)) << c.name << "\n" << harness.log().Dump();
        EXPECT_EQ(LinesWithSecret(), 0u) << c.name << "\n" << harness.log().Dump();
    }
}

TEST_F(SDKInterfaceTest, AFailingReceiverDoesNotTakeTheNextMessagesWithIt) {
    Boot();
    ASSERT_NE(SDKInterface::Instance(), nullptr);
    // Three messages for one frame: the first receiver raises an error, the second names an object
    // that does not exist, and the third has to arrive all the same.
    engine::PlatformMessages::Send("GameZirvel", SDKInterface::kMessageMethod, R"({"FuncName":"m.fail"})");
    engine::PlatformMessages::Send("NoSuchObject", SDKInterface::kMessageMethod,
                                   R"({"FuncName":"m.onMsg","t":")" + kSecret + "\"}");
    engine::PlatformMessages::Send("GameZirvel", SDKInterface::kMessageMethod, R"({"FuncName":"m.onMsg"})");
    harness.Step();
    EXPECT_EQ(GotCount(), 1);
    // The error of the first receiver is logged once as an exception and does not end the
    // delivery.
    EXPECT_EQ(harness.log().Count(engine::LogType::Exception, "receiver failed"), 1u) << harness.log().Dump();
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "no scene object")) << harness.log().Dump();
    // The message nobody received carried the secret, so the warning about the missing object must
    // not quote its text.
    EXPECT_EQ(LinesWithSecret(), 0u) << harness.log().Dump();
}

}  // namespace
