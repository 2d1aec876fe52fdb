#include "engine/assets/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip* AudioClip::Create(std::string name, int samples, int channels, int frequency) {
    AudioClip* clip = Asset::Create<AudioClip>();
    clip->set_name(std::move(name));
    clip->Set(samples, channels, frequency);
    return clip;
}

void AudioClip::Set(int samples, int channels, int frequency) {
    m_samples = std::max(samples, 0);
    m_channels = std::max(channels, 0);
    m_frequency = std::max(frequency, 0);
}

std::unique_ptr<Asset> AudioClip::Clone() const {
    auto copy = std::make_unique<AudioClip>();
    copy->set_name(name());
    copy->Set(m_samples, m_channels, m_frequency);
    copy->m_dataSize = m_dataSize;
    return copy;
}

}  // namespace engine
