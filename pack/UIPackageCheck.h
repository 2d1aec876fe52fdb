#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zirvel::pack {

// Checks a UI package file ("<dir>/<name>_gkui.bytes", JSON) and lists the assets it needs:
// each atlas file ("<dir>/<file>", in the package's own bundle) and each package it depends on
// ("<dir>/<dependency name>_gkui.bytes", whose bundle becomes a dependency). The package must
// have an id and the name of its file, items with unique ids, images whose atlas is declared,
// and children whose "src" names one of its items. Errors come as one line "displayPath: problem".
bool CheckUIPackage(const std::string& assetPath, const std::string& displayPath, const std::vector<uint8_t>& data,
                    std::vector<std::string>& references, std::string& error);

}  // namespace zirvel::pack
