/*
 * Draws textures, fills and triangles through SDL's 2D renderer, into a window or an offscreen
 * surface, and hands finished CPU frames to a window's surface. Callers hold numeric ids that
 * index a table of SDL textures; id 0 stands for no texture, or for the window or surface when
 * choosing a target. The draw calls act on the current target, so code that changes it midway puts
 * it back. When SDL draws in software, large translucent fills and mirrored copies go through
 * cached textures, and the mirrored ones are dropped when a picture is updated or destroyed.
 */
#include "engine/render/sdl_renderer.h"

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/software_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rw {

namespace {

// One 32-bit word per pixel with alpha in the top byte. Textures, the offscreen surface and the
// packing by shifts below all rely on this layout.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_BlendMode sdl_blend(BlendMode m) {
    switch (m) {
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Blend:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Mod:
        return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

// Clamped before scaling, so a colour beyond 1 stays at 255 instead of wrapping around. 0.5 gives
// 127.5, which rounds to 128.
Uint8 to_byte(float v) {
    return Uint8(std::lround(clampf(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color sdl_color(Color c) {
    return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)};
}

// Sets a texture's colour and alpha modulation and blend mode for a draw.
void prepare(SDL_Texture* t, Color mod, BlendMode mode) {
    // SDL keeps these settings on the texture between draws, so all of them are set here whatever
    // the previous draw left behind.
    SDL_Color k = sdl_color(mod);
    SDL_SetTextureColorMod(t, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(t, k.a);
    SDL_SetTextureBlendMode(t, sdl_blend(mode));
}

// Rounds both edges and takes the size from them, so rectangles that share an edge leave no gap
// and do not overlap. A start of 10.4 with width 5.3 ends at 15.7, giving 10 to 16 and a width of
// 6; rounding the width alone would give 5.
SDL_Rect to_rect(const Rect2& r) {
    int x0 = int(std::lround(r.position.x)), y0 = int(std::lround(r.position.y));
    int x1 = int(std::lround(r.position.x + r.size.x)),
        y1 = int(std::lround(r.position.y + r.size.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// Takes ownership of the renderer and the surface, and the destructor frees both. A null surface
// means drawing to a window; the software flag turns on the cached fills and mirrored copies.
SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* surface, bool software)
    : renderer_(r), surface_(surface), software_(software) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

std::unique_ptr<SdlRenderer> SdlRenderer::create_for_display(Display& display) {
    if (!display.sdl_window()) {
        log::error("renderer: no window to draw in");
        return nullptr;
    }
    // Nearest-pixel scaling. SDL reads this hint when a texture is created, so it is set before
    // there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // The software renderer draws into the window's own surface. Left to
    // itself, SDL makes a hidden GL window and context first (about 100 ms
    // under Mesa) only to ask whether a GPU texture should back that surface,
    // which it declines for every driver but two vendors'.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Target textures are asked for in both cases, because create_target and mirrored draw into
    // textures.
    const Uint32 software = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
    SDL_Renderer* r = nullptr;
    // A driver the player names in SDL_RENDER_DRIVER is SDL's to pick.
    if (display.prefers_software() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        log::info("renderer: no GPU device, drawing with the software renderer");
        r = SDL_CreateRenderer(display.sdl_window(), -1, software);
    } else {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (display.vsync()) {
            flags |= SDL_RENDERER_PRESENTVSYNC;
        }
        r = SDL_CreateRenderer(display.sdl_window(), -1, flags);
        if (!r) {
            // Logged before the second attempt, which could replace SDL's error text.
            log::warning("renderer: no GPU renderer ({}), using the software one", SDL_GetError());
            r = SDL_CreateRenderer(display.sdl_window(), -1, software);
        }
    }
    if (!r) {
        log::error("renderer: cannot create a renderer: {}", SDL_GetError());
        return nullptr;
    }
    // Asked of the renderer that was really made: the fallback above, or a driver named by the
    // player, can be the software one even though acceleration was requested.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    bool is_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, nullptr, is_software));
}

namespace {
// The frame into the window's surface.
void present_pixels(const uint32_t* argb, Size2i size, SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    // The window's usual surface is xRGB words, the frame's own layout with
    // the top byte unread: a copy, where a conversion costs three times as much.
    if (format == kFormat || format == SDL_PIXELFORMAT_RGB888) {
        const size_t row = size_t(size.w) * 4;
        auto* out = static_cast<uint8_t*>(surface->pixels);
        // With no padding at the row ends the frame is one block and a single copy will do.
        // Otherwise each row is copied on its own, stepping by the surface's pitch on one side and
        // the frame's width on the other.
        if (size_t(surface->pitch) == row) {
            std::memcpy(out, argb, row * size_t(size.h));
            return;
        }
        for (int y = 0; y < size.h; ++y) {
            std::memcpy(out + size_t(y) * size_t(surface->pitch), argb + size_t(y) * size_t(size.w),
                        row);
        }
        return;
    }
    // Any other surface layout is converted pixel by pixel by SDL, which handles the pitch itself.
    SDL_ConvertPixels(size.w, size.h, kFormat, argb, size.w * 4, format, surface->pixels,
                      surface->pitch);
}
} // namespace

// Makes a renderer sized to the window's surface and gives it a presenter that copies each
// finished frame there. The presenter keeps the raw window pointer, so the window must outlive the
// last present. Returns null after logging an error if there is no window or surface.
std::unique_ptr<SoftwareRenderer> create_cpu_window_renderer(Display& display) {
    SDL_Window* window = display.sdl_window();
    if (!window) {
        log::error("renderer: no window to draw in");
        return nullptr;
    }
    // As for SDL's software renderer: no hidden GL context behind the surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        log::error("renderer: the window has no surface to draw in: {}", SDL_GetError());
        return nullptr;
    }
    auto renderer = std::make_unique<SoftwareRenderer>(Size2i{surface->w, surface->h});
    // The presenter needs its own renderer to resize it. The raw pointer stays good when the
    // unique_ptr is moved, since the object itself does not move.
    SoftwareRenderer* self = renderer.get();
    renderer->set_presenter([window, self](const uint32_t* argb, Size2i size) {
        SDL_Surface* s = SDL_GetWindowSurface(window); // a new one after a resize
        if (!s) {
            return;
        }
        // present_pixels copies the whole frame without clipping, so the sizes must agree before
        // it runs. After a resize this frame is not shown.
        if (s->w != size.w || s->h != size.h) {
            self->resize_output({s->w, s->h}); // the next frame is drawn to fit
            return;
        }
        // Some surfaces may only be written while locked. The lock is released again before the
        // window is updated.
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
            return;
        }
        present_pixels(argb, size, s);
        if (SDL_MUSTLOCK(s)) {
            SDL_UnlockSurface(s);
        }
        SDL_UpdateWindowSurface(window);
    });
    return renderer;
}

// Draws in software straight into a surface of its own, at least 1x1 even for an empty or negative
// size. Returns null after logging if either the surface or the renderer cannot be made.
std::unique_ptr<SdlRenderer> SdlRenderer::create_offscreen(Size2i size) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, size.w), std::max(1, size.h), 32, kFormat);
    if (!surface) {
        log::error("renderer: cannot create an offscreen surface: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log::error("renderer: cannot create the software renderer: {}", SDL_GetError());
        // No SdlRenderer exists yet to own the surface, so it is freed by hand.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(r, surface, true));
}

// Textures go before the renderer, because destroying an SDL renderer frees its textures and would
// leave these pointers dangling. The surface goes last, since the software renderer draws into it.
// Mirrored copies and solid fills are not in the id table and need loops of their own.
SdlRenderer::~SdlRenderer() {
    release_uploads();
    for (auto& [key, t] : mirrored_) {
        SDL_DestroyTexture(t);
    }
    for (SolidFill& f : solids_) {
        if (f.texture) {
            SDL_DestroyTexture(f.texture);
        }
    }
    for (SDL_Texture* t : textures_) {
        if (t) {
            SDL_DestroyTexture(t);
        }
    }
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

const char* SdlRenderer::backend_name() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) {
        return info.name;
    }
    return "sdl";
}

Size2i SdlRenderer::output_size() const {
    if (surface_) {
        return {surface_->w, surface_->h};
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

// SDL keeps the scale and viewport that follow from the logical size separately for each target.
// The window is therefore made the target while the size is set, and the earlier target is put
// back afterwards.
void SdlRenderer::set_logical_size(Size2i size) {
    TextureId previous = target_;
    set_target(0);
    SDL_RenderSetLogicalSize(renderer_, size.w, size.h);
    set_target(previous);
}

Size2i SdlRenderer::logical_size() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    return {w, h};
}

// Ids start at 1, so id 3 is entry 2 of the table. Id 0, an id past the end and a destroyed one
// all give null, which callers use as their validity check.
SDL_Texture* SdlRenderer::tex(TextureId id) const {
    return id > 0 && id <= textures_.size() ? textures_[id - 1] : nullptr;
}

// Takes over the texture and returns its id. The most recently freed id is used first, so an id
// must not be kept after destroy_texture: it may soon name another picture.
TextureId SdlRenderer::store(SDL_Texture* t) {
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    if (!free_ids_.empty()) {
        TextureId id = free_ids_.back();
        free_ids_.pop_back();
        textures_[id - 1] = t;
        return id;
    }
    textures_.push_back(t);
    return TextureId(textures_.size());
}

TextureId SdlRenderer::create_texture(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log::error("renderer: cannot create a {}x{} texture: {}", w, h, SDL_GetError());
        return 0;
    }
    // Without pixels the texture is made but nothing is written to it.
    if (rgba) {
        upload_rgba(t, w, h, rgba);
    }
    return store(t);
}

// Packs bytes in the order red, green, blue, alpha into ARGB words: 11 22 33 FF in hex becomes
// 0xFF112233. The input must hold w * h * 4 bytes with no padding between rows.
void SdlRenderer::upload_rgba(SDL_Texture* t, int w, int h, const uint8_t* rgba) {
    std::vector<Uint32> argb(size_t(w) * size_t(h));
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        argb[i] = (Uint32(p[3]) << 24) | (Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2];
    }
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
}

bool SdlRenderer::update_texture(TextureId id, const uint8_t* rgba) {
    SDL_Texture* t = tex(id);
    int w = 0, h = 0, access = 0;
    // Render targets are refused, since their content comes from drawing. The size is the
    // texture's own, so the caller's pixels must cover all of it.
    if (!t || !rgba || SDL_QueryTexture(t, nullptr, &access, &w, &h) != 0 ||
        access == SDL_TEXTUREACCESS_TARGET) {
        return false;
    }
    drop_mirrored(id); // made from the old pixels
    upload_rgba(t, w, h, rgba);
    return true;
}

TextureId SdlRenderer::create_target(int w, int h) {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        log::error("renderer: cannot create a {}x{} render target: {}", w, h, SDL_GetError());
        return 0;
    }
    TextureId id = store(t);
    // A new target's content is undefined until it is cleared, so it is made transparent here. The
    // caller's target is restored, which lets targets be created in the middle of drawing.
    TextureId previous = target_;
    set_target(id);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    set_target(previous);
    return id;
}

void SdlRenderer::destroy_texture(TextureId id) {
    SDL_Texture* t = tex(id);
    if (!t) {
        return;
    }
    drop_mirrored(id);
    // Drawing returns to the window or surface before the texture it was going to disappears.
    if (target_ == id) {
        set_target(0);
    }
    SDL_DestroyTexture(t);
    // The empty entry makes tex() return null for this id until store hands it out again.
    textures_[id - 1] = nullptr;
    free_ids_.push_back(id);
}

// The key is the id shifted up two bits with the flip in the low ones: 1 horizontal, 2 vertical, 3
// both. Id 5 thus has keys 21, 22 and 23; flip 0 is the picture itself and is not cached.
void SdlRenderer::drop_mirrored(TextureId id) {
    for (int flip = 1; flip <= 3; ++flip) {
        if (auto it = mirrored_.find(uint64_t(id) << 2 | uint64_t(flip)); it != mirrored_.end()) {
            SDL_DestroyTexture(it->second);
            mirrored_.erase(it);
        }
    }
}

Size2i SdlRenderer::texture_size(TextureId id) const {
    int w = 0, h = 0;
    if (SDL_Texture* t = tex(id)) {
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    }
    return {w, h};
}

// An unknown id selects the window or surface, and target_ then holds 0 so that it agrees with
// SDL.
void SdlRenderer::set_target(TextureId id) {
    SDL_Texture* t = tex(id);
    target_ = t ? id : 0;
    SDL_SetRenderTarget(renderer_, t);
}

void SdlRenderer::set_clip(const Rect2* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r = to_rect(*rect);
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::clear(Color c) {
    SDL_Color k = sdl_color(c);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_RenderClear(renderer_);
}

// Draws a translucent fill as an unscaled copy from a texture filled with that colour, on whole
// pixels. Returns false when the visible part is under 128 * 128 = 16384 pixels or a texture
// cannot be made or locked; the caller then draws the fill the ordinary way. A 100x100 fill is
// declined, a 200x100 one is accepted.
bool SdlRenderer::fill_with_texture(const Rect2& rect, Color c) {
    Size2i out = target_ ? texture_size(target_) : output_size();
    SDL_Rect r = to_rect(rect);
    SDL_Rect whole{0, 0, out.w, out.h};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&r, &whole, &clipped) || clipped.w * clipped.h < 128 * 128) {
        return false;
    }
    // All slots share one size that only grows, each side on its own: 1280x720 followed by an
    // 800x900 target gives 1280x900. Growing drops every slot, because the old textures would be
    // too small.
    if (solid_size_.w < out.w || solid_size_.h < out.h) {
        for (SolidFill& f : solids_) {
            if (f.texture) {
                SDL_DestroyTexture(f.texture);
            }
            f = {};
        }
        solid_size_ = {std::max(out.w, solid_size_.w), std::max(out.h, solid_size_.h)};
    }
    SDL_Color k = sdl_color(c);
    uint32_t argb = Uint32(k.a) << 24 | Uint32(k.r) << 16 | Uint32(k.g) << 8 | k.b;
    // A slot already holding this colour wins at once. Otherwise the one drawn longest ago, with
    // the lowest clock value, is reused.
    SolidFill* slot = &solids_[0];
    for (SolidFill& f : solids_) {
        if (f.texture && f.argb == argb) {
            slot = &f;
            break;
        }
        if (f.used < slot->used) {
            slot = &f;
        }
    }
    if (!slot->texture || slot->argb != argb) {
        if (!slot->texture) {
            slot->texture = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STREAMING,
                                              solid_size_.w, solid_size_.h);
            if (!slot->texture) {
                return false;
            }
            // Set once is enough, as these textures bypass prepare and serve only blended fills.
            // The transparency is in the pixels themselves.
            SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(slot->texture, nullptr, &pixels, &pitch) != 0) {
            return false;
        }
        // The whole texture is filled, not just the part needed now, because a later fill of the
        // same colour may be larger and will skip this step. Rows step by the pitch, which can
        // exceed the width.
        for (int y = 0; y < solid_size_.h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + y * pitch);
            std::fill(row, row + solid_size_.w, argb);
        }
        SDL_UnlockTexture(slot->texture);
        // Recorded only after the pixels are written, since a matching colour is taken to mean
        // that the texture is ready.
        slot->argb = argb;
    }
    slot->used = ++solid_clock_;
    SDL_Rect src{0, 0, clipped.w, clipped.h};
    SDL_RenderCopy(renderer_, slot->texture, &src, &clipped);
    return true;
}

