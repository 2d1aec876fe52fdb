#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file and folder helpers. Paths are UTF-8 with '/' separators. Nothing throws: each
// call reports success, and on failure LastError() tells why (for the caller's own log line).
// Writes do not create missing parent folders (EnsureDirectory does).
class FileUtil {
public:
    static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path);
    // The file's bytes as text; a leading UTF-8 byte-order mark is dropped.
    static std::optional<std::string> ReadText(std::string_view path);

    // Plain writes: create or truncate, then write.
    static bool WriteBytes(std::string_view path, std::span<const uint8_t> data);
    static bool WriteText(std::string_view path, std::string_view text);
    // Readers see the old content or the new, never a part: a temporary file in the same
    // folder is written, flushed to disk and renamed over the target.
    static bool WriteBytesAtomic(std::string_view path, std::span<const uint8_t> data);
    static bool WriteTextAtomic(std::string_view path, std::string_view text);
    // Creates the file when missing.
    static bool AppendBytes(std::string_view path, std::span<const uint8_t> data);
    static bool AppendText(std::string_view path, std::string_view text);

    // A file is copied over an existing target atomically; a folder is copied recursively,
    // merging into an existing one.
    static bool Copy(std::string_view from, std::string_view to);
    // Moves a file or folder, replacing what is at `to`. A rename when possible; across
    // devices a copy followed by deleting the source.
    static bool Move(std::string_view from, std::string_view to);
    // A file or a whole folder tree. True when nothing is left at the path (also when there
    // was nothing). Refuses the empty path and the root.
    static bool DeleteRecursive(std::string_view path);
    // Deletes one file; true when it is gone.
    static bool DeleteFile(std::string_view path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool EnsureDirectory(std::string_view path);

    static bool Exists(std::string_view path);
    static bool FileExists(std::string_view path);
    static bool DirectoryExists(std::string_view path);
    static std::optional<uint64_t> Size(std::string_view path);

    // Regular files under `dir` as paths relative to it ('/'-separated), sorted by byte value.
    // Empty when the folder is missing.
    static std::vector<std::string> ListFiles(std::string_view dir, bool recursive = false);
    // Direct sub-folders of `dir` by name, sorted.
    static std::vector<std::string> ListDirectories(std::string_view dir);

    // `b` alone when it is absolute or `a` is empty; one '/' between the parts otherwise.
    static std::string Join(std::string_view a, std::string_view b);
    template <class... Rest>
    static std::string Join(std::string_view a, std::string_view b, std::string_view c, const Rest&... rest) {
        return Join(Join(a, b), c, rest...);
    }
    // '\' to '/', repeated '/' and "." parts removed, ".." folded into its parent where there
    // is one; no trailing '/'. An empty relative result is ".".
    static std::string Normalize(std::string_view path);
    // Last part ("c.txt" of "a/b/c.txt").
    static std::string GetFileName(std::string_view path);
    static std::string GetFileNameWithoutExtension(std::string_view path);
    // With the dot (".txt"), empty when there is none.
    static std::string GetExtension(std::string_view path);
    // Everything before the last part, without the trailing '/'; empty when none.
    static std::string GetDirectoryName(std::string_view path);
    // `ext` with or without its dot; empty removes the extension.
    static std::string ChangeExtension(std::string_view path, std::string_view ext);

    // Why the last failing call on this thread failed.
    static const std::string& LastError();
};

}  // namespace engine
