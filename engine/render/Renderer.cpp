#include "engine/render/Renderer.h"

namespace engine {

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(m_sharedMaterials.size());
    for (const auto& m : m_sharedMaterials) out.push_back(m.get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& materials) {
    if (m_ownMaterials) DropOwnMaterials();
    m_sharedMaterials.assign(materials.begin(), materials.end());
}

std::vector<Material*> Renderer::materials() {
    if (!m_ownMaterials) {
        for (auto& m : m_sharedMaterials) {
            if (Material* shared = m.get()) {
                Material* own = Asset::Create<Material>(*shared);
                own->set_name(shared->name() + " (Instance)");
                m = own;
            }
        }
        m_ownMaterials = true;
    }
    return sharedMaterials();
}

void Renderer::DropOwnMaterials() {
    // The copies belong to this renderer alone.
    if (!m_ownMaterials) return;
    for (auto& m : m_sharedMaterials)
        if (m) Object::Destroy(m.get());
    m_ownMaterials = false;
}

}  // namespace engine
