#include "engine/assets/BundleFile.h"

// The one-call SHA-256 routines work on a context on the stack: for a small bundle's table the
// digest object's set-up and its allocations cost more than the digest itself.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>
#include <filesystem>

namespace engine {

namespace {

constexpr size_t kMinEntrySize = 2 + 1 + 1 + 8 + 8 + 4;
constexpr size_t kBodyStart = BundleFile::kHeaderSize + BundleFile::kCheckSize;

using Digest256 = std::array<uint8_t, 32>;

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// SHA-256 over several byte ranges in order.
Digest256 Sha256(std::initializer_list<std::span<const uint8_t>> parts) {
    Digest256 out{};
    SHA256_CTX ctx;
    SHA256_Init(&ctx);
    for (auto part : parts) {
        if (!part.empty()) SHA256_Update(&ctx, part.data(), part.size());
    }
    SHA256_Final(out.data(), &ctx);
    return out;
}

// Counter mode is its own inverse: the same call enciphers and deciphers.
bool ApplyCtr(const BundleKey& key, const std::array<uint8_t, 16>& nonce, uint8_t* data,
              size_t size) {
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ctr(), nullptr, key.data(), nonce.data()) != 1)
        return false;
    // EVP takes int lengths; go in slices.
    constexpr size_t kSlice = size_t{1} << 30;
    size_t done = 0;
    while (done < size) {
        size_t n = std::min(kSlice, size - done);
        int outLen = 0;
        if (EVP_EncryptUpdate(ctx.get(), data + done, &outLen, data + done, static_cast<int>(n)) != 1 ||
            static_cast<size_t>(outLen) != n)
            return false;
        done += n;
    }
    return true;
}

