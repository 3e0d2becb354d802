#pragma once
// The level's view of its HUD: the child `UI` of a level, when it exists and
// implements this, receives the robot's charge, the ledger, the era-switch
// effect and the crushed screen. A level without one plays on without them.

namespace rewild {

class EcoManager;

class LevelHud {
public:
    virtual ~LevelHud() = default;
    // The robot's charge after each of its living physics steps, 0 to 100.
    virtual void update_sprout_ui(double health_value) = 0;
    // The ledger to follow (nullptr when the service is absent).
    virtual void connect_eco_manager(EcoManager* eco_manager) = 0;
    // Played just before a manual switch and an automatic return.
    virtual void play_time_tunnel_effect() = 0;
    // The crushed screen; once it has faded in, the HUD asks the level for
    // its restart itself.
    virtual void display_lepeshka_screen() = 0;
    // Whether a manual switch would be taken now: false from a switch until
    // its cooldown has run out, so the player sees why a press is refused.
    virtual void show_switch_ready(bool /*can_switch*/) {}
};

} // namespace rewild
