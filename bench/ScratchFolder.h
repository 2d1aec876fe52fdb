#pragma once

// A fresh folder for a benchmark's files under the system's temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace bench {

// Makes "<tmp>/zirvel-<name>-XXXXXX" with a unique suffix; a benchmark without its folder
// cannot run, so failing to make one aborts. The caller removes it when done.
inline std::string MakeScratchFolder(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("zirvel-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

}  // namespace bench
