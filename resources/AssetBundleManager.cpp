#include "resources/AssetBundleManager.h"

#include "engine/io/Digest.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zirvel {

namespace {

std::string& DataPathStorage() {
    static std::string path;
    return path;
}

}  // namespace

void AssetBundleManager::SetDataPathForNames(std::string path) { DataPathStorage() = std::move(path); }

const std::string& AssetBundleManager::DataPathForNames() { return DataPathStorage(); }

namespace {

// Lower-cases ASCII letters, turns both separators into "." and " " into "_". Names are made
// for every load request, so 16 characters go at a time where the processor allows.
inline char MapNameChar(char ch) {
    if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
    if (ch == '/' || ch == '\\') return '.';
    if (ch == ' ') return '_';
    return ch;
}

// Writes the mapped characters of text to out, which has room for them.
void MapInto(std::string_view text, char* out) {
    const char* q = text.data();
    size_t n = text.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i underscore = _mm_set1_epi8('_');
    auto map16 = [&](__m128i c) {
        // Signed compares: bytes of 0x80 and above are negative and stay as they are.
        __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(c, beforeA), _mm_cmplt_epi8(c, afterZ));
        c = _mm_or_si128(c, _mm_and_si128(upper, caseBit));
        __m128i sep = _mm_or_si128(_mm_cmpeq_epi8(c, slash), _mm_cmpeq_epi8(c, backslash));
        c = _mm_or_si128(_mm_andnot_si128(sep, c), _mm_and_si128(sep, dot));
        __m128i sp = _mm_cmpeq_epi8(c, space);
        return _mm_or_si128(_mm_andnot_si128(sp, c), _mm_and_si128(sp, underscore));
    };
    if (n >= 16) {
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             map16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i))));
        // The tail as the last 16 characters, overlapping what is done.
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16),
                             map16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + n - 16))));
        return;
    }
#endif
    for (; i < n; ++i) out[i] = MapNameChar(q[i]);
}

void AppendMapped(std::string_view text, std::string& out) {
    size_t at = out.size();
    out.resize(at + text.size());
    MapInto(text, out.data() + at);
}

// Converts assetPath into out (cleared first): the data path removed wherever it occurs in the
// original text, then each character mapped.
void ConvertInto(std::string_view assetPath, std::string& out) {
    out.clear();
    const std::string& dataPath = DataPathStorage();
    if (dataPath.empty()) {
        AppendMapped(assetPath, out);
        return;
    }
    size_t from = 0;
    for (;;) {
        size_t hit = assetPath.find(dataPath, from);
        if (hit == std::string_view::npos) break;
        AppendMapped(assetPath.substr(from, hit - from), out);
        from = hit + dataPath.size();
    }
    AppendMapped(assetPath.substr(from), out);
}

}  // namespace

std::string AssetBundleManager::ConvertToABName(std::string_view assetPath) {
    std::string out;
    ConvertInto(assetPath, out);
    return out;
}

std::string AssetBundleManager::GetHashABName(std::string_view path) {
    if (!AB_MODE) return std::string(path);
    // Names are made for every load request: short paths are converted on the stack.
    constexpr size_t kShort = 512;
    char local[kShort];
    std::string longer;
    std::string_view converted;
    if (DataPathStorage().empty() && path.size() <= kShort) {
        MapInto(path, local);
        converted = std::string_view(local, path.size());
    } else {
        ConvertInto(path, longer);
        converted = longer;
    }
    uint8_t digest[engine::Digest::kMaxSize];
    size_t n = engine::Digest::OfRaw(engine::DigestAlgorithm::SHA1, converted.data(), converted.size(), digest);
    char name[engine::Digest::kMaxSize * 2 + 3];
    engine::Digest::WriteHex(digest, n, name);
    std::memcpy(name + n * 2, ".ab", 3);
    return std::string(name, n * 2 + 3);
}

}  // namespace zirvel
