// SoftwareRenderer's surfaces: textures, targets and the output, the clip,
// fills, and pixels in and out. Blits are in software_renderer_blit.cpp,
// triangles in software_renderer_triangle.cpp.

#include "engine/render/software_renderer.h"

#include "engine/render/software_blend.h"

#include <bit>
#include <cstring>

namespace rw {

using namespace software_blend;

// A size below one becomes 1 x 1, so the output has at least one pixel. It starts opaque black:
// alpha sits in the top byte.
SoftwareRenderer::SoftwareRenderer(Size2i output) {
    output_.w = std::max(1, output.w);
    output_.h = std::max(1, output.h);
    output_.px.assign(size_t(output_.w) * size_t(output_.h), 0xFF000000u);
    output_.live = true;
}

// The old picture is discarded rather than scaled. The output's saved clip goes too, or a later
// set_target(0) would bring back a rectangle made for the old size. While a texture is the target,
// the active clip belongs to that texture and stays.
void SoftwareRenderer::resize_output(Size2i size) {
    output_.w = std::max(1, size.w);
    output_.h = std::max(1, size.h);
    output_.px.assign(size_t(output_.w) * size_t(output_.h), 0xFF000000u);
    output_clipped_ = false;
    if (target_ == 0) {
        clipped_ = false;
    }
}

void SoftwareRenderer::present() {
    if (presenter_) {
        presenter_(output_.px.data(), {output_.w, output_.h});
    }
}

SoftwareRenderer::~SoftwareRenderer() {
    release_uploads();
}

// Id 0 is the output; other ids are one above their index in textures_. The pointer must not be
// kept across store(), which can grow the list and move its surfaces.
SoftwareRenderer::Surface* SoftwareRenderer::surface(TextureId id) {
    if (id == 0) {
        return &output_;
    }
    return id <= textures_.size() && textures_[id - 1].live ? &textures_[id - 1] : nullptr;
}

const SoftwareRenderer::Surface* SoftwareRenderer::surface(TextureId id) const {
    return const_cast<SoftwareRenderer*>(this)->surface(id);
}

// Returns 0 for an empty size, which callers must check, since 0 otherwise names the output. Freed
// ids are reused, last freed first.
TextureId SoftwareRenderer::store(int w, int h) {
    if (w <= 0 || h <= 0) {
        return 0;
    }
    TextureId id;
    if (!free_ids_.empty()) {
        id = free_ids_.back();
        free_ids_.pop_back();
    } else {
        textures_.emplace_back();
        id = TextureId(textures_.size());
    }
    // Growing the list may have moved the current target.
    current_ = surface(target_);
    Surface& s = textures_[id - 1];
    s.w = w;
    s.h = h;
    // A reused slot must look new: transparent pixels and no runs. An empty first marks a surface
    // that has no run index.
    s.px.assign(size_t(w) * size_t(h), 0);
    s.live = true;
    s.runs.clear();
    s.first.clear();
    return id;
}

TextureId SoftwareRenderer::create_texture(int w, int h, const uint8_t* rgba) {
    TextureId id = store(w, h);
    if (id != 0 && rgba) {
        Surface& s = textures_[id - 1];
        write_rgba(s, rgba);
        find_runs(s);
    }
    return id;
}

// Expects w * h * 4 tightly packed bytes. Returns whether any pixel's alpha changed, which tells
// update_texture() if the runs are stale.
bool SoftwareRenderer::write_rgba(Surface& s, const uint8_t* rgba) {
    uint32_t alpha_changed = 0;
    uint32_t* px = s.px.data();
    const size_t n = s.px.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = rgba + i * 4;
        uint32_t v;
        if constexpr (std::endian::native == std::endian::little) {
            // Bytes r, g, b, a read as one word (a on top), red and blue
            // swapped: word operations, which vectorise.
            uint32_t w;
            std::memcpy(&w, p, 4);
            // For example, bytes 11 22 33 44 (hex) read as 0x44332211 and become 0x44112233.
            v = (w & 0xFF00FF00u) | (w & 0xFFu) << 16 | ((w >> 16) & 0xFFu);
        } else {
            v = pack(p[3], p[0], p[1], p[2]);
        }
        // The xor leaves differing bits, and the shift keeps those of alpha: 0x80 to 0xFF adds
        // 0x7F, while a change of colour alone adds 0.
        alpha_changed |= (v ^ px[i]) >> 24;
        px[i] = v;
    }
    return alpha_changed != 0;
}

