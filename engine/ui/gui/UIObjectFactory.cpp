#include "engine/ui/gui/UIObjectFactory.h"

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

FactoryState& State() {
    static FactoryState state;
    static const bool reset = (Engine::AddResetHandler([] { UIObjectFactory::Clear(); }), true);
    (void)reset;
    return state;
}

const UIObjectFactory::ComponentCreator* FindExtension(const PackageItem& item) {
    for (const Extension& e : State().extensions) {
        if (e.url == item.url()) return &e.creator;
        if (UIPackage::GetItemByURL(e.url) == &item) return &e.creator;
    }
    return nullptr;
}

std::string Text(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void UIObjectFactory::SetPackageItemExtension(std::string_view url, ComponentCreator creator) {
    auto& ext = State().extensions;
    std::erase_if(ext, [&](const Extension& e) { return e.url == url; });
    ext.push_back({std::string(url), std::move(creator)});
}

void UIObjectFactory::SetLoaderExtension(LoaderCreator creator) { State().loader = std::move(creator); }

bool UIObjectFactory::hasLoaderExtension() { return static_cast<bool>(State().loader); }

void UIObjectFactory::Clear() {
    State().extensions.clear();
    State().loader = nullptr;
}

GObject* UIObjectFactory::NewObject(ObjectType type) {
    switch (type) {
        case ObjectType::Component: return new GComponent();
        case ObjectType::Graph: return new GGraph();
        case ObjectType::Image: return new GImage();
        case ObjectType::Loader: return State().loader ? State().loader() : new GLoader();
        case ObjectType::Text: return new GTextField();
        case ObjectType::RichText: return new GRichTextField();
        case ObjectType::InputText: return new GTextInput();
    }
    return nullptr;
}

GObject* UIObjectFactory::NewObject(PackageItem* item) {
    if (!item) return nullptr;
    switch (item->type) {
        case PackageItemType::Component: {
            GComponent* c = nullptr;
            if (const ComponentCreator* creator = FindExtension(*item)) c = (*creator)();
            if (!c) c = new GComponent();
            c->m_packageItem = item->shared_from_this();
            c->ConstructFromResource();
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

GObject* UIObjectFactory::NewObjectFromDescription(UIPackage& owner, const nlohmann::ordered_json& desc) {
    if (!desc.is_object()) return nullptr;
    const std::string src = Text(desc, "src");
    const std::string type = Text(desc, "type");
    PackageItem* item = nullptr;
    if (!src.empty()) {
        item = owner.GetItem(src);
    } else if (type != "loader") {
        if (const std::string url = Text(desc, "url"); !url.empty()) item = UIPackage::GetItemByURL(url);
    }
    GObject* obj = nullptr;
    if (item) {
        obj = NewObject(item);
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
            if (type == name) obj = NewObject(kind);
        }
        if (!obj) {
            Debug::LogError("UIPackage " + owner.name() + ": child " + Text(desc, "name") + " has unknown type " + type);
            return nullptr;
        }
    }
    obj->Setup(desc);
    return obj;
}

}  // namespace engine::gui
