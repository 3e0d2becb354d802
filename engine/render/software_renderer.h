#pragma once
// A renderer that draws on the CPU into pixel buffers of its own. Textures,
// render targets and the output are 0xAARRGGBB words with straight alpha,
// drawn by the rules SDL's software renderer follows (nearest sampling, a
// float rectangle truncated to whole pixels, the same blend equations and
// clipping), so the same frame comes out of either. It needs no SDL and no
// window: it is the offscreen backend of the headless runner, screenshots,
// tests and benchmarks.
//
// Why not SDL's software renderer: its blits go through generic per-pixel
// paths whenever a draw is modulated or scaled, every draw is queued and
// replayed, and pixels can only be reached by copying them out and back in.
// Here blits take fast paths for what pixel art is made of (opaque and fully
// transparent pixels, whole-number scales, rows that repeat), translucent
// fills are vectorised, and screen effects work on the pixels in place
// (argb_pixels).

#include "engine/render/renderer.h"

#include <array>
#include <functional>
#include <vector>

namespace rw {

class SoftwareRenderer final : public Renderer {
public:
    explicit SoftwareRenderer(Size2i output);
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    const char* backend_name() const override { return "cpu"; }
    bool prefers_pixel_effects() const override { return true; }
    Size2i output_size() const override { return {output_.w, output_.h}; }

    TextureId create_texture(int w, int h, const uint8_t* rgba) override;
    TextureId create_target(int w, int h) override;
    void destroy_texture(TextureId id) override;
    Size2i texture_size(TextureId id) const override;
    bool update_texture(TextureId id, const uint8_t* rgba) override;
    void set_target(TextureId id) override;
    TextureId target() const override { return target_; }
    void set_clip(const Rect2* rect) override;
    void clear(Color c) override;
    void fill_rect(const Rect2& rect, Color c, BlendMode mode) override;
    void copy(TextureId tex, const Rect2& src, const Rect2& dst, Color mod, BlendMode mode,
              bool flip_h, bool flip_v) override;
    void geometry(TextureId tex, std::span<const Vertex> vertices, std::span<const int> indices,
                  BlendMode mode) override;
    PixelBuffer read_pixels() override;
    bool read_argb(int x, int y, int w, int h, uint32_t* out) override;
    TextureId create_streaming(int w, int h) override;
    void update_argb(TextureId id, int w, int h, const uint32_t* pixels) override;
    uint32_t* argb_pixels(TextureId id, Size2i* size) override;
    void present() override;

    // Where present() shows the output (a window's surface, see
    // create_cpu_window_renderer); offscreen there is none.
    using Presenter = std::function<void(const uint32_t* argb, Size2i size)>;
    void set_presenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // A new output size (the window was resized); the output reads black.
    void resize_output(Size2i size);

private:
    // A stretch of a picture's row that shows something: [begin, end), all
    // of it fully opaque or not. Blending the row skips what lies between
    // runs and copies opaque runs without blending.
    struct Run {
        int begin = 0, end = 0;
        bool opaque = false;
    };
    struct Surface {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        bool live = false;
        // Static pictures only (empty when drawn to): the runs of row y are
        // runs[first[y]] .. runs[first[y + 1] - 1].
        std::vector<Run> runs;
        std::vector<uint32_t> first;
    };
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // half-open
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    Surface* surface(TextureId id);
    const Surface* surface(TextureId id) const;
    TextureId store(int w, int h);
    static void find_runs(Surface& s);
    // Packs RGBA8 pixels into the surface; true when any pixel's alpha changed.
    static bool write_rgba(Surface& s, const uint8_t* rgba);
    // The current target's drawable area: its bounds within the clip.
    Box drawable() const;
    struct Blit; // one copy()'s plan (software_renderer_blit.cpp)
    // argb: the corners' colours as bytes (0xAARRGGBB).
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c, std::array<uint32_t, 3> argb,
                  const Surface* tex, BlendMode mode, const Box& box);

    Surface output_;
    std::vector<Surface> textures_; // id - 1
    std::vector<TextureId> free_ids_;
    TextureId target_ = 0;
    Surface* current_ = &output_;
    // Like SDL: a texture target starts unclipped, and the output's clip
    // comes back when drawing returns to it.
    bool clipped_ = false;
    Box clip_;
    bool output_clipped_ = false;
    Box output_clip_;
    std::vector<int> columns_;            // scratch: source column per destination column
    std::vector<uint32_t> widened_;       // scratch: a run of texels scaled up
    std::vector<uint32_t> vertex_colors_; // scratch: geometry's colours as bytes
    Presenter presenter_;
};

} // namespace rw
