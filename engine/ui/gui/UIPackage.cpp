/*
 * Loads UI packages from JSON text, keeps them in one process-wide list and resolves names and
 * addresses to their items. Adding from a bundle, a path or plain text ends in ParseAndRegister,
 * which fills a package and hands it to Register; one that fails on the way is destroyed before
 * the list sees it. Lookups walk that list in the order packages were added, and the CreateObject
 * functions find an item there and leave the building to UIObjectFactory. Atlas textures are not
 * loaded with the package but when GetItemTexture is asked for an image.
 */
#include "engine/ui/gui/UIPackage.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/NTexture.h"
#include "engine/ui/gui/PackageItemCheck.h"
#include "engine/ui/gui/UIObjectFactory.h"

namespace engine::gui {

namespace {

using Json = nlohmann::ordered_json;
constexpr std::string_view kSuffix = "_gkui.bytes";
constexpr std::string_view kScheme = "ui://";

// Emptied by the engine's reset and shutdown; never destroyed itself, so that no package (and
// its atlas textures) is left for static destructors at exit.
std::vector<std::unique_ptr<UIPackage>>& Packages() {
    static auto* packages = new std::vector<std::unique_ptr<UIPackage>>();
    // A static initializer runs once, so the handlers are registered on the first use of the list
    // and not again on later calls.
    static const bool registered = [] {
        Engine::AddResetHandler([] { UIPackage::RemoveAllPackages(); });
        Engine::AddShutdownHandler([] { UIPackage::RemoveAllPackages(); });
        return true;
    }();
    (void)registered;
    return *packages;
}

// Reads a string field leniently: a missing key, a value of another type or a `j` that is not an
// object all give an empty string, so callers need only test for empty.
std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only '/' counts as a separator: "ui/main_gkui.bytes" gives "ui", and a bare file name gives an
// empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The length test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

UIPackage::~UIPackage() {
    // Objects may still share the items, so the back pointers are cleared before they would
    // dangle.
    for (auto& item : m_items) item->owner = nullptr;
    // Only atlases decoded from files are in this list; those loaded through a bundle are not
    // destroyed here.
    for (Texture2D* t : m_ownTextures) Object::DestroyImmediate(t);
}

// Fills the package and returns false with `error` set at the first structural fault. Fields read
// before the fault stay filled, so a failed package must be dropped, as ParseAndRegister does.
// Dependencies and atlases may be absent; the id, the name and an items array may not.
bool UIPackage::Parse(const Json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "the package is not a JSON object";
        return false;
    }
    m_id = Text(doc, "id");
    m_name = Text(doc, "name");
    if (m_id.empty() || m_name.empty()) {
        error = "the package has no id or name";
        return false;
    }
    if (auto it = doc.find("dependencies"); it != doc.end() && it->is_array()) {
        for (const auto& d : *it) m_dependencies.push_back({Text(d, "id"), Text(d, "name")});
    }
    if (auto it = doc.find("atlases"); it != doc.end() && it->is_array()) {
        for (const auto& a : *it) m_atlases.emplace_back(Text(a, "id"), Text(a, "file"));
    }
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) {
        error = "the package has no items";
        return false;
    }
    for (const auto& j : *items) {
        auto item = std::make_shared<PackageItem>();
        item->owner = this;
        item->id = Text(j, "id");
        item->name = Text(j, "name");
        if (item->id.empty()) {
            error = "an item has no id";
            return false;
        }
        // The new item is not in the list yet, so a hit is an earlier item with the same id. Names
        // are not tested: when two items share one, GetItemByName returns the first.
        if (GetItem(item->id)) {
            error = "item id \"" + item->id + "\" is used twice";
            return false;
        }
        // Runs before any number is read. An item with a problem still joins the list, so its id
        // and address resolve, but its rect and size keep their defaults.
        item->problem = PackageItemCheck::Item(j);
        const std::string type = Text(j, "type");
        if (type == "component") {
            item->type = PackageItemType::Component;
            item->objectType = ObjectType::Component;
        } else if (type == "image") {
            item->type = PackageItemType::Image;
            item->objectType = ObjectType::Image;
            item->atlas = Text(j, "atlas");
            if (auto r = j.find("rect"); item->problem.empty() && r != j.end() && r->is_array() && r->size() == 4)
                item->rect = Rect((*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>());
        } else if (type == "font") {
            item->type = PackageItemType::Font;
        } else {
            // An unknown or missing type is kept as Misc and does not fail the package.
            item->type = PackageItemType::Misc;
        }
        // Numbers are read only once checked: they are finite and an int holds them.
        auto s = j.find("size");
        if (!item->problem.empty()) {
            Debug::LogWarning("UIPackage " + m_name + ": item " + item->name + " cannot be created: " + item->problem);
        } else if (s != j.end() && s->is_array() && s->size() == 2) {
            item->width = static_cast<int>((*s)[0].get<double>());
            item->height = static_cast<int>((*s)[1].get<double>());
        } else if (item->type == PackageItemType::Image) {
            // An image without a size of its own takes that of its region: a rect of [0, 0, 64,
            // 32] gives 64 by 32, with fractions cut off.
            item->width = static_cast<int>(item->rect.width);
            item->height = static_cast<int>(item->rect.height);
        }
        // The item owns a copy because the parsed document is a temporary in ParseAndRegister.
        item->desc = std::make_shared<const Json>(j);
        item->m_url = std::string(kScheme) + m_id + item->id;
        m_items.push_back(std::move(item));
    }
    return true;
}

// Takes ownership of the package. The id is compared first, so adding a package again yields the
// one already listed and the fresh copy is destroyed on return. A new id with a taken name is
// refused, since name lookups can reach just one package per name.
UIPackage* UIPackage::Register(std::unique_ptr<UIPackage> pkg) {
    if (UIPackage* existing = GetById(pkg->m_id)) return existing;
    if (GetByName(pkg->m_name)) {
        Debug::LogError("UIPackage: another package is named " + pkg->m_name);
        return nullptr;
    }
    // A missing dependency only warns, so a package may be added before the ones it depends on.
    for (const Dependency& d : pkg->m_dependencies) {
        if (!GetById(d.id) && !GetByName(d.name))
            Debug::LogWarning("UIPackage " + pkg->m_name + ": dependency " + d.name + " is not added yet");
    }
    Packages().push_back(std::move(pkg));
    // The list holds owning pointers, so this address stays valid when the list grows.
    return Packages().back().get();
}

UIPackage* UIPackage::AddPackage(AssetBundle* bundle) {
    if (!bundle) {
        Debug::LogError("UIPackage.AddPackage: no bundle");
        return nullptr;
    }
    for (const std::string& name : bundle->GetAllAssetNames()) {
        if (!EndsWith(name, kSuffix)) continue;
        auto* text = bundle->LoadAsset<TextAsset>(name);
        // Only the first asset with the suffix is tried; if it does not load as text, the search
        // ends in the error below.
        if (!text) break;
        auto pkg = std::unique_ptr<UIPackage>(new UIPackage());
        pkg->m_assetPath = name;
        pkg->m_bundle = bundle;
        return ParseAndRegister(std::move(pkg), text->text());
    }
    Debug::LogError("UIPackage.AddPackage: the bundle holds no UI package");
    return nullptr;
}

UIPackage* UIPackage::AddPackage(const std::string& path) {
    namespace fs = std::filesystem;
    std::string file = path + std::string(kSuffix);
    std::error_code ec;
    // An absolute path is used as given. When neither folder has the file, `file` keeps its first
    // form and the failed read below reports that path.
    if (fs::path(file).is_relative() && !fs::exists(file, ec)) {
        const std::string inData = Application::dataPath() + "/" + file;
        if (fs::exists(inData, ec)) file = inData;
    }
    auto bytes = FileUtil::ReadBytes(file);
    if (!bytes) {
        Debug::LogError("UIPackage.AddPackage: cannot read " + file);
        return nullptr;
    }
    return AddPackageFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                              file, FolderOf(file));
}

