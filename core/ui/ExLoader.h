#pragma once

#include <string>

#include "engine/ui/gui/GLoader.h"

namespace zirvel {

// The game's UI loader: pictures given by an asset key load through the resource manager.
// Each picture shown holds one reference on the key it was loaded from, released when the
// loader drops it.
class ExLoader : public engine::gui::GLoader {
public:
    ExLoader();

    // The key of the load in flight.
    const std::string& loadUrl() const { return _loadUrl; }
    bool loading() const { return _loading; }
    // The key whose picture is shown (and whose reference is held), empty when none.
    const std::string& loadedUrl() const { return _loadedUrl; }

protected:
    void LoadExternal() override;
    void FreeExternal(engine::gui::NTexture* texture) override;

private:
    void OnLoaded(const std::string& key, engine::Object* asset);

    std::string _loadUrl;
    bool _loading = false;
    std::string _loadedUrl;
};

}  // namespace zirvel
