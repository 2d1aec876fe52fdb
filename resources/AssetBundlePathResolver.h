#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zirvel {

// Names the folders and files of the bundle system:
//   packaged   <streamingAssetsPath>/AssetBundles     read-only, shipped with the application
//   cache      <persistentDataPath>/AssetBundles      downloaded bundles and the cached index
//   package    <persistentDataPath>/pack/AssetBundles bundles unpacked from update packages
// One shared instance per run (the folders of a new engine run are formed afresh).
class AssetBundlePathResolver {
public:
    static AssetBundlePathResolver& getInstance();

    virtual ~AssetBundlePathResolver() = default;

    // "AssetBundles".
    virtual std::string_view BundleSaveDirName() const;
    // The packaged bundle folder + "/" + path; the flag changes nothing.
    virtual std::string GetBundleSourceFile(std::string_view path, bool forWWW = false);
    // "dep.all".
    virtual std::string_view DependFileName() const;
    // Absolute paths of the two writable folders. The first call creates the folder.
    virtual const std::string& BundleCacheDir();
    virtual const std::string& BundlePackageDir();

    const std::string& GetRuntimeBundlePath();

    // Create the folder when it is missing (it may have been deleted since its first use);
    // whoever writes into a folder calls this right before. False (with an error) when the
    // folder cannot be made.
    bool EnsureBundleCacheDir();
    bool EnsureBundlePackageDir();

    // A bundle file name from an index may become a path only when it is a name of the
    // bundle-name rule: 40 lower-case hexadecimal digits and ".ab".
    static bool IsBundleFileName(std::string_view name);

    // The shared instance; null until getInstance.
    static std::unique_ptr<AssetBundlePathResolver> instance;

private:
    static const std::string& FormDir(std::string& dir, std::string_view under);

    std::string _runtimeBundlePath;
    std::string cacheDir;
    std::string packageDir;
};

}  // namespace zirvel
