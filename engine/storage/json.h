#pragma once
// JSON on nlohmann-json for records, saves and scene files. Objects keep the
// order of their keys. Nothing here lets an exception escape: parse failures
// give nullopt, invalid UTF-8 in text is replaced when writing. Every parse
// has a size and a depth limit, checked while reading, so a hostile file is
// given up before its document is built.

#include "engine/core/variant.h"
#include "engine/storage/indexed_map.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw::json {

using Json = nlohmann::basic_json<IndexedMap>;

// Far above any file of the game; what a caller expects of its own files is
// usually much less (see Limits).
inline constexpr size_t kMaxParseBytes = size_t{16} << 20;
// Scene files nest two levels per node of the tree; 256 leaves room for every
// node depth a scene may have.
inline constexpr int kMaxParseDepth = 256;

struct Limits {
    size_t max_bytes = kMaxParseBytes;
    int max_depth = kMaxParseDepth; // arrays and objects inside one another
};

enum class ParseError { None, Syntax, TooLarge, TooDeep };

// nullopt (and no log line) when `text` is not one complete JSON value, or is
// larger or nests deeper than `limits` allow; `error` (when given) says which.
// Text over the size limit is not read; nesting past the depth limit stops
// the parse where it is met.
std::optional<Json> parse(std::string_view text, const Limits& limits = {},
                          ParseError* error = nullptr);
// parse() for the text of the file `source`: over a limit is one error line
// naming the file. A syntax error logs nothing here: the caller says what the
// file should have been.
std::optional<Json> parse_file_text(std::string_view text, std::string_view source,
                                    const Limits& limits = {}, ParseError* error = nullptr);
// One line, no spaces: {"a":1,"b":[true,null]}.
std::string dump_compact(const Json& value);

// Variant -> JSON: nil is null; a Vec2 is [x, y] and a Color [r, g, b, a]
// (they read back as lists); dictionaries keep their key order.
Json from_variant(const Variant& value);
// JSON -> Variant: whole numbers that fit become integers, other numbers reals,
// objects dictionaries in key order. Nesting deeper than kMaxDepth reads as nil.
Variant to_variant(const Json& value);
inline constexpr int kMaxDepth = 128;

// Reads and parses a file; nullopt and one error line when it is missing,
// over `limits` or not JSON (`quiet_missing` skips the line for a missing file).
std::optional<Json> read_file(const std::filesystem::path& path, bool quiet_missing = false,
                              const Limits& limits = {});
// Writes compact JSON atomically (temporary file, flush, rename).
bool write_file(const std::filesystem::path& path, const Json& value);

} // namespace rw::json
