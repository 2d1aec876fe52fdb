#pragma once

#include "engine/base/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gui {

// UTF-8 text as code points and back. A malformed byte reads as U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
using engine::AppendUtf8;

}  // namespace engine::gui
