// Reading a config file's text: lines of sections and keys, and the values
// they hold (see config_file.h for the syntax).

#include "engine/storage/config_file.h"

#include "engine/core/compat/charconv.h"
#include "engine/core/log.h"
#include "engine/storage/config_syntax.h"
#include "engine/storage/file_io.h"

#include <cmath>
#include <limits>
#include <optional>

namespace rw {

using namespace config_syntax;

namespace {

// Bounds the recursion of parse_value. The outermost value has depth 0 and each list or dictionary
// adds one, so a value at depth 65 is refused.
constexpr int kMaxNesting = 64;
// Our files hold a few dozen keys; far more is damage (or an attack on start-up
// time), refused like any other damage.
constexpr size_t kMaxSections = 1024;
// Counts entries read, so a key repeated on two lines counts twice.
constexpr size_t kMaxKeys = 16384;

// Reads one line's value text. Every method returns false on a syntax error,
// with `error` saying why.
class ValueParser {
public:
    explicit ValueParser(std::string_view text) : s_(text) {}

    // The first character after blanks decides: a quote, bracket or brace settles the kind, then
    // the fixed words are tried, and what is left must be a number. Stops right after the value;
    // the caller checks the rest.
    bool parse_value(Variant& out, int depth = 0) {
        if (depth > kMaxNesting) {
            return fail("lists nested too deeply");
        }
        skip_space();
        if (at_end()) {
            return fail("a value is missing");
        }
        char c = s_[pos_];
        if (c == '"') {
            std::string text;
            if (!parse_string(text)) {
                return false;
            }
            out = std::move(text);
            return true;
        }
        if (c == '[') {
            return parse_list(out, depth);
        }
        if (c == '{') {
            return parse_dict(out, depth);
        }
        // Empty means no such word was found and a number is tried; false means the word matched
        // but its arguments did not parse, so the error stands.
        if (std::optional<bool> named = parse_named(out)) {
            return *named;
        }
        return parse_number(out);
    }

