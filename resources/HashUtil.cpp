/*
 * Sends every overload to the engine's SHA-1 digest; absent bytes and an unreadable stream yield
 * empty text rather than an error.
 */
#include "resources/HashUtil.h"

#include "engine/io/Digest.h"

namespace zirvel {

std::string HashUtil::Get(std::string_view text) { return engine::Digest::SHA1(text); }

std::string HashUtil::Get(std::optional<std::span<const uint8_t>> bytes) {
    if (!bytes) return {};
    return engine::Digest::Of(engine::DigestAlgorithm::SHA1, *bytes);
}

std::string HashUtil::Get(std::istream& stream) {
    return engine::Digest::OfStream(engine::DigestAlgorithm::SHA1, stream).value_or(std::string());
}

}  // namespace zirvel
