#include "engine/storage/config_file.h"

#include "engine/core/compat/charconv.h"
#include "engine/core/log.h"
#include "engine/storage/file_io.h"

#include <cmath>
#include <limits>

namespace rw {

namespace {

constexpr int kMaxNesting = 64;
// Our files hold a few dozen keys; far more is damage (or an attack on start-up
// time), refused like any other damage.
constexpr size_t kMaxSections = 1024;
constexpr size_t kMaxKeys = 16384;

bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '/';
}

bool is_plain_key(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (char c : key) {
        if (!is_key_char(c)) {
            return false;
        }
    }
    return true;
}

bool is_valid_section_name(std::string_view name) {
    for (char c : name) {
        if (c == ']' || c == '[' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

// Reads one line's value text. Every method returns false on a syntax error,
// with `error` saying why.
class ValueParser {
public:
    explicit ValueParser(std::string_view text) : s_(text) {}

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
        if (c == '{') {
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
            float v[4] = {1, 1, 1, 1};
            if (!parse_call_args(v, 3, 4)) {
                return false;
            }
            out = Color(v[0], v[1], v[2], v[3]);
            return true;
        }
        return parse_number(out);
    }

    void skip_space() {
        while (!at_end() && (s_[pos_] == ' ' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool at_end() const { return pos_ >= s_.size(); }
    bool peek(char c) const { return !at_end() && s_[pos_] == c; }
    size_t pos() const { return pos_; }
    const std::string& error() const { return error_; }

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

    bool fail(const char* why) {
        if (error_.empty()) {
            error_ = why;
        }
        return false;
    }

private:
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
            if (!parse_number(v) || n >= max_n) {
                return fail("bad arguments");
            }
            double d = v.as_real();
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

    bool parse_number(Variant& out) {
        size_t start = pos_;
        if (peek('-') || peek('+')) {
            ++pos_;
        }
        bool digits = false, real = false;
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

void write_string(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

std::string real_text(double d) {
    if (!std::isfinite(d)) {
        return "0.0";
    }
    std::string s = fmt::format("{}", d);
    if (s.find_first_of(".eE") == std::string::npos) {
        s += ".0";
    }
    return s;
}

void write_value(std::string& out, const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Nil:
        out += "null";
        break;
    case Variant::Type::Bool:
        out += v.as_bool() ? "true" : "false";
        break;
    case Variant::Type::Int:
        out += fmt::format("{}", v.as_int());
        break;
    case Variant::Type::Real:
        out += real_text(v.as_real());
        break;
    case Variant::Type::Text:
        write_string(out, v.as_text());
        break;
    case Variant::Type::Vec2: {
        Vec2 p = v.as_vec2();
        out += fmt::format("Vector2({}, {})", real_text(p.x), real_text(p.y));
        break;
    }
    case Variant::Type::Color: {
        Color c = v.as_color();
        out += fmt::format("Color({}, {}, {}, {})", real_text(c.r), real_text(c.g), real_text(c.b),
                           real_text(c.a));
        break;
    }
    case Variant::Type::List: {
        out += '[';
        bool first = true;
        for (const Variant& item : v.as_list()) {
            out += first ? "" : ", ";
            first = false;
            write_value(out, item);
        }
        out += ']';
        break;
    }
    case Variant::Type::Dict: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.as_dict()) {
            out += first ? "" : ", ";
            first = false;
            write_string(out, key);
            out += ": ";
            write_value(out, item);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

const char* config_error_name(ConfigError error) {
    switch (error) {
    case ConfigError::Ok:
        return "ok";
    case ConfigError::FileNotFound:
        return "file not found";
    case ConfigError::CantOpen:
        return "cannot open";
    case ConfigError::ParseError:
        return "parse error";
    case ConfigError::CantWrite:
        return "cannot write";
    }
    return "?";
}

ConfigFile::Section* ConfigFile::find_section(const std::string& name) {
    for (auto& s : sections_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
    return const_cast<ConfigFile*>(this)->find_section(name);
}

Variant ConfigFile::get_value(const std::string& section, const std::string& key,
                              const Variant& fallback) const {
    const Section* s = find_section(section);
    return s ? s->values.get(key, fallback) : fallback;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, Variant value) {
    if (value.is_nil()) {
        erase_section_key(section, key);
        return;
    }
    if (!is_valid_section_name(section) || key.empty()) {
        log::error("ConfigFile: invalid section or key '{}'/'{}'", section, key);
        return;
    }
    Section* s = find_section(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    s->values.set(key, std::move(value));
}

bool ConfigFile::has_section(const std::string& section) const {
    return find_section(section) != nullptr;
}

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
    const Section* s = find_section(section);
    return s && s->values.has(key);
}

void ConfigFile::erase_section(const std::string& section) {
    std::erase_if(sections_, [&](const Section& s) { return s.name == section; });
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
    Section* s = find_section(section);
    if (!s) {
        return;
    }
    s->values.erase(key);
    if (s->values.empty()) {
        erase_section(section);
    }
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> out;
    for (const auto& s : sections_) {
        out.push_back(s.name);
    }
    return out;
}

std::vector<std::string> ConfigFile::get_section_keys(const std::string& section) const {
    const Section* s = find_section(section);
    return s ? s->values.keys() : std::vector<std::string>{};
}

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
        if (p.at_end() || p.peek(';') || p.peek('#')) {
            continue;
        }
        auto fail = [&](std::string_view why) {
            log::error("Config file '{}', line {}: {}", source, line_no, why);
            return ConfigError::ParseError;
        };
        size_t lead = p.pos();
        if (line[lead] == '[') {
            size_t close = line.find(']', lead);
            if (close == std::string_view::npos) {
                return fail("a section header is not closed");
            }
            std::string name(line.substr(lead + 1, close - lead - 1));
            ValueParser rest(line.substr(close + 1));
            rest.skip_space();
            if (!is_valid_section_name(name) ||
                !(rest.at_end() || rest.peek(';') || rest.peek('#'))) {
                return fail("malformed section header");
            }
            current = name;
            section_of(current);
            if (parsed.size() > kMaxSections) {
                return fail("too many sections");
            }
            continue;
        }
        std::string key;
        size_t after_key;
        if (p.peek('"')) {
            if (!p.parse_string(key) || key.empty()) {
                return fail("malformed key");
            }
            after_key = p.pos();
        } else {
            after_key = lead;
            while (after_key < line.size() && is_key_char(line[after_key])) {
                ++after_key;
            }
            key = std::string(line.substr(lead, after_key - lead));
            if (key.empty()) {
                return fail("a key is missing");
            }
        }
        ValueParser eq(line.substr(after_key));
        eq.skip_space();
        if (!eq.peek('=')) {
            return fail("expected '=' after the key");
        }
        ValueParser vp(line.substr(after_key + eq.pos() + 1));
        Variant value;
        if (!vp.parse_value(value)) {
            return fail(vp.error());
        }
        vp.skip_space();
        if (!(vp.at_end() || vp.peek(';') || vp.peek('#'))) {
            return fail("unexpected text after the value");
        }
        section_of(current).values.set(key, std::move(value));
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

std::string ConfigFile::to_text() const {
    std::string out;
    // Sections in their order; the unnamed one needs no header when it is
    // first, and "[]" anywhere else so that it reads back in the same place.
    for (const auto& s : sections_) {
        if (!s.name.empty() || &s != &sections_.front()) {
            if (!out.empty()) {
                out += '\n';
            }
            out += '[' + s.name + "]\n";
        }
        for (const auto& [key, value] : s.values) {
            if (is_plain_key(key)) {
                out += key;
            } else {
                write_string(out, key);
            }
            out += " = ";
            write_value(out, value);
            out += '\n';
        }
    }
    return out;
}

ConfigError ConfigFile::load(const std::filesystem::path& path) {
    sections_.clear();
    files::ReadResult r = files::read(path);
    switch (r.error) {
    case files::ReadError::Ok:
        break;
    case files::ReadError::NotFound:
        return ConfigError::FileNotFound;
    case files::ReadError::TooLarge:
        log::error("Config file '{}' is too large", path.string());
        return ConfigError::ParseError;
    case files::ReadError::CantOpen:
        log::error("Cannot read config file '{}'", path.string());
        return ConfigError::CantOpen;
    }
    return parse(r.data, path.string());
}

ConfigError ConfigFile::save(const std::filesystem::path& path) const {
    return files::write_atomic(path, to_text()) ? ConfigError::Ok : ConfigError::CantWrite;
}

void ConfigFile::save_later(const std::filesystem::path& path, files::WriteReport report) const {
    files::write_atomic_later(path, to_text(), report);
}

} // namespace rw
