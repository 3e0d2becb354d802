#pragma once
// A small typed INI store for the per-user settings files.
//
// Syntax, one entry per line:
//
//   ; a comment (also "#"), on a line of its own
//   [section]
//   text = "Hello, \"world\"\n"     text in double quotes; escapes \" \\ \n \t \r
//   count = 42                      integer (64-bit signed), optional sign
//   volume = -6.5                   real (1e3 also); inf and nan are refused
//   fullscreen = true               bool: true or false
//   keys = [32, "space", [1, 2]]    list of values, nested lists allowed
//   spot = Vector2(16, -8.5)        2D point
//   tint = Color(1, 0.5, 0.5, 1)    colour (r, g, b, a)
//   record = {"a": 1, "b": "x"}     dictionary with text keys, order kept
//   nothing = null                  no value
//
// Keys are letters, digits and "_-./"; keys before the first section belong to
// the section "". A value runs to the end of its line. Files are UTF-8.
//
// Loading is all or nothing: a file that is missing, unreadable, not UTF-8 or
// has any line that does not parse leaves the store empty, logs one line
// naming the file (and the line), and returns an error code. Saving replaces
// the file atomically, so a failed save leaves the old file intact.

#include "engine/core/variant.h"
#include "engine/storage/file_writer.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class ConfigError { Ok, FileNotFound, CantOpen, ParseError, CantWrite };
const char* config_error_name(ConfigError error);

class ConfigFile {
public:
    // Returns `fallback` when the section or key is missing.
    Variant get_value(const std::string& section, const std::string& key,
                      const Variant& fallback = {}) const;
    // Setting a nil value erases the key (and the section once empty).
    void set_value(const std::string& section, const std::string& key, Variant value);

    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    void erase_section(const std::string& section);
    void erase_section_key(const std::string& section, const std::string& key);
    // In the order they were first set (or read).
    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(const std::string& section) const;
    void clear() { sections_.clear(); }

    ConfigError load(const std::filesystem::path& path);
    ConfigError save(const std::filesystem::path& path) const;
    // Saves on the writer thread (file_writer.h), for saves made while the
    // game is played: the same atomic replacement, off the frame; a later
    // load of the file sees it.
    void save_later(const std::filesystem::path& path,
                    files::WriteReport report = files::WriteReport::Errors) const;

    // Text forms used by load and save. `source` names the text in log lines.
    ConfigError parse(std::string_view text, std::string_view source = "<text>");
    std::string to_text() const;

private:
    struct Section {
        std::string name;
        Dictionary values;
    };
    Section* find_section(const std::string& name);
    const Section* find_section(const std::string& name) const;

    std::vector<Section> sections_;
};

} // namespace rw
