#pragma once

#include <string>
#include <typeinfo>

namespace zirvel {

// "zirvel::LoadInfo": the demangled name of a type, with its namespaces.
std::string TypeFullName(const std::type_info& type);
// "LoadInfo": the same without namespaces and enclosing classes (template arguments kept).
std::string TypeShortName(const std::type_info& type);

}  // namespace zirvel
