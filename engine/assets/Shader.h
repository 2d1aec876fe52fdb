#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Texture.h"
#include "engine/base/Vector.h"

namespace engine {

enum class ShaderPropertyType { Color, Vector, Float, Range, Texture, Int };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    // The value a material reads while it has not set the property (colours and vectors in
    // all four parts, numbers in x).
    Vector4 defaultValue;
    // A texture's default ("white", "black", "bump", ...), by name.
    std::string defaultTexture;
};

// A shader as content describes it: its name, its passes and its properties. Nothing is
// compiled; materials and the render log use the names.
//
// Content form (.shader):
//   { "name": "Zirvel/Standard", "renderQueue": 2000, "passes": ["FORWARD", "ShadowCaster"],
//     "properties": [ {"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]},
//                     {"name": "_MainTex", "type": "Texture", "default": "white"},
//                     {"name": "_Cutoff", "type": "Range", "default": 0.5} ] }
// Every shader that exists (loaded from content or made in code) can be found by name.
class Shader final : public Asset {
public:
    explicit Shader(std::string name);
    ~Shader() override;

    // The first live shader of that name, in the order they were made; null when none.
    static Shader* Find(std::string_view name);

    // Property names as numbers, the same for the whole process (0, 1, ... in order of first use).
    static int PropertyToID(std::string_view name);
    // The name of an id; "" for one never handed out.
    static const std::string& IDToName(int id);

    // Global properties: what every material reads for a property it has not set. Cleared by
    // an engine reset.
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, Vector4 value);
    static void SetGlobalTexture(std::string_view name, Texture* texture);
    static float GetGlobalFloat(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static Texture* GetGlobalTexture(std::string_view name);
    static void ClearGlobals();

    int renderQueue() const { return m_renderQueue; }
    void set_renderQueue(int queue) { m_renderQueue = queue; }

    const std::vector<std::string>& passes() const { return m_passes; }
    int passCount() const { return static_cast<int>(m_passes.size()); }
    // Index of the pass of that name (case-insensitive, as pass tags are), or -1.
    int FindPass(std::string_view name) const;
    void AddPass(std::string name) { m_passes.push_back(std::move(name)); }

    const std::vector<ShaderProperty>& properties() const { return m_properties; }
    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }
    // -1 when the shader has no such property.
    int FindPropertyIndex(std::string_view name) const;
    const ShaderProperty* FindProperty(std::string_view name) const;
    // Replaces a property of the same name.
    void AddProperty(ShaderProperty property);

private:
    int m_renderQueue = 2000;
    std::vector<std::string> m_passes;
    std::vector<ShaderProperty> m_properties;
};

}  // namespace engine