bool SoftwareRenderer::update_texture(TextureId id, const uint8_t* rgba) {
    Surface* s = id == 0 ? nullptr : surface(id);
    if (!s || !rgba) {
        return false;
    }
    // The runs follow alpha alone: a new colour at the same alpha keeps them.
    if (write_rgba(*s, rgba) && !s->first.empty()) {
        s->runs.clear();
        find_runs(*s);
    }
    return true;
}

// Splits each row into opaque and blended runs, leaving out transparent stretches. Row y owns runs
// first[y] up to, but not including, first[y + 1]. With alphas 0 0 128 128 0 128 and then five of
// 255, the row gives a blended run 2..6, bridging the gap at 4, and an opaque run 6..11. Runs are
// appended, so the caller clears old ones first.
void SoftwareRenderer::find_runs(Surface& s) {
    // Runs shorter than this, and gaps shorter than this, are not worth a
    // call of their own: they join their neighbours as blended pixels.
    constexpr int kShort = 4;
    s.first.assign(size_t(s.h) + 1, 0);
    for (int y = 0; y < s.h; ++y) {
        s.first[size_t(y)] = uint32_t(s.runs.size());
        const uint32_t* row = &s.px[size_t(y) * size_t(s.w)];
        const size_t row_start = s.runs.size();
        int x = 0;
        while (x < s.w) {
            uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            bool opaque = a == 255;
            int end = x + 1;
            while (end < s.w && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque) {
                ++end;
            }
            // A short opaque stretch is marked as blended so that it can merge with its
            // neighbours. Blending alpha 255 stores the source colour anyway, so the result is the
            // same.
            Run run{x, end, opaque && end - x >= kShort};
            // Only runs of this row may merge; the last one in the list could belong to the row
            // above.
            if (s.runs.size() > row_start) {
                Run& last = s.runs.back();
                bool close = run.begin - last.end < kShort;
                if (close && !last.opaque && !run.opaque) {
                    last.end = run.end; // one blended run over the small gap
                    x = end;
                    continue;
                }
                if (close && run.begin == last.end && last.opaque == run.opaque) {
                    last.end = run.end;
                    x = end;
                    continue;
                }
            }
            s.runs.push_back(run);
            x = end;
        }
    }
    // One entry past the last row, so that row's end is found like the others.
    s.first[size_t(s.h)] = uint32_t(s.runs.size());
}

TextureId SoftwareRenderer::create_target(int w, int h) {
    return store(w, h);
}

TextureId SoftwareRenderer::create_streaming(int w, int h) {
    return store(w, h);
}

void SoftwareRenderer::destroy_texture(TextureId id) {
    if (id == 0 || !surface(id)) {
        return;
    }
    // Leaving the target first restores the output's clip and keeps current_ off a slot that is
    // about to be emptied.
    if (target_ == id) {
        set_target(0);
    }
    Surface& s = textures_[id - 1];
    s = Surface{};
    free_ids_.push_back(id);
}

Size2i SoftwareRenderer::texture_size(TextureId id) const {
    const Surface* s = id == 0 ? nullptr : surface(id);
    return s ? Size2i{s->w, s->h} : Size2i{};
}

// The output's clip is saved when drawing leaves it and restored on return. A texture starts
// unclipped each time it is set, and going from one texture to another leaves the saved clip
// alone. An unknown id selects the output.
void SoftwareRenderer::set_target(TextureId id) {
    Surface* s = id == 0 ? nullptr : surface(id);
    if (target_ == 0 && s) {
        output_clipped_ = clipped_;
        output_clip_ = clip_;
    }
    if (s) {
        clipped_ = false;
    } else if (target_ != 0) {
        clipped_ = output_clipped_;
        clip_ = output_clip_;
    }
    target_ = s ? id : 0;
    current_ = s ? s : &output_;
}

void SoftwareRenderer::set_clip(const Rect2* rect) {
    clipped_ = rect != nullptr;
    if (rect) {
        // Rounded like the SDL backend's clip rectangles.
        int x0 = pixel_round(rect->position.x), y0 = pixel_round(rect->position.y);
        // The far edges are rounded from the sum, not from the size, so rectangles that share an
        // edge still meet. They are exclusive: x 0.5 with width 10 covers pixels 1 to 10.
        int x1 = pixel_round(rect->position.x + rect->size.x);
        int y1 = pixel_round(rect->position.y + rect->size.y);
        clip_ = {x0, y0, x1, y1};
    }
}

