/*
 * Adapts a model's whole hierarchy to where it is shown: one pass renames material shaders to
 * their list variants through a fixed table, another sets the scale of its particle systems. Both
 * accept a null model and do nothing.
 */
#include "core/ui/Ex3DHolderModel.h"

#include <string>
#include <utility>

#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

std::string_view Ex3DHolderModel::ListShaderFor(std::string_view shaderName) {
    static constexpr std::pair<std::string_view, std::string_view> kSwaps[] = {
        {"Custom/UnitFade", "GuiKit/Model"},
        {"liuguang/lg", "liuguang/lg_list"},
        {"liuguang/lg1", "liuguang/lg1_list"},
        {"Particles/Additive", "Particles/Additive_list"},
        {"Particles/Alpha Blended Premultiply", "Particles/Alpha Blended Premultiply List"},
    };
    // Names must match in full, so "liuguang/lg1" is not taken for "liuguang/lg". No replacement
    // is itself a key of the table, so a name already swapped maps to nothing.
    for (const auto& [from, to] : kSwaps)
        if (shaderName == from) return to;
    return {};
}

int Ex3DHolderModel::UseListShaders(engine::GameObject* model) {
    if (!model) return 0;
    int changed = 0;
    for (engine::Renderer* r : model->GetComponentsInChildren<engine::Renderer>(true)) {
        for (engine::Material* m : r->materials()) {
            if (!m) continue;
            // The name of the shader actually present wins; the material's own record of the name
            // serves when it has none.
            const std::string current = m->shader() ? m->shader()->name() : m->shaderName();
            const std::string_view to = ListShaderFor(current);
            if (to.empty()) continue;
            m->set_shaderName(std::string(to));
            ++changed;
        }
    }
    return changed;
}

void Ex3DHolderModel::SetParticleScale(engine::GameObject* model, engine::Vector3 scale) {
    if (!model) return;
    for (engine::ParticleSystem* p : model->GetComponentsInChildren<engine::ParticleSystem>(true))
        p->transform()->set_localScale(scale);
}

}  // namespace zirvel
