#pragma once
// Whole-file reading and atomic writing for every loader and saver: config
// files, JSON records, catalogues, scene files. Nothing here throws; failures
// come back as empty results and one log line.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::files {

// Files larger than this are refused by default: no game file comes near it,
// and a hostile or runaway file must not be read into memory whole.
inline constexpr size_t kDefaultMaxBytes = size_t{64} << 20;

enum class ReadError { Ok, NotFound, CantOpen, TooLarge };

struct ReadResult {
    ReadError error = ReadError::Ok;
    std::string data;
    bool ok() const { return error == ReadError::Ok; }
};

// Reads a whole file in binary, after any queued write of it
// (file_writer.h). Does not log (callers name the file in their own line).
ReadResult read(const std::filesystem::path& path, size_t max_bytes = kDefaultMaxBytes);

// Replaces `path` atomically: writes a temporary file with a unique name
// beside it (created exclusively, so no file or symlink planted there is
// followed), flushes it to disk and renames it over the target. Temporaries
// that a kill left beside the target are removed first. On any failure the
// old file is left as it was, the temporary file is removed and false is
// returned (one error line). Queued writes of the same file go first, and
// the process replaces one file at a time.
bool write_atomic(const std::filesystem::path& path, std::string_view data);

// After any queued write of it, like read.
bool exists(const std::filesystem::path& path);
bool is_directory(const std::filesystem::path& path);
// Creates the folder and its parents; true if it exists afterwards.
bool make_dirs(const std::filesystem::path& dir);
bool remove(const std::filesystem::path& path);
// Names of the regular files directly in `dir`, sorted by byte order (hidden
// files included). Empty when the folder is missing.
std::vector<std::string> list_files(const std::filesystem::path& dir);
// Names of the sub-folders directly in `dir`, sorted.
std::vector<std::string> list_dirs(const std::filesystem::path& dir);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view text);

} // namespace rw::files
