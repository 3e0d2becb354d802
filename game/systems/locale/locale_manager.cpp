#include "game/systems/locale/locale_manager.h"

#include "engine/core/log.h"
#include "engine/i18n/translation_server.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"
#include "engine/storage/user_dir.h"

namespace rewild {

namespace {

constexpr const char* kSection = "locale";
constexpr const char* kKey = "code";

// Index of the table row for the language of `locale` (its first two
// characters, so "kk_KZ" counts as "kk"), or -1.
int find_supported(std::string_view locale) {
    std::string_view language = locale.substr(0, 2);
    for (size_t i = 0; i < kSupportedLocales.size(); ++i) {
        if (kSupportedLocales[i].code == language) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

LocaleManager::LocaleManager(rw::SceneTree& tree)
    : LocaleManager(rw::TranslationServer::of(tree), rw::UserDir::of(tree).file(kSaveFileName),
                    rw::TranslationServer::of(tree).system_locale()) {}

LocaleManager::LocaleManager(rw::TranslationServer& translations, std::filesystem::path save_path,
                             std::string system_locale)
    : rw::Node(kServiceName), translations_(translations), save_path_(std::move(save_path)) {
    load_locale(system_locale);
}

void LocaleManager::set_locale(const std::string& code) {
    translations_.set_locale(code);
    save_locale(code);
    locale_changed.emit();
}

int LocaleManager::get_current_index() const {
    int index = find_supported(translations_.locale());
    return index < 0 ? 0 : index;
}

void LocaleManager::save_locale(const std::string& code) {
    if (save_path_.empty()) {
        return; // no per-user folder: the choice lasts for this run only
    }
    rw::ConfigFile config;
    config.set_value(kSection, kKey, code);
    // Off the frame; a failed write is ignored without a word.
    config.save_later(save_path_, rw::files::WriteReport::Quiet);
}

void LocaleManager::load_locale(const std::string& system_locale) {
    rw::ConfigFile config;
    // A first run has no file, and a damaged one is simply not used: neither
    // is worth a log line. A stored code the translation service refuses
    // counts as no file.
    bool loaded = false;
    if (!save_path_.empty() && rw::files::exists(save_path_)) {
        rw::LogCapture quiet;
        loaded = config.load(save_path_) == rw::ConfigError::Ok;
    }
    if (loaded && translations_.set_locale(config.get_value(kSection, kKey, "en").as_text("en"))) {
        return;
    }
    translations_.set_locale(find_supported(system_locale) >= 0 ? system_locale : "en");
}

} // namespace rewild
