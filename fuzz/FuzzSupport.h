#pragma once

// Helpers shared by the fuzz targets (header only: every .cpp of fuzz/ is a target).

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"

namespace fuzzsupport {

// A broken invariant is a finding: say which and stop the process, so that libFuzzer (or the
// replay test) keeps the input.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Splits the input at the first occurrence of `mark`: the part before and the part after
// (empty when the mark is absent).
inline std::pair<std::string_view, std::string_view> Split(std::string_view input, std::string_view mark) {
    size_t at = input.find(mark);
    if (at == std::string_view::npos) return {input, {}};
    return {input.substr(0, at), input.substr(at + mark.size())};
}

// A folder of the process's own under the temporary folder, emptied on request and removed at
// exit.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zirvel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Check(false, "cannot make a temporary folder");
        m_root = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // A fresh, empty sub-folder.
    std::filesystem::path Fresh(const std::string& name) const {
        std::error_code ec;
        std::filesystem::remove_all(m_root / name, ec);
        std::filesystem::create_directories(m_root / name);
        return m_root / name;
    }

private:
    std::filesystem::path m_root;
};

// A new engine run on the packaged and persistent folders given, with the log kept quiet.
inline void StartEngine(const std::filesystem::path& packaged, const std::filesystem::path& persistent) {
    engine::Engine::Shutdown();
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({packaged.string(), persistent.string(), ""});
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write a scratch file");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace fuzzsupport
