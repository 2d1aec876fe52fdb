/*
 * Computes digests through OpenSSL and turns them into lower-case hex. The incremental form owns a
 * context for its lifetime, while the one-shot form restarts a context kept per thread, which
 * saves an allocation on each call. Streams and files are fed block by block through the
 * incremental form, so their size doesn't bear on memory use. Text results pass through one hex
 * writer, which has a vector path where SSE2 is available.
 */
#include "engine/io/Digest.h"

#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <istream>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Fetched once: initialising a context from a fetched method skips the provider look-up that
// EVP_md5()/EVP_sha1() cost on every call, which dominates the digest of short texts.
const EVP_MD* Method(DigestAlgorithm algorithm) {
    // Indexed by the enum's value, so the order here must follow DigestAlgorithm. The static is
    // initialised once, even if several threads arrive together.
    static const EVP_MD* const methods[] = {
        EVP_MD_fetch(nullptr, "MD5", nullptr),
        EVP_MD_fetch(nullptr, "SHA1", nullptr),
        EVP_MD_fetch(nullptr, "SHA256", nullptr),
    };
    const EVP_MD* md = methods[static_cast<int>(algorithm)];
    // A fetch that found nothing leaves null; the built-in method is used then.
    if (md != nullptr) return md;
    switch (algorithm) {
        case DigestAlgorithm::MD5: return EVP_md5();
        case DigestAlgorithm::SHA1: return EVP_sha1();
        case DigestAlgorithm::SHA256: return EVP_sha256();
    }
    return EVP_sha1();
}

EVP_MD_CTX* NewContext(DigestAlgorithm algorithm) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Out of memory inside OpenSSL is not something the callers can recover from.
    if (ctx == nullptr || EVP_DigestInit_ex(ctx, Method(algorithm), nullptr) != 1) {
        // Freeing null does nothing, so this covers both a failed allocation and a failed start.
        EVP_MD_CTX_free(ctx);
        throw std::bad_alloc();
    }
    return ctx;
}

// One reusable context per thread for the one-shot digests.
struct ThreadContext {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~ThreadContext() { EVP_MD_CTX_free(ctx); }
};

constexpr size_t kBlock = 64 * 1024;

}  // namespace

Digest::Digest(DigestAlgorithm algorithm) : ctx_(NewContext(algorithm)) {}

Digest::~Digest() { EVP_MD_CTX_free(ctx_); }

void Digest::Update(const void* data, size_t size) {
    // Skipping empty input also keeps the null pointer of an empty span away from OpenSSL.
    if (size > 0 && !finished_) EVP_DigestUpdate(ctx_, data, size);
}

std::string Digest::FinishHex() {
    // The context is spent after the first call, so a second one answers with an empty string.
    if (finished_) return {};
    finished_ = true;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx_, out, &length);
    return ToHex(out, length);
}

size_t Digest::OfRaw(DigestAlgorithm algorithm, const void* data, size_t size, uint8_t* out) {
    // Ties the buffer size that callers reserve to the largest digest OpenSSL can write.
    static_assert(kMaxSize == EVP_MAX_MD_SIZE);
    thread_local ThreadContext local;
    unsigned int length = 0;
    // Starting again discards whatever state the last digest on this thread left, so no reset is
    // needed after use.
    if (local.ctx == nullptr || EVP_DigestInit_ex(local.ctx, Method(algorithm), nullptr) != 1) throw std::bad_alloc();
    if (size > 0) EVP_DigestUpdate(local.ctx, data, size);
    EVP_DigestFinal_ex(local.ctx, out, &length);
    return length;
}

std::string Digest::Of(DigestAlgorithm algorithm, std::span<const uint8_t> bytes) {
    uint8_t out[kMaxSize];
    size_t n = OfRaw(algorithm, bytes.data(), bytes.size(), out);
    return ToHex(out, n);
}

