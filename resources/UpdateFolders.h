#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zirvel {

// The writable folders that downloads and extracted packages go to, and the one gate every
// name from a script or from the network passes before it becomes a path.
//   cache     persistent data folder + "/"          downloads
//   package   persistent data folder + "/pack/"     extracted update packages
//   temporary cache folder + "Temp/"                single files while they download
class UpdateFolders {
public:
    static std::string CacheDir();
    static std::string PackageDir();
    static std::string TempDir();

    // A relative name: not empty, no root ("/..."), no drive ("C:..."), no ".." part, no
    // backslash and no NUL.
    static bool IsSafeRelativeName(std::string_view name);

    // folder + name when the name is safe and the path stays inside `folder` once existing
    // links are followed; nothing otherwise. `folder` ends with "/". An empty name gives the
    // folder itself when allowEmpty.
    static std::optional<std::string> Resolve(std::string_view folder, std::string_view name, bool allowEmpty = false);

    // An absolute path that, once links are followed and "." and ".." folded, is the persistent
    // folder or lies inside it (the cache and package folders are inside): that resolved path;
    // nothing for any other path.
    static std::optional<std::string> ResolvePersistent(std::string_view absolutePath);

    // A place a script names for a download or an extraction: an absolute path as
    // ResolvePersistent takes it, anything else as Resolve takes it below `folder`.
    static std::optional<std::string> ResolveScriptPath(std::string_view folder, std::string_view path,
                                                        bool allowEmpty = false);
};

}  // namespace zirvel
