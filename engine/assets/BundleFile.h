#pragma once

// The bundle container: a byte-level reader and writer. It knows asset paths, kinds, metadata
// and payload bytes; turning payloads into asset objects is the asset layer's job.
//
// Layout (all integers little-endian):
//
//   offset  size  field
//   0       4     magic "ZBDL"
//   4       2     format version (1)
//   6       2     flags: bit 0 = encrypted; every other bit must be 0
//   8       16    nonce (zero in a plain bundle)
//   24      4     asset count N
//   28      4     table size T in bytes
//   32      32    check: SHA-256 of bytes 0..31 followed by the T table bytes (plain text)
//   64      T     the asset table: N entries, in bundle order
//   64+T    ...   the payloads
//
//   table entry:  u16 path length L (>= 1), L bytes UTF-8 asset path (no NUL),
//                 u8 kind (BundleAssetKind), u64 payload offset (from the start of the file),
//                 u64 payload size, u32 metadata length M, M bytes metadata text
//   metadata:     lines "name=value\n"; names are non-empty and hold neither '=' nor a line
//                 break, values hold no line break
//
// The reader refuses a file unless: the magic, version and flags are known; 64 + T fits in the
// file; N is no larger than the table can hold (every entry takes at least 24 bytes); every
// entry lies inside the table and the entries fill it exactly; every kind is known; every
// payload lies between the end of the table and the end of the file; no path occurs twice; the
// check digest matches.
//
// Encryption: with the flag set, bytes 32 to the end of the file are enciphered with AES-128 in
// counter mode (OpenSSL EVP); the initial counter block is the nonce, incremented as a
// big-endian 128-bit number per 16-byte block. The 16-byte key is the first 16 bytes of the
// SHA-256 digest of the key text (UTF-8). The writer derives the nonce from the content (the
// first 16 bytes of SHA-256 over the plain table and payloads), so a build is reproducible and
// two different bundles do not share a key stream. A wrong key shows as a check mismatch.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// What a payload holds. Values are stored in the file: never renumber.
enum class BundleAssetKind : uint8_t {
    Text = 1,                // .json .bytes .txt, and scripts (.lua stored as ".lua.bytes")
    Prefab = 2,              // object template (.prefab), JSON
    Scene = 3,               // .scene, JSON
    DataAsset = 4,           // .asset, JSON
    Texture = 5,             // decoded pixels; metadata width, height, format
    Audio = 6,               // the source file; metadata length, channels, frequency, samples
    Font = 7,                // .ttf file bytes
    Material = 8,            // .mat, JSON
    Shader = 9,              // .shader, JSON
    Anim = 10,               // .anim, JSON
    Controller = 11,         // .controller, JSON
    OverrideController = 12, // .overrideController, JSON
    Playable = 13,           // .playable, JSON
    Mixer = 14,              // .mixer, JSON
    SpriteAtlas = 15,        // .spriteatlas, JSON
    PostProcessProfile = 16, // .ppprofile, JSON
    UIPackage = 17,          // *_gkui.bytes, JSON
    ShaderVariants = 18,     // .shadervariants, JSON
    NavMesh = 19,            // baked from a .navmesh source (engine/nav/NavMesh.h)
};

// Lower-case names used in listings ("text", "prefab", ..., "uipackage").
const char* BundleAssetKindName(BundleAssetKind kind);
bool IsKnownBundleAssetKind(uint8_t value);

using BundleMeta = std::vector<std::pair<std::string, std::string>>;

// The 16-byte cipher key made from a key text (see the layout above).
using BundleKey = std::array<uint8_t, 16>;
BundleKey DeriveBundleKey(std::string_view keyText);

// One asset for the writer.
struct BundleEntry {
    std::string path;
    BundleAssetKind kind = BundleAssetKind::Text;
    BundleMeta meta;
    std::vector<uint8_t> data;
};

class BundleFileWriter {
public:
    // Builds the file bytes. Fails (returns false with a reason) for an empty or too long path,
    // a path given twice, a path holding NUL, or metadata that cannot be written as lines.
    // A key encrypts the bundle. An explicit nonce is for tests; by default it is derived.
    static bool Write(const std::vector<BundleEntry>& entries, std::vector<uint8_t>& out,
                      std::string& error, const BundleKey* key = nullptr,
                      const std::array<uint8_t, 16>* nonce = nullptr);
};

struct BundleAssetInfo {
    std::string path;
    BundleAssetKind kind = BundleAssetKind::Text;
    uint64_t offset = 0;
    uint64_t size = 0;
    BundleMeta meta;

    // The value of a metadata field, or none.
    std::optional<std::string_view> Meta(std::string_view name) const;
};

// A bundle read from bytes. It owns the (deciphered) bytes; payload spans stay valid as long as
// the object lives.
class BundleFile {
public:
    static constexpr char kMagic[4] = {'Z', 'B', 'D', 'L'};
    static constexpr uint16_t kVersion = 1;
    static constexpr uint16_t kFlagEncrypted = 1;
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kCheckSize = 32;

    // True when the bytes start like a bundle (magic only); cheap test before a full open.
    static bool LooksLikeBundle(std::span<const uint8_t> bytes);

    // Validates and takes the bytes. On failure the object stays empty and `error` tells why
    // ("not a bundle: ...", "encrypted bundle and no key set", "wrong key or corrupt bundle").
    bool Open(std::vector<uint8_t> bytes, std::string& error, const BundleKey* key = nullptr);
    bool OpenFile(const std::string& path, std::string& error, const BundleKey* key = nullptr);

    bool isOpen() const { return m_open; }
    bool encrypted() const { return m_encrypted; }
    size_t fileSize() const { return m_bytes.size(); }

    const std::vector<BundleAssetInfo>& assets() const { return m_assets; }
    size_t count() const { return m_assets.size(); }
    // Asset paths in bundle order.
    std::vector<std::string> AssetNames() const;
    // Index of the asset with exactly this path, or -1.
    int Find(std::string_view path) const;
    std::span<const uint8_t> Payload(size_t index) const;
    // Empty span and false when the path is not in the bundle.
    bool Payload(std::string_view path, std::span<const uint8_t>& out) const;

private:
    void Clear();

    bool m_open = false;
    bool m_encrypted = false;
    std::vector<uint8_t> m_bytes;
    std::vector<BundleAssetInfo> m_assets;
    std::unordered_map<std::string, size_t> m_byPath;
};

}  // namespace engine
