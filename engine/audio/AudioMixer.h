#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AudioMixer;

// One group of a mixer: a bus that sources send to. Owned by its mixer.
class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer* mixer, std::string path);

    // The last segment of the path ("Music" of "Master/Music").
    const std::string& name() const { return m_name; }
    const std::string& path() const { return m_path; }
    AudioMixer* audioMixer() const { return m_mixer; }

private:
    AudioMixer* m_mixer;
    std::string m_path;
    std::string m_name;
};

// A mixer: groups addressed by slash-separated paths and exposed float parameters (levels,
// pitch bends) that code reads and writes by name. No signal is processed.
class AudioMixer final : public Asset {
public:
    AudioMixer() = default;
    explicit AudioMixer(std::string name) : Asset(std::move(name)) {}

    // The group at `path`, made (with its missing parents) when absent. Null for an empty path.
    AudioMixerGroup* AddGroup(std::string_view path);
    // Groups whose path contains `subPath`, in the order they were added; all for "".
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return m_groups; }

    // Makes `name` a parameter with its default value; an exposed one keeps its current value
    // and takes the new default.
    void ExposeParameter(const std::string& name, float defaultValue);
    bool HasParameter(const std::string& name) const { return m_parameters.count(name) != 0; }
    // False (value unchanged) for a name that is not exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    // Back to the default value; false for a name that is not exposed.
    bool ClearFloat(const std::string& name);

    std::unique_ptr<Asset> Clone() const override;

private:
    struct Parameter {
        float value = 0.0f;
        float defaultValue = 0.0f;
    };
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;
    std::map<std::string, Parameter, std::less<>> m_parameters;
};

}  // namespace engine
