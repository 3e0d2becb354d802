#pragma once
// Mirrored copies of parallax items, and whether the first item drawn into
// a target covers all of it with opaque pixels: then clearing the target
// first would be overwritten everywhere, and is left out (the menu's dusk
// picture, a level's far background).

#include "engine/core/math.h"

#include <cstdint>
#include <unordered_map>

namespace rw {

class CanvasItem;
class Texture;

// Copies of a mirrored item along one axis: enough to cover the view, never
// more. An item wider than its period steps in the largest whole multiple of
// the period that it still spans, so the copies leave no gap while a tiny
// period (0.01 px) cannot ask for a hundred thousand draws; the fixed cap
// bounds items whose extent is unknown.
struct MirrorAxis {
    static constexpr int kMaxCopies = 64;
    int copies = 0; // drawn at 0, step, ..., copies * step
    float step = 0.0f;
};
MirrorAxis mirror_axis(float view, float period, float extent);

// Remembers which pictures have no pixel short of opaque.
class OpaquePictures {
public:
    bool opaque(const Texture& texture);

private:
    struct Known {
        uint64_t revision = 0;
        bool opaque = false;
    };
    std::unordered_map<uint64_t, Known> known_; // by texture serial
};

// An item to be drawn, as the canvas renderer places it.
struct PlacedItem {
    const CanvasItem* item;
    Transform2D base; // the canvas's transform to the target
    Transform2D xf;   // the item's within its canvas
    Color color;      // its tint
    Vec2 repeat;      // screen period when mirrored
};

// True when `placed` is a plain sprite of an opaque picture, drawn
// unturned and untinted in alpha, whose copies cover `target` whole.
bool covers_opaquely(const PlacedItem& placed, Vec2 view_size, const Rect2& target,
                     OpaquePictures& pictures);

} // namespace rw
