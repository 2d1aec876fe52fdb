#pragma once
// The document of every class the scripts see: each bound class grouped by its package, with
// its base and members, made from the registrations themselves so that it cannot drift from
// them. `make bound-types` writes it to core/lua/BoundTypes.md; a test compares the two.

#include <string>

namespace zirvel {

// The document's text (Markdown, sorted, the same on every run).
std::string BoundTypesDocument();

// Where the checked-in document lives, relative to the source root.
inline constexpr const char* kBoundTypesPath = "core/lua/BoundTypes.md";

}  // namespace zirvel
