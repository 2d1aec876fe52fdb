/*
 * Keeps the process-wide tables behind shaders: the list of existing shaders, the numbering of
 * property names and the global property values. The constructor and destructor maintain the list
 * that Find searches, while ids are given out on first use and never taken back. Each table is a
 * function-local static, so it is ready even for a shader made during static initialization.
 * Passes and properties belong to one shader and are found by linear search.
 */
#include "engine/assets/Shader.h"

#include <algorithm>
#include <cctype>
#include <map>


namespace engine {

namespace {
std::vector<Shader*>& AllShaders() {
    static std::vector<Shader*> shaders;
    return shaders;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, hence the casts to
        // unsigned char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
struct PropertyIds {
    std::map<std::string, int, std::less<>> ids;
    std::vector<std::string> names;
};

PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

struct Globals {
    std::map<std::string, Vector4, std::less<>> values;
    std::map<std::string, Ref<Texture>, std::less<>> textures;
};

Globals& GlobalValues() {
    static Globals globals;
    return globals;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyIds& p = Ids();
    if (auto it = p.ids.find(name); it != p.ids.end()) return it->second;
    // The id is the index the name is about to get in names, so both containers must grow
    // together.
    int id = static_cast<int>(p.names.size());
    p.names.emplace_back(name);
    p.ids.emplace(std::string(name), id);
    return id;
}

// The reference points into names, so it may dangle once PropertyToID adds another name.
const std::string& Shader::IDToName(int id) {
    static const std::string none;
    const PropertyIds& p = Ids();
    return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[static_cast<size_t>(id)] : none;
}

// Floats share the vector table: setting 2 reads back as the vector (2, 0, 0, 0), and
// GetGlobalFloat returns the x of whatever vector was set.
void Shader::SetGlobalFloat(std::string_view name, float value) { SetGlobalVector(name, Vector4(value, 0, 0, 0)); }

void Shader::SetGlobalVector(std::string_view name, Vector4 value) {
    auto& values = GlobalValues().values;
    if (auto it = values.find(name); it != values.end()) it->second = value;
    else values.emplace(std::string(name), value);
}

// The table's handle counts as outside use when unused assets are unloaded, so the texture stays
// until it is replaced or the globals are cleared.
void Shader::SetGlobalTexture(std::string_view name, Texture* texture) {
    auto& textures = GlobalValues().textures;
    if (auto it = textures.find(name); it != textures.end()) it->second = texture;
    else textures.emplace(std::string(name), texture);
}

float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalVector(name).x; }

Vector4 Shader::GetGlobalVector(std::string_view name) {
    const auto& values = GlobalValues().values;
    auto it = values.find(name);
    return it == values.end() ? Vector4() : it->second;
}

Texture* Shader::GetGlobalTexture(std::string_view name) {
    const auto& textures = GlobalValues().textures;
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second.get();
}

void Shader::ClearGlobals() { GlobalValues() = Globals{}; }

Shader::Shader(std::string name) : Asset(std::move(name)) { AllShaders().push_back(this); }

// std::erase keeps the order of the rest, which Find relies on to return the earliest shader.
Shader::~Shader() { std::erase(AllShaders(), this); }

Shader* Shader::Find(std::string_view name) {
    for (Shader* s : AllShaders()) {
        // A destroyed shader stays listed until its destructor runs, so it has to be skipped here.
        if (s->alive() && s->name() == name) return s;
    }
    return nullptr;
}

int Shader::FindPass(std::string_view name) const {
    for (size_t i = 0; i < m_passes.size(); ++i) {
        if (SameIgnoringCase(m_passes[i], name)) return static_cast<int>(i);
    }
    return -1;
}

int Shader::FindPropertyIndex(std::string_view name) const {
    for (size_t i = 0; i < m_properties.size(); ++i) {
        if (m_properties[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    int i = FindPropertyIndex(name);
    return i < 0 ? nullptr : &m_properties[static_cast<size_t>(i)];
}

// A replaced property keeps its index. Adding a new one may move the array and invalidate pointers
// from FindProperty.
void Shader::AddProperty(ShaderProperty property) {
    int i = FindPropertyIndex(property.name);
    if (i >= 0) m_properties[static_cast<size_t>(i)] = std::move(property);
    else m_properties.push_back(std::move(property));
}

}  // namespace engine
