#pragma once
// JSON on nlohmann-json for records, saves and scene files. Objects keep the
// order of their keys. Nothing here lets an exception escape: parse failures
// give nullopt, invalid UTF-8 in text is replaced when writing.

#include "engine/core/variant.h"
#include "engine/storage/indexed_map.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rw::json {

using Json = nlohmann::basic_json<IndexedMap>;

// nullopt (and no log line) when `text` is not one complete JSON value.
std::optional<Json> parse(std::string_view text);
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
// too large or not JSON (`quiet_missing` skips the line for a missing file).
std::optional<Json> read_file(const std::filesystem::path& path, bool quiet_missing = false);
// Writes compact JSON atomically (temporary file, flush, rename).
bool write_file(const std::filesystem::path& path, const Json& value);

} // namespace rw::json
