// Per-user config files: the store itself (text round trip), then the same
// bytes as the key bindings file and the language file read by their
// services, which save them back.
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    std::string_view bytes = rw::fuzz::bytes_of(data, size);
    rw::ConfigFile cfg;
    if (cfg.parse(bytes, "fuzz.cfg") == rw::ConfigError::Ok) {
        // What the store writes it must read back, unchanged.
        std::string text = cfg.to_text();
        rw::ConfigFile again;
        if (again.parse(text, "fuzz.cfg (saved)") != rw::ConfigError::Ok ||
            again.to_text() != text) {
            __builtin_trap();
        }
    }

    static rw::TranslationServer translations;
    if (translations.catalogue_dir().empty()) {
        translations.set_catalogue_dir(rw::fuzz::asset_dir() / "translations");
    }
    const auto bindings = rw::fuzz::scratch_dir() / rewild::InputSettings::kSaveFileName;
    const auto locale = rw::fuzz::scratch_dir() / rewild::LocaleManager::kSaveFileName;
    rw::files::write_atomic(bindings, bytes);
    rw::files::write_atomic(locale, bytes);
    rw::SceneTree tree;
    rewild::InputSettings settings(rw::Input::of(tree).map(), translations, bindings);
    settings.get_binding_text("jump");
    settings.save_bindings();
    rewild::LocaleManager language(translations, locale, "en_US");
    language.get_current_index();
    return 0;
}
