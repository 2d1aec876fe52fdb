#pragma once

#include <iosfwd>
#include <string>

namespace zirvel::pack {

// Writes, for people, what a build holds: per bundle of the index its file name, key, size,
// category, short name, dependencies and assets (kind, payload size, metadata), then the
// built-in resources. Encrypted bundles need the key to show their assets.
bool ListBuild(const std::string& out, const std::string& key, std::ostream& text, std::string& error);

}  // namespace zirvel::pack
