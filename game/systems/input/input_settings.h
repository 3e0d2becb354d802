#pragma once
// The global key-binding service ("InputSettings" at the top of the tree): the
// game's eight actions with their default keys, rebinding, reset, the file
// `input_bindings.cfg` and the texts shown for each action. The action map is
// the only copy of the bindings; this service keeps no other state.

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw {
class InputEvent;
class InputMap;
class TranslationServer;
} // namespace rw

namespace rewild {

struct ActionBinding {
    std::string_view name;  // the action
    std::string_view label; // text key of its label
    std::vector<int> keys;  // default physical key codes, in event order
};

// In this order in the file and in the settings menu.
extern const std::array<ActionBinding, 8> kActions;

class InputSettings : public rw::Node {
public:
    static constexpr const char* kServiceName = "InputSettings";
    static constexpr const char* kSaveFileName = "input_bindings.cfg";

    // The game's service on `tree`: its action map and translations, the
    // file in its per-user folder.
    explicit InputSettings(rw::SceneTree& tree);
    // Ensures the actions and their defaults, then loads the file.
    InputSettings(rw::InputMap& map, rw::TranslationServer& translations,
                  std::filesystem::path save_path);
    const char* type_name() const override { return "InputSettings"; }

    // Adds missing actions; an action without events gets its default keys.
    void ensure_defaults();
    // Applies the file to every table action (an action the file lacks, or
    // stores as something other than a list of key codes, gets its defaults).
    // A missing or unreadable file changes nothing and emits nothing.
    void load_bindings();
    // Writes all table actions' key codes; a failed write is ignored.
    void save_bindings() const;
    // Binds the action to the one key of a key event, alone; saves and emits.
    // No event, or one without a physical key, changes nothing.
    void rebind_action(const std::string& action_name, const rw::InputEvent* event);
    void reset_to_defaults();

    // The translated label; a name outside the table reads capitalised
    // ("dash_attack" -> "Dash Attack").
    std::string get_action_label(std::string_view action_name) const;
    // Names of the bound keys joined by " / "; the translated UNBOUND when none.
    std::string get_binding_text(std::string_view action_name) const;

    const std::filesystem::path& save_path() const { return save_path_; }

    rw::Signal<> bindings_changed;

private:
    // The action afterwards holds exactly these keys, and nothing else.
    void apply_keys(std::string_view action_name, const std::vector<int>& keys);
    void add_if_missing(const std::string& action_name);
    std::vector<int> key_codes(std::string_view action_name) const;
    std::string key_text(int code) const;

    rw::InputMap& map_;
    rw::TranslationServer& translations_;
    std::filesystem::path save_path_;
    ServiceEntry<InputSettings> service_entry_{*this};
};

} // namespace rewild
