/*
 * Reads and writes zip archives through libzip. Opening an archive fills entries_ once, and later
 * calls address entries by their index in it; whole-entry reads and extraction both run through
 * ReadEntryBlocks, which pulls data from a ZipEntryStream. The writer only queues entries in
 * pending_, and WriteTo turns that queue into an archive under a temporary name before renaming it
 * over the target. Failures come back as false, null or none, with the text kept in error_.
 */
#include "engine/io/Zip.h"

#include <zip.h>

#include <atomic>
#include <fstream>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string ArchiveError(zip_t* archive) {
    return zip_error_strerror(zip_get_error(archive));
}

// ReadEntry grows its buffer block by block: the size an archive claims is not trusted for
// allocation.
constexpr size_t kReadBlock = 64 * 1024;

// The backslash counts as a separator on every platform, so a name such as "..\x" is split into
// parts and refused too.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

ZipEntryStream::~ZipEntryStream() {
    if (file_ != nullptr) zip_fclose(file_);
}

int64_t ZipEntryStream::Read(void* buffer, size_t size) {
    if (file_ == nullptr) return -1;
    zip_int64_t got = zip_fread(file_, buffer, size);
    if (got < 0) {
        // Copied into error_ at once, because libzip's text belongs to the file handle and goes
        // away with it.
        error_ = zip_error_strerror(zip_file_get_error(file_));
        return -1;
    }
    return got;
}

ZipReader::~ZipReader() { Close(); }

// May be called at any time, also when nothing is open. error_ is left alone, so the reason for a
// failure outlives the closing.
void ZipReader::Close() {
    // Discarding releases the handle without writing. It comes before memory_ is cleared, because
    // an archive opened by OpenMemory reads from those bytes.
    if (archive_ != nullptr) zip_discard(archive_);
    archive_ = nullptr;
    memory_.clear();
    entries_.clear();
}

bool ZipReader::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool ZipReader::OpenFile(const fs::path& path) {
    Close();
    int code = 0;
    // ZIP_CHECKCONS adds stricter consistency checks, so an archive whose headers disagree is
    // refused here instead of at a later read.
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (archive_ == nullptr) {
        // zip_open hands back only a code, so an error object is built from it to get a text. The
        // text is copied before zip_error_fini frees what it points to.
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        return Fail(path.string() + ": " + text);
    }
    return LoadEntries();
}

bool ZipReader::OpenMemory(std::vector<uint8_t> bytes) {
    Close();
    // The bytes must be in their final place first: the source points into memory_ without
    // copying, and the 0 passed as its third argument keeps libzip from freeing them.
    memory_ = std::move(bytes);
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* source = zip_source_buffer_create(memory_.data(), memory_.size(), 0, &err);
    if (source == nullptr) {
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        memory_.clear();
        return Fail(text);
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (archive_ == nullptr) {
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it and frees it.
        zip_source_free(source);
        memory_.clear();
        return Fail(text);
    }
    zip_error_fini(&err);
    return LoadEntries();
}

bool ZipReader::LoadEntries() {
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            // The text is taken before Close, which destroys the archive it comes from and also
            // drops the entries gathered so far.
            std::string text = ArchiveError(archive_);
            Close();
            return Fail(text);
        }
        ZipEntry e;
        e.name = st.name != nullptr ? st.name : "";
        e.isFolder = !e.name.empty() && e.name.back() == '/';
        // libzip marks in valid which fields it could fill. An unmarked size or CRC becomes 0,
        // which callers cannot tell from a real zero.
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        e.crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        // True for any known method other than store, not for deflate alone.
        e.deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifts down to 0xA1FF,
        // whose type bits 0xA000 mean a symbolic link. If the attributes cannot be read, isLink
        // stays false.
        if (zip_file_get_external_attributes(archive_, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0)
            e.isLink = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
        entries_.push_back(std::move(e));
    }
    return true;
}

