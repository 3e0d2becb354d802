#pragma once
// The screen effects that shader materials name. SDL_Renderer has no
// shaders, and on the software renderer colour-modulated full-screen blits
// are slow, so each effect reads the pixels under its rectangle, computes the
// result on the CPU in one pass and writes it back with one opaque blit. The
// item's opacity mixes the effect with what was there. At zero strength
// nothing is read or drawn at all.

#include "engine/render/material.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <vector>

namespace rw {

class ScreenEffects {
public:
    explicit ScreenEffects(Renderer& renderer) : renderer_(renderer) {}
    ~ScreenEffects();
    ScreenEffects(const ScreenEffects&) = delete;
    ScreenEffects& operator=(const ScreenEffects&) = delete;

    static bool is_known(const std::string& effect);

    // Applies the material's effect to `rect` of `target` (the current
    // target, `target_size` pixels). `time` (seconds) drives the animation.
    // Returns false, drawing nothing, for an unknown effect.
    bool apply(const ShaderMaterial& material, TextureId target, Size2i target_size, Rect2 rect,
               float opacity, double time);

    // shake_power: slice push as a fraction of the width (0.05 is strong);
    // color_rate: RGB split as a fraction of the width.
    void glitch(TextureId target, Size2i target_size, Rect2 rect, float shake_power,
                float color_rate, float opacity, double time);
    // power 0..1.
    void tunnel(TextureId target, Size2i target_size, Rect2 rect, float power, float opacity,
                double time);

private:
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // Reads `area` of the current target into src_; false when it cannot.
    bool read(const Area& area);
    // Writes out_ back over `area` of `target`.
    void write(TextureId target, const Area& area);

    Renderer& renderer_;
    std::vector<uint32_t> src_, out_, row_, half_;
    TextureId stream_ = 0;
    Size2i stream_size_;
};

} // namespace rw
