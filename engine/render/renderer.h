#pragma once
// The drawing backend: GPU textures, render targets and the few primitives
// the canvas needs. SdlRenderer draws through SDL_Renderer; NullRenderer
// accepts everything and draws nothing, for tests and headless runs that need
// no pixels. Coordinates are pixels of the current target; colours are
// straight (not premultiplied) alpha.

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace rw {

class Texture;

// A texture or render target owned by one renderer. 0 means "none" (for a
// draw: untextured; for set_target: the renderer's output).
using TextureId = uint32_t;

enum class BlendMode : uint8_t {
    None,  // dst = src
    Blend, // dst = src * a + dst * (1 - a)
    Add,   // dst = dst + src * a
    Mod,   // dst = dst * src
};

struct Size2i {
    int w = 0;
    int h = 0;
    constexpr bool operator==(const Size2i&) const = default;
};

struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv; // 0..1 across the texture
};

// RGBA8 pixels, row-major, straight alpha.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Colour at (x, y), or transparent black outside.
    Color at(int x, int y) const;
};

class Renderer {
public:
    virtual ~Renderer();

    virtual const char* backend_name() const = 0;
    // False for the null backend: nothing it is given becomes pixels.
    virtual bool draws_pixels() const { return true; }
    // True where reading pixels back is cheap and modulated blits are slow
    // (the software renderer): screen effects then compute on the CPU.
    virtual bool prefers_pixel_effects() const { return true; }
    // Size of the output (window drawable or offscreen surface) in pixels.
    virtual Size2i output_size() const = 0;
    // A logical size for drawing to the output: the backend letterboxes it
    // into the output and maps pointer coordinates back (SDL does both).
    // Render targets are always addressed in their own pixels.
    virtual void set_logical_size(Size2i) {}
    virtual Size2i logical_size() const { return {}; }

    // A static texture from RGBA8 pixels (nearest filtering).
    virtual TextureId create_texture(int w, int h, const uint8_t* rgba) = 0;
    // A render target, cleared to transparent black.
    virtual TextureId create_target(int w, int h) = 0;
    virtual void destroy_texture(TextureId id) = 0;
    virtual Size2i texture_size(TextureId id) const = 0;
    // Replaces every pixel of a static texture with RGBA8 pixels of its
    // size, keeping its id. False where the backend cannot (the caller makes
    // a new texture instead).
    virtual bool update_texture(TextureId, const uint8_t* /*rgba*/) { return false; }

    // Directs drawing to a render target, or to the output when id is 0.
    virtual void set_target(TextureId id) = 0;
    virtual TextureId target() const = 0;
    // Limits drawing to a rectangle of the current target; nullptr removes it.
    virtual void set_clip(const Rect2* rect) = 0;

    virtual void clear(Color c) = 0;
    virtual void fill_rect(const Rect2& rect, Color c, BlendMode mode) = 0;
    // Draws the `src` pixels of a texture into `dst`, tinted by `mod`.
    virtual void copy(TextureId tex, const Rect2& src, const Rect2& dst, Color mod, BlendMode mode,
                      bool flip_h = false, bool flip_v = false) = 0;
    // Like copy, turned by `degrees` (clockwise on screen) around `pivot`, a
    // point of `dst` relative to its top-left corner. The default draws two
    // triangles.
    virtual void copy_rotated(TextureId tex, const Rect2& src, const Rect2& dst, float degrees,
                              Vec2 pivot, Color mod, BlendMode mode);
    // Triangles (three indices each), untextured when tex is 0.
    virtual void geometry(TextureId tex, std::span<const Vertex> vertices,
                          std::span<const int> indices, BlendMode mode) = 0;
    // Reads back the current target.
    virtual PixelBuffer read_pixels() = 0;

    // Raw pixel access for effects computed on the CPU, in 0xAARRGGBB words.
    // Reads a rectangle of the current target; false when it cannot.
    virtual bool read_argb(int x, int y, int w, int h, uint32_t* out) = 0;
    // A texture whose pixels are replaced often (update_argb).
    virtual TextureId create_streaming(int w, int h) = 0;
    virtual void update_argb(TextureId id, int w, int h, const uint32_t* pixels) = 0;
    // The words of a texture or render target (0: the output), row after
    // row, `size` of them, where the backend keeps them in memory; nullptr
    // elsewhere (a GPU). Screen effects work on them in place.
    virtual uint32_t* argb_pixels(TextureId, Size2i*) { return nullptr; }
    virtual void present() = 0;

    // GPU copy of a texture resource, uploaded on first use and again when the
    // resource's pixels change. Uploads of freed resources are released by
    // collect_garbage, which the canvas renderer calls once per frame.
    TextureId texture_for(const Texture& texture);
    // The same picture multiplied by `tint` (a canvas tint), kept beside the
    // plain upload; one tint per texture at a time. Tinting the pixels once
    // beats colour-modulating every draw on the software renderer.
    TextureId texture_for(const Texture& texture, Color tint);
    void collect_garbage();
    size_t uploaded_count() const { return uploads_.size(); }

protected:
    // Backends call this from their destructor while their textures still exist.
    void release_uploads();

private:
    struct Upload {
        std::weak_ptr<const Texture> source;
        TextureId id = 0;
        uint64_t revision = 0;
        TextureId tinted = 0;
        uint32_t tint = 0xFFFFFFFF; // RGBA8 of the tint `tinted` was made with
        uint64_t tinted_revision = 0;
    };
    Upload* upload(const Texture& texture);
    // `texture`'s pixels times the tint `key` (RGBA8), into tinted_.
    void tint_pixels(const Texture& texture, uint32_t key);
    std::unordered_map<uint64_t, Upload> uploads_;
    std::vector<uint8_t> tinted_; // scratch: the last tinted picture
};

// Accepts everything, draws nothing; sizes are remembered so layout works.
class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Size2i output = {1280, 720}) : output_(output) {}
    ~NullRenderer() override;

    const char* backend_name() const override { return "null"; }
    bool draws_pixels() const override { return false; }
    Size2i output_size() const override { return output_; }
    void set_output_size(Size2i s) { output_ = s; }

    TextureId create_texture(int w, int h, const uint8_t* rgba) override;
    TextureId create_target(int w, int h) override;
    void destroy_texture(TextureId id) override;
    Size2i texture_size(TextureId id) const override;
    bool update_texture(TextureId id, const uint8_t*) override { return sizes_.contains(id); }
    void set_target(TextureId id) override { target_ = id; }
    TextureId target() const override { return target_; }
    void set_clip(const Rect2*) override {}
    void clear(Color) override {}
    void fill_rect(const Rect2&, Color, BlendMode) override { ++draw_calls_; }
    void copy(TextureId, const Rect2&, const Rect2&, Color, BlendMode, bool, bool) override {
        ++draw_calls_;
    }
    void geometry(TextureId, std::span<const Vertex>, std::span<const int>, BlendMode) override {
        ++draw_calls_;
    }
    PixelBuffer read_pixels() override { return {}; }
    bool read_argb(int, int, int, int, uint32_t*) override { return false; }
    TextureId create_streaming(int w, int h) override { return create_texture(w, h, nullptr); }
    void update_argb(TextureId, int, int, const uint32_t*) override {}
    void present() override {}

    // Draw calls received so far (tests check that something was submitted).
    uint64_t draw_calls() const { return draw_calls_; }

private:
    Size2i output_;
    std::unordered_map<TextureId, Size2i> sizes_;
    TextureId next_ = 1;
    TextureId target_ = 0;
    uint64_t draw_calls_ = 0;
};

} // namespace rw
