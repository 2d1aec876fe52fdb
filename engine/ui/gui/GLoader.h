#pragma once

#include <memory>
#include <string>

#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/NTexture.h"

namespace engine::gui {

// Shows what its address names: an image or a component of a package ("ui://..."), or an
// external picture that LoadExternal fetches (any other address). Subclasses override
// LoadExternal / FreeExternal to load through their own resource system and report back with
// onExternalLoadSuccess / onExternalLoadFailed.
class GLoader : public GObject {
public:
    GLoader();

    const std::string& url() const { return m_url; }
    // A new address drops the current content (FreeExternal for an external picture) and loads
    // the new one; the same address does nothing.
    void set_url(const std::string& url);

    // The picture shown, null while none.
    const std::shared_ptr<NTexture>& texture() const { return m_texture; }
    // The component shown for a component address, null otherwise.
    GComponent* component() const { return m_component.get(); }
    // Whether the load of the current address failed.
    bool loadFailed() const { return m_failed; }

    void Setup(const nlohmann::ordered_json& desc) override;

protected:
    // The picture of an address that is not a package item. The default reads a texture from
    // the built-in resources.
    virtual void LoadExternal();
    // The picture of the last successful external load is dropped (when the address changes,
    // url() already reads the new one).
    virtual void FreeExternal(NTexture* texture);
    void onExternalLoadSuccess(std::shared_ptr<NTexture> texture);
    void onExternalLoadFailed();

    void OnDestroyObject() override;

private:
    void LoadContent();
    void ClearContent();

    std::string m_url;
    std::shared_ptr<NTexture> m_texture;
    bool m_external = false;  // m_texture came from LoadExternal
    Ref<GComponent> m_component;
    bool m_failed = false;
};

}  // namespace engine::gui