void SdlRenderer::fill_rect(const Rect2& rect, Color c, BlendMode mode) {
    // Only blended, translucent fills gain from the cached texture. An alpha of 0.999 or more
    // rounds to 255 and is drawn as a plain fill.
    if (software_ && mode == BlendMode::Blend && c.a < 0.999f && fill_with_texture(rect, c)) {
        return;
    }
    SDL_Color k = sdl_color(c);
    SDL_SetRenderDrawBlendMode(renderer_, sdl_blend(mode));
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    SDL_FRect r{rect.position.x, rect.position.y, rect.size.x, rect.size.y};
    SDL_RenderFillRectF(renderer_, &r);
}

// Returns a flipped copy of the whole picture, kept until drop_mirrored removes it. The id must be
// valid and must not be the current target, which copy checks beforehand. Null means the copy
// could not be made, and the caller then lets SDL flip the draw.
SDL_Texture* SdlRenderer::mirrored(TextureId id, int flip) {
    uint64_t key = uint64_t(id) << 2 | uint64_t(flip);
    if (auto it = mirrored_.find(key); it != mirrored_.end()) {
        return it->second;
    }
    // Drawn mirrored once into a target of its own; SDL's software renderer
    // would otherwise make a fresh surface for every mirrored draw.
    SDL_Texture* source = tex(id);
    int w = 0, h = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &w, &h);
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    // This runs in the middle of another draw, so the target and clip are noted here and put back
    // below. Whether clipping was on is kept apart from the rectangle, as no clip is restored by
    // passing null.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The source may still carry the tint of an earlier draw, which would be baked into the copy.
    // With blending off, its alpha is copied as it is.
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopyEx(renderer_, source, nullptr, nullptr, 0.0, nullptr, SDL_RendererFlip(flip));
    SDL_SetRenderTarget(renderer_, previous);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    mirrored_[key] = t;
    return t;
}

