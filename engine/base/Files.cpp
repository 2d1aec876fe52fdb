/*
 * Wraps POSIX and std::filesystem calls for reading, writing, copying, moving, deleting and
 * listing files, and adds functions that work on path text alone. File operations that fail return
 * false or nullopt and put the reason in a per-thread string for LastError; the listing functions
 * put it there too but return what they have gathered. Atomic writes and copies fill a temporary
 * file beside the target, sync it and rename it, so the target name holds either the old or the
 * new contents. Moves try a rename first and fall back to copy and delete across devices.
 */
#include "engine/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Set on failure and not cleared on success, so it is meaningful only right after a call that
// failed.
thread_local std::string t_lastError;

bool Fail(std::string message) {
    t_lastError = std::move(message);
    return false;
}

// Takes the error number as an argument because errno may be changed by a later call, such as the
// close in an error path.
bool FailErrno(std::string_view what, std::string_view path, int err) {
    return Fail(std::string(what) + " '" + std::string(path) + "': " + std::strerror(err));
}

bool FailEc(std::string_view what, std::string_view path, const std::error_code& ec) {
    return Fail(std::string(what) + " '" + std::string(path) + "': " + ec.message());
}

fs::path P(std::string_view s) { return fs::path(std::string(s)); }

// Writes all of data, going on after short writes and interruptions.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // EINTR means nothing was written, so the same range is tried again. On other errors
            // errno is left for the caller to read.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteWithFlags(std::string_view path, std::span<const uint8_t> data, int flags, const char* what) {
    std::string p(path);
    int fd = ::open(p.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return FailErrno(what, path, errno);
    bool ok = WriteAll(fd, data.data(), data.size());
    int err = errno;
    // close can report a delayed write error. It counts only if nothing failed earlier, so the
    // first error is the one reported, and err was saved above because close can overwrite errno.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) return FailErrno(what, path, err);
    return true;
}

// Makes the rename of an entry in `dir` durable.
void SyncDirectory(const std::string& dir) {
    // An empty name is what GetDirectoryName gives for a bare file name, and means the current
    // folder. Errors are ignored, as the rename has already taken place.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name for a temporary entry beside `path` that no other writer picks.
std::string TempBeside(std::string_view path) {
    static std::atomic<uint64_t> counter{0};
    // Staying in the target's folder keeps the later rename within one file system. The process id
    // separates processes and the counter separates calls: "saves/a.dat" in process 42 gives
    // "saves/.a.dat.tmp-42-0" first.
    std::string dir = FileUtil::GetDirectoryName(path);
    std::string name = "." + FileUtil::GetFileName(path) + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    if (dir.empty()) return name;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool IsRoot(std::string_view path) {
    std::string n = FileUtil::Normalize(path);
    return n == "/";
}

// Streams `from` into a temporary file beside `to`, then renames it over `to`.
bool CopyFileAtomic(std::string_view from, std::string_view to) {
    std::string src(from);
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailErrno("cannot open", from, errno);
    struct stat st {};
    bool statOk = ::fstat(in, &st) == 0;
    if (!statOk || !S_ISREG(st.st_mode)) {
        // errno is read before close can change it. A folder gives EISDIR and other special files
        // EINVAL.
        int err = !statOk ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(in);
        return FailErrno("cannot copy", from, err);
    }
    if (FileUtil::DirectoryExists(to)) {
        ::close(in);
        return FailErrno("cannot copy to", to, EISDIR);
    }
    std::string temp = TempBeside(to);
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return FailErrno("cannot create temporary file for", to, err);
    }
    bool ok = true;
    int err = 0;
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof(buf));
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            err = errno;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, buf, static_cast<size_t>(n))) {
            ok = false;
            err = errno;
            break;
        }
    }
    ::close(in);
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (ok && ::fsync(out) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    std::string dst(to);
    if (ok && ::rename(temp.c_str(), dst.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    // On failure the target has not been touched, so removing the temporary file is all the
    // cleanup needed.
    if (!ok) {
        ::unlink(temp.c_str());
        return FailErrno("cannot copy to", to, err);
    }
    SyncDirectory(FileUtil::GetDirectoryName(to));
    return true;
}

// Merges into `to` if it exists: files of the same name are replaced and others stay. It stops at
// the first error and leaves what it has copied, so a caller that needs all or nothing copies into
// a staging folder, as Move does.
bool CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return FailEc("cannot create folder", to.string(), ec);
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& src = it->path();
        fs::path dst = to / src.filename();
        std::error_code sec;
        // Looks at the entry itself and not at a link's target, so links are copied as links and a
        // link to a parent folder cannot cause endless recursion. Entries that are neither folder,
        // regular file nor link are skipped.
        auto st = it->symlink_status(sec);
        if (sec) return FailEc("cannot read", src.string(), sec);
        if (fs::is_directory(st)) {
            if (!CopyTree(src, dst)) return false;
        } else if (fs::is_regular_file(st)) {
            if (!CopyFileAtomic(src.string(), dst.string())) return false;
        } else if (fs::is_symlink(st)) {
            // copy_symlink fails if the destination exists, so an old entry is removed first. A
            // missing one is no error, and sec is set anew by the next call.
            fs::remove(dst, sec);
            fs::copy_symlink(src, dst, sec);
            if (sec) return FailEc("cannot copy link", src.string(), sec);
        }
    }
    if (ec) return FailEc("cannot list folder", from.string(), ec);
    return true;
}

}  // namespace