    void skip_space() {
        while (!at_end() && (s_[pos_] == ' ' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool at_end() const { return pos_ >= s_.size(); }
    // Nothing but a comment is left.
    bool at_line_end() const { return at_end() || peek(';') || peek('#'); }
    bool peek(char c) const { return !at_end() && s_[pos_] == c; }
    size_t pos() const { return pos_; }
    const std::string& error() const { return error_; }

    // Expects pos_ on the opening quote, which it skips without checking. Bytes other than a
    // backslash and a quote are copied as they are, so multi-byte UTF-8 passes through whole, and
    // ';' or '#' inside the quotes is text. On failure `out` holds what was read so far.
    bool parse_string(std::string& out) {
        ++pos_; // opening quote
        while (!at_end()) {
            char c = s_[pos_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_end()) {
                break;
            }
            char e = s_[pos_++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return fail("unknown escape in a text");
            }
        }
        return fail("a text is not closed");
    }

    // Keeps the first message, which comes from the innermost parser: Vector2(x) reports "not a
    // value" from parse_number, not the later "bad arguments". Each false result of parse_value
    // passes through here, so error() is then never empty, which read_entry relies on.
    bool fail(const char* why) {
        if (error_.empty()) {
            error_ = why;
        }
        return false;
    }

private:
    // "[a, b, ...]" from its opening bracket.
    bool parse_list(Variant& out, int depth) {
        ++pos_;
        VariantList list;
        skip_space();
        if (peek(']')) {
            ++pos_;
            out = std::move(list);
            return true;
        }
        while (true) {
            Variant item;
            // After a comma a value must follow, so "[1,]" fails here: ']' is not a value.
            if (!parse_value(item, depth + 1)) {
                return false;
            }
            list.push_back(std::move(item));
            skip_space();
            if (peek(',')) {
                ++pos_;
                continue;
            }
            if (peek(']')) {
                ++pos_;
                break;
            }
            return fail("expected ',' or ']' in a list");
        }
        out = std::move(list);
        return true;
    }

    // {"key": value, ...} from its opening brace.
    bool parse_dict(Variant& out, int depth) {
        ++pos_;
        Dictionary dict;
        skip_space();
        if (peek('}')) {
            ++pos_;
            out = std::move(dict);
            return true;
        }
        while (true) {
            skip_space();
            std::string key;
            if (!peek('"') || !parse_string(key)) {
                return fail("expected a quoted key in a dictionary");
            }
            skip_space();
            if (!peek(':')) {
                return fail("expected ':' after a dictionary key");
            }
            ++pos_;
            Variant item;
            if (!parse_value(item, depth + 1)) {
                return false;
            }
            dict.set(key, std::move(item));
            skip_space();
            if (peek(',')) {
                ++pos_;
                continue;
            }
            if (peek('}')) {
                ++pos_;
                break;
            }
            return fail("expected ',' or '}' in a dictionary");
        }
        out = std::move(dict);
        return true;
    }

    // true, false, null, Vector2(...) and Color(...); none when the text
    // starts with no such word.
    std::optional<bool> parse_named(Variant& out) {
        if (match_word("true")) {
            out = true;
            return true;
        }
        if (match_word("false")) {
            out = false;
            return true;
        }
        if (match_word("null")) {
            out = Variant();
            return true;
        }
        if (match_word("Vector2")) {
            float v[2];
            if (!parse_call_args(v, 2, 2)) {
                return false;
            }
            out = Vec2(v[0], v[1]);
            return true;
        }
        if (match_word("Color")) {
            // Alpha is filled in beforehand, so Color(1, 0.5, 0) gets an alpha of 1.
            float v[4] = {1, 1, 1, 1};
            if (!parse_call_args(v, 3, 4)) {
                return false;
            }
            out = Color(v[0], v[1], v[2], v[3]);
            return true;
        }
        return std::nullopt;
    }

    // Matches whole words only: in "trueish" the letter after "true" is a key character, so
    // nothing is consumed and the text goes on to parse_number, which refuses it.
    bool match_word(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) {
            return false;
        }
        size_t end = pos_ + word.size();
        if (end < s_.size() && is_key_char(s_[end])) {
            return false;
        }
        pos_ = end;
        return true;
    }

    bool parse_call_args(float* out, int min_n, int max_n) {
        skip_space();
        if (!peek('(')) {
            return fail("expected '('");
        }
        ++pos_;
        int n = 0;
        while (true) {
            Variant v;
            skip_space();
            // The count is tested before the write below, so a third argument to Vector2 fails and
            // does not write past v[1].
            if (!parse_number(v) || n >= max_n) {
                return fail("bad arguments");
            }
            double d = v.as_real();
            // Converting a double beyond float's range is undefined in C++, so it is refused
            // before the cast.
            if (std::fabs(d) > std::numeric_limits<float>::max()) {
                return fail("a number is too large for a point or colour");
            }
            out[n++] = static_cast<float>(d);
            skip_space();
            if (peek(',')) {
                ++pos_;
                continue;
            }
            if (peek(')')) {
                ++pos_;
                break;
            }
            return fail("expected ',' or ')'");
        }
        return n >= min_n ? true : fail("too few arguments");
    }

    // Collects the longest run of number characters and leaves the strict check to from_chars,
    // which must use up the whole token: "1.2.3" is collected whole and then refused. A '.' or an
    // exponent makes it a real; otherwise it must fit int64_t, and 9223372036854775808 is an
    // error, not a rounded real.
    bool parse_number(Variant& out) {
        size_t start = pos_;
        if (peek('-') || peek('+')) {
            ++pos_;
        }
        bool digits = false, real = false;
        // A sign inside the token counts only right after 'e' or 'E'. A leading sign was skipped
        // above, so a sign met here has a character before it and pos_ - 1 is in range.
        while (!at_end()) {
            char c = s_[pos_];
            if (c >= '0' && c <= '9') {
                digits = true;
            } else if (c == '.' || c == 'e' || c == 'E') {
                real = true;
            } else if ((c == '-' || c == '+') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E')) {
            } else {
                break;
            }
            ++pos_;
        }
        if (!digits) {
            return fail("not a value");
        }
        std::string_view tok = s_.substr(start, pos_ - start);
        // from_chars does not accept a leading '+'.
        if (tok.front() == '+') {
            tok.remove_prefix(1);
        }
        const char* b = tok.data();
        const char* e = tok.data() + tok.size();
        if (!real) {
            int64_t i = 0;
            auto [p, ec] = std::from_chars(b, e, i);
            if (ec == std::errc() && p == e) {
                out = i;
                return true;
            }
            return fail("integer out of range");
        }
        double d = 0;
        auto [p, ec] = std::from_chars(b, e, d);
        if (ec != std::errc() || p != e || !std::isfinite(d)) {
            return fail("malformed number");
        }
        out = d;
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

// A "[name]" line, `lead` where its text starts: the name, or why it is malformed.
struct Header {
    std::string name;
    const char* error = nullptr;
};

// The first ']' ends the name, so a name cannot contain one. For "  [audio] ; x" lead is 2 and
// close is 8, which gives the 5 characters of "audio"; only blanks or a comment may follow.
Header read_header(std::string_view line, size_t lead) {
    size_t close = line.find(']', lead);
    if (close == std::string_view::npos) {
        return {{}, "a section header is not closed"};
    }
    std::string name(line.substr(lead + 1, close - lead - 1));
    ValueParser rest(line.substr(close + 1));
    rest.skip_space();
    if (!is_valid_section_name(name) || !rest.at_line_end()) {
        return {{}, "malformed section header"};
    }
    return {std::move(name), nullptr};
}

// A "key = value" line, `p` at its first text, `lead`: the key and the
// value, or why it is malformed (error not empty).
struct Entry {
    std::string key;
    Variant value;
    // A copy, as the ValueParser that made the message is gone when read_entry returns.
    std::string error;
};

// `p` must stand at `lead`. A quoted key may hold characters that is_key_char refuses; a bare one
// ends at the first of them.
Entry read_entry(std::string_view line, ValueParser& p, size_t lead) {
    Entry e;
    size_t after_key;
    if (p.peek('"')) {
        if (!p.parse_string(e.key) || e.key.empty()) {
            return {{}, {}, "malformed key"};
        }
        after_key = p.pos();
    } else {
        after_key = lead;
        while (after_key < line.size() && is_key_char(line[after_key])) {
            ++after_key;
        }
        e.key = std::string(line.substr(lead, after_key - lead));
        if (e.key.empty()) {
            return {{}, {}, "a key is missing"};
        }
    }
    ValueParser eq(line.substr(after_key));
    eq.skip_space();
    if (!eq.peek('=')) {
        return {{}, {}, "expected '=' after the key"};
    }
    // eq counts from after_key, so both offsets are added, plus one for the '='. In "count = 42"
    // after_key is 5 and eq.pos() is 1, so the value text starts at 7.
    ValueParser vp(line.substr(after_key + eq.pos() + 1));
    if (!vp.parse_value(e.value)) {
        return {{}, {}, vp.error()};
    }
    vp.skip_space();
    // A comment after the value is accepted: "count = 42 ; note" reads as 42.
    if (!vp.at_line_end()) {
        return {{}, {}, "unexpected text after the value"};
    }
    return e;
}

} // namespace

// Builds the sections in a local vector and moves them into the store after the last line has
// parsed. An error on any line therefore leaves the store empty, as it was cleared first.
ConfigError ConfigFile::parse(std::string_view text, std::string_view source) {
    sections_.clear();
    if (!files::is_valid_utf8(text)) {
        log::error("Config file '{}' is not valid UTF-8", source);
        return ConfigError::ParseError;
    }
    std::vector<Section> parsed;
    std::string current;
    size_t line_no = 0;
    size_t start = 0;
    size_t keys = 0;
    // Finds or adds a section, so a header that appears twice continues the first one. The
    // reference holds until a later call adds a section, so use it at once. The search is linear,
    // which kMaxSections keeps affordable.
    auto section_of = [&](const std::string& name) -> Section& {
        for (auto& s : parsed) {
            if (s.name == name) {
                return s;
            }
        }
        parsed.push_back(Section{name, {}});
        return parsed.back();
    };
    while (start < text.size()) {
        // Counted before blank and comment lines are skipped, so the number in the log matches the
        // line in an editor.
        ++line_no;
        size_t nl = text.find('\n', start);
        std::string_view line =
            text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
        start = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ValueParser p(line);
        p.skip_space();
        if (p.at_line_end()) {
            continue;
        }
        auto fail = [&](std::string_view why) {
            log::error("Config file '{}', line {}: {}", source, line_no, why);
            return ConfigError::ParseError;
        };
        size_t lead = p.pos();
        if (line[lead] == '[') {
            Header header = read_header(line, lead);
            if (header.error) {
                return fail(header.error);
            }
            current = std::move(header.name);
            section_of(current);
            // Checked after adding: 1024 sections pass, the 1025th is refused, and sections that
            // stay empty count too.
            if (parsed.size() > kMaxSections) {
                return fail("too many sections");
            }
            continue;
        }
        Entry entry = read_entry(line, p, lead);
        if (!entry.error.empty()) {
            return fail(entry.error);
        }
        section_of(current).values.set(entry.key, std::move(entry.value));
        if (++keys > kMaxKeys) {
            return fail("too many keys");
        }
    }
    // Sections that ended up empty ("[a]" with no keys) are kept out, so a
    // round trip through set_value/erase gives the same file.
    std::erase_if(parsed, [](const Section& s) { return s.values.empty(); });
    sections_ = std::move(parsed);
    return ConfigError::Ok;
}

} // namespace rw