void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16At(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32At(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

std::string EncodeMeta(const BundleMeta& meta, std::string& error) {
    std::string text;
    for (const auto& [name, value] : meta) {
        if (name.empty() || name.find_first_of("=\n\r") != std::string::npos) {
            error = "bad metadata name \"" + name + "\"";
            return {};
        }
        if (value.find_first_of("\n\r") != std::string::npos) {
            error = "metadata value of \"" + name + "\" holds a line break";
            return {};
        }
        text += name;
        text += '=';
        text += value;
        text += '\n';
    }
    return text;
}

bool DecodeMeta(std::string_view text, BundleMeta& meta) {
    while (!text.empty()) {
        size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;  // every line ends with a line feed
        std::string_view line = text.substr(0, end);
        size_t eq = line.find('=');
        if (eq == 0 || eq == std::string_view::npos) return false;
        if (line.find('\r') != std::string_view::npos) return false;
        meta.emplace_back(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
        text.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

const char* BundleAssetKindName(BundleAssetKind kind) {
    switch (kind) {
        case BundleAssetKind::Text: return "text";
        case BundleAssetKind::Prefab: return "prefab";
        case BundleAssetKind::Scene: return "scene";
        case BundleAssetKind::DataAsset: return "asset";
        case BundleAssetKind::Texture: return "texture";
        case BundleAssetKind::Audio: return "audio";
        case BundleAssetKind::Font: return "font";
        case BundleAssetKind::Material: return "material";
        case BundleAssetKind::Shader: return "shader";
        case BundleAssetKind::Anim: return "anim";
        case BundleAssetKind::Controller: return "controller";
        case BundleAssetKind::OverrideController: return "overridecontroller";
        case BundleAssetKind::Playable: return "playable";
        case BundleAssetKind::Mixer: return "mixer";
        case BundleAssetKind::SpriteAtlas: return "spriteatlas";
        case BundleAssetKind::PostProcessProfile: return "ppprofile";
        case BundleAssetKind::UIPackage: return "uipackage";
        case BundleAssetKind::ShaderVariants: return "shadervariants";
        case BundleAssetKind::NavMesh: return "navmesh";
    }
    return "unknown";
}

bool IsKnownBundleAssetKind(uint8_t value) {
    return value >= static_cast<uint8_t>(BundleAssetKind::Text) &&
           value <= static_cast<uint8_t>(BundleAssetKind::NavMesh);
}

BundleKey DeriveBundleKey(std::string_view keyText) {
    Digest256 d = Sha256({std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size())});
    BundleKey key{};
    std::memcpy(key.data(), d.data(), key.size());
    return key;
}

bool BundleFileWriter::Write(const std::vector<BundleEntry>& entries, std::vector<uint8_t>& out,
                             std::string& error, const BundleKey* key,
                             const std::array<uint8_t, 16>* nonce) {
    out.clear();
    if (entries.size() > std::numeric_limits<uint32_t>::max()) {
        error = "too many assets";
        return false;
    }
    std::vector<std::string> metaTexts;
    metaTexts.reserve(entries.size());
    std::unordered_map<std::string_view, size_t> seen;
    size_t tableSize = 0;
    for (const auto& e : entries) {
        if (e.path.empty() || e.path.size() > std::numeric_limits<uint16_t>::max()) {
            error = "bad asset path length (" + std::to_string(e.path.size()) + ")";
            return false;
        }
        if (e.path.find('\0') != std::string::npos) {
            error = "asset path holds NUL";
            return false;
        }
        if (!seen.emplace(e.path, 0).second) {
            error = "asset given twice: " + e.path;
            return false;
        }
        std::string metaError;
        metaTexts.push_back(EncodeMeta(e.meta, metaError));
        if (!metaError.empty()) {
            error = e.path + ": " + metaError;
            return false;
        }
        tableSize += kMinEntrySize - 1 + e.path.size() + metaTexts.back().size();
    }
    if (tableSize > std::numeric_limits<uint32_t>::max()) {
        error = "asset table too large";
        return false;
    }

    std::vector<uint8_t> table;
    table.reserve(tableSize);
    uint64_t offset = kBodyStart + tableSize;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        PutU16(table, static_cast<uint16_t>(e.path.size()));
        table.insert(table.end(), e.path.begin(), e.path.end());
        table.push_back(static_cast<uint8_t>(e.kind));
        PutU64(table, offset);
        PutU64(table, e.data.size());
        PutU32(table, static_cast<uint32_t>(metaTexts[i].size()));
        table.insert(table.end(), metaTexts[i].begin(), metaTexts[i].end());
        offset += e.data.size();
    }

    out.resize(BundleFile::kHeaderSize, 0);
    std::memcpy(out.data(), BundleFile::kMagic, 4);
    PutU16At(out.data() + 4, BundleFile::kVersion);
    PutU16At(out.data() + 6, key ? BundleFile::kFlagEncrypted : 0);
    std::array<uint8_t, 16> iv{};
    if (key) {
        if (nonce) {
            iv = *nonce;
        } else {
            std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
            Digest256 d{};
            unsigned int len = 0;
            EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
            EVP_DigestUpdate(ctx.get(), table.data(), table.size());
            for (const auto& e : entries) {
                if (!e.data.empty()) EVP_DigestUpdate(ctx.get(), e.data.data(), e.data.size());
            }
            EVP_DigestFinal_ex(ctx.get(), d.data(), &len);
            std::memcpy(iv.data(), d.data(), iv.size());
        }
    }
    std::memcpy(out.data() + 8, iv.data(), iv.size());
    PutU32At(out.data() + 24, static_cast<uint32_t>(entries.size()));
    PutU32At(out.data() + 28, static_cast<uint32_t>(table.size()));

    Digest256 check = Sha256({std::span<const uint8_t>(out.data(), BundleFile::kHeaderSize), table});
    out.reserve(offset);
    out.insert(out.end(), check.begin(), check.end());
    out.insert(out.end(), table.begin(), table.end());
    for (const auto& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());

    if (key && !ApplyCtr(*key, iv, out.data() + BundleFile::kHeaderSize, out.size() - BundleFile::kHeaderSize)) {
        out.clear();
        error = "cipher failed";
        return false;
    }
    return true;
}

std::optional<std::string_view> BundleAssetInfo::Meta(std::string_view name) const {
    for (const auto& [n, v] : meta) {
        if (n == name) return std::string_view(v);
    }
    return std::nullopt;
}

bool BundleFile::LooksLikeBundle(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

void BundleFile::Clear() {
    m_open = false;
    m_encrypted = false;
    m_bytes.clear();
    m_assets.clear();
    m_byPath.clear();
}

bool BundleFile::Open(std::vector<uint8_t> bytes, std::string& error, const BundleKey* key) {
    Clear();
    auto fail = [&](std::string why) {
        Clear();
        error = std::move(why);
        return false;
    };
    const size_t fileSize = bytes.size();
    if (fileSize < kBodyStart) return fail("not a bundle: shorter than its header");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail("not a bundle: bad magic");
    const uint16_t version = GetU16(bytes.data() + 4);
    if (version != kVersion)
        return fail("not a bundle: unknown format version " + std::to_string(version));
    const uint16_t flags = GetU16(bytes.data() + 6);
    if ((flags & ~kFlagEncrypted) != 0) return fail("not a bundle: unknown flags");
    const bool encrypted = (flags & kFlagEncrypted) != 0;
    const uint32_t count = GetU32(bytes.data() + 24);
    const uint32_t tableSize = GetU32(bytes.data() + 28);
    if (tableSize > fileSize - kBodyStart) return fail("not a bundle: table past the end of the file");
    if (count > tableSize / kMinEntrySize) return fail("not a bundle: asset count larger than the table");

    if (encrypted) {
        if (!key) return fail("encrypted bundle and no key set");
        std::array<uint8_t, 16> iv{};
        std::memcpy(iv.data(), bytes.data() + 8, iv.size());
        if (!ApplyCtr(*key, iv, bytes.data() + kHeaderSize, fileSize - kHeaderSize))
            return fail("cipher failed");
    }
    Digest256 check = Sha256({std::span<const uint8_t>(bytes.data(), kHeaderSize),
                              std::span<const uint8_t>(bytes.data() + kBodyStart, tableSize)});
    if (std::memcmp(check.data(), bytes.data() + kHeaderSize, kCheckSize) != 0)
        return fail(encrypted ? "wrong key or corrupt bundle" : "not a bundle: table check failed");

    const uint8_t* p = bytes.data() + kBodyStart;
    const uint8_t* end = p + tableSize;
    const uint64_t payloadStart = kBodyStart + uint64_t{tableSize};
    std::vector<BundleAssetInfo> assets;
    assets.reserve(count);
    std::unordered_map<std::string, size_t> byPath;
    for (uint32_t i = 0; i < count; ++i) {
        auto at = [i] { return "not a bundle: asset " + std::to_string(i) + ": "; };
        if (static_cast<size_t>(end - p) < 2) return fail(at() + "table truncated");
        const uint16_t pathLen = GetU16(p);
        p += 2;
        if (pathLen == 0) return fail(at() + "empty path");
        if (static_cast<size_t>(end - p) < size_t{pathLen} + 1 + 8 + 8 + 4)
            return fail(at() + "table truncated");
        BundleAssetInfo info;
        info.path.assign(reinterpret_cast<const char*>(p), pathLen);
        p += pathLen;
        if (info.path.find('\0') != std::string::npos) return fail(at() + "path holds NUL");
        const uint8_t kind = *p++;
        if (!IsKnownBundleAssetKind(kind)) return fail(at() + "unknown kind " + std::to_string(kind));
        info.kind = static_cast<BundleAssetKind>(kind);
        info.offset = GetU64(p);
        p += 8;
        info.size = GetU64(p);
        p += 8;
        if (info.offset < payloadStart || info.offset > fileSize || info.size > fileSize - info.offset)
            return fail(at() + "payload outside the file");
        const uint32_t metaLen = GetU32(p);
        p += 4;
        if (metaLen > static_cast<size_t>(end - p)) return fail(at() + "table truncated");
        if (!DecodeMeta(std::string_view(reinterpret_cast<const char*>(p), metaLen), info.meta))
            return fail(at() + "bad metadata");
        p += metaLen;
        if (!byPath.emplace(info.path, assets.size()).second) return fail(at() + "path given twice");
        assets.push_back(std::move(info));
    }
    if (p != end) return fail("not a bundle: table longer than its entries");

    m_bytes = std::move(bytes);
    m_assets = std::move(assets);
    m_byPath = std::move(byPath);
    m_encrypted = encrypted;
    m_open = true;
    error.clear();
    return true;
}

bool BundleFile::OpenFile(const std::string& path, std::string& error, const BundleKey* key) {
    Clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes(size);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path;
        return false;
    }
    // A file that grew while read is not the file we measured.
    if (in.peek() != std::char_traits<char>::eof()) {
        error = "cannot read " + path + ": file changed while read";
        return false;
    }
    return Open(std::move(bytes), error, key);
}

std::vector<std::string> BundleFile::AssetNames() const {
    std::vector<std::string> names;
    names.reserve(m_assets.size());
    for (const auto& a : m_assets) names.push_back(a.path);
    return names;
}

int BundleFile::Find(std::string_view path) const {
    auto it = m_byPath.find(std::string(path));
    return it == m_byPath.end() ? -1 : static_cast<int>(it->second);
}

std::span<const uint8_t> BundleFile::Payload(size_t index) const {
    if (index >= m_assets.size()) return {};
    const auto& a = m_assets[index];
    return std::span<const uint8_t>(m_bytes.data() + a.offset, a.size);
}

bool BundleFile::Payload(std::string_view path, std::span<const uint8_t>& out) const {
    int i = Find(path);
    if (i < 0) {
        out = {};
        return false;
    }
    out = Payload(static_cast<size_t>(i));
    return true;
}

}  // namespace engine
