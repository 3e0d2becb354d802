#pragma once
// The screen effects that shader materials name. SDL_Renderer has no
// shaders, so each effect is built from what the renderer does offer, in one
// of two ways that look the same:
//   - pixels: read the pixels under the rectangle, compute the result on the
//     CPU in one pass and write it back with one opaque blit. The software
//     renderer's choice: its colour-modulated full-screen blits are slow.
//   - draws: copy the rectangle of the frame's render target to a scratch
//     target and draw it back as offset, scaled and turned copies with
//     colour and alpha modulation, additive blending and coloured geometry
//     for the rim. No pixel leaves the GPU; the choice on accelerated
//     renderers (and where the frame is not a render target, pixels again).
// The item's opacity mixes the effect with what was there. At zero strength
// nothing is read or drawn at all.

#include "engine/render/material.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <vector>

namespace rw {

class ScreenEffects {
public:
    enum class Path { Auto, Pixels, Draws };

    explicit ScreenEffects(Renderer& renderer) : renderer_(renderer) {}
    ~ScreenEffects();
    ScreenEffects(const ScreenEffects&) = delete;
    ScreenEffects& operator=(const ScreenEffects&) = delete;

    static bool is_known(const std::string& effect);

    // Auto follows the renderer (Renderer::prefers_pixel_effects); tests
    // force one path to compare the two.
    void set_path(Path path) { path_ = path; }
    // The path an effect on `target` takes now.
    Path path_for(TextureId target) const;

    // Applies the material's effect to `rect` of `target` (the current
    // target, `target_size` pixels). `time` (seconds) drives the animation.
    // Returns false, drawing nothing, for an unknown effect.
    bool apply(const ShaderMaterial& material, TextureId target, Size2i target_size, Rect2 rect,
               float opacity, double time);

    // shake_power: slice push as a fraction of the width (0.05 is strong);
    // color_rate: RGB split as a fraction of the width.
    void glitch(TextureId target, Size2i target_size, Rect2 rect, float shake_power,
                float color_rate, float opacity, double time);
    // Lays `layer` (a render target, drawn at the same place) over `rect` of
    // `target` with straight alpha times `opacity`, as a Blend copy with
    // alpha modulation would. On the pixel path it is computed on the CPU:
    // the software renderer's modulated blits are several times slower.
    void blend_layer(TextureId layer, TextureId target, Size2i target_size, Rect2 rect,
                     float opacity);

    // power 0..1.
    void tunnel(TextureId target, Size2i target_size, Rect2 rect, float power, float opacity,
                double time);

private:
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // rect in whole pixels (outward), within the target's size.
    static Area clip_area(Rect2 rect, Size2i size);
    struct GlitchPlan;
    struct TunnelPlan;
    struct TunnelBlocks;
    // The pixels of an area being changed in place.
    struct Pixels {
        uint32_t* base = nullptr; // the area's first pixel
        size_t stride = 0;        // words from one row to the next
        bool direct = false;      // the target's own memory: nothing to write back
        uint32_t* row(int y) const { return base + size_t(y) * stride; }
    };
    // The pixels of `area` of `target` (the current target): the target's
    // own where the backend keeps them in memory, else a copy in src_ that
    // finish() writes back. False when they cannot be had.
    bool open(TextureId target, const Area& area, Pixels& px);
    void finish(TextureId target, const Area& area, const Pixels& px);
    void glitch_pixels(const GlitchPlan& plan, TextureId target, const Area& a);
    void glitch_draws(const GlitchPlan& plan, TextureId target, const Area& a);
    // The glitch's scanlines and flicker over `whole` (img_h rows) of the current target.
    void glitch_scanlines(const GlitchPlan& plan, const Rect2& whole, int img_h);
    void tunnel_pixels(const TunnelPlan& plan, TextureId target, const Area& a);
    // The tunnel's copies and rim on the pixel path are worked out once per
    // block of this many pixels across and down.
    static constexpr int kBlockX = 4, kBlockY = 2;
    void tunnel_draws(const TunnelPlan& plan, TextureId target, const Area& a);
    // Copies `area` of `target` into the snapshot target (at its origin) and
    // leaves `target` current, clipped to `area`.
    bool snapshot(TextureId target, const Area& area);
    TextureId scratch(TextureId& id, Size2i& have, const Area& area);
    // Reads `area` of the current target into `into`; false when it cannot.
    bool read(const Area& area, std::vector<uint32_t>& into);
    // Writes `pixels` (the area's size) back over `area` of `target`.
    void write(TextureId target, const Area& area, const uint32_t* pixels);

    Renderer& renderer_;
    std::vector<uint32_t> src_, layer_px_, row_;
    std::vector<uint32_t> half_;                  // the tunnel's block-size source (alpha 0)
    std::vector<std::pair<int, int>> block_rows_; // (row, block) of the torn blocks
    TextureId stream_ = 0;
    Size2i stream_size_;
    Path path_ = Path::Auto;
    TextureId snap_ = 0, layer_ = 0, rows_ = 0, rim_ = 0;
    Size2i snap_size_, layer_size_, rows_size_, rim_size_;
};

} // namespace rw
