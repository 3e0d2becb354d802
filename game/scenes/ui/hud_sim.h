#pragma once
// The HUD's part in rewild-sim: the summary key `hud`, read from the level's
// HUD after the last frame (null without one): `gauge` (the gauge's value,
// null without a gauge), the shown texts of the eco panel `points`,
// `restoration` and `notice` (the last notice, faded or not), and whether the
// notice, the prompt, the crushed screen and the glitch are visible
// (`notice_visible`, `prompt_visible`, `death_screen_visible`,
// `glitch_visible`).

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_hud_sim(rw::SimRegistry& registry);

} // namespace rewild