// The box can be empty when the clip lies outside the target, so callers must test it before
// drawing.
SoftwareRenderer::Box SoftwareRenderer::drawable() const {
    Box b{0, 0, current_->w, current_->h};
    if (clipped_) {
        b = {std::max(b.x0, clip_.x0), std::max(b.y0, clip_.y0), std::min(b.x1, clip_.x1),
             std::min(b.y1, clip_.y1)};
    }
    return b;
}

void SoftwareRenderer::clear(Color c) {
    // Like SDL: the whole target, whatever the clip.
    Mod k = mod_of(c);
    std::fill(current_->px.begin(), current_->px.end(), pack(k.a, k.r, k.g, k.b));
}

void SoftwareRenderer::fill_rect(const Rect2& rect, Color c, BlendMode mode) {
    // SDL truncates a float rectangle to whole pixels, at least one wide.
    int x = pixel(rect.position.x), y = pixel(rect.position.y);
    int w = std::max(1, pixel(rect.size.x)), h = std::max(1, pixel(rect.size.y));
    // Tested on the float size, because the line above has already raised zero and negative sizes
    // to 1. A width of 0.4 passes and fills one pixel.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) {
        return;
    }
    Box b = drawable();
    Box r{std::max(b.x0, x), std::max(b.y0, y), std::min(b.x1, x + w), std::min(b.y1, y + h)};
    if (r.empty()) {
        return;
    }
    Mod k = mod_of(c);
    const int n = r.x1 - r.x0;
    Surface& s = *current_;
    for (int yy = r.y0; yy < r.y1; ++yy) {
        fill_run(&s.px[size_t(yy) * size_t(s.w) + size_t(r.x0)], n, k, mode);
    }
}

// Reads the current target, which may be a texture, and reorders ARGB words into r, g, b, a bytes.
PixelBuffer SoftwareRenderer::read_pixels() {
    PixelBuffer buf;
    buf.width = current_->w;
    buf.height = current_->h;
    buf.rgba.resize(current_->px.size() * 4);
    uint8_t* o = buf.rgba.data();
    for (uint32_t p : current_->px) {
        o[0] = uint8_t(p >> 16);
        o[1] = uint8_t(p >> 8);
        o[2] = uint8_t(p);
        o[3] = uint8_t(p >> 24);
        o += 4;
    }
    return buf;
}

bool SoftwareRenderer::read_argb(int x, int y, int w, int h, uint32_t* out) {
    const Surface& s = *current_;
    // The sums are 64-bit so a huge x + w cannot wrap and pass. A rectangle partly outside fails
    // as a whole, with out untouched.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || int64_t(x) + w > s.w || int64_t(y) + h > s.h) {
        return false;
    }
    for (int row = 0; row < h; ++row) {
        std::memcpy(out + size_t(row) * size_t(w), &s.px[size_t(y + row) * size_t(s.w) + size_t(x)],
                    size_t(w) * 4);
    }
    return true;
}

void SoftwareRenderer::update_argb(TextureId id, int w, int h, const uint32_t* pixels) {
    Surface* s = id == 0 ? nullptr : surface(id);
    if (!s || !pixels) {
        return;
    }
    // The new pixels may have any alpha, so the runs are dropped and not rebuilt here.
    s->runs.clear();
    s->first.clear();
    // Source rows keep the caller's width even when the copy is cut to the texture: 100 pixels
    // into a width of 64 copies 64 and steps 100.
    const int stride = w;
    w = std::min(w, s->w);
    h = std::min(h, s->h);
    for (int row = 0; row < h; ++row) {
        std::memcpy(&s->px[size_t(row) * size_t(s->w)], pixels + size_t(row) * size_t(stride),
                    size_t(std::max(0, w)) * 4);
    }
}

// Id 0 gives the output's pixels here, unlike in the update calls. Writing through the pointer
// does not refresh a texture's runs.
uint32_t* SoftwareRenderer::argb_pixels(TextureId id, Size2i* size) {
    Surface* s = surface(id);
    if (!s) {
        return nullptr;
    }
    if (size) {
        *size = {s->w, s->h};
    }
    return s->px.data();
}

} // namespace rw