std::string Digest::Of(DigestAlgorithm algorithm, std::string_view text) {
    uint8_t out[kMaxSize];
    size_t n = OfRaw(algorithm, text.data(), text.size(), out);
    return ToHex(out, n);
}

std::optional<std::string> Digest::OfStream(DigestAlgorithm algorithm, std::istream& in) {
    std::streambuf* buf = in.rdbuf();
    if (buf == nullptr || !in) return std::nullopt;
    Digest d(algorithm);
    std::vector<char> block(kBlock);
    for (;;) {
        // Reads from the stream's current position to its end, straight from the buffer. That
        // leaves the stream's state flags alone, which is why the end-of-file bit is set by hand
        // after the loop.
        std::streamsize got = buf->sgetn(block.data(), static_cast<std::streamsize>(block.size()));
        if (got <= 0) break;
        d.Update(block.data(), static_cast<size_t>(got));
    }
    in.setstate(std::ios::eofbit);
    return d.FinishHex();
}

std::optional<std::string> Digest::OfFile(DigestAlgorithm algorithm, const std::filesystem::path& path) {
    std::error_code ec;
    // Opening a directory can succeed on some platforms, so it is turned away first. The
    // error-code form doesn't throw for a missing path, which the open below then refuses.
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    Digest d(algorithm);
    std::vector<char> block(kBlock);
    while (file) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last block is usually short: read then sets the fail bit, yet the bytes it got still
        // count and must be added before the loop tests the stream.
        std::streamsize got = file.gcount();
        if (got > 0) d.Update(block.data(), static_cast<size_t>(got));
    }
    // Reaching the end is the normal way out; only a real read error voids the result.
    if (file.bad()) return std::nullopt;
    return d.FinishHex();
}

namespace {

// Both digits of every byte value, so each byte costs one look-up.
struct HexPairs {
    char pair[256][2];
    constexpr HexPairs() : pair() {
        constexpr char digits[] = "0123456789abcdef";
        for (int b = 0; b < 256; ++b) {
            // High digit first: 0x3F gives '3' then 'f'.
            pair[b][0] = digits[b >> 4];
            pair[b][1] = digits[b & 0x0F];
        }
    }
};
constexpr HexPairs kHex;

}  // namespace

// Writes exactly two characters per byte and no terminator, so out needs room for 2 * size.
void Digest::WriteHex(const uint8_t* bytes, size_t size, char* out) {
    size_t i = 0;
#if defined(__SSE2__)
    // 16 bytes at a time: split into nibbles, interleave, then '0'..'9' or 'a'..'f'.
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i zero = _mm_set1_epi8('0');
    // The gap between the two ranges, 97 - 48 - 10 = 39. Nibble 11 becomes 11 + 48 + 39 = 98,
    // which is 'b'; nibbles up to 9 get only the 48.
    const __m128i letters = _mm_set1_epi8('a' - '0' - 10);
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // The shift works on 16-bit lanes and drags in bits from the neighbouring byte; the mask
        // removes them.
        __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low4);
        __m128i lo = _mm_and_si128(v, low4);
        // Interleaving puts each high nibble before its low one. The first eight bytes land in a
        // and the last eight in b.
        __m128i a = _mm_unpacklo_epi8(hi, lo);
        __m128i b = _mm_unpackhi_epi8(hi, lo);
        a = _mm_add_epi8(_mm_add_epi8(a, zero), _mm_and_si128(_mm_cmpgt_epi8(a, nine), letters));
        b = _mm_add_epi8(_mm_add_epi8(b, zero), _mm_and_si128(_mm_cmpgt_epi8(b, nine), letters));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), b);
    }
#endif
    // Finishes what the vector loop left, or everything without SSE2: for a 20-byte digest, the
    // last 4 bytes.
    for (; i < size; ++i) std::memcpy(out + 2 * i, kHex.pair[bytes[i]], 2);
}

std::string Digest::ToHex(const uint8_t* bytes, size_t size) {
    std::string out(size * 2, '\0');
    WriteHex(bytes, size, out.data());
    return out;
}

}  // namespace engine
