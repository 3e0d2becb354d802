#pragma once
// What the config files' keys and section names may hold, for the parser,
// the writer and the store. Internal to engine/storage/config_*.cpp.

#include <string_view>

namespace rw::config_syntax {

inline bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '/';
}

inline bool is_plain_key(std::string_view key) {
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

inline bool is_valid_section_name(std::string_view name) {
    for (char c : name) {
        if (c == ']' || c == '[' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

} // namespace rw::config_syntax