const std::string& FileUtil::LastError() { return t_lastError; }

std::optional<std::vector<uint8_t>> FileUtil::ReadBytes(std::string_view path) {
    std::string p(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FailErrno("cannot open", path, errno);
        return std::nullopt;
    }
    // Zeroed so that, when fstat fails, S_ISDIR is false below and errno is the error reported.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        FailErrno("cannot read", path, err);
        return std::nullopt;
    }
    // Straight into the result, with room for one byte more than the size: read until the
    // end rather than trusting the size, the file may grow, or report 0 (procfs).
    std::vector<uint8_t> data(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
    size_t length = 0;
    for (;;) {
        // The buffer must have room before the read, because a read of 0 bytes returns 0 and would
        // look like the end of the file. A 100-byte file gets 101 bytes, so its second read finds
        // the end without growing.
        if (length == data.size()) data.resize(data.size() * 2);
        ssize_t n = ::read(fd, data.data() + length, data.size() - length);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            FailErrno("cannot read", path, err);
            return std::nullopt;
        }
        if (n == 0) break;
        length += static_cast<size_t>(n);
    }
    data.resize(length);
    ::close(fd);
    return data;
}

std::optional<std::string> FileUtil::ReadText(std::string_view path) {
    auto bytes = ReadBytes(path);
    if (!bytes) return std::nullopt;
    size_t skip = 0;
    // These three bytes are the UTF-8 byte order mark, which is not part of the text. The rest is
    // returned as it is, without a check of its encoding.
    if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) skip = 3;
    return std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
}

bool FileUtil::WriteBytes(std::string_view path, std::span<const uint8_t> data) {
    // The old contents are gone as soon as the file is opened, so a failed write can leave it
    // empty or partial; WriteBytesAtomic keeps the old file in that case.
    return WriteWithFlags(path, data, O_TRUNC, "cannot write");
}

