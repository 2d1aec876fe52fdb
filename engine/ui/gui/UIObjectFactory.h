#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/ui/gui/GObject.h"

namespace engine::gui {

class GComponent;
class GLoader;
class UIPackage;

// Makes the UI objects of package items: the plain kinds, the extension classes registered for
// component items, and the loader class (the game installs a loader that loads through its
// resource manager).
class UIObjectFactory {
public:
    using ComponentCreator = std::function<GComponent*()>;
    using LoaderCreator = std::function<GLoader*()>;

    // Components made from the item at `url` (either address form) are made by `creator`.
    // An address that names no item yet is kept as given and matched by package and name.
    static void SetPackageItemExtension(std::string_view url, ComponentCreator creator);
    template <class T>
    static void SetPackageItemExtension(std::string_view url) {
        SetPackageItemExtension(url, [] { return static_cast<GComponent*>(new T()); });
    }
    // Component items whose "extension" field names `className` are made by `creator`, unless
    // an address extension is registered for the item. Class names are the program's own
    // classes: they stay registered across Clear.
    static void SetExtensionClass(std::string_view className, ComponentCreator creator);
    template <class T>
    static void SetExtensionClass(std::string_view className) {
        SetExtensionClass(className, [] { return static_cast<GComponent*>(new T()); });
    }
    static bool hasExtensionClass(std::string_view className);
    // Every loader is made by `creator` from now on.
    static void SetLoaderExtension(LoaderCreator creator);
    template <class T>
    static void SetLoaderExtension() {
        SetLoaderExtension([] { return static_cast<GLoader*>(new T()); });
    }
    static bool hasLoaderExtension();
    // Forgets the address extensions and the loader class.
    static void Clear();

    // An object of that kind (loaders through the loader class).
    static GObject* NewObject(ObjectType type);
    // The object of an item, constructed from its description; null for items that make none.
    // A creation that would recurse into an item being built, make more objects or nest items
    // deeper than PackageItemCheck allows, or meets a description that fails its check is
    // refused as a whole: logged, what was built disposed, null.
    static GObject* NewObject(PackageItem* item);
    // Whether the creation running now was refused (its builders stop early).
    static bool creationRefused();
    // A child of a component description: made from its item ("src" or "url") or by "type",
    // then given its own properties.
    static GObject* NewObjectFromDescription(UIPackage& owner, const nlohmann::ordered_json& desc);

private:
    static GObject* Build(PackageItem* item);
};

}  // namespace engine::gui
