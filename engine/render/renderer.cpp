/*
 * Keeps a renderer's own textures in step with Texture objects and draws rotated rectangles
 * through geometry(). Uploads are stored by texture serial, each with the plain copy and at most
 * one tinted copy. They are checked on lookup and dropped when the source changes or dies.
 * NullRenderer stands in for a drawing backend by handing out ids and remembering sizes.
 */
#include "engine/render/renderer.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/texture.h"

namespace rw {

Color PixelBuffer::at(int x, int y) const {
    // Outside the buffer the answer is transparent black, not an error.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Color::rgb8(p[0], p[1], p[2], p[3]);
}

Renderer::~Renderer() = default;

Renderer::Upload* Renderer::upload(const Texture& texture) {
    auto it = uploads_.find(texture.serial());
    if (it != uploads_.end()) {
        Upload& up = it->second;
        // The entry holds while the pixels have the same revision and the source Texture still
        // lives; otherwise it is rebuilt.
        if (up.revision == texture.revision() && !up.source.expired()) {
            return &up;
        }
        destroy_texture(up.id);
        // The tinted copy was made from the old pixels, so it goes too. Its id is 0 if no tint was
        // asked for, so destroy_texture has to accept 0.
        destroy_texture(up.tinted);
        uploads_.erase(it);
    }
    TextureId id = create_texture(texture.width(), texture.height(), texture.pixels().data());
    // Nothing is stored on failure, so the next call tries again.
    if (id == 0) {
        return nullptr;
    }
    Upload& up = uploads_[texture.serial()];
    // The Texture must be owned by a shared_ptr. Without one this weak pointer is empty and counts
    // as expired, and each lookup would upload again.
    up = {texture.weak_from_this(), id, texture.revision()};
    return &up;
}

TextureId Renderer::texture_for(const Texture& texture) {
    Upload* up = upload(texture);
    return up ? up->id : 0;
}

TextureId Renderer::texture_for(const Texture& texture, Color tint) {
    // The tint is compared as bytes, so colours that round to the same RGBA8 share a copy, and
    // full white uses the plain texture.
    uint32_t key = tint.to_rgba8();
    Upload* up = upload(texture);
    if (!up || key == 0xFFFFFFFF) {
        return up ? up->id : 0;
    }
    // One tint is remembered per texture, so switching back and forth between two tints recomputes
    // the pixels at each switch.
    if (up->tinted != 0 && up->tint == key && up->tinted_revision == texture.revision()) {
        return up->tinted;
    }
    tint_pixels(texture, key);
    // A tint that changes in steps (a fade) rewrites the same texture.
    const Size2i size{texture.width(), texture.height()};
    if (up->tinted == 0 || texture_size(up->tinted) != size ||
        !update_texture(up->tinted, tinted_.data())) {
        destroy_texture(up->tinted);
        up->tinted = create_texture(size.w, size.h, tinted_.data());
    }
    up->tint = key;
    up->tinted_revision = texture.revision();
    // If the tinted texture could not be made, the plain one is drawn; tinted stays 0, so the next
    // call retries.
    return up->tinted ? up->tinted : up->id;
}

namespace {

// x * m / 255 rounded down after adding 127 (how tints have always been
// rounded), for bytes x and m, without a division: exact for every pair.
inline uint32_t tint_byte(uint32_t x, uint32_t m) {
    uint32_t t = x * m + 127;
    return (t + (t >> 8) + 1) >> 8;
}

} // namespace

// The result lands in tinted_, a buffer reused by each call, so it must be uploaded before the
// next tint.
void Renderer::tint_pixels(const Texture& texture, uint32_t key) {
    const uint32_t m[4] = {key >> 24, (key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF};
    const std::vector<uint8_t>& src = texture.pixels();
    tinted_.resize(src.size());
    // Plain pointers: a byte stored through the member could be any byte,
    // and the loop would reload everything it reads each time.
    const uint8_t* in = src.data();
    uint8_t* out = tinted_.data();
    const size_t n = src.size();
    size_t i = 0;
#if defined(__SSE2__)
    // Eight channels per 16-bit lane set, in the pixels' r, g, b, a order.
    const __m128i mul = _mm_setr_epi16(short(m[0]), short(m[1]), short(m[2]), short(m[3]),
                                       short(m[0]), short(m[1]), short(m[2]), short(m[3]));
    const __m128i round = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    auto lanes = [&](__m128i v) {
        // The peak, 65025 + 127 + 254 + 1 = 65407, fits an unsigned lane.
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, mul), round);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), one), 8);
    };
    for (; i + 16 <= n; i += 16) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i lo = lanes(_mm_unpacklo_epi8(p, zero)), hi = lanes(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        // The vector loop stops on a multiple of 16, so i & 3 still names the right channel.
        out[i] = uint8_t(tint_byte(in[i], m[i & 3]));
    }
}

void Renderer::collect_garbage() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (it->second.source.expired()) {
            destroy_texture(it->second.id);
            destroy_texture(it->second.tinted);
            // erase returns the following entry, so the iterator is not advanced again.
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::release_uploads() {
    for (auto& [serial, up] : uploads_) {
        destroy_texture(up.id);
        destroy_texture(up.tinted);
    }
    uploads_.clear();
}

NullRenderer::~NullRenderer() {
    // Done here because destroy_texture needs the derived class; by the time ~Renderer runs, that
    // part is gone.
    release_uploads();
}

TextureId NullRenderer::create_texture(int w, int h, const uint8_t*) {
    TextureId id = next_++;
    sizes_[id] = {w, h};
    return id;
}

TextureId NullRenderer::create_target(int w, int h) {
    return create_texture(w, h, nullptr);
}

void NullRenderer::destroy_texture(TextureId id) {
    sizes_.erase(id);
}

Size2i NullRenderer::texture_size(TextureId id) const {
    auto it = sizes_.find(id);
    // An unknown id has size zero, which makes copy_rotated draw nothing.
    return it == sizes_.end() ? Size2i{} : it->second;
}

void Renderer::copy_rotated(TextureId tex, const Rect2& src, const Rect2& dst, float degrees,
                            Vec2 pivot, Color mod, BlendMode mode) {
    Size2i size = texture_size(tex);
    if (size.w <= 0 || size.h <= 0) {
        return;
    }
    float a = degrees * 3.14159265f / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    Vec2 origin = dst.position + pivot;
    Vertex v[4];
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        // Corners are taken relative to the pivot, turned, then moved back. At 90 degrees an
        // offset of (10, 0) becomes (0, 10).
        Vec2 d = dst.position + dst.size * corners[i] - origin;
        v[i] = {origin + Vec2(c * d.x - s * d.y, s * d.x + c * d.y), mod,
                Vec2((src.position.x + src.size.x * corners[i].x) / float(size.w),
                     (src.position.y + src.size.y * corners[i].y) / float(size.h))};
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    geometry(tex, v, quad, mode);
}

} // namespace rw
