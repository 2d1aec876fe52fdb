#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace engine {

struct ZipEntry {
    std::string name;          // UTF-8, "/" separated; folder entries end with "/"
    bool isFolder = false;
    bool isLink = false;       // a symbolic link (Unix attributes); never followed or made
    uint64_t size = 0;         // uncompressed, as the archive states it
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    bool deflated = false;     // false: stored
};

// One entry's data, read in blocks. The archive's CRC is checked when the end is reached.
class ZipEntryStream {
public:
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    // Bytes read (0 at the end); -1 on an error, whose text is error().
    int64_t Read(void* buffer, size_t size);
    const std::string& error() const { return error_; }

private:
    friend class ZipReader;
    explicit ZipEntryStream(::zip_file* file) : file_(file) {}
    ::zip_file* file_;
    std::string error_;
};

// A zip archive opened for reading (libzip). Not for use from two threads at once.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool OpenFile(const std::filesystem::path& path);
    // The reader keeps the bytes.
    bool OpenMemory(std::vector<uint8_t> bytes);
    void Close();
    bool isOpen() const { return archive_ != nullptr; }

    // Text of the last failure.
    const std::string& error() const { return error_; }

    // In archive order.
    const std::vector<ZipEntry>& entries() const { return entries_; }
    std::optional<size_t> IndexOf(std::string_view name) const;

    std::optional<std::vector<uint8_t>> ReadEntry(size_t index);
    std::unique_ptr<ZipEntryStream> OpenEntry(size_t index);
    // Hands the entry's data to onBlock in blocks of at most blockSize bytes; onBlock answers
    // false to stop (which fails the read).
    bool ReadEntryBlocks(size_t index, size_t blockSize, const std::function<bool(std::span<const uint8_t>)>& onBlock);

    // A name that stays inside the folder it is extracted to: relative, no ".." part, no drive.
    static bool IsSafeEntryName(std::string_view name);
    // Writes the entry below folder (its folder parts created, an existing file replaced, data
    // written in blocks of blockSize); a folder entry only creates its folders. Refuses unsafe
    // names. What was written before a failure stays.
    bool ExtractEntryTo(size_t index, const std::filesystem::path& folder, size_t blockSize = 4096);

private:
    bool Fail(std::string message);
    bool LoadEntries();

    ::zip* archive_ = nullptr;
    std::vector<uint8_t> memory_;
    std::vector<ZipEntry> entries_;
    std::string error_;
};

enum class ZipCompression { Store, Deflate };

// Builds a zip archive in the order entries are added and writes it in one go: the archive is
// made under a temporary name beside the target and renamed over it, so the target is either
// the old file or the complete new one.
class ZipWriter {
public:
    bool AddBytes(std::string_view name, std::span<const uint8_t> data, ZipCompression compression = ZipCompression::Deflate);
    bool AddText(std::string_view name, std::string_view text, ZipCompression compression = ZipCompression::Deflate);
    // The file is read when the archive is written.
    bool AddFile(std::string_view name, const std::filesystem::path& source, ZipCompression compression = ZipCompression::Deflate);
    // "/" is appended when missing.
    bool AddFolder(std::string_view name);

    bool WriteTo(const std::filesystem::path& path);
    const std::string& error() const { return error_; }
    size_t count() const { return pending_.size(); }

private:
    struct Pending {
        std::string name;
        bool folder = false;
        std::vector<uint8_t> bytes;
        std::filesystem::path source;
        bool fromFile = false;
        ZipCompression compression = ZipCompression::Deflate;
    };
    bool Fail(std::string message);
    bool CheckName(std::string_view name);

    std::vector<Pending> pending_;
    std::string error_;
};

}  // namespace engine
