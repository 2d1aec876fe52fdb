#include "core/ui/ExLoader.h"

#include "core/root/GameZirvel.h"
#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"
#include "resources/DebugRefInfo.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

ResourceManager* Resources() {
    GameZirvel* root = GameZirvel::existing();
    return root ? root->resManager.get() : nullptr;
}

bool IsExternal(const std::string& url) { return !url.empty() && !url.starts_with("ui://"); }

}  // namespace

ExLoader::ExLoader() { DebugRefInfo::AddDebugWeakRefObject(this); }

void ExLoader::LoadExternal() {
    // The load in flight notices a changed address when it ends.
    if (_loading) return;
    ResourceManager* rm = Resources();
    if (!rm) {
        engine::Debug::LogWarning("load " + url() + " failed: " + "no resource manager");
        onExternalLoadFailed();
        return;
    }
    _loading = true;
    _loadUrl = url();
    const std::string key = _loadUrl;
    rm->Load(
        key,
        [self = engine::Ref<ExLoader>(this), key](engine::Object* asset) {
            if (ExLoader* loader = self.get()) {
                loader->OnLoaded(key, asset);
            } else if (ResourceManager* r = Resources()) {
                // The loader went while loading: nobody will show or free this load.
                r->Unload(key);
            }
        },
        0);
}

void ExLoader::OnLoaded(const std::string& key, engine::Object* asset) {
    _loading = false;
    ResourceManager* rm = Resources();
    if (url() != key) {
        if (rm) rm->Unload(key);
        if (IsExternal(url())) LoadExternal();
        return;
    }
    auto* texture = dynamic_cast<engine::Texture2D*>(asset);
    if (!texture) {
        engine::Debug::LogWarning("load " + url() + " failed: " + "no find texture");
        // Nothing is shown, so nothing would ever free this load.
        if (rm) rm->Unload(key);
        onExternalLoadFailed();
        return;
    }
    if (url().empty()) {
        if (rm) rm->Unload(key);
        return;
    }
    onExternalLoadSuccess(std::make_shared<engine::gui::NTexture>(texture));
    _loadedUrl = key;
}

void ExLoader::FreeExternal(engine::gui::NTexture*) {
    // The key the picture came from, whatever the address is now.
    const std::string key = std::move(_loadedUrl);
    _loadedUrl.clear();
    if (key.empty()) return;
    if (ResourceManager* rm = Resources()) rm->Unload(key);
}

}  // namespace zirvel
