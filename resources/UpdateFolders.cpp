#include "resources/UpdateFolders.h"

#include <filesystem>

#include "engine/scene/Application.h"

namespace zirvel {

namespace fs = std::filesystem;

std::string UpdateFolders::CacheDir() { return engine::Application::persistentDataPath() + "/"; }

std::string UpdateFolders::PackageDir() { return engine::Application::persistentDataPath() + "/pack/"; }

std::string UpdateFolders::TempDir() { return CacheDir() + "Temp/"; }

bool UpdateFolders::IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// Whether `inner` is `outer` or lies within it (both absolute and canonical as far as they exist).
bool Within(const fs::path& outer, const fs::path& inner) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // weakly_canonical keeps a trailing empty part for "dir/"
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> UpdateFolders::ResolvePersistent(std::string_view absolutePath) {
    if (absolutePath.empty() || absolutePath.front() != '/' || absolutePath.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(engine::Application::persistentDataPath()), ec);
    if (ec || root.empty()) return std::nullopt;
    fs::path resolved = fs::weakly_canonical(fs::path(absolutePath), ec);
    if (ec || !Within(root, resolved)) return std::nullopt;
    return resolved.string();
}

std::optional<std::string> UpdateFolders::ResolveScriptPath(std::string_view folder, std::string_view path,
                                                            bool allowEmpty) {
    if (!path.empty() && path.front() == '/') return ResolvePersistent(path);
    return Resolve(folder, path, allowEmpty);
}

std::optional<std::string> UpdateFolders::Resolve(std::string_view folder, std::string_view name, bool allowEmpty) {
    if (folder.empty()) return std::nullopt;
    std::string base(folder);
    if (base.back() != '/') base.push_back('/');
    if (name.empty()) {
        if (!allowEmpty) return std::nullopt;
        return base;
    }
    if (!IsSafeRelativeName(name)) return std::nullopt;
    std::string path = base + std::string(name);
    // A link inside the folder could still lead out of it.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(base), ec);
    if (ec) return std::nullopt;
    fs::path full = fs::weakly_canonical(fs::path(path), ec);
    if (ec || !Within(root, full)) return std::nullopt;
    return path;
}

}  // namespace zirvel
