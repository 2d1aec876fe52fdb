/*
 * Turns an address into either a texture or a component, and drops the old content whenever the
 * address changes. Package addresses are resolved at once in LoadContent; others go to the
 * LoadExternal hook, which reports through the two onExternalLoad methods. m_external records
 * which path supplied the texture, so that FreeExternal is called for external ones alone.
 */
#include "engine/ui/gui/GLoader.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"

namespace engine::gui {

GLoader::GLoader() : GObject(ObjectType::Loader, std::make_unique<Container>()) {}

void GLoader::set_url(const std::string& url) {
    // A failed address is therefore not retried by setting it again; it has to change in between,
    // for instance to empty.
    if (url == m_url) return;
    // The new address is in place before the old content goes: FreeExternal sees it.
    m_url = url;
    ClearContent();
    LoadContent();
}

void GLoader::LoadContent() {
    m_failed = false;
    if (m_url.empty()) return;
    if (m_url.starts_with("ui://")) {
        PackageItem* item = UIPackage::GetItemByURL(m_url);
        if (!item || !item->owner) {
            m_failed = true;
            Debug::LogWarning("GLoader: no item at " + m_url);
            return;
        }
        if (item->type == PackageItemType::Image) {
            m_texture = item->owner->GetItemTexture(item);
            m_failed = m_texture == nullptr;
        } else if (item->type == PackageItemType::Component) {
            GObject* obj = UIObjectFactory::NewObject(item);
            m_component = dynamic_cast<GComponent*>(obj);
            if (!m_component.get()) {
                // An object of another kind has no owner yet, so it is disposed here.
                if (obj) obj->Dispose();
                m_failed = true;
                return;
            }
            // Only the display node is attached. The component's parent() stays null, so no
            // component disposes it and ClearContent must.
            static_cast<Container*>(displayObject())->AddChild(m_component->displayObject());
        }
        return;
    }
    LoadExternal();
}

void GLoader::ClearContent() {
    if (m_texture && m_external) {
        // The local pointer keeps the texture alive during FreeExternal, while the loader's own
        // fields already read as empty.
        std::shared_ptr<NTexture> t = std::move(m_texture);
        m_external = false;
        FreeExternal(t.get());
    }
    m_texture.reset();
    m_external = false;
    if (GComponent* c = m_component.get()) {
        m_component.reset();
        c->Dispose();
    }
}

void GLoader::LoadExternal() {
    if (auto* tex = Resources::Load<Texture2D>(m_url)) onExternalLoadSuccess(std::make_shared<NTexture>(tex));
    else onExternalLoadFailed();
}

void GLoader::FreeExternal(NTexture*) {}

void GLoader::onExternalLoadSuccess(std::shared_ptr<NTexture> texture) {
    // A report that arrives after disposal is dropped, so the loader can't take on content again
    // after its teardown.
    if (isDisposed() || !texture) return;
    // A second success for the same address releases the earlier picture first.
    if (m_texture && m_external) FreeExternal(m_texture.get());
    m_texture = std::move(texture);
    m_external = true;
    m_failed = false;
}

void GLoader::onExternalLoadFailed() { m_failed = true; }

void GLoader::Setup(const nlohmann::ordered_json& desc) {
    GObject::Setup(desc);
    if (auto it = desc.find("url"); it != desc.end() && it->is_string()) set_url(it->get<std::string>());
}

void GLoader::OnDestroyObject() {
    NotifyDisposed();
    ClearContent();
    GObject::OnDestroyObject();
}

}  // namespace engine::gui
