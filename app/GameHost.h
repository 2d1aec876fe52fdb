#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Host.h"

namespace zirvel {

class GameZirvel;

// The host of the game: the frame loop of Host plus the boot scene's work. It shows the
// console lines on standard output and the engine log on standard error, creates the game root
// with the game's settings, and fails the run when the scripts cannot start.
class GameHost : public Host {
public:
    // Host's options plus "--set key=value" (repeatable) overriding a setting of settings.json.
    static std::string ParseArguments(const std::vector<std::string>& args, HostOptions& out,
                                      std::vector<std::pair<std::string, std::string>>& settings);
    static std::string Usage();

    GameHost(HostOptions options, std::vector<std::pair<std::string, std::string>> settings);
    ~GameHost() override;

    // The root as the boot scene holds it, its settings from the game's settings.
    static GameZirvel* CreateRoot();
    // No device here: the activity and the web view log what they are asked to do.
    static void InstallDesktopPlatform();

    // Host::Run; non-zero with the reason on standard error when "main.lua" or "Main" failed.
    int Run();
    const std::string& failure() const { return m_failure; }

protected:
    void Boot() override;
    IConsoleUI* DefaultConsoleView() override;

private:
    class ConsoleView;
    class Watch;
    std::vector<std::pair<std::string, std::string>> m_settings;
    std::unique_ptr<ConsoleView> m_console;
    std::string m_failure;
};

}  // namespace zirvel
