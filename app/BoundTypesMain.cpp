// zirvel-bound-types: writes the document of the script-bound types (to the file given, else
// to standard output). `make bound-types` runs it on core/lua/BoundTypes.md.

#include "core/lua/BoundTypes.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    const std::string text = zirvel::BoundTypesDocument();
    if (argc < 2) {
        std::cout << text;
        return 0;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
