// The config store: sections of keys in the order they were set, loaded
// and saved whole. The text forms are in config_parser.cpp and
// config_writer.cpp.

#include "engine/storage/config_file.h"

#include "engine/core/log.h"
#include "engine/storage/config_syntax.h"
#include "engine/storage/file_io.h"

namespace rw {

using config_syntax::is_valid_section_name;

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
    // There is no default label above, so a compiler can warn about an enumerator added without a
    // name; a value outside the enum ends up here.
    return "?";
}

// The returned pointer goes into sections_ and holds until a section is added or erased, so
// callers must not keep it across either.
ConfigFile::Section* ConfigFile::find_section(const std::string& name) {
    for (auto& s : sections_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
    // The cast only lets both overloads share one search; the other one changes nothing.
    return const_cast<ConfigFile*>(this)->find_section(name);
}

Variant ConfigFile::get_value(const std::string& section, const std::string& key,
                              const Variant& fallback) const {
    const Section* s = find_section(section);
    return s ? s->values.get(key, fallback) : fallback;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, Variant value) {
    // Handled before the name check, so a nil value never reaches the error below and never adds a
    // section.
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
        // push_back may move the whole vector, so the pointer is taken after it.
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
        // Removes the Section that s points to, so s must not be used after this. Together with
        // set_value and parse this keeps sections without keys out of the store, so has_section
        // means at least one key.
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

ConfigError ConfigFile::load(const std::filesystem::path& path) {
    // Cleared before reading, so each early return below leaves an empty store and not the old
    // settings.
    sections_.clear();
    files::ReadResult r = files::read(path);
    switch (r.error) {
    case files::ReadError::Ok:
        break;
    case files::ReadError::NotFound:
        return ConfigError::FileNotFound;
    case files::ReadError::TooLarge:
        log::error("Config file '{}' is too large", path.string());
        // ConfigError has no value of its own for this; callers see it as a damaged file.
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
    // The text is built here, on the calling thread, before the write is handed over, so later
    // changes to the store do not reach this save.
    files::write_atomic_later(path, to_text(), report);
}

} // namespace rw
