#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zirvel {

// A console front end: the window that shows the console's lines and takes typed commands.
class IConsoleUI {
public:
    virtual ~IConsoleUI() = default;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual void OutputString(const std::string& message) = 0;
    virtual bool IsOpen() = 0;
    virtual void SetOpen(bool open) = 0;
    virtual void ConsoleUpdate() = 0;
    virtual void ConsoleLateUpdate() = 0;
};

// The developer console. The game log writes its warning, error and exception lines here;
// without a front end they are dropped.
class Console {
public:
    // Installs the front end (the caller keeps it alive while installed). A second front end
    // fails the game assertion.
    static void Init(IConsoleUI* ui);
    // The front end's Shutdown, when one is installed.
    static void Shutdown();

    // Records the line as the last one when "config.showlastline" is above 0, then outputs it.
    static void Write(std::string_view message);
    // To the front end, when one is installed.
    static void OutputString(std::string_view message);
    static bool IsOpen();
    static void SetOpen(bool open);

    // The integer value of the config variable "config.showlastline"; empty while that
    // variable does not exist.
    static std::function<int()> consoleShowLastLine;
    // The last line recorded by Write and the root's frame time when it was written.
    static std::string lastMsg;
    static double timeLastMsg;

    // Back to a fresh run's state: no front end, nothing recorded (engine reset).
    static void Reset();
};

}  // namespace zirvel
