// Writing a config file's text, in the syntax config_parser.cpp reads back.

#include "engine/storage/config_file.h"

#include "engine/storage/config_syntax.h"

#include <cmath>
#include <fmt/format.h>

namespace rw {

using namespace config_syntax;

namespace {

// Only the quote, backslash, newline, tab and carriage return are escaped, which keeps a string on
// one line; other bytes pass through unchanged. For example, a"b comes out as "a\"b".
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

// Keeps a '.' or an exponent in the text, so a Real never looks like an Int: 3 becomes 3.0, while
// 1e+20 is left alone. Infinity and nan are written as 0.0.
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
        // Components go through real_text too, giving Vector2(1.0, 2.5); a nan component becomes
        // 0.0 and leaves the other as it is.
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
            // The separator goes before each item but the first, so an empty list is just [].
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
            // Keys inside a dictionary are always quoted, even plain ones that to_text would leave
            // bare.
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

std::string ConfigFile::to_text() const {
    std::string out;
    // Sections in their order; the unnamed one needs no header when it is
    // first, and "[]" anywhere else so that it reads back in the same place.
    for (const auto& s : sections_) {
        if (!s.name.empty() || &s != &sections_.front()) {
            // Skipped while nothing is written yet, so the text never starts with a blank line.
            if (!out.empty()) {
                out += '\n';
            }
            // The name goes in unescaped, so it must already be free of brackets and control
            // characters, as is_valid_section_name demands.
            out += '[' + s.name + "]\n";
        }
        for (const auto& [key, value] : s.values) {
            // An empty key, or one with a space, is quoted: "my key" = 1, against max.fps = 60.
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

} // namespace rw
