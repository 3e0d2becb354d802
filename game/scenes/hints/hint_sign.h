#pragma once
// A sign in the level: a label whose text key may name actions in braces
// ("Jump: {jump}"), shown with the names of what the player presses for them
// (see action_names.h). It follows a rebind, a change of device and a change
// of language while it stands.

#include "engine/core/object.h"
#include "engine/ui/label.h"

#include <string>

namespace rw {
class ClassRegistry;
class Input;
}

namespace rewild {

class InputSettings;
class LocaleManager;

class HintSign : public rw::Label {
public:
    HintSign();
    const char* type_name() const override { return "hint_sign"; }
    static void register_type(rw::ClassRegistry& registry);

    // The text key, as the scene gave it.
    const std::string& text_key() const { return key_; }

protected:
    void _ready() override;
    void _exit_tree() override;

private:
    void _refresh();

    std::string key_;
    rw::NodeRef<InputSettings> settings_;
    rw::NodeRef<LocaleManager> locale_;
};

} // namespace rewild
