/*
 * Stores content as raw bytes and drops a UTF-8 byte-order mark only when they are read as text.
 */
#include "engine/assets/TextAsset.h"

namespace engine {

TextAsset::TextAsset(std::string text) : m_bytes(text.begin(), text.end()) {}

TextAsset::TextAsset(std::string name, std::vector<uint8_t> bytes) : Asset(std::move(name)), m_bytes(std::move(bytes)) {}

std::string TextAsset::text() const {
    size_t start = 0;
    // A mark followed by "hi" has a dataSize() of 5, yet text() returns "hi".
    if (m_bytes.size() >= 3 && m_bytes[0] == 0xEF && m_bytes[1] == 0xBB && m_bytes[2] == 0xBF) start = 3;
    return std::string(m_bytes.begin() + static_cast<std::ptrdiff_t>(start), m_bytes.end());
}

std::unique_ptr<Asset> TextAsset::Clone() const { return std::make_unique<TextAsset>(name(), m_bytes); }

}  // namespace engine
