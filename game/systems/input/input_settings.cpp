#include "game/systems/input/input_settings.h"

#include "engine/core/log.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "engine/input/keys.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"
#include "engine/storage/user_dir.h"

#include <optional>

namespace rewild {

const std::array<ActionBinding, 8> kActions = {{
    {"move_left", "CONTROL_MOVE_LEFT", {rw::key::kA, rw::key::kLeft}},
    {"move_right", "CONTROL_MOVE_RIGHT", {rw::key::kD, rw::key::kRight}},
    {"move_up", "CONTROL_MOVE_UP", {rw::key::kW, rw::key::kUp}},
    {"move_down", "CONTROL_MOVE_DOWN", {rw::key::kS, rw::key::kDown}},
    {"jump", "CONTROL_JUMP", {rw::key::kSpace}},
    {"switch_time", "CONTROL_TIME_SWITCH", {rw::key::kE}},
    {"interact", "CONTROL_INTERACT", {rw::key::kF}},
    // Held to see the other era before switching; added after the first
    // seven, so an older bindings file gives it its defaults.
    {"peek_era", "CONTROL_PEEK_ERA", {rw::key::kQ, rw::key::kLeftShift}},
}};

namespace {

constexpr const char* kSection = "bindings";
// Physical key codes are SDL scancodes, which stop below 512.
constexpr int64_t kKeyCodeLimit = 512;

const ActionBinding* find_row(std::string_view action_name) {
    for (const ActionBinding& row : kActions) {
        if (row.name == action_name) {
            return &row;
        }
    }
    return nullptr;
}

// A stored value is usable only as a list of whole key codes; anything else
// (a single number, text, a real, a code out of range) is not a binding.
std::optional<std::vector<int>> stored_keys(const rw::Variant& value) {
    if (!value.is_list()) {
        return std::nullopt;
    }
    std::vector<int> keys;
    for (const rw::Variant& element : value.as_list()) {
        std::optional<int64_t> code = element.get_int();
        if (!code || *code <= rw::key::kNone || *code >= kKeyCodeLimit) {
            return std::nullopt;
        }
        keys.push_back(static_cast<int>(*code));
    }
    return keys;
}

bool is_ascii_upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_ascii_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// "move_left" -> "Move Left": words split at underscores, first letter
// capital, the rest lower case, joined by single spaces.
std::string capitalized(std::string_view name) {
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('_', start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        std::string_view word = name.substr(start, end - start);
        if (!word.empty()) {
            if (!out.empty()) {
                out += ' ';
            }
            for (size_t i = 0; i < word.size(); ++i) {
                char c = word[i];
                if (i == 0 && is_ascii_lower(c)) {
                    c = static_cast<char>(c - 'a' + 'A');
                } else if (i > 0 && is_ascii_upper(c)) {
                    c = static_cast<char>(c - 'A' + 'a');
                }
                out += c;
            }
        }
        start = end + 1;
    }
    return out;
}

} // namespace

InputSettings::InputSettings(rw::SceneTree& tree)
    : InputSettings(rw::Input::of(tree).map(), rw::TranslationServer::of(tree),
                    rw::UserDir::of(tree).file(kSaveFileName)) {}

InputSettings::InputSettings(rw::InputMap& map, rw::TranslationServer& translations,
                             std::filesystem::path save_path)
    : rw::Node(kServiceName), map_(map), translations_(translations),
      save_path_(std::move(save_path)) {
    ensure_defaults();
    load_bindings();
}

void InputSettings::ensure_defaults() {
    for (const ActionBinding& row : kActions) {
        std::string name(row.name);
        add_if_missing(name);
        if (map_.action_get_events(name).empty()) {
            apply_keys(name, row.keys);
        }
    }
}

void InputSettings::load_bindings() {
    // A first run has no file, and a damaged one leaves the bindings as they
    // are: neither is worth a log line.
    if (save_path_.empty() || !rw::files::exists(save_path_)) {
        return;
    }
    rw::ConfigFile config;
    bool loaded = false;
    {
        rw::LogCapture quiet;
        loaded = config.load(save_path_) == rw::ConfigError::Ok;
    }
    if (!loaded) {
        return;
    }
    for (const ActionBinding& row : kActions) {
        std::string name(row.name);
        std::optional<std::vector<int>> keys = stored_keys(config.get_value(kSection, name));
        apply_keys(name, keys ? *keys : row.keys);
    }
    bindings_changed.emit();
}

void InputSettings::save_bindings() const {
    if (save_path_.empty()) {
        return; // no per-user folder: the bindings last for this run only
    }
    rw::ConfigFile config;
    for (const ActionBinding& row : kActions) {
        rw::VariantList codes;
        for (int code : key_codes(row.name)) {
            codes.emplace_back(code);
        }
        config.set_value(kSection, std::string(row.name), std::move(codes));
    }
    // Off the frame; a failed write is ignored without a word.
    config.save_later(save_path_, rw::files::WriteReport::Quiet);
}

void InputSettings::rebind_action(const std::string& action_name, const rw::InputEvent* event) {
    const auto* key = dynamic_cast<const rw::InputEventKey*>(event);
    if (!key || key->physical_keycode == rw::key::kNone) {
        return;
    }
    apply_keys(action_name, {key->physical_keycode});
    save_bindings();
    bindings_changed.emit();
}

void InputSettings::reset_to_defaults() {
    for (const ActionBinding& row : kActions) {
        apply_keys(row.name, row.keys);
    }
    save_bindings();
    bindings_changed.emit();
}

std::string InputSettings::get_action_label(std::string_view action_name) const {
    if (const ActionBinding* row = find_row(action_name)) {
        return translations_.translate(row->label);
    }
    return capitalized(action_name);
}

std::string InputSettings::get_binding_text(std::string_view action_name) const {
    std::string text;
    for (int code : key_codes(action_name)) {
        std::string name = key_text(code);
        if (name.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += " / ";
        }
        text += name;
    }
    return text.empty() ? translations_.translate("UNBOUND") : text;
}

// A name made of words ("Left", "Space") in the current language; the
// input layer's own name where the catalogues have none.
std::string InputSettings::key_text(int code) const {
    std::string text_key = rw::key_name_text_key(code);
    if (!text_key.empty()) {
        std::string text = translations_.translate(text_key);
        if (text != text_key) {
            return text;
        }
    }
    return rw::key_name(code);
}

void InputSettings::apply_keys(std::string_view action_name, const std::vector<int>& keys) {
    std::string name(action_name);
    add_if_missing(name);
    map_.action_erase_events(name);
    for (int code : keys) {
        map_.action_add_event(name, rw::InputEventKey(code, true));
    }
}

// Adding an action the map already has would reset its deadzone.
void InputSettings::add_if_missing(const std::string& action_name) {
    if (!map_.has_action(action_name)) {
        map_.add_action(action_name);
    }
}

std::vector<int> InputSettings::key_codes(std::string_view action_name) const {
    std::vector<int> codes;
    for (const auto& event : map_.action_get_events(action_name)) {
        if (const auto* key = dynamic_cast<const rw::InputEventKey*>(event.get())) {
            codes.push_back(key->physical_keycode);
        }
    }
    return codes;
}

} // namespace rewild
