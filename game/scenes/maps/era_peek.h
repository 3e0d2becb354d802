#pragma once
// The era peek (`EraPeek`, made by every level when it is ready): while the
// player holds `peek_era`, the other era's solid ground (its tiles and the
// props that would be solid there, boxes included) is drawn over the world
// as a translucent silhouette with a clear outline in that era's colours,
// and if the robot's body would overlap it after a switch, the robot's shape
// is outlined in red and a short warning cue plays, once per peek.
//
// It changes nothing: the era, the switch and its rules, the charge drain and
// time all go on as before. It draws in the level's HUD layer right above
// the low-charge glitch, so it neither shakes nor flickers with it, and
// under the signs and the rest of the HUD, so they stay readable over it;
// it follows the world camera. Without a HUD it draws on a layer of its own.

#include "engine/core/math.h"
#include "engine/render/canvas_layer.h"
#include "engine/scene/node.h"

#include <vector>

namespace rw {
class CanvasItem2D;
class TileLayer;
} // namespace rw

namespace rewild {

class LevelBase;
class Player;

class EraPeek : public rw::CanvasLayer {
public:
    static constexpr const char* kAction = "peek_era";
    static constexpr const char* kNodeName = "EraPeek";
    // Without a HUD: over where the HUD would be, under loading screens and fades.
    static constexpr int kLayer = 11;
    // The HUD layer and its children the overlay goes between.
    static constexpr const char* kHudName = "UI";
    static constexpr const char* kGlitchName = "GlitchEffect";
    static constexpr const char* kSignsName = "HintLabels";
    static constexpr double kWarningVolumeDb = -9.0;

    EraPeek();
    const char* type_name() const override { return "EraPeek"; }

    void setup(LevelBase* level, rw::TileLayer* nature, rw::TileLayer* trash, Player* robot);

    // Whether the player is peeking now.
    bool is_active() const { return active_; }
    // Whether a switch at this moment would leave the robot inside solid
    // ground of the other era.
    bool would_crush() const;

    // What the overlay shows, in world space (for the drawing and tests).
    struct Outline {
        // Ground only the other era has, filled: runs of cells and props' boxes.
        std::vector<rw::Rect2> fills;
        // The other era's solid ground outlined, shared ground included, as
        // pairs of points.
        std::vector<rw::Vec2> edges;
        std::vector<rw::Rect2> robot; // the robot's shape, when it would crush
        bool other_is_future = false;
    };
    const Outline& outline() const { return outline_; }

protected:
    void _process(double delta) override;

private:
    class Overlay;
    // The other era's tile layer.
    rw::TileLayer* other_layer() const;
    rw::TileLayer* current_tile_layer() const;
    void collect(Outline& out, const rw::Rect2& region) const;
    // Moves the overlay into the HUD, over its glitch and under its signs.
    void place_overlay();
    std::vector<rw::Rect2> robot_bounds() const;

    rw::NodeRef<LevelBase> level_;
    rw::NodeRef<rw::TileLayer> nature_;
    rw::NodeRef<rw::TileLayer> trash_;
    rw::NodeRef<Player> robot_;
    rw::NodeRef<rw::CanvasItem2D> overlay_;
    Outline outline_;
    bool active_ = false;
    bool warned_ = false;
};

} // namespace rewild