UIPackage* UIPackage::AddPackageFromText(std::string_view text, const std::string& assetPath, const std::string& folder) {
    auto pkg = std::unique_ptr<UIPackage>(new UIPackage());
    pkg->m_assetPath = assetPath;
    pkg->m_folder = folder;
    return ParseAndRegister(std::move(pkg), text);
}

UIPackage* UIPackage::ParseAndRegister(std::unique_ptr<UIPackage> pkg, std::string_view text) {
    std::string error;
    // Malformed text makes Json::parse throw, and a typed read in Parse can throw too; both end as
    // a logged null.
    try {
        if (!pkg->Parse(Json::parse(text), error)) {
            Debug::LogError("UIPackage " + pkg->m_assetPath + ": " + error);
            return nullptr;
        }
    } catch (const nlohmann::json::exception& e) {
        Debug::LogError("UIPackage " + pkg->m_assetPath + ": bad JSON: " + e.what());
        return nullptr;
    }
    return Register(std::move(pkg));
}

void UIPackage::RemovePackage(std::string_view idOrName) {
    auto& all = Packages();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if ((*it)->m_id == idOrName || (*it)->m_name == idOrName) {
            // Moved out first so that the destructor runs on return, after the entry has left the
            // list, and no lookup can meet an empty slot.
            std::unique_ptr<UIPackage> gone = std::move(*it);
            all.erase(it);
            return;
        }
    }
    Debug::LogError("UIPackage.RemovePackage: no package " + std::string(idOrName));
}

