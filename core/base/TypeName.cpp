/*
 * Turns runtime type information into readable names; the short name is cut from the full one.
 */
#include "core/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace zirvel {

std::string TypeFullName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw name stands in.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, so the caller frees; free accepts null.
    std::free(demangled);
    return name;
}

std::string TypeShortName(const std::type_info& type) {
    std::string full = TypeFullName(type);
    // The last "::" outside template arguments.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        // Depth keeps "::" inside template arguments from counting: "a::B<c::D>" gives start 3 and
        // "B<c::D>".
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace zirvel
