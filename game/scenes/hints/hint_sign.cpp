#include "game/scenes/hints/hint_sign.h"

#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/resources/class_registry.h"
#include "game/scenes/hints/action_names.h"
#include "game/scenes/maps/service_lookup.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

namespace rewild {

HintSign::HintSign() : rw::Label("HintSign") {}

void HintSign::register_type(rw::ClassRegistry& registry) {
    registry.add<HintSign>("hint_sign", "Label");
}

void HintSign::_ready() {
    key_ = text();
    if (InputSettings* settings = find_service<InputSettings>(*this)) {
        settings_ = settings;
        settings->bindings_changed.connect(this, &HintSign::_refresh);
    }
    if (LocaleManager* locale = find_service<LocaleManager>(*this)) {
        locale_ = locale;
        locale->locale_changed.connect(this, &HintSign::_refresh);
    }
    rw::Input::of(*tree()).device_changed.connect(this, &HintSign::_refresh);
    _refresh();
}

void HintSign::_exit_tree() {
    if (InputSettings* settings = settings_.get()) {
        settings->bindings_changed.disconnect(this, &HintSign::_refresh);
    }
    if (LocaleManager* locale = locale_.get()) {
        locale->locale_changed.disconnect(this, &HintSign::_refresh);
    }
    rw::Input::of(*tree()).device_changed.disconnect(this, &HintSign::_refresh);
}

void HintSign::_refresh() {
    set_text(fill_action_names(*this, rw::tr(*tree(), key_)));
}

} // namespace rewild
