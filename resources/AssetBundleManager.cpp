#include "resources/AssetBundleManager.h"

#include "engine/io/Digest.h"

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

// Appends the converted form of text to out.
void AppendMapped(std::string_view text, std::string& out) {
    size_t at = out.size();
    out.resize(at + text.size());
    char* p = out.data() + at;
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
    for (; i + 16 <= n; i += 16) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        // Signed compares: bytes of 0x80 and above are negative and stay as they are.
        __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(c, beforeA), _mm_cmplt_epi8(c, afterZ));
        c = _mm_or_si128(c, _mm_and_si128(upper, caseBit));
        __m128i sep = _mm_or_si128(_mm_cmpeq_epi8(c, slash), _mm_cmpeq_epi8(c, backslash));
        c = _mm_or_si128(_mm_andnot_si128(sep, c), _mm_and_si128(sep, dot));
        __m128i sp = _mm_cmpeq_epi8(c, space);
        c = _mm_or_si128(_mm_andnot_si128(sp, c), _mm_and_si128(sp, underscore));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), c);
    }
#endif
    for (; i < n; ++i) p[i] = MapNameChar(q[i]);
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
    // Reused per thread: names are made for every load request.
    thread_local std::string converted;
    ConvertInto(path, converted);
    uint8_t digest[engine::Digest::kMaxSize];
    size_t n = engine::Digest::OfRaw(engine::DigestAlgorithm::SHA1, converted.data(), converted.size(), digest);
    std::string name(n * 2 + 3, '.');
    engine::Digest::WriteHex(digest, n, name.data());
    name.replace(n * 2, 3, ".ab");
    return name;
}

}  // namespace zirvel
