// A script error that reaches the engine is logged with the script's traceback as its stack:
// the console's exception line carries the message, a line break and the traceback, whether the
// error came from "Main", from a script-bound component's life-cycle call or from an HTTP
// callback.

#include <gtest/gtest.h>

#include <string>

#include "core/bridge/NetworkManager.h"
#include "core/console/Console.h"
#include "core/console/tests/ConsoleRecorder.h"
#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/lua/Value.h"
#include "testkit/LoopbackServer.h"

namespace {

using zirvel::GameZirvel;

// Made before the engine and gone after it: the root's teardown still writes to the console,
// and the engine's reset closes the connections before the server waits for them.
struct ScriptErrorParts {
    coretest::ConsoleRecorder ui;
    testkit::LoopbackServer server;
};

class ScriptErrorStackTest : public ScriptErrorParts, public boottest::BootFixture {
protected:
    void SetUp() override { zirvel::Console::Init(&ui); }
    void TearDown() override { zirvel::Console::Shutdown(); }

    // Boots as the boot scene does, so the log writes the console's lines.
    void Boot(const std::string& mainLua, int frames = 15) {
        Content(mainLua);
        content.Lua("Assets/Lua/main/ui/Failing.lua", R"(
local M = {}
function M.Update(self)
  explode("update boom")
end
function explode(text) error(text) end
return M
)");
        content.Json("Resources/Prefabs/Failing.prefab",
                     {{"name", "Failing"},
                      {"components", {{{"type", "LuaCaller"}, {"fields", {{"luaPath", "ui.Failing"}, {"updateType", 1}}}}}}});
        Pack();
        root = BootSceneRoot(false);
        harness.Step(frames);
    }
    // The console's exception lines whose message holds `text`.
    std::vector<std::string> ExceptionLines(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& l : ui.lines)
            if (l.find(": [EXCEPTION] ") != std::string::npos && l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    // The line is "<time>: [EXCEPTION] <message>\n<traceback>" and the traceback names `where`.
    static void ExpectTraceback(const std::string& line, const std::string& message, const std::string& where) {
        const size_t at = line.find("[EXCEPTION] " + message + "\n");
        ASSERT_NE(at, std::string::npos) << line;
        const std::string stack = line.substr(line.find('\n', at) + 1);
        EXPECT_EQ(stack.rfind("stack traceback:", 0), 0u) << line;
        EXPECT_NE(stack.find(where), std::string::npos) << line;
    }

    GameZirvel* root = nullptr;
};

TEST_F(ScriptErrorStackTest, AnErrorInMainLogsItsTraceback) {
    Boot("local function inner() error('main boom') end\nfunction Main() inner() end");
    auto lines = ExceptionLines("main boom");
    ASSERT_EQ(lines.size(), 1u) << harness.log().Dump();
    ExpectTraceback(lines[0], "main.lua:1: main boom", "in function 'inner'");
}

TEST_F(ScriptErrorStackTest, AnErrorInALifeCycleCallLogsItsTraceback) {
    Boot("function Main() end");
    auto* prefab = engine::Resources::Load<engine::GameObject>("Prefabs/Failing");
    ASSERT_NE(prefab, nullptr) << harness.log().Dump();
    engine::Instantiate(prefab);
    harness.Step();
    auto lines = ExceptionLines("update boom");
    ASSERT_EQ(lines.size(), 1u) << harness.log().Dump();
    ExpectTraceback(lines[0], "ui/Failing.lua:6: update boom", "in function 'explode'");
}

TEST_F(ScriptErrorStackTest, AnErrorInAnHttpCallbackLogsItsTraceback) {
    server.Body("/hi", "hello");
    Boot(R"(
function Main() end
function Ask(url)
  Zirvel.CoreUtil.SendRequest(url, nil, function(code, text) answer(text) end)
end
function answer(text) error("http boom " .. text) end
)");
    ASSERT_NE(root->netManager.get(), nullptr);
    root->luaManager->CallFunction("Ask", {engine::lua::Value(server.Url("/hi"))});
    harness.WaitUntil([&] { return !ExceptionLines("http boom").empty(); });
    auto lines = ExceptionLines("http boom hello");
    ASSERT_EQ(lines.size(), 1u) << harness.log().Dump();
    ExpectTraceback(lines[0], "main.lua:6: http boom hello", "in function 'answer'");
}

}  // namespace
