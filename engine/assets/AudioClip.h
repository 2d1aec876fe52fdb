#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// A sound: its length and format, from the content tool's metadata. No sound reaches a device,
// so the encoded file is kept only for its size.
class AudioClip final : public Asset {
public:
    AudioClip() = default;
    // `samples` per channel; a clip with no frequency has length 0.
    static AudioClip* Create(std::string name, int samples, int channels, int frequency);

    float length() const { return m_frequency > 0 ? static_cast<float>(m_samples) / static_cast<float>(m_frequency) : 0.0f; }
    int samples() const { return m_samples; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }

    void Set(int samples, int channels, int frequency);
    void set_dataSize(int64_t bytes) { m_dataSize = bytes; }

    int64_t runtimeMemorySize() const override { return m_dataSize; }
    std::unique_ptr<Asset> Clone() const override;

private:
    int m_samples = 0;
    int m_channels = 0;
    int m_frequency = 0;
    int64_t m_dataSize = 0;
};

// A font file (.ttf) as content holds it.
class Font final : public Asset {
public:
    Font() = default;
    Font(std::string name, std::vector<uint8_t> data) : Asset(std::move(name)), m_data(std::move(data)) {}

    const std::vector<uint8_t>& data() const { return m_data; }
    int64_t runtimeMemorySize() const override { return static_cast<int64_t>(m_data.size()); }
    std::unique_ptr<Asset> Clone() const override { return std::make_unique<Font>(name(), m_data); }

private:
    std::vector<uint8_t> m_data;
};

}  // namespace engine
