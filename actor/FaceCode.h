#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zirvel {

// Layout of the face code: every value in [0, 1] is kept as round(v * 1000) in 10 bits, three
// values make a 30-bit word, and a word is written as five 6-bit digits, digit d as the
// character 60 + d ("<" to "{"), except digit 32 (the backslash) which is written as "6".
struct FaceCodeLayout {
    static constexpr int32_t FloatBitCount = 10;
    static constexpr int32_t CharBitCount = 6;
    static constexpr int32_t UnitFloatCount = 3;
    static constexpr int32_t UnitCharCount = UnitFloatCount * FloatBitCount / CharBitCount;
    static constexpr int32_t FaceBoneCount = 307;
    static constexpr int32_t FacePaintCount = 32;
    // A whole code: 113 groups, 565 characters.
    static constexpr int32_t FaceValueCount = FaceBoneCount + FacePaintCount;
    static constexpr int32_t FaceCodeLength = UnitCharCount * FaceValueCount / UnitFloatCount;
};

// The code of the values, or nothing (logged) when a value is outside [0, 1] or NaN, or the
// count is not a multiple of 3. A missing array gives nothing without a log line.
std::optional<std::string> EncodeFaceData(const std::optional<std::vector<float>>& values);
std::optional<std::string> EncodeFaceData(std::span<const float> values);

// The values of a code, length x 3 / 5 of them; nothing for an empty code (silently) and for a
// length that is not a multiple of 5 (logged). Characters are taken as UTF-16 units, as the
// code is text: every unit maps to a digit (modulo 64), so a code not made by the encoder may
// give values up to 1.023. Lengths count UTF-16 units too.
std::optional<std::vector<float>> DecodeFaceData(std::string_view code);

// The same into a caller's buffer (resized to the value count); false where DecodeFaceData
// gives nothing.
bool DecodeFaceData(std::string_view code, std::vector<float>& out);

// A slider value as a step index: round((2v - 1) * 100) in single precision, halves to even.
// The value is first brought into [0, 1] (NaN counts as 0.5), so the index is always -100 to 100.
int32_t KneadValueToIndex(float value);
// A step index back to a slider value: (index / 100 + 1) * 0.5 in single precision.
float KneadIndexToValue(int32_t index);

}  // namespace zirvel
