#include <cstdio>
#include <string>
#include <vector>

#include "app/Host.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    zirvel::HostOptions options;
    std::string error = zirvel::Host::ParseArguments(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "zirvel: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(zirvel::Host::Usage().c_str(), stdout);
        return 0;
    }
    zirvel::Host host(options);
    return host.Run();
}
