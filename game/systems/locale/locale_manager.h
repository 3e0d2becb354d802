#pragma once
// The global language service ("LocaleManager" at the top of the tree): offers
// the game's three languages, applies the chosen one to the translation
// service, remembers it in `locale.cfg` and announces every choice so screens
// can rebuild the texts they composed.

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace rw {
class TranslationServer;
}

namespace rewild {

struct SupportedLocale {
    std::string_view code;  // passed to the translation service
    std::string_view label; // shown in the selector, in the language itself
};

// In selector order; index 0 is also the answer for a locale not listed.
inline constexpr std::array<SupportedLocale, 3> kSupportedLocales = {{
    {"en", "English"},
    {"ru", "Русский"},
    {"kk", "Қазақша"},
}};

class LocaleManager : public rw::Node {
public:
    static constexpr const char* kServiceName = "LocaleManager";
    static constexpr const char* kSaveFileName = "locale.cfg";

    // The game's service on `tree`: its translation service, `locale.cfg` in
    // its per-user folder, and the system's language when there is no file.
    explicit LocaleManager(rw::SceneTree& tree);
    // Applies the stored language at once. With no usable file (missing,
    // damaged, or a code the translation service refuses) the locale becomes
    // `system_locale` when its language is one of ours, otherwise English.
    LocaleManager(rw::TranslationServer& translations, std::filesystem::path save_path,
                  std::string system_locale);
    const char* type_name() const override { return "LocaleManager"; }

    // Applies, stores and announces `code`, also when it is already in force.
    // The translation service refuses codes that are not plain locale names;
    // the current locale then stays.
    void set_locale(const std::string& code);
    // Index in SUPPORTED_LOCALES of the current locale's language (its first
    // two characters), 0 when none matches.
    int get_current_index() const;

    const std::filesystem::path& save_path() const { return save_path_; }

    rw::Signal<> locale_changed;

private:
    void save_locale(const std::string& code);
    void load_locale(const std::string& system_locale);

    rw::TranslationServer& translations_;
    std::filesystem::path save_path_;
    ServiceEntry<LocaleManager> service_entry_{*this};
};

} // namespace rewild
