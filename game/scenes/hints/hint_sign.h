#pragma once
// A sign in the level: a label whose text key may name actions in braces
// ("Jump: {jump}"), shown with the names of what the player presses for them
// (see action_names.h). It follows a rebind, a change of device and a change
// of language while it stands.
//
// The sign stands in the world but is drawn by a screen twin in the level's
// HUD layer, just above the low-charge glitch (which shakes whatever lies
// under it) and under the rest of the HUD, so it stays readable at the
// hardest moments. Without a HUD the sign draws itself in the world.

#include "engine/core/object.h"
#include "engine/ui/label.h"

#include <string>

namespace rw {
class ClassRegistry;
}

namespace rewild {

class InputSettings;
class LocaleManager;

class HintSign : public rw::Label {
public:
    // The HUD's holder of the screen twins, right above its glitch overlay.
    static constexpr const char* kTwinHolder = "HintLabels";

    HintSign();
    const char* type_name() const override { return "hint_sign"; }
    static void register_type(rw::ClassRegistry& registry);

    // The text key, as the scene gave it.
    const std::string& text_key() const { return key_; }
    // The label drawn on screen in the sign's place, or nullptr.
    rw::Label* screen_twin() const { return twin_.get(); }

protected:
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    void refresh();
    void make_twin();
    void place_twin();

    std::string key_;
    rw::NodeRef<InputSettings> settings_;
    rw::NodeRef<LocaleManager> locale_;
    rw::NodeRef<rw::Label> twin_;
};

} // namespace rewild
