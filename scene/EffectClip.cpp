#include "scene/EffectClip.h"

#include "engine/assets/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void EffectClip::SetArea(engine::Vector3, float w, float h) {
    engine::Transform* area = transform()->Find(kAreaChild);
    if (!area) return;
    const engine::Vector4 value(0.0f, w, 0.0f, h);
    for (engine::ParticleSystem* ps : area->gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        auto* renderer = ps->GetComponent<engine::ParticleSystemRenderer>();
        if (!renderer) continue;
        // The renderer's own copies: the template's shared materials stay as they are for the
        // other effects made from it.
        for (engine::Material* material : renderer->materials()) {
            if (material) material->SetVector("_Area", value);
        }
    }
}

}  // namespace zirvel
