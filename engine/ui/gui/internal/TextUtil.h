#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gui {

// UTF-8 text as code points and back. A malformed byte reads as U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace engine::gui
