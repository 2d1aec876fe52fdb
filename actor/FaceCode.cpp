/*
 * Turns lists of values in [0, 1] into a compact text code and back, and maps a single slider
 * value to a step index and back. Encoding checks the whole list before writing anything, then
 * packs three values at a time into a word and cuts the word into five characters. Decoding first
 * tests whether the text is plain ASCII and picks a direct table reader or a slower one over
 * UTF-16 units; both share the digit rule and the unpacking, so they agree on their results. The
 * lookup tables are built at compile time and no state survives a call.
 */
#include "actor/FaceCode.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/base/GameDebug.h"

namespace zirvel {

namespace {

using L = FaceCodeLayout;

// 1023, the largest number 10 bits hold. The encoder stores 0 to 1000, so fields from 1001 up come
// only from text it did not write.
constexpr uint32_t kFieldMask = (1u << L::FloatBitCount) - 1;
constexpr uint32_t kDigitMask = (1u << L::CharBitCount) - 1;
constexpr char kFirstDigit = '<';  // 60
constexpr char kBackslash = '\\';  // digit 32 would be this character
// Its code, 54, lies below the range that starts at 60, so it cannot collide with the character of
// another digit.
constexpr char kBackslashStandIn = '6';

// round(v * 1000) with the product in single precision and halves to even (the default
// rounding mode); only called for v in [0, 1].
inline uint32_t Stored(float v) { return static_cast<uint32_t>(std::nearbyint(v * 1000.0f)); }

// The character of each digit: 60 + d, with "6" standing in for the backslash.
constexpr std::array<char, 64> kDigitChars = [] {
    std::array<char, 64> t{};
    for (uint32_t d = 0; d < 64; ++d) {
        const char c = static_cast<char>(kFirstDigit + static_cast<int>(d));
        t[d] = c == kBackslash ? kBackslashStandIn : c;
    }
    return t;
}();

// The digit of one UTF-16 unit: "6" stands for the backslash, every other unit counts modulo 64.
constexpr uint32_t UnitDigit(uint32_t unit) {
    // Without this swap "6" (54) would decode to 58, which is the digit of "v".
    if (unit == static_cast<uint32_t>(kBackslashStandIn)) unit = static_cast<uint32_t>(kBackslash);
    // Adding 4 equals subtracting 60 modulo 64 and cannot go below zero: "<" gives 64, masked to
    // 0, and "y" (121) gives 125, masked to 61.
    return (unit + 4) & kDigitMask;
}

// The same for every ASCII character.
constexpr std::array<uint8_t, 128> kAsciiDigits = [] {
    std::array<uint8_t, 128> t{};
    for (uint32_t c = 0; c < 128; ++c) t[c] = static_cast<uint8_t>(UnitDigit(c));
    return t;
}();

// Every stored field as its value, field / 1000 in single precision.
constexpr std::array<float, kFieldMask + 1> kFieldValues = [] {
    std::array<float, kFieldMask + 1> t{};
    for (uint32_t f = 0; f <= kFieldMask; ++f) t[f] = static_cast<float>(f) / 1000.0f;
    return t;
}();

// ORs all bytes together, eight at a time, and tests the top bits once at the end, so byte order
// and alignment do not matter. Empty text counts as ASCII.
bool IsAscii(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n) high |= static_cast<uint8_t>(*p);
    return (high & 0x8080808080808080ull) == 0;
}

// UTF-8 as UTF-16 units. A byte that does not start a well-formed sequence becomes one U+FFFD,
// as a text decoder replaces it.
void ToUtf16Units(std::string_view s, std::vector<uint16_t>& out) {
    out.clear();
    // Enough for the worst case: a sequence of 1, 2, 3 or 4 bytes gives 1, 1, 1 or 2 units, so
    // units never outnumber bytes.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto byteAt = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    auto cont = [&](size_t k) { return k < n && (byteAt(k) & 0xC0) == 0x80; };
    while (i < n) {
        const uint8_t b = byteAt(i);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            cp = ((b & 0x1Fu) << 6) | (byteAt(i + 1) & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            const uint32_t c = ((b & 0x0Fu) << 12) | ((byteAt(i + 1) & 0x3Fu) << 6) | (byteAt(i + 2) & 0x3Fu);
            // Refuses overlong forms and encoded surrogates. cp then stays U+FFFD and len stays 1,
            // so each continuation byte that follows is examined on its own and adds another
            // U+FFFD.
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                cp = c;
                len = 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            const uint32_t c = ((b & 0x07u) << 18) | ((byteAt(i + 1) & 0x3Fu) << 12) | ((byteAt(i + 2) & 0x3Fu) << 6) |
                               (byteAt(i + 3) & 0x3Fu);
            if (c >= 0x10000 && c <= 0x10FFFF) {
                cp = c;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits give
            // 0xD83D and lower ten 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<uint16_t>(cp));
        }
        i += len;
    }
}

// The first value sits in the top ten bits, the order in which EncodeFaceData packs them. The mask
// keeps the index inside the table whatever the word holds.
void DecodeGroup(uint32_t word, float* value) {
    value[0] = kFieldValues[(word >> (2 * L::FloatBitCount)) & kFieldMask];
    value[1] = kFieldValues[(word >> L::FloatBitCount) & kFieldMask];
    value[2] = kFieldValues[word & kFieldMask];
}

// The caller must pass bytes below 128, because they index a 128-entry table unchecked, and a
// count divisible by 5, because a remainder would be dropped silently.
void DecodeAscii(const char* chars, size_t count, std::vector<float>& out) {
    static_assert(L::UnitCharCount == 5 && L::CharBitCount == 6, "five 6-bit digits per word");
    const size_t groups = count / L::UnitCharCount;
    out.resize(groups * L::UnitFloatCount);
    float* value = out.data();
    const auto* c = reinterpret_cast<const uint8_t*>(chars);
    for (size_t g = 0; g < groups; ++g, c += L::UnitCharCount, value += L::UnitFloatCount) {
        const uint32_t word = (static_cast<uint32_t>(kAsciiDigits[c[0]]) << 24) | (static_cast<uint32_t>(kAsciiDigits[c[1]]) << 18) |
                              (static_cast<uint32_t>(kAsciiDigits[c[2]]) << 12) | (static_cast<uint32_t>(kAsciiDigits[c[3]]) << 6) |
                              static_cast<uint32_t>(kAsciiDigits[c[4]]);
        DecodeGroup(word, value);
    }
}

void DecodeUnits(const uint16_t* units, size_t count, std::vector<float>& out) {
    const size_t groups = count / L::UnitCharCount;
    out.resize(groups * L::UnitFloatCount);
    float* value = out.data();
    for (size_t g = 0; g < groups; ++g, units += L::UnitCharCount, value += L::UnitFloatCount) {
        uint32_t word = 0;
        // The first digit ends up highest, which gives the same word as the fixed shifts in
        // DecodeAscii.
        for (int c = 0; c < L::UnitCharCount; ++c) word = (word << L::CharBitCount) | UnitDigit(units[c]);
        DecodeGroup(word, value);
    }
}

}  // namespace

std::optional<std::string> EncodeFaceData(const std::optional<std::vector<float>>& values) {
    if (!values) return std::nullopt;
    // The span is built explicitly: a vector converts to the parameter of either overload, so
    // passing it directly would be ambiguous.
    return EncodeFaceData(std::span<const float>(*values));
}

std::optional<std::string> EncodeFaceData(std::span<const float> values) {
    // The format fixes whole groups only; a partial last group is refused rather than guessed.
    if (values.size() % L::UnitFloatCount != 0) {
        GameDebug::LogErrorFormat("捏脸数据不合法: 数量应该是{0}的倍数 -- 现在是{1}", L::UnitFloatCount,
                                  static_cast<int64_t>(values.size()));
        return std::nullopt;
    }
    // One pass without branches over the values; the first bad one is looked for only when
    // there is one. Written so that NaN fails too.
    bool allIn = true;
    for (const float v : values) allIn &= (v >= 0.0f) & (v <= 1.0f);
    if (!allIn) {
        for (size_t i = 0; i < values.size(); ++i) {
            const float v = values[i];
            if (!(v >= 0.0f && v <= 1.0f)) {
                GameDebug::LogErrorFormat("捏脸数据不合法: {0} -- {1}", static_cast<int32_t>(i), v);
                return std::nullopt;
            }
        }
    }
    // An empty list passes both checks and gives an empty code, which DecodeFaceData answers with
    // false.
    std::string code(values.size() / L::UnitFloatCount * L::UnitCharCount, '\0');
    char* out = code.data();
    for (size_t i = 0; i < values.size(); i += L::UnitFloatCount) {
        // For 0, 0.5 and 1 the stored fields are 0, 500 and 1000, the word is 500 * 1024 + 1000 =
        // 513000, its digits are 0, 1, 61, 15 and 40, and the text is "<=yKd".
        const uint32_t word = (Stored(values[i]) << (2 * L::FloatBitCount)) | (Stored(values[i + 1]) << L::FloatBitCount) |
                              Stored(values[i + 2]);
        for (int shift = (L::UnitCharCount - 1) * L::CharBitCount; shift >= 0; shift -= L::CharBitCount)
            *out++ = kDigitChars[(word >> shift) & kDigitMask];
    }
    return code;
}

bool DecodeFaceData(std::string_view code, std::vector<float>& out) {
    // Cleared before the checks, so after false the buffer holds nothing from an earlier call.
    out.clear();
    if (code.empty()) return false;
    // In ASCII text one byte is one UTF-16 unit, so the length check and the reader can work on
    // the bytes themselves.
    if (IsAscii(code)) {
        if (code.size() % L::UnitCharCount != 0) {
            GameDebug::LogErrorFormat("捏脸Code不符合格式: 长度应该是{0}的倍数 -- 现在是{1}", L::UnitCharCount,
                                      static_cast<int64_t>(code.size()));
            return false;
        }
        DecodeAscii(code.data(), code.size(), out);
        return true;
    }
    // Units, not bytes, decide the length here: five characters of three bytes each are 15 bytes
    // but a single group.
    std::vector<uint16_t> units;
    ToUtf16Units(code, units);
    if (units.size() % L::UnitCharCount != 0) {
        GameDebug::LogErrorFormat("捏脸Code不符合格式: 长度应该是{0}的倍数 -- 现在是{1}", L::UnitCharCount,
                                  static_cast<int64_t>(units.size()));
        return false;
    }
    DecodeUnits(units.data(), units.size(), out);
    return true;
}

std::optional<std::vector<float>> DecodeFaceData(std::string_view code) {
    std::vector<float> values;
    if (!DecodeFaceData(code, values)) return std::nullopt;
    return values;
}

int32_t KneadValueToIndex(float value) {
    float v = value;
    // NaN has to be replaced first: it fails both comparisons below and would reach the integer
    // conversion, which is undefined for it.
    if (std::isnan(v)) v = 0.5f;
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    const float scaled = 2.0f * v - 1.0f;
    const float product = scaled * 100.0f;
    // 0.75 gives 50; 0.5625 gives exactly 12.5, which goes to the even 12.
    return static_cast<int32_t>(std::nearbyint(product));
}

// Does not clamp: -100 to 100 gives 0 to 1, and an index beyond that gives a value outside [0, 1].
float KneadIndexToValue(int32_t index) { return (static_cast<float>(index) / 100.0f + 1.0f) * 0.5f; }

}  // namespace zirvel
