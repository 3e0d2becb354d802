#pragma once
// A gettext .po catalogue whose msgids are text keys ("HUD_ECO"). Reads
// comments, msgctxt, escapes (\n \t \" \\ \r and octal/hex) and strings split
// over several lines. Entries with an empty msgstr or marked "fuzzy" are
// untranslated and left out; the header entry (msgid "") is left out too; for
// plural entries msgstr[0] is kept.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rw {

class PoCatalogue {
public:
    // nullopt and one error line when the file is missing or does not parse.
    static std::optional<PoCatalogue> load(const std::filesystem::path& path);
    // `source` names the text in log lines.
    static std::optional<PoCatalogue> parse(std::string_view text, std::string_view source);

    // nullptr when the key has no translation. With a context, only entries
    // of that msgctxt match; without one, only entries without msgctxt.
    const std::string* find(std::string_view key, std::string_view context = {}) const;
    size_t size() const { return entries_.size(); }
    void set(std::string key, std::string text, std::string_view context = {});

private:
    static std::string make_key(std::string_view key, std::string_view context);
    std::unordered_map<std::string, std::string> entries_;
};

} // namespace rw