void SdlRenderer::copy(TextureId id, const Rect2& src, const Rect2& dst, Color mod, BlendMode mode,
                       bool flip_h, bool flip_v) {
    SDL_Texture* t = tex(id);
    if (!t || dst.size.x == 0 || dst.size.y == 0) {
        return;
    }
    SDL_Rect s = to_rect(src);
    SDL_FRect d{dst.position.x, dst.position.y, dst.size.x, dst.size.y};
    // Negative sizes mean a mirrored picture.
    if (d.w < 0) {
        // A width of -40 at x 100 becomes 40 wide at x 60. The flip is toggled rather than set, so
        // a negative width together with flip_h cancels out.
        d.x += d.w;
        d.w = -d.w;
        flip_h = !flip_h;
    }
    if (d.h < 0) {
        d.y += d.h;
        d.h = -d.h;
        flip_v = !flip_v;
    }
    int flip = (flip_h ? SDL_FLIP_HORIZONTAL : 0) | (flip_v ? SDL_FLIP_VERTICAL : 0);
    // A texture cannot be read while it is being drawn into, so one that is the current target
    // gets no mirrored copy.
    if (flip != 0 && software_ && target_ != id) {
        if (SDL_Texture* m = mirrored(id, flip)) {
            // The source rectangle as it lies in the mirrored picture.
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            if (flip & SDL_FLIP_HORIZONTAL) {
                // Measured from the other edge: in a picture 64 wide, 16 columns starting at 8 are
                // found at 64 - 8 - 16 = 40.
                s.x = w - s.x - s.w;
            }
            if (flip & SDL_FLIP_VERTICAL) {
                s.y = h - s.y - s.h;
            }
            t = m;
            // The picture is already flipped, so a plain copy follows. If no mirrored copy was
            // made, flip keeps its value and SDL does the flipping.
            flip = 0;
        }
    }
    // Has to come after the choice of texture: the settings belong on the one being drawn, and
    // mirrored() changes those of the source.
    prepare(t, mod, mode);
    if (flip == 0) {
        SDL_RenderCopyF(renderer_, t, &s, &d);
    } else {
        SDL_RenderCopyExF(renderer_, t, &s, &d, 0.0, nullptr, SDL_RendererFlip(flip));
    }
}

