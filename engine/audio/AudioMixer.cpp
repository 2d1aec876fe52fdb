/*
 * Keeps a mixer's groups in one flat list, parents ahead of their children, and its exposed
 * parameters in a map by name. Groups enter through AddGroup, which returns the existing group for
 * a known path, so paths stay unique and Clone can rebuild the list by replaying them.
 */
#include "engine/audio/AudioMixer.h"

namespace engine {

// The path must come without a trailing slash, or the name would be empty; AddGroup trims it
// first.
AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, std::string path) : m_mixer(mixer), m_path(std::move(path)) {
    size_t slash = m_path.rfind('/');
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

AudioMixerGroup* AudioMixer::AddGroup(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.empty()) return nullptr;
    for (const auto& g : m_groups) {
        if (g->path() == path) return g.get();
    }
    size_t slash = path.rfind('/');
    // Adds missing parents first: "A/B/C" on an empty mixer gives A, A/B, A/B/C.
    if (slash != std::string_view::npos) AddGroup(path.substr(0, slash));
    // Each group has its own allocation, so pointers handed out earlier stay valid when the vector
    // grows.
    m_groups.push_back(std::make_unique<AudioMixerGroup>(this, std::string(path)));
    return m_groups.back().get();
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> found;
    for (const auto& g : m_groups) {
        // A plain substring test, not one by segment: "Mus" finds "Master/Music", and a parent's
        // path finds its children too.
        if (g->path().find(subPath) != std::string::npos) found.push_back(g.get());
    }
    return found;
}

void AudioMixer::ExposeParameter(const std::string& name, float defaultValue) {
    auto it = m_parameters.find(name);
    if (it == m_parameters.end()) {
        m_parameters.emplace(name, Parameter{defaultValue, defaultValue});
    } else {
        it->second.defaultValue = defaultValue;
    }
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it = m_parameters.find(name);
    if (it == m_parameters.end()) return false;
    it->second.value = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = m_parameters.find(name);
    if (it == m_parameters.end()) return false;
    value = it->second.value;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto it = m_parameters.find(name);
    if (it == m_parameters.end()) return false;
    it->second.value = it->second.defaultValue;
    return true;
}

std::unique_ptr<Asset> AudioMixer::Clone() const {
    auto copy = std::make_unique<AudioMixer>(name());
    // Groups are made anew so that they point to the copy as their mixer; parameters keep both
    // current value and default.
    for (const auto& g : m_groups) copy->AddGroup(g->path());
    copy->m_parameters = m_parameters;
    return copy;
}

}  // namespace engine
