#pragma once
// The touch controls' part in rewild-sim: the summary key `touch`, read after
// the last frame, for a scene that holds the controls (null otherwise):
// `shown` (on screen: a phone, or `show_on_desktop`), the joystick's centre
// and reach (`joystick`: `x`, `y`, `radius`), each button's centre
// (`buttons`: `jump`, `switch_time`, `interact`, each `x`, `y`) and
// `button_radius`, in view pixels, and the actions they hold (`held`). The
// page's tests land their fingers there.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_touch_sim(rw::SimRegistry& registry);

} // namespace rewild
