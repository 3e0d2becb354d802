/*
 * Turns JSON text into Json documents within a size and a depth limit, writes them back, and
 * converts between Json and the engine's Variant. Reading runs from read_file through
 * parse_file_text to parse, and each layer logs only what the one below leaves unsaid: parse is
 * silent, parse_file_text names a broken limit, read_file names unreadable and damaged files.
 * Failures come back as an empty optional plus an optional ParseError. The Variant conversions are
 * not exact inverses, since vectors and colours turn into plain arrays.
 */
#include "engine/storage/json.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

#include <cmath>
#include <limits>

namespace rw::json {

namespace {

// nlohmann's document builder behind a depth count: the first array or
// object past the limit ends the parse, so a file of a million '[' costs
// a few hundred nested values, not the million.
class DepthLimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The false turns off exceptions in nlohmann's builder, so a syntax error comes back as a
    // false return. The builder fills root in place, so root must outlive it.
    DepthLimitedBuilder(Json& root, int max_depth) : dom_(root, false), max_depth_(max_depth) {}
    bool too_deep() const { return too_deep_; }

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool key(string_t& v) { return dom_.key(v); }
    // A refused level never reaches dom_, and the false return makes sax_parse stop there.
    bool start_object(size_t n) { return deeper() && dom_.start_object(n); }
    bool start_array(size_t n) { return deeper() && dom_.start_array(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        return dom_.parse_error(at, token, e);
    }

private:
    // Counts the level being entered before comparing, so the outermost container is level 1: with
    // a limit of 2, [[1]] passes and the third '[' of [[[1]]] is refused. Scalars don't count. The
    // flag is overwritten on each call, but a refusal ends the parse, so it keeps its last value.
    bool deeper() {
        too_deep_ = ++depth_ > max_depth_;
        return !too_deep_;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int max_depth_;
    int depth_ = 0;
    bool too_deep_ = false;
};

// The one line for a file over a limit.
void report_refusal(ParseError failure, std::string_view source, const Limits& limits) {
    // None and Syntax fall through without a line, so parse_file_text can call this after every
    // parse.
    if (failure == ParseError::TooLarge) {
        log::error("JSON file '{}' is too large (over {} bytes); not read", source,
                   limits.max_bytes);
    } else if (failure == ParseError::TooDeep) {
        log::error("JSON file '{}' nests too deep (over {} levels); not read", source,
                   limits.max_depth);
    }
}

} // namespace

// The text "null" gives an optional holding a null Json, which is not the same as the empty
// optional of a failure. Text of exactly max_bytes is still accepted.
std::optional<Json> parse(std::string_view text, const Limits& limits, ParseError* error) {
    ParseError failure = ParseError::None;
    Json j;
    if (text.size() > limits.max_bytes) {
        failure = ParseError::TooLarge;
    } else {
        DepthLimitedBuilder builder(j, limits.max_depth);
        // sax_parse returns false both for bad syntax and for a level the builder refused;
        // too_deep() tells them apart. Anything but whitespace after the document counts as bad
        // syntax too.
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
            failure = builder.too_deep() ? ParseError::TooDeep : ParseError::Syntax;
        }
    }
    if (error) {
        *error = failure;
    }
    // After a failure j may hold a half-built document, so it is dropped, not returned.
    if (failure != ParseError::None) {
        return std::nullopt;
    }
    return j;
}

std::optional<Json> parse_file_text(std::string_view text, std::string_view source,
                                    const Limits& limits, ParseError* error) {
    // A local copy of the reason is needed because the caller may pass no error pointer, while
    // report_refusal must still know it.
    ParseError failure = ParseError::None;
    auto j = parse(text, limits, &failure);
    report_refusal(failure, source, limits);
    if (error) {
        *error = failure;
    }
    return j;
}

std::string dump_compact(const Json& value) {
    // An indent of -1 puts everything on one line. With the replace handler, invalid UTF-8 in a
    // string becomes U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Recurses through lists and dictionaries. Vec2 and Color lose their type: a Vec2 becomes [x, y],
// which to_variant reads back as a list of two numbers.
Json from_variant(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Nil:
        return nullptr;
    case Variant::Type::Bool:
        return v.as_bool();
    case Variant::Type::Int:
        return v.as_int();
    case Variant::Type::Real: {
        double d = v.as_real();
        // JSON has no inf or nan; null is what nlohmann would write anyway.
        return std::isfinite(d) ? Json(d) : Json(nullptr);
    }
    case Variant::Type::Text:
        return v.as_text();
    case Variant::Type::Vec2: {
        Vec2 p = v.as_vec2();
        return Json::array({p.x, p.y});
    }
    case Variant::Type::Color: {
        Color c = v.as_color();
        return Json::array({c.r, c.g, c.b, c.a});
    }
    case Variant::Type::List: {
        // Starts as an explicit array because a default Json is null, and an empty list would then
        // be written as null, not [].
        Json arr = Json::array();
        for (const Variant& item : v.as_list()) {
            arr.push_back(from_variant(item));
        }
        return arr;
    }
    case Variant::Type::Dict: {
        Json obj = Json::object();
        for (const auto& [key, item] : v.as_dict()) {
            obj[key] = from_variant(item);
        }
        return obj;
    }
    }
    return nullptr;
}

namespace {
// The root is depth 0. A value deeper than kMaxDepth becomes Nil and its parent keeps the slot, so
// list lengths and keys survive the cut.
Variant to_variant_at(const Json& j, int depth) {
    if (depth > kMaxDepth) {
        return {};
    }
    switch (j.type()) {
    case Json::value_t::boolean:
        return j.get<bool>();
    case Json::value_t::number_integer:
        return j.get<int64_t>();
    // The parser hands over non-negative integers as unsigned, so a plain 5 arrives here and
    // becomes Int. Above 9223372036854775807 the value no longer fits int64_t and becomes a Real,
    // which may lose its low digits.
    case Json::value_t::number_unsigned: {
        uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return static_cast<int64_t>(u);
        }
        return static_cast<double>(u);
    }
    case Json::value_t::number_float:
        return j.get<double>();
    case Json::value_t::string:
        return j.get<std::string>();
    case Json::value_t::array: {
        VariantList list;
        list.reserve(j.size());
        for (const Json& item : j) {
            list.push_back(to_variant_at(item, depth + 1));
        }
        return list;
    }
    case Json::value_t::object: {
        Dictionary dict;
        for (auto it = j.begin(); it != j.end(); ++it) {
            dict.set(it.key(), to_variant_at(it.value(), depth + 1));
        }
        return dict;
    }
    // JSON null ends up here and becomes Nil.
    default:
        return {};
    }
}
} // namespace

Variant to_variant(const Json& value) {
    return to_variant_at(value, 0);
}

std::optional<Json> read_file(const std::filesystem::path& path, bool quiet_missing,
                              const Limits& limits) {
    files::ReadResult r = files::read(path, limits.max_bytes);
    if (!r.ok()) {
        if (r.error == files::ReadError::TooLarge) {
            // The file was refused while being read, before parse could see it, so the limit is
            // reported from here.
            report_refusal(ParseError::TooLarge, path.string(), limits);
        } else if (!(quiet_missing && r.error == files::ReadError::NotFound)) {
            log::error("Cannot read JSON file '{}'", path.string());
        }
        return std::nullopt;
    }
    ParseError error = ParseError::None;
    auto j = parse_file_text(r.data, path.string(), limits, &error);
    // Only Syntax is logged, since parse_file_text has already reported a broken limit. An empty
    // file counts as damaged, because empty text is not valid JSON.
    if (error == ParseError::Syntax) {
        log::error("JSON file '{}' is damaged", path.string());
    }
    return j;
}

bool write_file(const std::filesystem::path& path, const Json& value) {
    return files::write_atomic(path, dump_compact(value) + "\n");
}

} // namespace rw::json
