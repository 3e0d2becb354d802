#include "game/game_sim.h"

#include "engine/app/sim_runner.h"
#include "game/datas/SceneChanger/scene_sim.h"
#include "game/datas/audio/audio_sim.h"
#include "game/scenes/maps/level_sim.h"
#include "game/scenes/ui/ending_sim.h"
#include "game/scenes/ui/hud_sim.h"
#include "game/scenes/ui/menu_sim.h"
#include "game/scenes/ui/touch_sim.h"
#include "game/systems/eco/eco_sim.h"
#include "game/systems/presentation/director_sim.h"

namespace rewild {

void register_game_sim(rw::SimRegistry& registry) {
    register_level_sim(registry);
    register_hud_sim(registry);
    // The audio service's played events (audio_events) and --audio-out FILE.wav.
    register_audio_sim(registry);
    // The eco ledger after the last frame (eco).
    register_eco_sim(registry);
    // The current scene and the loading screen (scene, loading).
    register_scene_sim(registry);
    // The main menu: focus, panel, pending rebind and the window (menu).
    register_menu_sim(registry);
    // The ending screen: which ending and the restoration it read (ending).
    register_ending_sim(registry);
    // The restoration director's atmosphere and payoff clusters (director).
    register_director_sim(registry);
    // The touch controls' places and held buttons (touch).
    register_touch_sim(registry);
}

} // namespace rewild
