#pragma once

#include "core/lua/LuaFileUtils.h"

namespace zirvel {

// The file-mode script loader (development without bundles): the writable Lua folder, the
// built-in resources, then the search paths.
class LuaResLoader : public LuaFileUtils {
public:
    LuaResLoader();
    std::optional<std::string> ReadFile(const std::string& fileName, std::string* searched = nullptr) override;
};

}  // namespace zirvel
