#pragma once
// The screen effects that shader materials name, drawn with render targets
// and blend modes (SDL_Renderer has no shaders). Each one reads what is
// already in a rectangle of the current target and writes the effect back,
// mixed in by an opacity. At zero strength nothing is drawn at all.

#include "engine/render/material.h"
#include "engine/render/renderer.h"

#include <cstdint>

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

    void glitch(TextureId target, Size2i target_size, Rect2 rect, float shake_power,
                float color_rate, float opacity, double time);
    void tunnel(TextureId target, Size2i target_size, Rect2 rect, float power, float opacity,
                double time);

private:
    // Scratch render targets, grown to fit and reused.
    TextureId scratch(int slot, Size2i size);
    TextureId scanlines(int height);
    TextureId rim();
    // Copies `rect` of `target` into scratch slot 0 at the same place.
    TextureId grab(TextureId target, Size2i target_size, const Rect2& rect);

    Renderer& renderer_;
    struct Scratch {
        TextureId id = 0;
        Size2i size;
    };
    Scratch scratch_[2];
    TextureId scanlines_ = 0;
    int scanlines_h_ = 0;
    TextureId rim_ = 0;
};

} // namespace rw
