#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace engine {

enum class DigestAlgorithm { MD5, SHA1, SHA256 };

// Message digests through OpenSSL, written as lower-case hexadecimal text.
class Digest {
public:
    explicit Digest(DigestAlgorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    // Incremental use: Update as often as needed, then Finish (once).
    void Update(const void* data, size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    std::string FinishHex();

    static std::string Of(DigestAlgorithm algorithm, std::span<const uint8_t> bytes);
    static std::string Of(DigestAlgorithm algorithm, std::string_view text);
    // Reads the stream to its end in blocks. None when the stream fails before its end.
    static std::optional<std::string> OfStream(DigestAlgorithm algorithm, std::istream& in);
    // Reads the file in blocks, never whole. None when it cannot be opened or read.
    static std::optional<std::string> OfFile(DigestAlgorithm algorithm, const std::filesystem::path& path);

    static std::string MD5(std::string_view text) { return Of(DigestAlgorithm::MD5, text); }
    static std::string SHA1(std::string_view text) { return Of(DigestAlgorithm::SHA1, text); }
    static std::string SHA256(std::string_view text) { return Of(DigestAlgorithm::SHA256, text); }

    // The raw digest into out (room for kMaxSize bytes); returns its length.
    static constexpr size_t kMaxSize = 64;
    static size_t OfRaw(DigestAlgorithm algorithm, const void* data, size_t size, uint8_t* out);

    // Lower-case hexadecimal of raw bytes, two digits per byte in byte order.
    static std::string ToHex(const uint8_t* bytes, size_t size);
    // The same into out, which has room for 2 * size characters.
    static void WriteHex(const uint8_t* bytes, size_t size, char* out);

private:
    ::evp_md_ctx_st* ctx_;
    bool finished_ = false;
};

}  // namespace engine
