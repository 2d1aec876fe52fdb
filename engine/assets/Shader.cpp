#include "engine/assets/Shader.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
std::vector<Shader*>& AllShaders() {
    static std::vector<Shader*> shaders;
    return shaders;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
}  // namespace

Shader::Shader(std::string name) : Asset(std::move(name)) { AllShaders().push_back(this); }

Shader::~Shader() { std::erase(AllShaders(), this); }

Shader* Shader::Find(std::string_view name) {
    for (Shader* s : AllShaders()) {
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

void Shader::AddProperty(ShaderProperty property) {
    int i = FindPropertyIndex(property.name);
    if (i >= 0) m_properties[static_cast<size_t>(i)] = std::move(property);
    else m_properties.push_back(std::move(property));
}

}  // namespace engine