// The pivot is measured from the top left corner of dst, in units of the drawn size: for the
// centre of a picture 200 wide drawn at 1.1 times its size, its x is 110. Unlike copy, a negative
// size draws nothing here.
void SdlRenderer::copy_rotated(TextureId id, const Rect2& src, const Rect2& dst, float degrees,
                               Vec2 pivot, Color mod, BlendMode mode) {
    SDL_Texture* t = tex(id);
    if (!t || dst.size.x <= 0 || dst.size.y <= 0) {
        return;
    }
    prepare(t, mod, mode);
    SDL_Rect s = to_rect(src);
    SDL_FRect d{dst.position.x, dst.position.y, dst.size.x, dst.size.y};
    SDL_FPoint p{pivot.x, pivot.y};
    SDL_RenderCopyExF(renderer_, t, &s, &d, double(degrees), &p, SDL_FLIP_NONE);
}

void SdlRenderer::geometry(TextureId id, std::span<const Vertex> vertices,
                           std::span<const int> indices, BlendMode mode) {
    if (vertices.empty() || indices.size() < 3) {
        return;
    }
    SDL_Texture* t = tex(id);
    // The buffer is a member, so its memory is reused from call to call once it has grown large
    // enough.
    vertex_bytes_.resize(vertices.size() * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(vertex_bytes_.data());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        out[i].position = {v.position.x, v.position.y};
        out[i].color = sdl_color(v.color);
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    // SDL takes untextured geometry's blending from the draw blend mode.
    if (t) {
        // The tint comes from the vertices, so the texture's own modulation is set to neutral.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, sdl_blend(mode));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdl_blend(mode));
    }
    SDL_RenderGeometry(renderer_, t, out, int(vertices.size()), indices.data(),
                       int(indices.size()));
}

// Reads the current target, or the window or surface when there is none. The bytes come out as
// red, green, blue, alpha on any machine, the order create_texture takes. An empty size or a
// failed read gives an empty buffer.
PixelBuffer SdlRenderer::read_pixels() {
    Size2i size = target_ ? texture_size(target_) : output_size();
    PixelBuffer buf;
    if (size.w <= 0 || size.h <= 0) {
        return buf;
    }
    buf.width = size.w;
    buf.height = size.h;
    buf.rgba.resize(size_t(size.w) * size_t(size.h) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.rgba.data(),
                             size.w * 4) != 0) {
        log::error("renderer: cannot read pixels: {}", SDL_GetError());
        buf = {};
    }
    return buf;
}

