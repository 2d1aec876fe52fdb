/*
 * Makes UI objects from package items, from child descriptions or from a bare type, with
 * registered creators able to replace the default classes. NewObject for an item checks the limits
 * and then calls Build; NewObjectFromDescription picks an item or a plain type and finishes with
 * Setup. Nested item creations share one Creation record, so a refusal at any depth makes the
 * outermost NewObject give null. URL extensions and the loader creator end with an engine reset,
 * while extension classes stay registered.
 */
#include "engine/ui/gui/UIObjectFactory.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GLoader.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GTextInput.h"
#include "engine/ui/gui/PackageItemCheck.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

namespace {

struct Extension {
    std::string url;  // as given
    UIObjectFactory::ComponentCreator creator;
};

struct FactoryState {
    std::vector<Extension> extensions;
    UIObjectFactory::LoaderCreator loader;
};

// Class names of the "extension" field and their creators; never cleared.
std::vector<std::pair<std::string, UIObjectFactory::ComponentCreator>>& Classes() {
    static std::vector<std::pair<std::string, UIObjectFactory::ComponentCreator>> classes;
    return classes;
}

FactoryState& State() {
    static FactoryState state;
    static const bool reset = (Engine::AddResetHandler([] { UIObjectFactory::Clear(); }), true);
    (void)reset;
    return state;
}

// The first entry that matches wins. URLs are resolved here rather than at registration, so
// another spelling of the item's URL also matches and the package need not be loaded when the
// extension is set.
const UIObjectFactory::ComponentCreator* FindExtension(const PackageItem& item) {
    for (const Extension& e : State().extensions) {
        if (e.url == item.url()) return &e.creator;
        if (UIPackage::GetItemByURL(e.url) == &item) return &e.creator;
    }
    return nullptr;
}

// A missing key and a value that is not a string both read as "", so callers test for empty alone.
std::string Text(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const UIObjectFactory::ComponentCreator* FindClass(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const auto& [n, creator] : Classes()) {
        if (n == name) return &creator;
    }
    return nullptr;
}

// The creation running now: the items being built, inner last, and the objects made so far.
// Content comes from update bundles, so an item that contains itself (through any package), a
// creation that would make too many objects and a description that cannot be read all refuse
// the whole creation: what was built is disposed and nothing is given.
struct Creation {
    // Works as a stack: its size is the nesting depth, and an empty one marks the next item
    // creation as outermost.
    std::vector<const PackageItem*> building;
    size_t made = 0;
    // Once set, further item creations return null at once until the outermost call resets the
    // record.
    bool refused = false;
};

Creation& Current() {
    static Creation creation;
    return creation;
}

std::string Describe(const PackageItem& item) {
    return "UIPackage " + (item.owner ? item.owner->name() : std::string("?")) + ": item " + item.name;
}

void Refuse(const std::string& why) {
    Creation& c = Current();
    // The first reason is the one logged; later refusals of the same creation stay silent.
    if (c.refused) return;
    c.refused = true;
    Debug::LogError(why);
}

// Counts one more object of the running creation; false (refused) past the limit.
bool CountObject(const PackageItem* item) {
    Creation& c = Current();
    if (c.refused) return false;
    // The object that reaches the limit exactly is still allowed; the next one refuses the
    // creation.
    if (++c.made <= PackageItemCheck::kMaxObjects) return true;
    // The message names the outermost item, which is the one the caller asked for.
    const PackageItem* top = c.building.empty() ? item : c.building.front();
    Refuse((top ? Describe(*top) : std::string("UIPackage")) + " makes more than " +
           std::to_string(PackageItemCheck::kMaxObjects) + " objects; refused");
    return false;
}

}  // namespace

// Throws when construction fails; NewObject turns standard exceptions into a refusal. Item types
// without a case give null.
GObject* UIObjectFactory::Build(PackageItem* item) {
    switch (item->type) {
        case PackageItemType::Component: {
            GComponent* c = nullptr;
            const ComponentCreator* creator = FindExtension(*item);
            // An extension set for the item's URL takes precedence over the class its description
            // names.
            if (!creator && item->desc) creator = FindClass(Text(*item->desc, "extension"));
            if (creator) c = (*creator)();
            // A creator that gives nothing, or an object already made from an item (a script
            // handing back one of its screens), leaves the item to a plain component.
            if (c && (c->m_packageItem || c->parent())) c = nullptr;
            if (!c) c = new GComponent();
            // ConstructFromResource takes no argument, so the item has to be attached before it
            // runs. shared_from_this needs an item that is already held by a shared_ptr.
            c->m_packageItem = item->shared_from_this();
            try {
                c->ConstructFromResource();
            } catch (...) {
                c->Dispose();  // an extension's construct hook failed: nothing half-built stays
                throw;
            }
            return c;
        }
        case PackageItemType::Image: {
            auto* img = new GImage();
            img->m_packageItem = item->shared_from_this();
            img->set_name(item->name);
            img->SetSize(static_cast<float>(item->width), static_cast<float>(item->height));
            if (item->owner) img->set_texture(item->owner->GetItemTexture(item));
            return img;
        }
        default: return nullptr;
    }
}

void UIObjectFactory::SetPackageItemExtension(std::string_view url, ComponentCreator creator) {
    auto& ext = State().extensions;
    // Replaces an entry with the same URL text; two spellings of one item stay separate entries,
    // and the older is found first.
    std::erase_if(ext, [&](const Extension& e) { return e.url == url; });
    ext.push_back({std::string(url), std::move(creator)});
}