// Exact, case-sensitive comparison from the front, so the first of several equal names wins.
std::optional<size_t> ZipReader::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return i;
    return std::nullopt;
}

std::unique_ptr<ZipEntryStream> ZipReader::OpenEntry(size_t index) {
    if (archive_ == nullptr) {
        Fail("archive not open");
        return nullptr;
    }
    if (index >= entries_.size()) {
        Fail("no entry " + std::to_string(index));
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (file == nullptr) {
        Fail(entries_[index].name + ": " + ArchiveError(archive_));
        return nullptr;
    }
    // The constructor is private and open to ZipReader as a friend; make_unique could not call it.
    return std::unique_ptr<ZipEntryStream>(new ZipEntryStream(file));
}

bool ZipReader::ReadEntryBlocks(size_t index, size_t blockSize,
                                const std::function<bool(std::span<const uint8_t>)>& onBlock) {
    // A block of zero bytes would make Read return 0, which the loop takes for the end of the
    // entry.
    if (blockSize == 0) blockSize = 4096;
    auto stream = OpenEntry(index);
    if (!stream) return false;
    std::vector<uint8_t> block(blockSize);
    for (;;) {
        int64_t got = stream->Read(block.data(), block.size());
        if (got < 0) return Fail(entries_[index].name + ": " + stream->error());
        if (got == 0) return true;
        if (!onBlock(std::span<const uint8_t>(block.data(), static_cast<size_t>(got))))
            return Fail(entries_[index].name + ": reading stopped");
    }
}

// Gives the whole entry or none: blocks gathered before a failure are dropped. An empty entry
// gives an empty vector, not none.
std::optional<std::vector<uint8_t>> ZipReader::ReadEntry(size_t index) {
    std::vector<uint8_t> out;
    bool ok = ReadEntryBlocks(index, kReadBlock, [&](std::span<const uint8_t> block) {
        out.insert(out.end(), block.begin(), block.end());
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

bool ZipReader::IsSafeEntryName(std::string_view name) {
    if (name.empty() || IsSeparator(name.front())) return false;
    // A drive ("C:") makes a path absolute elsewhere; no archive of ours needs a colon there.
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    // The bound includes name.size() so that the part after a final separator is looked at as
    // well: "a/" yields "a" and then an empty part, which passes. "a/../b" is refused at its
    // second part, while "a/..b" passes because only a whole part equal to ".." counts.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool ZipReader::ExtractEntryTo(size_t index, const fs::path& folder, size_t blockSize) {
    if (archive_ == nullptr) return Fail("archive not open");
    if (index >= entries_.size()) return Fail("no entry " + std::to_string(index));
    const ZipEntry& entry = entries_[index];
    // Must come before the join below, because operator/ drops folder altogether when its right
    // side is an absolute path.
    if (!IsSafeEntryName(entry.name)) return Fail(entry.name + ": entry leads outside the output folder");

    std::error_code ec;
    fs::path target = folder / fs::path(entry.name);
    fs::path dir = entry.isFolder ? target : target.parent_path();
    // An empty folder with a name like "a.txt" leaves no parent path, so there is nothing to
    // create.
    if (!dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) return Fail(dir.string() + ": " + ec.message());
    }
    if (entry.isFolder) return true;

    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(target.string() + ": cannot be written");
    bool ok = ReadEntryBlocks(index, blockSize, [&](std::span<const uint8_t> block) {
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        // A failed write stops the loop, and ReadEntryBlocks then sets the error text.
        return static_cast<bool>(out);
    });
    if (!ok) return false;
    // Buffered data may meet a full disk only when it is flushed or closed, so the stream is
    // tested once more after both.
    out.flush();
    out.close();
    if (!out) return Fail(target.string() + ": cannot be written");
    return true;
}

bool ZipWriter::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

// Compares with each queued name, so a rejected name leaves the queue as it was.
bool ZipWriter::CheckName(std::string_view name) {
    if (name.empty()) return Fail("empty entry name");
    for (const Pending& p : pending_)
        if (p.name == name) return Fail(std::string(name) + ": entry added twice");
    return true;
}

bool ZipWriter::AddBytes(std::string_view name, std::span<const uint8_t> data, ZipCompression compression) {
    if (!CheckName(name)) return false;
    Pending p;
    p.name = name;
    // The data is copied, so the caller may release its own buffer right after the call.
    p.bytes.assign(data.begin(), data.end());
    p.compression = compression;
    pending_.push_back(std::move(p));
    return true;
}

bool ZipWriter::AddText(std::string_view name, std::string_view text, ZipCompression compression) {
    return AddBytes(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), compression);
}

bool ZipWriter::AddFile(std::string_view name, const fs::path& source, ZipCompression compression) {
    if (!CheckName(name)) return false;
    std::error_code ec;
    // A missing source is refused now, but it must still exist when WriteTo runs. Passing ec makes
    // a file system error count as "not a file" instead of throwing.
    if (!fs::is_regular_file(source, ec)) return Fail(source.string() + ": not a file");
    Pending p;
    p.name = name;
    p.source = source;
    p.fromFile = true;
    p.compression = compression;
    pending_.push_back(std::move(p));
    return true;
}

bool ZipWriter::AddFolder(std::string_view name) {
    std::string folder(name);
    // The slash is added before the check, so "docs" and "docs/" count as the same entry.
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    if (!CheckName(folder)) return false;
    Pending p;
    p.name = std::move(folder);
    p.folder = true;
    pending_.push_back(std::move(p));
    return true;
}

bool ZipWriter::WriteTo(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    fs::path temp = path;
    // The process id keeps processes apart and the atomic counter keeps calls within one apart:
    // process 120 writing a.zip uses a.zip.tmp120_0, then a.zip.tmp120_1.
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    std::error_code ec;
    fs::remove(temp, ec);

    int code = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        return Fail(path.string() + ": " + text);
    }
    // Shared way out while the archive is open. Callers build the message first, so its libzip
    // text is read before the handle is discarded.
    auto abandon = [&](std::string message) {
        zip_discard(archive);
        fs::remove(temp, ec);
        return Fail(std::move(message));
    };
    for (const Pending& p : pending_) {
        if (p.folder) {
            if (zip_dir_add(archive, p.name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                return abandon(p.name + ": " + ArchiveError(archive));
            continue;
        }
        // Sources are read only during zip_close, so pending_ and its bytes must not change before
        // then. The length -1 means up to the end of the file.
        zip_source_t* source = p.fromFile
                                   ? zip_source_file(archive, p.source.c_str(), 0, -1)
                                   : zip_source_buffer(archive, p.bytes.data(), p.bytes.size(), 0);
        if (source == nullptr) return abandon(p.name + ": " + ArchiveError(archive));
        zip_int64_t index = zip_file_add(archive, p.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds.
            zip_source_free(source);
            return abandon(p.name + ": " + ArchiveError(archive));
        }
        zip_int32_t method = p.compression == ZipCompression::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0)
            return abandon(p.name + ": " + ArchiveError(archive));
    }
    // All data is read, compressed and written here. A failed zip_close leaves the handle valid,
    // so abandon can still use it.
    if (zip_close(archive) != 0) return abandon(path.string() + ": " + ArchiveError(archive));
    // libzip writes nothing for an empty archive; an empty archive is still a file.
    if (!fs::exists(temp, ec)) {
        // Four bytes are listed and the language sets the other 18 to zero; sizeof writes all 22.
        static const uint8_t kEmpty[22] = {0x50, 0x4b, 0x05, 0x06};
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kEmpty), sizeof(kEmpty));
        if (!out) {
            fs::remove(temp, ec);
            return Fail(path.string() + ": cannot be written");
        }
    }
    // The target is untouched up to this point. pending_ is kept, so a further WriteTo writes the
    // same entries again.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Fail(path.string() + ": " + ec.message());
    }
    return true;
}

}  // namespace engine
