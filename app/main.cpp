/*
 * Turns the command line into options and settings and hands both to a game host, whose Run result
 * becomes the exit status; refused arguments end with status 2 before a host exists.
 */
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/GameHost.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    zirvel::HostOptions options;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string error = zirvel::GameHost::ParseArguments(args, options, settings);
    if (!error.empty()) {
        std::fprintf(stderr, "zirvel: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(zirvel::GameHost::Usage().c_str(), stdout);
        return 0;
    }
    zirvel::GameHost host(options, std::move(settings));
    return host.Run();
}
