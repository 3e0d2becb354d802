#pragma once
// The translation service: the current locale and text keys translated into
// it. Catalogues are gettext files `<locale>.po` in one folder (the app uses
// `translations/` under the resource root), loaded when a locale is first
// used. A key falls back from "kk_KZ" to "kk", then to English ("en"), then to
// the key itself.
//
// Placeholders: a translation may contain "{0}", which the one argument of
// translate(key, arg) fills (every occurrence; a text with no "{0}" is
// returned as it is).

#include "engine/core/signal.h"

#include "engine/i18n/po_catalogue.h"
#include "engine/scene/scene_tree.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class TranslationServer {
public:
    // The tree's own server (each tree has its own language); the app points
    // it at the asset folder's translations.
    static TranslationServer& of(SceneTree& tree) { return tree.attached<TranslationServer>(); }

    // The folder holding `<locale>.po` files. Drops loaded catalogues and
    // loads English and the current locale from it.
    void set_catalogue_dir(std::filesystem::path dir);
    const std::filesystem::path& catalogue_dir() const { return dir_; }
    // Adds or replaces a catalogue directly (tests, tools).
    void add_catalogue(const std::string& locale, PoCatalogue catalogue);

    // Locale codes are letters, digits and "_" ("en", "ru", "kk_KZ"; "kk-KZ"
    // is read as "kk_KZ"). Anything else is refused with a warning, because
    // the code comes from a per-user file and names a catalogue file.
    // Emits locale_changed when the locale changes.
    bool set_locale(std::string_view locale);
    const std::string& locale() const { return locale_; }
    // Locales that have a catalogue file in the folder, sorted ("en", "kk", "ru").
    std::vector<std::string> available_locales() const;

    std::string translate(std::string_view key) const;
    std::string translate(std::string_view key, int64_t arg) const;
    std::string translate(std::string_view key, std::string_view arg) const;
    // Fills "{0}" in any text.
    static std::string format(std::string_view text, std::string_view arg);

    // Normalised form of a locale code, or empty if it is not a valid code.
    static std::string normalize_locale(std::string_view locale);

    // The player's preferred locale as the system reports it (system_locale()),
    // asked once and kept. The app asks on its main thread before start-up
    // work runs on other threads, since SDL's answer reads state that SDL's
    // own start-up changes.
    const std::string& system_locale();

    Signal<const std::string&> locale_changed;

private:
    const PoCatalogue* catalogue(const std::string& locale) const;
    void ensure_loaded(const std::string& locale);

    std::filesystem::path dir_;
    std::string locale_ = "en";
    // Loaded catalogues; a locale whose file is missing maps to an empty one,
    // so the file is looked for once.
    std::map<std::string, PoCatalogue, std::less<>> catalogues_;
    std::optional<std::string> system_locale_;
};

// Shorthands on a tree's server.
inline std::string tr(SceneTree& tree, std::string_view key) {
    return TranslationServer::of(tree).translate(key);
}
inline std::string tr(SceneTree& tree, std::string_view key, int64_t arg) {
    return TranslationServer::of(tree).translate(key, arg);
}
inline std::string tr(SceneTree& tree, std::string_view key, std::string_view arg) {
    return TranslationServer::of(tree).translate(key, arg);
}

} // namespace rw
