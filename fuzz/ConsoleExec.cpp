// The developer console on what a command line, a typed line or a console file may hold: the
// first line of the input is tokenized and run, the rest is the file "a.cfg" that an exec then
// runs, with the console updated for a few frames. Tokens stay within the limit, an exec leaves
// no more pending lines than the limit, and every frame ends.

#include <string>

#include "FuzzSupport.h"
#include "core/console/ConfigVar.h"
#include "core/console/Console.h"

using fuzzsupport::Check;
using zirvel::Console;

namespace {

// Counts what the console shows, keeping nothing.
class CountingUI final : public zirvel::IConsoleUI {
public:
    void Init() override {}
    void Shutdown() override {}
    void OutputString(const std::string&) override { ++lines; }
    bool IsOpen() override { return true; }
    void SetOpen(bool) override {}
    void ConsoleUpdate() override {}
    void ConsoleLateUpdate() override {}
    size_t lines = 0;
};

fuzzsupport::ScratchFolder* g_scratch = nullptr;
CountingUI g_ui;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_scratch = new fuzzsupport::ScratchFolder();
    fuzzsupport::StartEngine(g_scratch->Fresh("packaged"), g_scratch->Fresh("persistent"));
    zirvel::ConfigVar::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [line, file] = fuzzsupport::Split(fuzzsupport::Text(data, size), "\n");
    const std::vector<std::string> tokens = Console::Tokenize(line);
    Check(tokens.size() <= Console::k_MaxTokens, "at most the token limit");
    size_t text = 0;
    for (const std::string& t : tokens) text += t.size();
    Check(text <= line.size(), "tokens hold no more text than their line");

    Console::Reset();
    Console::Init(&g_ui);
    fuzzsupport::WriteFile(g_scratch->root() / "persistent" / "a.cfg", file);
    Console::ExecuteCommand(line);
    Console::ExecuteCommand("exec a.cfg");
    Check(Console::pendingCommands().size() <= Console::k_MaxPendingCommands, "an exec leaves at most the limit pending");
    for (int frame = 0; frame < 4; ++frame) Console::ConsoleUpdate();
    Console::Reset();
    return 0;
}
