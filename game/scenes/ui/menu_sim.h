#pragma once
// The main menu's part in rewild-sim: the summary key `menu`, read after the
// last frame: `focused` (the name of the control holding the focus, null for
// none), `settings_open`, `continue_enabled`, `pending_rebind` (the action
// waiting for a key, null for none) and `window` (`fullscreen`, `width`,
// `height`: what the window was last told, also without a real window);
// null when the current scene is no main menu.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_menu_sim(rw::SimRegistry& registry);

} // namespace rewild
