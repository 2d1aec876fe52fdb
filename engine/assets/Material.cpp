/*
 * Keeps a material's own property values, keywords and render queue on top of a shader. Setters
 * write only to the material, while numeric getters look there first and then fall back to the
 * shader's default. The shader may be known just by name: shader() resolves it on demand, so even
 * const queries can trigger a lookup and store its result.
 */
#include "engine/assets/Material.h"

#include <algorithm>

namespace engine {

Material::Material(Shader* shader) : Asset() { set_shader(shader); }

// The base is built afresh from the name alone. Members are copied by hand, so a new one must be
// added here or Clone will lose it. An unresolved shader name is carried over and can be resolved
// by the copy.
Material::Material(const Material& source) : Asset(source.name()) {
    m_shader = source.m_shader;
    m_shaderName = source.m_shaderName;
    m_renderQueue = source.m_renderQueue;
    m_values = source.m_values;
    m_keywords = source.m_keywords;
}

// A failed lookup is not remembered, so the next call tries again.
Shader* Material::shader() const {
    if (!m_shader && !m_shaderName.empty()) m_shader = Shader::Find(m_shaderName);
    return m_shader.get();
}

// Null also clears the name, otherwise shader() would bring the old shader back.
void Material::set_shader(Shader* shader) {
    m_shader = shader;
    m_shaderName = shader ? shader->name() : std::string();
}

// Dropping the held shader makes the next shader() call look up the new name.
void Material::set_shaderName(std::string name) {
    m_shader = nullptr;
    m_shaderName = std::move(name);
}

int Material::renderQueue() const {
    // A negative value means no override; 0 is a valid queue of the material's own.
    if (m_renderQueue >= 0) return m_renderQueue;
    Shader* s = shader();
    return s ? s->renderQueue() : 2000;
}

const Material::Value* Material::Own(std::string_view name) const { return m_values.get(std::string(name)); }

// A name has one slot whatever the kind, so setting a number over a texture drops the texture.
void Material::Put(std::string_view name, MaterialPropertyKind kind, Vector4 v) {
    Value& value = m_values[std::string(name)];
    value.kind = kind;
    value.vector = v;
    value.texture = nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    if (Own(name)) return true;
    Shader* s = shader();
    return s && s->FindProperty(name);
}

namespace {
// With no shader, or a property it lacks, the result is a default Vector4, not an error.
Vector4 Default(const Shader* shader, std::string_view name) {
    const ShaderProperty* p = shader ? shader->FindProperty(name) : nullptr;
    return p ? p->defaultValue : Vector4();
}
}  // namespace

// Reads the first component whatever kind was stored: after SetVector with (3,4,5,6) this returns
// 3.
float Material::GetFloat(std::string_view name) const {
    if (const Value* v = Own(name)) return v->vector.x;
    return Default(shader(), name).x;
}

void Material::SetFloat(std::string_view name, float value) { Put(name, MaterialPropertyKind::Float, Vector4(value, 0, 0, 0)); }

// The cast cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
int Material::GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

// Integers are held as floats, which are exact for every whole number up to 16777216 in magnitude.
void Material::SetInt(std::string_view name, int value) {
    Put(name, MaterialPropertyKind::Int, Vector4(static_cast<float>(value), 0, 0, 0));
}

Vector4 Material::GetVector(std::string_view name) const {
    if (const Value* v = Own(name)) return v->vector;
    return Default(shader(), name);
}

void Material::SetVector(std::string_view name, Vector4 value) { Put(name, MaterialPropertyKind::Vector, value); }

Color Material::GetColor(std::string_view name) const { return Color(GetVector(name)); }

void Material::SetColor(std::string_view name, Color value) {
    Put(name, MaterialPropertyKind::Color, static_cast<Vector4>(value));
}

// Unlike the numeric getters, this does not consult the shader.
Texture* Material::GetTexture(std::string_view name) const {
    const Value* v = Own(name);
    return v ? v->texture.get() : nullptr;
}

// A null texture still leaves an entry, so HasProperty then reports true.
void Material::SetTexture(std::string_view name, Texture* texture) {
    Value& value = m_values[std::string(name)];
    value.kind = MaterialPropertyKind::Texture;
    value.vector = Vector4();
    value.texture = texture;
}

// Shader properties come first, then the material's own extras without repeats: a shader with A
// and B plus own textures B and C gives A, B, C.
std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::vector<std::string> out;
    if (Shader* s = shader()) {
        for (const ShaderProperty& p : s->properties()) {
            if (p.type == ShaderPropertyType::Texture) out.push_back(p.name);
        }
    }
    for (const auto& [name, value] : m_values) {
        if (value.kind == MaterialPropertyKind::Texture && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

void Material::EnableKeyword(std::string_view keyword) { m_keywords.insert(std::string(keyword)); }

void Material::DisableKeyword(std::string_view keyword) { m_keywords.erase(std::string(keyword)); }

bool Material::IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(std::string(keyword)); }

std::vector<std::string> Material::shaderKeywords() const { return std::vector<std::string>(m_keywords.begin(), m_keywords.end()); }

// Replaces the whole set; repeated keywords collapse into one.
void Material::set_shaderKeywords(const std::vector<std::string>& keywords) {
    m_keywords.clear();
    for (const auto& k : keywords) m_keywords.insert(k);
}

int Material::passCount() const {
    Shader* s = shader();
    return s ? s->passCount() : 0;
}

int Material::FindPass(std::string_view name) const {
    Shader* s = shader();
    return s ? s->FindPass(name) : -1;
}

std::string Material::GetPassName(int pass) const {
    Shader* s = shader();
    // The range test must precede the cast, as a negative pass would become a huge index.
    if (!s || pass < 0 || pass >= s->passCount()) return {};
    return s->passes()[static_cast<size_t>(pass)];
}

std::vector<Material::OwnValue> Material::ownValues() const {
    std::vector<OwnValue> out;
    out.reserve(m_values.size());
    for (const auto& [name, v] : m_values) out.push_back(OwnValue{name, v.kind, v.vector, v.texture.get()});
    return out;
}

// The shader stays as it is. A copied negative queue means that this material follows its own
// shader's queue.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    if (&other == this) return;
    m_values = other.m_values;
    m_keywords = other.m_keywords;
    m_renderQueue = other.m_renderQueue;
}

std::unique_ptr<Asset> Material::Clone() const { return std::make_unique<Material>(*this); }

}  // namespace engine
