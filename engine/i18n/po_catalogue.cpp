/*
 * Parses gettext .po text line by line into a map from key to translation. parse() keeps one entry
 * under construction and a pointer to the string being filled: keyword lines choose that string
 * through field_of(), and continuation lines append to it through read_quoted(). An entry is
 * stored only when the next one begins or the text ends, once its parts are known. The first
 * unreadable line rejects the whole text, so no partial catalogue is returned. Storing and finding
 * share make_key(), which folds the context into the map key.
 */
#include "engine/i18n/po_catalogue.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace rw {

namespace {

// The -1 for other characters lets read_quoted() use this as its digit test.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads one C-style quoted string starting at s[0] == '"'. Only spaces may
// follow it.
bool read_quoted(std::string_view s, std::string& out) {
    // Text is appended to `out` without clearing it, which is what joins strings split over lines.
    // On failure `out` may hold a partial string, so the caller must drop it.
    if (s.empty() || s.front() != '"') {
        return false;
    }
    size_t i = 1;
    while (i < s.size()) {
        char c = s[i++];
        if (c == '"') {
            for (; i < s.size(); ++i) {
                if (s[i] != ' ' && s[i] != '\t') {
                    return false;
                }
            }
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) {
            return false;
        }
        char e = s[i++];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        case '"':
        case '\\':
        case '\'':
        case '?':
            out += e;
            break;
        case 'x': {
            int v = 0, n = 0;
            // Takes at most two digits, unlike C, so a longer run ends the escape: \x414 gives the
            // byte 0x41 and then the character 4.
            while (i < s.size() && n < 2 && hex_value(s[i]) >= 0) {
                v = v * 16 + hex_value(s[i++]);
                ++n;
            }
            if (n == 0) {
                return false;
            }
            out += static_cast<char>(v);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int v = e - '0', n = 1;
                // Up to three octal digits: \101 gives 1*64 + 0*8 + 1 = 65. \777 reaches 511, of
                // which the mask keeps 255.
                while (i < s.size() && n < 3 && s[i] >= '0' && s[i] <= '7') {
                    v = v * 8 + (s[i++] - '0');
                    ++n;
                }
                out += static_cast<char>(v & 0xFF);
                break;
            }
            return false;
        }
    }
    return false;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // The carriage return goes too, so files with CRLF line ends parse the same.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The has_ flags record that a keyword was seen, whether or not its string is empty; the header
// entry, for one, has a msgid that is present but empty.
struct Entry {
    std::string context, id, text;
    bool has_context = false, has_id = false, has_text = false, fuzzy = false;
};

// The field of `cur` a keyword line fills (plural forms go to `ignored`);
// nullptr for a keyword that is not one.
std::string* field_of(std::string_view word, Entry& cur, std::string& ignored) {
    if (word == "msgctxt") {
        cur.has_context = true;
        return &cur.context;
    }
    if (word == "msgid") {
        cur.has_id = true;
        return &cur.id;
    }
    // Must be tested before the msgstr[ prefix below, which would also match msgstr[0] and discard
    // it.
    if (word == "msgstr" || word == "msgstr[0]") {
        cur.has_text = true;
        return &cur.text;
    }
    if (word == "msgid_plural" || word.starts_with("msgstr[")) {
        ignored.clear();
        return &ignored;
    }
    return nullptr;
}

} // namespace

std::string PoCatalogue::make_key(std::string_view key, std::string_view context) {
    // An empty context gives the same key as no context at all.
    if (context.empty()) {
        return std::string(key);
    }
    // gettext's own separator between context and id.
    std::string k(context);
    k += '\x04';
    k += key;
    return k;
}

void PoCatalogue::set(std::string key, std::string text, std::string_view context) {
    // A repeated key replaces the earlier text, so the last usable duplicate in a file wins.
    entries_[make_key(key, context)] = std::move(text);
}

const std::string* PoCatalogue::find(std::string_view key, std::string_view context) const {
    auto it = entries_.find(make_key(key, context));
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<PoCatalogue> PoCatalogue::parse(std::string_view text, std::string_view source) {
    if (!files::is_valid_utf8(text)) {
        log::error("Translation file '{}' is not valid UTF-8", source);
        return std::nullopt;
    }
    PoCatalogue cat;
    Entry cur;
    std::string* field = nullptr;
    bool next_fuzzy = false;
    std::string ignored; // msgid_plural and the other plural forms
    auto flush = [&] {
        if (cur.has_id && cur.has_text && !cur.id.empty() && !cur.text.empty() && !cur.fuzzy) {
            cat.set(cur.id, cur.text, cur.context);
        }
        cur = Entry{};
        field = nullptr;
    };
    size_t start = 0, line_no = 0;
    while (start < text.size()) {
        ++line_no;
        size_t nl = text.find('\n', start);
        std::string_view line = trim(text.substr(start, nl == text.npos ? text.npos : nl - start));
        start = nl == text.npos ? text.size() : nl + 1;
        if (line.empty()) {
            continue;
        }
        auto fail = [&] {
            log::error("Translation file '{}', line {}: cannot read this line", source, line_no);
            return std::nullopt;
        };
        // Comments leave `field` alone, and a fuzzy mark waits for the next msgctxt or msgid.
        if (line.front() == '#') {
            if (line.starts_with("#,") && line.find("fuzzy") != line.npos) {
                next_fuzzy = true;
            }
            continue;
        }
        if (line.front() == '"') {
            // `field` is null until a keyword line has been read, so a string with nothing to
            // continue is an error.
            if (!field || !read_quoted(line, *field)) {
                return fail();
            }
            continue;
        }
        size_t space = line.find_first_of(" \t");
        if (space == line.npos) {
            return fail();
        }
        std::string_view word = line.substr(0, space);
        std::string_view rest = trim(line.substr(space));
        if (word == "msgctxt" || word == "msgid") {
            // A new entry begins once the previous one has its msgstr.
            if (cur.has_text) {
                flush();
            } else if (cur.has_id || (word == "msgctxt" && cur.has_context)) {
                // No msgstr came in between, so msgid after msgid, msgctxt after msgid and msgctxt
                // after msgctxt are malformed. A msgid after msgctxt is the normal case and
                // passes.
                return fail();
            }
            // The mark goes to the entry's first keyword. With msgctxt then msgid, the msgctxt
            // line takes it and resets next_fuzzy; without this test the msgid line would
            // overwrite cur.fuzzy with false and let the entry in.
            if (!cur.has_context) {
                cur.fuzzy = next_fuzzy;
                next_fuzzy = false;
            }
        }
        std::string* target = field_of(word, cur, ignored);
        if (!target) {
            return fail();
        }
        if (!read_quoted(rest, *target)) {
            return fail();
        }
        field = target;
    }
    // The last entry has no following keyword to trigger its flush.
    flush();
    return cat;
}

std::optional<PoCatalogue> PoCatalogue::load(const std::filesystem::path& path) {
    files::ReadResult r = files::read(path, size_t{8} << 20);
    if (!r.ok()) {
        log::error("Cannot read translation file '{}'", path.string());
        return std::nullopt;
    }
    return parse(r.data, path.string());
}

} // namespace rw