bool FileUtil::WriteText(std::string_view path, std::string_view text) {
    return WriteBytes(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FileUtil::AppendBytes(std::string_view path, std::span<const uint8_t> data) {
    return WriteWithFlags(path, data, O_APPEND, "cannot append to");
}

bool FileUtil::AppendText(std::string_view path, std::string_view text) {
    return AppendBytes(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FileUtil::WriteBytesAtomic(std::string_view path, std::span<const uint8_t> data) {
    if (path.empty()) return Fail("cannot write to an empty path");
    if (DirectoryExists(path)) return FailErrno("cannot write", path, EISDIR);
    std::string target(path);
    std::string temp = TempBeside(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return FailErrno("cannot create temporary file for", path, errno);
    bool ok = WriteAll(fd, data.data(), data.size());
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return FailErrno("cannot write", path, err);
    }
    SyncDirectory(GetDirectoryName(path));
    return true;
}

bool FileUtil::WriteTextAtomic(std::string_view path, std::string_view text) {
    return WriteBytesAtomic(path,
                            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool FileUtil::Copy(std::string_view from, std::string_view to) {
    std::error_code ec;
    auto st = fs::status(P(from), ec);
    if (ec || !fs::exists(st)) return FailEc("cannot copy", from, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
    if (fs::is_directory(st)) {
        fs::path a = fs::weakly_canonical(P(from), ec);
        fs::path b = fs::weakly_canonical(P(to), ec);
        // Copying a folder into itself would never end.
        auto rel = b.lexically_relative(a);
        // Seen from /x/src, the path /x/src/out is "out" and /x/src itself is ".", both refused,
        // while /x/src2 is "../src2" and allowed.
        if (!rel.empty() && *rel.begin() != "..") return Fail("cannot copy '" + std::string(from) + "' into itself");
        return CopyTree(P(from), P(to));
    }
    return CopyFileAtomic(from, to);
}

bool FileUtil::Move(std::string_view from, std::string_view to) {
    std::string src(from), dst(to);
    std::error_code ec;
    auto srcStatus = fs::symlink_status(P(from), ec);
    if (ec || !fs::exists(srcStatus)) return FailErrno("cannot move", from, ENOENT);
    bool srcIsDir = fs::is_directory(srcStatus);
    // Must come before the old target is put aside, or moving a folder onto itself would rename
    // the source away.
    if (Normalize(from) == Normalize(to)) return true;

    // A folder replaces a folder: put the old one aside first, restore it if the move fails.
    std::string aside;
    if (srcIsDir && DirectoryExists(to)) {
        aside = TempBeside(to);
        if (::rename(dst.c_str(), aside.c_str()) != 0) return FailErrno("cannot replace", to, errno);
    }
    auto restore = [&] {
        if (!aside.empty()) ::rename(aside.c_str(), dst.c_str());
    };
    auto dropAside = [&] {
        if (!aside.empty()) fs::remove_all(P(aside), ec);
    };

    if (::rename(src.c_str(), dst.c_str()) == 0) {
        dropAside();
        SyncDirectory(GetDirectoryName(to));
        return true;
    }
    int err = errno;
    // EXDEV means source and target are on different file systems, where rename cannot work; other
    // errors are final.
    if (err != EXDEV) {
        restore();
        return Fail("cannot move '" + src + "' to '" + dst + "': " + std::strerror(err));
    }

    // Another device: copy, then delete the source.
    if (srcIsDir) {
        // Staged beside the target so that the last step is again a rename on one file system, and
        // the target name never shows a half-copied folder.
        std::string staged = TempBeside(to);
        if (!CopyTree(P(from), P(staged))) {
            fs::remove_all(P(staged), ec);
            restore();
            return false;
        }
        if (::rename(staged.c_str(), dst.c_str()) != 0) {
            err = errno;
            fs::remove_all(P(staged), ec);
            restore();
            return FailErrno("cannot move", from, err);
        }
    } else if (!CopyFileAtomic(from, to)) {
        restore();
        return false;
    }
    dropAside();
    // The source goes only after the copy is in place. If this fails, the result is false although
    // the target is complete.
    fs::remove_all(P(from), ec);
    if (ec) return FailEc("moved, but cannot delete the source", from, ec);
    return true;
}

bool FileUtil::DeleteRecursive(std::string_view path) {
    if (path.empty() || IsRoot(path)) return Fail("refusing to delete '" + std::string(path) + "'");
    std::error_code ec;
    // A missing path counts as success, and links are removed without following them.
    fs::remove_all(P(path), ec);
    if (ec) return FailEc("cannot delete", path, ec);
    return true;
}

bool FileUtil::DeleteFile(std::string_view path) {
    std::string p(path);
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) return FailErrno("cannot delete", path, errno);
    return true;
}

bool FileUtil::EnsureDirectory(std::string_view path) {
    if (path.empty()) return Fail("cannot create a folder with an empty path");
    std::error_code ec;
    fs::create_directories(P(path), ec);
    // The outcome is judged by the folder being there and not by ec, so it is also a success if
    // another process created it first.
    if (DirectoryExists(path)) return true;
    return FailEc("cannot create folder", path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
}

bool FileUtil::Exists(std::string_view path) {
    std::error_code ec;
    // An error such as a denied lookup gives false, and so does a dangling link, because links are
    // followed.
    return fs::exists(P(path), ec);
}

bool FileUtil::FileExists(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(P(path), ec);
}

bool FileUtil::DirectoryExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(P(path), ec);
}

std::optional<uint64_t> FileUtil::Size(std::string_view path) {
    std::error_code ec;
    auto n = fs::file_size(P(path), ec);
    if (ec) {
        FailEc("cannot read the size of", path, ec);
        return std::nullopt;
    }
    return static_cast<uint64_t>(n);
}

std::vector<std::string> FileUtil::ListFiles(std::string_view dir, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path root = P(dir);
    if (recursive) {
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            // The relative path keeps subfolders: "data/a/b.txt" under "data" becomes "a/b.txt".
            // Links to files are included, but links to folders are not entered.
            if (it->is_regular_file(sec)) out.push_back(it->path().lexically_relative(root).generic_string());
        }
    } else {
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code sec;
            if (it->is_regular_file(sec)) out.push_back(it->path().filename().generic_string());
        }
    }
    if (ec) FailEc("cannot list folder", dir, ec);
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> FileUtil::ListDirectories(std::string_view dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(P(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (it->is_directory(sec)) out.push_back(it->path().filename().generic_string());
    }
    if (ec) FailEc("cannot list folder", dir, ec);
    std::sort(out.begin(), out.end());
    return out;
}

std::string FileUtil::Join(std::string_view a, std::string_view b) {
    // An absolute b replaces a, and an empty part adds no separator. Nothing is normalized.
    if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

// Works on the text alone, without looking at links or the disk. Backslashes become slashes:
// "a/./b/../c\d" becomes "a/c/d", "/../x" becomes "/x", and "a/.." becomes ".".
std::string FileUtil::Normalize(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    bool absolute = !p.empty() && p.front() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);  // above the root stays at the root
        } else {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out.push_back('/');
        out += parts[k];
    }
    if (out.empty()) out = ".";
    return out;
}

namespace {
// The last separator of either kind, scanned from the end: a character set search tests every
// character against the set, and bundle paths run long.
size_t LastSeparator(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (c == '/' || c == '\\') return i - 1;
    }
    return std::string_view::npos;
}
}  // namespace

std::string FileUtil::GetFileName(std::string_view path) {
    size_t slash = LastSeparator(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FileUtil::GetExtension(std::string_view path) {
    std::string name = GetFileName(path);
    size_t dot = name.rfind('.');
    // The dot is part of the result: "a.tar.gz" gives ".gz", while "name." gives nothing. Only the
    // file name is searched, so a dot in a folder name does not count.
    if (dot == std::string::npos || dot + 1 == name.size()) return "";
    return name.substr(dot);
}

std::string FileUtil::GetFileNameWithoutExtension(std::string_view path) {
    std::string name = GetFileName(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FileUtil::GetDirectoryName(std::string_view path) {
    size_t slash = LastSeparator(path);
    if (slash == std::string_view::npos) return "";
    // Keeps the root: "/x" gives "/", while a bare "x" has no folder part.
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// "a/b.txt" with "png" or ".png" gives "a/b.png"; an empty ext removes the extension. The folder
// is joined with "/" even if the path used a backslash.
std::string FileUtil::ChangeExtension(std::string_view path, std::string_view ext) {
    std::string dir = GetDirectoryName(path);
    std::string base = GetFileNameWithoutExtension(path);
    if (!ext.empty()) {
        if (ext.front() != '.') base.push_back('.');
        base.append(ext);
    }
    if (dir.empty()) return base;
    return dir == "/" ? "/" + base : dir + "/" + base;
}

}  // namespace engine
