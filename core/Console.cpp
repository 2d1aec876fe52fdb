/*
 * Forwards console calls to one front end held in a file-level pointer; with none installed,
 * output is dropped and IsOpen reports false. Init sets the pointer before writing its first line,
 * and Write may record a line before passing it on. An engine reset clears the pointer and the
 * record.
 */
#include "core/Console.h"

#include "core/GameDebug.h"
#include "core/GameZirvel.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {
IConsoleUI* s_ConsoleUI = nullptr;

// A fresh engine run starts with a fresh console (the front end died with its objects).
void EnsureResetHandler() {
    // The static initializer runs once, so repeated Init and Write calls add a single handler.
    static const bool registered = (engine::Engine::AddResetHandler([] { Console::Reset(); }), true);
    (void)registered;
}
}  // namespace

std::function<int()> Console::consoleShowLastLine;
std::string Console::lastMsg;
double Console::timeLastMsg = 0.0;

void Console::Init(IConsoleUI* ui) {
    EnsureResetHandler();
    GameDebug::Assert(s_ConsoleUI == nullptr);
    s_ConsoleUI = ui;
    if (s_ConsoleUI) s_ConsoleUI->Init();
    Write("Console ready");
    SetOpen(false);
}

void Console::Shutdown() {
    if (s_ConsoleUI) s_ConsoleUI->Shutdown();
}

void Console::Write(std::string_view message) {
    EnsureResetHandler();
    if (consoleShowLastLine && consoleShowLastLine() > 0) {
        lastMsg.assign(message);
        timeLastMsg = GameZirvel::frameTime;
    }
    OutputString(message);
}

void Console::OutputString(std::string_view message) {
    if (s_ConsoleUI) s_ConsoleUI->OutputString(std::string(message));
}

bool Console::IsOpen() { return s_ConsoleUI ? s_ConsoleUI->IsOpen() : false; }

void Console::SetOpen(bool open) {
    if (s_ConsoleUI) s_ConsoleUI->SetOpen(open);
}

// consoleShowLastLine is left as it is, so an installed hook carries over into the next run.
void Console::Reset() {
    s_ConsoleUI = nullptr;
    lastMsg.clear();
    timeLastMsg = 0.0;
}

}  // namespace zirvel