// The rectangle lies in the current target, and out must have room for w * h words, as rows are
// packed without padding.
bool SdlRenderer::read_argb(int x, int y, int w, int h, uint32_t* out) {
    SDL_Rect r{x, y, w, h};
    return w > 0 && h > 0 && SDL_RenderReadPixels(renderer_, &r, kFormat, out, w * 4) == 0;
}

TextureId SdlRenderer::create_streaming(int w, int h) {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, kFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) {
        log::error("renderer: cannot create a {}x{} texture: {}", w, h, SDL_GetError());
        return 0;
    }
    return store(t);
}

void SdlRenderer::update_argb(TextureId id, int w, int h, const uint32_t* pixels) {
    // Flipped copies made from the old pixels would otherwise go on being drawn.
    drop_mirrored(id);
    if (SDL_Texture* t = tex(id)) {
        // Only the top left w x h pixels are replaced, so the texture may be larger than the
        // picture but not smaller.
        SDL_Rect r{0, 0, w, h};
        SDL_UpdateTexture(t, &r, pixels, w * 4);
    }
}

// Reads the flag from the renderer itself, since a request for vsync may not have been granted. An
// offscreen surface has no display to wait for.
bool SdlRenderer::has_vsync() const {
    SDL_RendererInfo info{};
    return !surface_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void SdlRenderer::present() {
    // An offscreen surface has nothing to show; its pixels are fetched with read_pixels or
    // read_argb.
    if (!surface_) {
        SDL_RenderPresent(renderer_);
    }
}

} // namespace rw
