#pragma once
// The SDL_Renderer backend. On a window it asks for a GPU renderer with
// render targets (and vsync when the display wants it), falling back to the
// software renderer; offscreen it draws with the software renderer into a
// surface of its own (tests, the headless runner, benchmarks).

#include "engine/render/renderer.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace rw {

class Display;
class SoftwareRenderer;

// A window drawn by the CPU renderer: each presented frame is copied into the
// window's surface. For machines without a GPU, where it draws several times
// faster than SDL's software renderer. The output follows the window's size
// (a frame after a resize). Pointer positions are window pixels: SDL maps
// nothing for it (see App). nullptr (one line logged) without a surface.
std::unique_ptr<SoftwareRenderer> create_cpu_window_renderer(Display& display);

class SdlRenderer : public Renderer {
public:
    // nullptr when SDL cannot make a renderer (one error line is logged).
    static std::unique_ptr<SdlRenderer> create_for_display(Display& display);
    static std::unique_ptr<SdlRenderer> create_offscreen(Size2i size);
    ~SdlRenderer() override;

    const char* backend_name() const override;
    bool prefers_pixel_effects() const override { return software_; }
    Size2i output_size() const override;
    void set_logical_size(Size2i size) override;
    Size2i logical_size() const override;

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
    void copy_rotated(TextureId tex, const Rect2& src, const Rect2& dst, float degrees, Vec2 pivot,
                      Color mod, BlendMode mode) override;
    void geometry(TextureId tex, std::span<const Vertex> vertices, std::span<const int> indices,
                  BlendMode mode) override;
    PixelBuffer read_pixels() override;
    bool read_argb(int x, int y, int w, int h, uint32_t* out) override;
    TextureId create_streaming(int w, int h) override;
    void update_argb(TextureId id, int w, int h, const uint32_t* pixels) override;
    void present() override;

    SDL_Renderer* sdl_renderer() const { return renderer_; }
    bool is_software() const { return software_; }
    // Whether present() waits for the display's refresh.
    bool has_vsync() const;

private:
    SdlRenderer(SDL_Renderer* r, SDL_Surface* surface, bool software);
    SDL_Texture* tex(TextureId id) const;
    // Software only: a mirrored copy of a texture, made on its first
    // mirrored draw and kept until the texture goes or changes.
    SDL_Texture* mirrored(TextureId id, int flip);
    void drop_mirrored(TextureId id);
    TextureId store(SDL_Texture* t);
    // Writes RGBA8 pixels over the whole w x h texture.
    static void upload_rgba(SDL_Texture* t, int w, int h, const uint8_t* rgba);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen output
    bool software_ = false;
    std::vector<SDL_Texture*> textures_; // index = id - 1
    std::vector<TextureId> free_ids_;
    TextureId target_ = 0;
    std::vector<uint8_t> vertex_bytes_;
    std::unordered_map<uint64_t, SDL_Texture*> mirrored_; // (id << 2 | flip)
    // Software only: large translucent fills are drawn as plain blended
    // copies of a texture of their colour, which SDL blends several times
    // faster than a fill. A few recent colours are kept.
    struct SolidFill {
        SDL_Texture* texture = nullptr;
        uint32_t argb = 0;
        uint64_t used = 0;
    };
    SolidFill solids_[3];
    uint64_t solid_clock_ = 0;
    Size2i solid_size_;
    bool fill_with_texture(const Rect2& rect, Color c);
};

} // namespace rw
