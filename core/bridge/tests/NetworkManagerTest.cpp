/*
 * Runs the request component of a booted game against a real HTTP server on the loopback address.
 * The fixture boots a root whose Lua state holds the helpers in kMain; a test makes a callback
 * there, sends a request and steps frames until nothing is in flight. The results are then read
 * from three places: the answers table in Lua, the requests the server recorded and the log. The
 * answers table lasts as long as its Lua state, so its indexes and counts run on through a test
 * with several cases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/bridge/NetworkManager.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "testkit/LoopbackServer.h"

using engine::lua::LuaFunctionRef;
using engine::lua::Value;
using zirvel::GameZirvel;
using zirvel::NetworkManager;

namespace {

// Callbacks record what they got; a weak table tells whether anything still holds them.
const char* kMain = R"(
answers = {}
local held = setmetatable({}, {__mode = "k"})
function MakeCallback(tag, fail)
  local f = function(code, text)
    answers[#answers + 1] = {tag = tag, code = code, text = text}
    if fail then error("callback failed " .. tag) end
  end
  held[f] = true
  return f
end
function LiveCallbacks()
  collectgarbage("collect")
  collectgarbage("collect")
  local n = 0
  for _ in pairs(held) do n = n + 1 end
  return n
end
function AnswerCount() return #answers end
function AnswerAt(i) local a = answers[i]; return a.tag, a.code, a.text end
function SendWithoutCallback(url, data) Zirvel.CoreUtil.SendRequest(url, data) end
function Main() end
)";

// Made before the engine and gone after it, so that the engine's reset closes the kept-alive
// connections before the server waits for them.
struct ServerFirst {
    // Kept in a base class of its own because bases are built in the order they are listed and
    // destroyed in reverse, which a member of the fixture could not achieve.
    testkit::LoopbackServer server;
};

class NetworkManagerTest : public ServerFirst, public boottest::BootFixture {
protected:
    void SetUp() override {
        Content(kMain);
        Pack();
        // The boot scene's start: the immediate start of a created root has no HTTP component.
        root = BootSceneRoot(false);
        // Stepping goes on until the log reports the end of the start-up; before that, the members
        // of the root used below may not be ready.
        ASSERT_TRUE(harness.StepUntil([&] { return harness.log().Contains("Game init total time"); }, 60))
            << harness.log().Dump();
        net = root->netManager.get();
        ASSERT_NE(net, nullptr);
    }

    engine::lua::State& lua() { return *root->luaManager->lua(); }

    // Makes a Lua closure that records its answer under tag. The closure is also a key of the weak
    // table, so it counts as live until its last holder lets go. A failed call gives an empty
    // reference.
    LuaFunctionRef Callback(const std::string& tag, bool fail = false) {
        auto made = lua().CallFunction("MakeCallback", {Value(tag), Value(fail)});
        return made ? (*made)[0].AsFunction() : LuaFunctionRef();
    }
    void Send(const std::string& url, const std::optional<std::string>& data, LuaFunctionRef cb) {
        net->SendRequest(url, data, std::move(cb));
    }
    // The transfers run in real time: frames until every request is answered.
    bool StepUntilAnswered() {
        // inFlight also counts requests still waiting for a frame to start in, so zero means that
        // both the waiting and the transfers are over.
        return harness.WaitUntil([&] { return net->inFlight() == 0; });
    }

    struct Answer {
        std::string tag;
        int code = 0;
        std::string text;
    };
    int AnswerCount() { return lua().Call<int>("AnswerCount").value_or(0); }
    // i counts from 1, as Lua tables do. A failed call or a short result gives an empty Answer
    // with code 0, which matches neither 200 nor -1.
    Answer AnswerAt(int i) {
        auto r = lua().CallFunction("AnswerAt", {Value(i)});
        if (!r || r->size() < 3) return {};
        return {(*r)[0].AsString(), static_cast<int>((*r)[1].AsNumber()), (*r)[2].AsString()};
    }
    // Lua collects garbage twice before counting, so what remains in the weak table is held by
    // something. A failed call gives -1, so it cannot pass for the expected 0.
    int LiveCallbacks() { return lua().Call<int>("LiveCallbacks").value_or(-1); }

    GameZirvel* root = nullptr;
    NetworkManager* net = nullptr;
};

TEST_F(NetworkManagerTest, NoBodySendsAGetAndABodyAFormPostExactlyAsGiven) {
    server.Body("/echo", "ok");
    struct Case {
        std::optional<std::string> data;
        const char* method;
    } cases[] = {
        {std::nullopt, "GET"},
        {std::string(), "GET"},
        {std::string("a=1&b=2"), "POST"},
        // Already encoded by the script: sent byte for byte, not encoded again.
        {std::string("name=%E4%BD%A0+x&k=a%26b"), "POST"},
    };
    for (const Case& c : cases) {
        // Forgetting the earlier requests lets each case expect exactly one.
        server.ClearRequests();
        Send(server.Url("/echo"), c.data, Callback("echo"));
        ASSERT_TRUE(StepUntilAnswered());
        auto got = server.requestsTo("/echo");
        ASSERT_EQ(got.size(), 1u) << c.method;
        EXPECT_EQ(got[0].method, c.method);
        if (std::string(c.method) == "POST") {
            EXPECT_EQ(got[0].body, *c.data);
            EXPECT_EQ(got[0].Header("Content-Type"), "application/x-www-form-urlencoded");
        } else {
            EXPECT_TRUE(got[0].body.empty());
        }
    }
    // One answer per case, as the table was not cleared between them; index 4 is the last POST.
    ASSERT_EQ(AnswerCount(), 4);
    EXPECT_EQ(AnswerAt(4).code, 200);
    EXPECT_EQ(AnswerAt(4).text, "ok");
}

TEST_F(NetworkManagerTest, AnswersGiveStatusAndBodyOrMinusOneAndTheErrorText) {
    server.Body("/ok", "hello body");
    server.Body("/broken", "server trouble", 500);
    std::string closedUrl;
    {
        // The server lives only inside this block. Its address stays well formed, but nothing of
        // the test listens there afterwards, which gives a network error rather than an HTTP
        // status.
        testkit::LoopbackServer gone;
        closedUrl = gone.Url("/x");
    }
    struct Case {
        std::string url;
        int code;
        const char* text;  // the body, or a part of the error text
    } cases[] = {
        {server.Url("/ok"), 200, "hello body"},
        {server.Url("/missing"), -1, "404"},
        {server.Url("/broken"), -1, "500"},
        {closedUrl, -1, ""},
    };
    // All four are sent before any frame is stepped, so they overlap and may finish in any order.
    // The address serves as the tag that leads an answer back to its case.
    for (const Case& c : cases) Send(c.url, std::nullopt, Callback(c.url));
    ASSERT_TRUE(StepUntilAnswered());
    ASSERT_EQ(AnswerCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        Answer a = AnswerAt(i);
        const Case* c = nullptr;
        for (const Case& k : cases) c = k.url == a.tag ? &k : c;
        ASSERT_NE(c, nullptr) << a.tag;
        EXPECT_EQ(a.code, c->code) << a.tag;
        if (c->code == 200) {
            EXPECT_EQ(a.text, c->text);
        } else {
            // An empty expected text is found in any string, so for the closed address the check
            // that follows is the one that counts.
            EXPECT_NE(a.text.find(c->text), std::string::npos) << a.tag << ": " << a.text;
            EXPECT_FALSE(a.text.empty()) << a.tag;
        }
    }
}

TEST_F(NetworkManagerTest, OneStartPerFrameAndTheStatisticsOfThatSecond) {
    server.Body("/a", "A");
    server.Body("/b", "B");
    // Start right after a statistics cut, so that both requests fall into one second.
    ASSERT_TRUE(harness.StepUntil([&] { return net->frameCount == 0; }, 40));

    // Both calls fall into one frame: the first takes the frame's start, the second finds it
    // taken. That gives two needed, one sent and one waiting before any frame is stepped.
    Send(server.Url("/a"), std::nullopt, Callback("a"));
    Send(server.Url("/b"), std::string("x=1"), Callback("b"));
    EXPECT_EQ(net->requestNeedSend, 2);
    EXPECT_EQ(net->requestSendCount, 1);
    EXPECT_EQ(net->requestWaitCount, 1);

    // The blocked one tries again 0.1 s later: the third frame at 30 frames a second.
    int frames = 0;
    // The limit of 30 frames ends the loop if the second request never starts. Three frames of
    // 1/30 s make up the 0.1 s of waiting.
    while (net->requestSendCount < 2 && frames < 30) {
        harness.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 3);

    // Runs to the next cut, where the running counters become the LastSecond values checked below.
    ASSERT_TRUE(harness.StepUntil([&] { return net->frameCount == 0; }, 40));
    EXPECT_EQ(net->requestSendLastSecond, 2);
    EXPECT_EQ(net->requestNotSendLastSecond, 0);
    EXPECT_GE(net->requestWaitLastSecond, 1);
    // One frame fewer than 30 is accepted, as the cut need not fall exactly on a frame boundary.
    EXPECT_GE(net->frameCountLastSecond, 29);
    ASSERT_TRUE(StepUntilAnswered());
    EXPECT_EQ(server.requestsTo("/a").size(), 1u);
    EXPECT_EQ(server.requestsTo("/b").size(), 1u);
}

// Goes through a normal answer, an HTTP error, a callback that raises an error and a request
// without a callback. After each of them no callback may be left alive in Lua.
TEST_F(NetworkManagerTest, TheCallbackIsReleasedOnEveryPathAnErrorInsideItIncluded) {
    server.Body("/ok", "fine");
    struct Case {
        const char* name;
        const char* path;
        bool fail;
        bool withCallback;
    } cases[] = {
        {"answered", "/ok", false, true},
        {"http error", "/missing", false, true},
        {"error in the callback", "/ok", true, true},
        {"no callback", "/ok", false, false},
    };
    int expectedAnswers = 0;
    for (const Case& c : cases) {
        harness.log().Clear();
        server.ClearRequests();
        Send(server.Url(c.path), std::nullopt, c.withCallback ? Callback(c.name, c.fail) : LuaFunctionRef());
        ASSERT_TRUE(StepUntilAnswered()) << c.name;
        EXPECT_EQ(server.requestCount(), 1u) << c.name;
        // The failing callback counts too, because it records its answer before it raises the
        // error.
        expectedAnswers += c.withCallback ? 1 : 0;
        EXPECT_EQ(AnswerCount(), expectedAnswers) << c.name;
        EXPECT_EQ(LiveCallbacks(), 0) << c.name;
        // The error raised in Lua has to show up once as an exception in the log, and the other
        // cases must not log one.
        EXPECT_EQ(harness.log().Count(engine::LogType::Exception, "callback failed"), c.fail ? 1u : 0u)
            << c.name << "\n" << harness.log().Dump();
    }
}

TEST_F(NetworkManagerTest, ScriptsMaySendWithoutACallback) {
    server.Body("/fire", "ignored");
    lua().CallFunction("SendWithoutCallback", {Value(server.Url("/fire")), Value("a=1")});
    // Checked before any frame is stepped: the request was accepted although the script gave no
    // function.
    ASSERT_EQ(net->inFlight(), 1u) << harness.log().Dump();
    ASSERT_TRUE(StepUntilAnswered());
    auto got = server.requestsTo("/fire");
    ASSERT_EQ(got.size(), 1u) << harness.log().Dump();
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "a=1");
    EXPECT_EQ(AnswerCount(), 0);
}

TEST_F(NetworkManagerTest, AnAnswerForAStateClosedByARestartIsDroppedWithOneLine) {
    server.Body("/slow", "late");
    // The first request starts inside the call. The second has to wait for a later frame, so it
    // starts only after the restart below.
    Send(server.Url("/slow"), std::nullopt, Callback("old"));
    Send(server.Url("/slow"), std::nullopt, Callback("old too"));
    // Closes the Lua state that owns both callbacks while the two requests are still in flight.
    root->luaManager->Restart();
    harness.log().Clear();

    ASSERT_TRUE(StepUntilAnswered());
    // The restart cancels neither request: both reach the server, and only their answers are
    // dropped.
    EXPECT_EQ(server.requestsTo("/slow").size(), 2u);
    EXPECT_EQ(harness.log().Count("HTTP answer dropped, its script state was restarted"), 2u) << harness.log().Dump();
    // The closed state has to be noticed before the function is called, not through a failed call.
    EXPECT_EQ(harness.log().Count("used after its script state was closed"), 0u) << harness.log().Dump();
    // Asks the new Lua state, whose answers table starts out empty.
    EXPECT_EQ(AnswerCount(), 0);
}

}  // namespace

TEST_F(NetworkManagerTest, ARequestRefusedAtOnceIsStillAnsweredOnALaterFrame) {
    // Malformed, plain HTTP off the loopback address, a scheme the client does not speak.
    const char* urls[] = {"not an address", "http://192.0.2.1/x", "gopher://127.0.0.1/x"};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        // inCall copies got right after SendRequest returns. If it is nil, the callback did not
        // run inside the call, and a script can finish its own set-up before the answer comes.
        lua().DoString(std::string("got = nil Zirvel.CoreUtil.SendRequest('") + url +
                       "', nil, function(code, text) got = {code = code, text = text} end) inCall = got");
        EXPECT_TRUE(lua().DoString("return inCall == nil").front().AsBool());
        // Unlike the loopback transfers above, this wait is bounded by a number of frames.
        ASSERT_TRUE(harness.StepUntil([&] { return lua().DoString("return got ~= nil").front().AsBool(); }, 120));
        EXPECT_EQ(lua().DoString("return got.code").front().AsNumber(), -1.0);
        EXPECT_NE(lua().DoString("return got.text").front().AsString(), "");
    }
}