void UIObjectFactory::SetExtensionClass(std::string_view className, ComponentCreator creator) {
    auto& classes = Classes();
    std::erase_if(classes, [&](const auto& c) { return c.first == className; });
    // An empty creator just unregisters the class.
    if (creator) classes.emplace_back(std::string(className), std::move(creator));
}

bool UIObjectFactory::hasExtensionClass(std::string_view className) { return FindClass(className) != nullptr; }

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { State().loader = std::move(creator); }

bool UIObjectFactory::hasLoaderExtension() { return static_cast<bool>(State().loader); }

// Leaves the extension classes alone, since they live outside FactoryState.
void UIObjectFactory::Clear() {
    State().extensions.clear();
    State().loader = nullptr;
}

GObject* UIObjectFactory::NewObject(ObjectType type) {
    switch (type) {
        case ObjectType::Component: return new GComponent();
        case ObjectType::Graph: return new GGraph();
        case ObjectType::Image: return new GImage();
        // A loader creator, if set, stands in for GLoader until it is cleared.
        case ObjectType::Loader: return State().loader ? State().loader() : new GLoader();
        case ObjectType::Text: return new GTextField();
        case ObjectType::RichText: return new GRichTextField();
        case ObjectType::InputText: return new GTextInput();
    }
    return nullptr;
}

// The outermost NewObject resets the flag before it returns, so afterwards a refusal shows as its
// null result.
bool UIObjectFactory::creationRefused() { return Current().refused; }

GObject* UIObjectFactory::NewObject(PackageItem* item) {
    if (!item) return nullptr;
    Creation& c = Current();
    const bool outermost = c.building.empty();
    // Counts and a refusal left from earlier must not leak into a new creation.
    if (outermost) c = Creation();
    if (c.refused) return nullptr;
    if (!item->problem.empty()) {
        Refuse(Describe(*item) + ": " + item->problem + "; refused");
        return nullptr;
    }
    // Just the items still being built count: A may hold B twice side by side, but A holding B
    // holding A is refused.
    if (std::find(c.building.begin(), c.building.end(), item) != c.building.end()) {
        Refuse(Describe(*item) + " contains itself; refused");
        return nullptr;
    }
    // Checked before the push, so at most kMaxDepth items are under construction at once.
    if (c.building.size() >= PackageItemCheck::kMaxDepth) {
        Refuse(Describe(*item) + " nests items deeper than " + std::to_string(PackageItemCheck::kMaxDepth) + "; refused");
        return nullptr;
    }
    if (!CountObject(item)) return nullptr;
    c.building.push_back(item);
    GObject* obj = nullptr;
    try {
        obj = Build(item);
    } catch (const std::exception& e) {
        // Catching here lets the pop below run, which keeps the stack balanced after a failure.
        Refuse(Describe(*item) + ": " + e.what() + "; refused");
    }
    c.building.pop_back();
    // An inner call returns what it has and leaves the flag set; the outermost one disposes its
    // object and resets the record.
    if (outermost && c.refused) {
        if (obj) obj->Dispose();
        c = Creation();
        return nullptr;
    }
    return obj;
}

GObject* UIObjectFactory::NewObjectFromDescription(UIPackage& owner, const nlohmann::ordered_json& desc) {
    if (!desc.is_object() || creationRefused()) return nullptr;
    const std::string src = Text(desc, "src");
    const std::string type = Text(desc, "type");
    PackageItem* item = nullptr;
    if (!src.empty()) {
        // A src is looked up in the owning package, while a url can name an item of another one.
        item = owner.GetItem(src);
    } else if (type != "loader") {
        // A loader is left out: its url does not select the item to build, so it still becomes a
        // loader object.
        if (const std::string url = Text(desc, "url"); !url.empty()) item = UIPackage::GetItemByURL(url);
    }
    GObject* obj = nullptr;
    if (item) {
        obj = NewObject(item);
        if (!obj) {
            // Fonts and other items make no object; a refused creation is logged already.
            if (!creationRefused())
                Debug::LogError("UIPackage " + owner.name() + ": child " + Text(desc, "name") + " names an item that makes no object");
            return nullptr;
        }
    } else if (!src.empty() || (type == "component" && !Text(desc, "url").empty())) {
        Debug::LogError("UIPackage " + owner.name() + ": child " + Text(desc, "name") + " names a missing item");
        return nullptr;
    } else {
        static const std::pair<const char*, ObjectType> kinds[] = {
            {"component", ObjectType::Component}, {"graph", ObjectType::Graph},
            {"image", ObjectType::Image},         {"loader", ObjectType::Loader},
            {"text", ObjectType::Text},           {"richtext", ObjectType::RichText},
            {"input", ObjectType::InputText},
        };
        for (const auto& [name, kind] : kinds) {
            // The name is compared first, so just the matching kind is counted. Objects made from
            // items were counted in NewObject.
            if (type == name && CountObject(nullptr)) obj = NewObject(kind);
        }
        if (!obj && creationRefused()) return nullptr;
        if (!obj) {
            Debug::LogError("UIPackage " + owner.name() + ": child " + Text(desc, "name") + " has unknown type " + type);
            return nullptr;
        }
    }
    // Runs after construction for both paths, so the child's own description is applied to a
    // finished object.
    obj->Setup(desc);
    return obj;
}

}  // namespace engine::gui
