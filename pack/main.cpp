/*
 * Hands the arguments after the program name to RunPackCommand and returns its exit code.
 */
#include "pack/PackCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return zirvel::pack::RunPackCommand(args, std::cout, std::cerr);
}
