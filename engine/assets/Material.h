#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"
#include "engine/base/Color.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/OrderedSet.h"
#include "engine/base/Vector.h"

namespace engine {

enum class MaterialPropertyKind { Float, Int, Vector, Color, Texture };

// A shader and the values given to its properties, plus keywords.
//
// Content form (.mat):
//   { "shader": "Zirvel/Standard"  (or {"$asset": "Assets/.../x.shader"}),
//     "renderQueue": 2450, "keywords": ["_EMISSION"],
//     "floats": {"_Cutoff": 0.3}, "ints": {"_Mode": 1}, "vectors": {"_Tiling": [1, 1, 0, 0]},
//     "colors": {"_Color": [1, 0.5, 0.5, 1]}, "textures": {"_MainTex": {"$asset": "Assets/.../a.png"}} }
// A property the material has not set reads the shader's default (0 when the shader lacks it).
class Material final : public Asset {
public:
    explicit Material(Shader* shader = nullptr);
    // A copy of another material (its shader, values and keywords).
    explicit Material(const Material& source);

    // The shader, or the first live one named by shaderName when none was set directly.
    Shader* shader() const;
    void set_shader(Shader* shader);
    const std::string& shaderName() const { return m_shaderName; }
    // Names the shader; it is found with Shader::Find when first needed.
    void set_shaderName(std::string name);

    // The material's own queue, or the shader's when -1.
    int renderQueue() const;
    void set_renderQueue(int queue) { m_renderQueue = queue; }
    int rawRenderQueue() const { return m_renderQueue; }

    // True when the shader declares the property or the material has set it.
    bool HasProperty(std::string_view name) const;

    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    int GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);
    // The same by property id (Shader::PropertyToID).
    void SetFloat(int id, float value) { SetFloat(Shader::IDToName(id), value); }
    void SetVector(int id, Vector4 value) { SetVector(Shader::IDToName(id), value); }
    void SetColor(int id, Color value) { SetColor(Shader::IDToName(id), value); }
    void SetTexture(int id, Texture* texture) { SetTexture(Shader::IDToName(id), texture); }
    // The main texture ("_MainTex").
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void set_mainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    // Names of the texture properties: the shader's, then ones only the material set.
    std::vector<std::string> GetTexturePropertyNames() const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    std::vector<std::string> shaderKeywords() const;
    void set_shaderKeywords(const std::vector<std::string>& keywords);

    int passCount() const;
    int FindPass(std::string_view name) const;
    std::string GetPassName(int pass) const;

    // The values the material itself has set, in the order they were first set.
    struct OwnValue {
        std::string name;
        MaterialPropertyKind kind;
        Vector4 vector;
        Texture* texture;
    };
    std::vector<OwnValue> ownValues() const;

    // Takes every value and keyword of `other`; the shader stays.
    void CopyPropertiesFromMaterial(const Material& other);

    std::unique_ptr<Asset> Clone() const override;

private:
    struct Value {
        MaterialPropertyKind kind = MaterialPropertyKind::Float;
        Vector4 vector;  // floats and ints in x
        Ref<Texture> texture;
    };
    const Value* Own(std::string_view name) const;
    void Put(std::string_view name, MaterialPropertyKind kind, Vector4 v);

    mutable Ref<Shader> m_shader;
    std::string m_shaderName;
    int m_renderQueue = -1;
    OrderedMap<std::string, Value> m_values;
    OrderedSet<std::string> m_keywords;
};

}  // namespace engine
