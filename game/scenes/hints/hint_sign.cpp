#include "game/scenes/hints/hint_sign.h"

#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/view.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/node_2d.h"
#include "game/services/game_service.h"
#include "game/systems/input/action_names.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

#include <cmath>

namespace rewild {

HintSign::HintSign() : rw::Label("HintSign") {}

void HintSign::register_type(rw::ClassRegistry& registry) {
    registry.add<HintSign>("hint_sign", "Label");
}

void HintSign::_ready() {
    key_ = text();
    // Optional: without the bindings service the sign keeps its first text.
    if (InputSettings* settings = find_service<InputSettings>(*this)) {
        settings_ = settings;
        settings->bindings_changed.connect(this, &HintSign::refresh);
    }
    if (LocaleManager* locale = need_service<LocaleManager>(*this, "HintSign")) {
        locale_ = locale;
        locale->locale_changed.connect(this, &HintSign::refresh);
    }
    rw::Input::of(*tree()).device_changed.connect(this, &HintSign::refresh);
    refresh();
    // The HUD may not be ready yet: its layer takes the twin after this frame's setup.
    tree()->call_deferred(this, [this] { make_twin(); });
}

void HintSign::_exit_tree() {
    if (InputSettings* settings = settings_.get()) {
        settings->bindings_changed.disconnect(this, &HintSign::refresh);
    }
    if (LocaleManager* locale = locale_.get()) {
        locale->locale_changed.disconnect(this, &HintSign::refresh);
    }
    rw::Input::of(*tree()).device_changed.disconnect(this, &HintSign::refresh);
    if (rw::Label* twin = twin_.get()) {
        twin->queue_free();
    }
    twin_ = nullptr;
}

void HintSign::refresh() {
    set_text(fill_action_names(*this, rw::tr(*tree(), key_)));
    if (rw::Label* twin = twin_.get()) {
        twin->set_text(text());
    }
}

void HintSign::make_twin() {
    rw::Node* level = tree() ? tree()->current_scene() : nullptr;
    auto* hud = level ? level->get_node_as<rw::CanvasLayer>("UI") : nullptr;
    if (!hud) {
        return;
    }
    rw::Node* holder = hud->get_node(kTwinHolder);
    if (!holder) {
        holder = hud->add_new<rw::Node>(kTwinHolder);
        // Above the glitch overlay (the HUD's first child), under everything else.
        hud->move_child(holder, hud->get_node("GlitchEffect") ? 1 : 0);
    }
    auto* twin = holder->add_new<rw::Label>(std::string(name()), text());
    twin->set_auto_translate(false); // already translated and filled
    twin->set_mouse_filter(rw::MouseFilter::Ignore);
    twin->set_horizontal_alignment(horizontal_alignment());
    twin->set_vertical_alignment(vertical_alignment());
    twin->set_autowrap(is_autowrap());
    twin->set_bold(is_bold());
    twin->set_font_color(font_color());
    twin->set_outline_color(outline_color());
    twin_ = twin;
    set_self_modulate(self_modulate().with_alpha(0.0f)); // the twin draws it now
    place_twin();
}

void HintSign::_process(double) {
    place_twin();
}

// Where the world sign would be drawn, at the camera's zoom.
void HintSign::place_twin() {
    rw::Label* twin = twin_.get();
    if (!twin) {
        return;
    }
    const rw::View& view = rw::View::of(*tree());
    const float zoom = view.canvas_transform().get_scale().x;
    twin->set_visible(is_visible_in_tree());
    // A control's own global position stops at its first 2D parent.
    auto* holder = dynamic_cast<const rw::Node2D*>(parent());
    const rw::Vec2 at = holder ? holder->get_global_transform().xform(position()) : global_position();
    twin->set_position(view.world_to_screen(at));
    twin->set_size(size() * zoom);
    twin->set_font_size(int(std::lround(float(font_size()) * zoom)));
    twin->set_outline_size(int(std::lround(float(outline_size()) * zoom)));
}

} // namespace rewild
