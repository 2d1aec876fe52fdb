#pragma once

#include <string_view>

#include "engine/base/Vector.h"

namespace engine {
class GameObject;
}

namespace zirvel {

// What the model holder does to the model it shows, apart from placing it.
struct Ex3DHolderModel {
    // The shader a model's material takes inside a list (masked by the list's stencil), or an
    // empty name when the shader stays.
    static std::string_view ListShaderFor(std::string_view shaderName);
    // Swaps the shaders of every material of every renderer below `model` (itself included);
    // returns how many materials changed.
    static int UseListShaders(engine::GameObject* model);
    // Sets the local scale of every transform below `model` (itself included) that carries a
    // particle system.
    static void SetParticleScale(engine::GameObject* model, engine::Vector3 scale);
};

}  // namespace zirvel
