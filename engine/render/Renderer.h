#pragma once

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

// Something drawn with materials (headless: nothing is drawn). `sharedMaterials` are the
// content's materials; `materials()` gives the renderer's own copies, made on first access so
// that changing them leaves every other user of the shared ones alone.
class Renderer : public Component {
    ZIRVEL_TYPE(Renderer, Component)

public:
    static void Describe(TypeBuilder<Renderer>& t) {
        t.Field("enabled", &Renderer::m_rendererEnabled).Field("sharedMaterials", &Renderer::m_sharedMaterials);
    }

    bool enabled() const { return m_rendererEnabled; }
    void set_enabled(bool on) { m_rendererEnabled = on; }

    std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& materials);
    // The renderer's own instances (copies of the shared ones, once).
    std::vector<Material*> materials();
    bool hasOwnMaterials() const { return m_ownMaterials; }

protected:
    void OnTeardown() override { DropOwnMaterials(); }

private:
    void DropOwnMaterials();

    bool m_rendererEnabled = true;
    bool m_ownMaterials = false;
    std::vector<Ref<Material>> m_sharedMaterials;
};

}  // namespace engine
