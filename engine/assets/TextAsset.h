#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// Text or raw bytes from content (.json, .bytes, .txt, scripts, UI packages).
class TextAsset final : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::string text);
    TextAsset(std::string name, std::vector<uint8_t> bytes);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    // The bytes as UTF-8 text; a leading byte-order mark is not part of the text.
    std::string text() const;
    int64_t dataSize() const { return static_cast<int64_t>(m_bytes.size()); }

    int64_t runtimeMemorySize() const override { return dataSize(); }
    std::unique_ptr<Asset> Clone() const override;

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace engine
