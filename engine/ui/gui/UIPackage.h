#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/ui/gui/GObject.h"

#include "engine/assets/AssetBundle.h"

namespace engine {
class Texture2D;
}  // namespace engine

namespace engine::gui {

class NTexture;
class UIPackage;

enum class PackageItemType { Component, Image, Font, Misc };

// One item of a package: a component (with its children's descriptions), an image (a region
// of an atlas), or a font name. Objects made from an item share it, so it stays readable after
// its package was removed (its owner then reads null).
struct PackageItem : std::enable_shared_from_this<PackageItem> {
    UIPackage* owner = nullptr;
    PackageItemType type = PackageItemType::Misc;
    // For components: the object kind the item makes (components, or a plain object kind when
    // the item wraps a single image or text).
    ObjectType objectType = ObjectType::Component;
    std::string id;
    std::string name;
    int width = 0;
    int height = 0;
    // The item's description in the package file.
    std::shared_ptr<const nlohmann::ordered_json> desc;
    // Why the description cannot be built from ("" when it can): such an item makes nothing.
    std::string problem;
    // Images: the atlas id and the region in it (pixels, origin top left).
    std::string atlas;
    Rect rect;
    // "ui://" + package id + item id.
    const std::string& url() const { return m_url; }

private:
    friend class UIPackage;
    std::string m_url;
    std::shared_ptr<NTexture> m_texture;  // made on first use
};

// A package of our UI format (a JSON file "<name>_gkui.bytes" and its atlas textures), added
// from an asset bundle or from a path and removed by id. Item addresses are
// "ui://<package id><item id>"; "ui://<package name>/<item name>" is accepted too.
//
// Package file: {"id", "name", "dependencies": [{"id", "name"}], "atlases": [{"id", "file"}],
// "items": [{"id", "name", "type": "component" | "image" | "font", ...}]}. Components carry
// "size", "extension" (a class name for the scripts), "opaque" and "children": each child has
// "type" (component, graph, image, loader, text, richtext, input), "name", "position",
// "size", "pivot", "scale", "visible", "alpha", "touchable", and per type: "src" (an item id of
// this package) or "url" for a component or image, "url" for a loader, "text", "font",
// "fontSize", "color", "ubb" for texts, "shape" and "color" for a graph.
class UIPackage {
public:
    struct Dependency {
        std::string id;
        std::string name;
    };

    ~UIPackage();
    UIPackage(const UIPackage&) = delete;
    UIPackage& operator=(const UIPackage&) = delete;

    const std::string& id() const { return m_id; }
    const std::string& name() const { return m_name; }
    // The package file's asset name (bundle) or file path (folder).
    const std::string& assetPath() const { return m_assetPath; }
    const std::vector<Dependency>& dependencies() const { return m_dependencies; }
    // The bundle it was added from, null for a folder package or once the bundle is closed.
    AssetBundle* bundle() const { return m_bundle.get(); }

    const std::vector<std::shared_ptr<PackageItem>>& items() const { return m_items; }
    PackageItem* GetItem(std::string_view itemId) const;
    PackageItem* GetItemByName(std::string_view name) const;
    // The item's texture record (images), made from its atlas on first use; null with an error
    // when the atlas is missing.
    std::shared_ptr<NTexture> GetItemTexture(PackageItem* item);
    // A new object of the named item, or null (logged) when there is none.
    GObject* CreateObject(std::string_view resName);

    // Adds the package held by the bundle (its first "*_gkui.bytes" asset). The bundle stays
    // open and owned by its loader; removing the package never unloads it. A package of the
    // same id already added is returned as it is. Null (logged) on a bad package.
    static UIPackage* AddPackage(AssetBundle* bundle);
    // Adds the package of files "<path>_gkui.bytes" and its atlases beside it. A relative path
    // is looked up in the working folder, then in the application's data folder.
    static UIPackage* AddPackage(const std::string& path);
    // From package text; atlases are read from `folder` (empty: none).
    static UIPackage* AddPackageFromText(std::string_view text, const std::string& assetPath,
                                         const std::string& folder = {});
    // By id or name; an unknown one is logged. The package's bundle is not touched.
    static void RemovePackage(std::string_view idOrName);
    static void RemoveAllPackages();
    static UIPackage* GetById(std::string_view id);
    static UIPackage* GetByName(std::string_view name);
    static std::vector<UIPackage*> GetPackages();

    static GObject* CreateObject(std::string_view pkgName, std::string_view resName);
    static GObject* CreateObjectFromURL(std::string_view url);
    // "ui://<id><item id>" of the named item, "" when the package or item is missing.
    static std::string GetItemURL(std::string_view pkgName, std::string_view resName);
    static PackageItem* GetItemByURL(std::string_view url);
    // The "ui://<id><item id>" form of either address form; "" when it names nothing.
    static std::string NormalizeURL(std::string_view url);

private:
    UIPackage() = default;
    bool Parse(const nlohmann::ordered_json& doc, std::string& error);
    static UIPackage* ParseAndRegister(std::unique_ptr<UIPackage> pkg, std::string_view text);
    static UIPackage* Register(std::unique_ptr<UIPackage> pkg);

    std::string m_id;
    std::string m_name;
    std::string m_assetPath;
    std::string m_folder;  // folder packages: where the atlases are
    Ref<AssetBundle> m_bundle;
    std::vector<Dependency> m_dependencies;
    std::vector<std::pair<std::string, std::string>> m_atlases;  // id, file name
    std::vector<std::shared_ptr<PackageItem>> m_items;
    std::vector<Texture2D*> m_ownTextures;  // atlases read from files
};

}  // namespace engine::gui