void UIPackage::RemoveAllPackages() {
    // The list is emptied before the packages are destroyed, so a lookup made meanwhile finds
    // nothing rather than a package half torn down.
    auto all = std::move(Packages());
    Packages().clear();
    all.clear();
}

UIPackage* UIPackage::GetById(std::string_view id) {
    for (auto& p : Packages()) {
        if (p->m_id == id) return p.get();
    }
    return nullptr;
}

UIPackage* UIPackage::GetByName(std::string_view name) {
    for (auto& p : Packages()) {
        if (p->m_name == name) return p.get();
    }
    return nullptr;
}

// Returns a snapshot, which can be walked while packages are added or removed; its pointers own
// nothing and dangle once their package is removed.
std::vector<UIPackage*> UIPackage::GetPackages() {
    std::vector<UIPackage*> out;
    for (auto& p : Packages()) out.push_back(p.get());
    return out;
}

PackageItem* UIPackage::GetItem(std::string_view itemId) const {
    for (auto& i : m_items) {
        if (i->id == itemId) return i.get();
    }
    return nullptr;
}

PackageItem* UIPackage::GetItemByName(std::string_view name) const {
    for (auto& i : m_items) {
        if (i->name == name) return i.get();
    }
    return nullptr;
}

std::shared_ptr<NTexture> UIPackage::GetItemTexture(PackageItem* item) {
    if (!item || item->type != PackageItemType::Image) return nullptr;
    // The cached record is reused only while it still has a native texture; otherwise the atlas is
    // loaded again and the record replaced.
    if (item->m_texture && item->m_texture->nativeTexture()) return item->m_texture;
    std::string file;
    // The loop runs to the end, so an atlas id listed twice resolves to its last entry.
    for (const auto& [id, f] : m_atlases) {
        if (id == item->atlas) file = f;
    }
    Texture2D* atlas = nullptr;
    if (!file.empty()) {
        if (m_bundle) {
            atlas = m_bundle->LoadAsset<Texture2D>(FolderOf(m_assetPath) + "/" + file);
        } else if (!m_folder.empty()) {
            if (auto bytes = FileUtil::ReadBytes(m_folder + "/" + file)) {
                auto* t = new Texture2D(1, 1);
                if (t->LoadImage(*bytes)) {
                    t->set_name(file);
                    // Recorded so that the destructor frees it with the package.
                    m_ownTextures.push_back(t);
                    atlas = t;
                } else {
                    Object::DestroyImmediate(t);
                }
            }
        }
    }
    // A failure is not cached, so a later call tries again and logs again.
    if (!atlas) {
        Debug::LogError("UIPackage " + m_name + ": atlas \"" + item->atlas + "\" of " + item->name + " not found");
        return nullptr;
    }
    item->m_texture = std::make_shared<NTexture>(atlas, item->rect);
    return item->m_texture;
}

GObject* UIPackage::CreateObject(std::string_view resName) {
    PackageItem* item = GetItemByName(resName);
    if (!item) {
        Debug::LogError("UIPackage " + m_name + ": no item named " + std::string(resName));
        return nullptr;
    }
    return UIObjectFactory::NewObject(item);
}

GObject* UIPackage::CreateObject(std::string_view pkgName, std::string_view resName) {
    UIPackage* pkg = GetByName(pkgName);
    if (!pkg) {
        Debug::LogError("UIPackage: no package named " + std::string(pkgName));
        return nullptr;
    }
    return pkg->CreateObject(resName);
}

GObject* UIPackage::CreateObjectFromURL(std::string_view url) {
    PackageItem* item = GetItemByURL(url);
    if (!item) {
        Debug::LogError("UIPackage: nothing at " + std::string(url));
        return nullptr;
    }
    return UIObjectFactory::NewObject(item);
}

std::string UIPackage::GetItemURL(std::string_view pkgName, std::string_view resName) {
    UIPackage* pkg = GetByName(pkgName);
    PackageItem* item = pkg ? pkg->GetItemByName(resName) : nullptr;
    return item ? item->url() : std::string();
}

PackageItem* UIPackage::GetItemByURL(std::string_view url) {
    if (url.substr(0, kScheme.size()) != kScheme) return nullptr;
    const std::string_view rest = url.substr(kScheme.size());
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        UIPackage* pkg = GetByName(rest.substr(0, slash));
        return pkg ? pkg->GetItemByName(rest.substr(slash + 1)) : nullptr;
    }
    for (auto& p : Packages()) {
        // The strict comparison leaves at least one character for the item id.
        if (rest.size() > p->m_id.size() && rest.substr(0, p->m_id.size()) == p->m_id) {
            if (PackageItem* item = p->GetItem(rest.substr(p->m_id.size()))) return item;
        }
    }
    return nullptr;
}

std::string UIPackage::NormalizeURL(std::string_view url) {
    PackageItem* item = GetItemByURL(url);
    return item ? item->url() : std::string();
}

}  // namespace engine::gui
