#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zirvel {

// The SHA-1 digest used for bundle names, as 40 lower-case hexadecimal characters.
class HashUtil {
public:
    static std::string Get(std::string_view text);
    // No bytes at all (as opposed to zero bytes) gives the empty text.
    static std::string Get(std::optional<std::span<const uint8_t>> bytes);
    // Reads the stream to its end; the empty text when it cannot be read. The stream's owner
    // closes it (it is left at its end).
    static std::string Get(std::istream& stream);
};

}  // namespace zirvel
