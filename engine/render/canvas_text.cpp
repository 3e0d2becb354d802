// The canvas's text: lines rendered by the font at the target's pixel
// size, kept text blocks, and outlines composed into one picture per line.
#include "engine/render/canvas.h"

#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rw {

namespace {

// Where the first line's baseline goes for text `height` high in `box`.
float text_top(const Rect2& box, float height, VAlign v_align) {
    float top = box.position.y;
    if (v_align == VAlign::Center) {
        top += (box.size.y - height) * 0.5f;
    } else if (v_align == VAlign::Bottom) {
        top += box.size.y - height;
    }
    return top;
}

// A line (white on transparent, as the font renders it, so only its alpha
// counts) with an outline: eight copies shifted by `k` pixels each way in
// `outline`, then the line in `fill`, each laid over the ones before as a
// blended blit lays a picture over the frame. The picture is `k` pixels
// larger on every side; blitting it once gives what the nine blits give, but
// for 8-bit rounding.
std::shared_ptr<Texture> outlined_line(const Texture& line, int k, uint32_t fill,
                                       uint32_t outline) {
    const int w = line.width(), h = line.height(), ow = w + 2 * k, oh = h + 2 * k;
    // The line's alpha with 2k empty pixels around it, so every copy of every
    // output pixel reads inside: copy (dx, dy) of output (x, y) is the
    // sample at (x + k - dx * k, y + k - dy * k).
    const int pw = w + 4 * k, ph = h + 4 * k;
    std::vector<uint8_t> cover(size_t(pw) * size_t(ph), 0);
    const std::vector<uint8_t>& src = line.pixels();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            cover[size_t(y + 2 * k) * size_t(pw) + size_t(x + 2 * k)] =
                src[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
        }
    }
    auto channel = [](uint32_t c, int i) { return float((c >> (24 - 8 * i)) & 0xFF) / 255.0f; };
    // Copies of one colour piled up are that colour, with the alpha that
    // lets through what none of them covers: the product of what each lets
    // through, looked up by the copy's coverage.
    std::array<float, 256> through;
    for (size_t i = 0; i < through.size(); ++i) {
        through[i] = 1.0f - float(i) / 255.0f * channel(outline, 3);
    }
    const float fill_a = channel(fill, 3) / 255.0f;
    const float fill_rgb[3] = {channel(fill, 0), channel(fill, 1), channel(fill, 2)};
    const float outline_rgb[3] = {channel(outline, 0), channel(outline, 1), channel(outline, 2)};
    std::vector<uint8_t> rgba(size_t(ow) * size_t(oh) * 4, 0);
    const int kk = 2 * k;
    for (int y = 0; y < oh; ++y) {
        const uint8_t* top = &cover[size_t(y) * size_t(pw)];
        const uint8_t* mid = top + size_t(k) * size_t(pw);
        const uint8_t* low = mid + size_t(k) * size_t(pw);
        uint8_t* out = &rgba[size_t(y) * size_t(ow) * 4];
        for (int x = 0; x < ow; ++x, ++top, ++mid, ++low, out += 4) {
            float keep = through[top[0]] * through[top[k]] * through[top[kk]] * through[mid[0]] *
                         through[mid[kk]] * through[low[0]] * through[low[k]] * through[low[kk]];
            float rim = 1.0f - keep, face = float(mid[k]) * fill_a;
            float a = face + rim * (1.0f - face);
            if (a <= 0.0f) {
                continue;
            }
            float f = face / a, o = rim * (1.0f - face) / a;
            for (size_t i = 0; i < 3; ++i) {
                out[i] = Color::to_byte(fill_rgb[i] * f + outline_rgb[i] * o);
            }
            out[3] = Color::to_byte(a);
        }
    }
    return Texture::from_pixels(ow, oh, std::move(rgba));
}

} // namespace

Vec2 Canvas::get_string_size(std::string_view text, int font_size, bool bold) {
    Font& font = bold ? Font::bold_font() : Font::default_font();
    return font.measure(text, font_size);
}

int Canvas::text_pixel_size(int font_size) const {
    // Rasterise at the target's pixel size so scaled-up text stays sharp.
    return std::max(1, int(std::lround(float(font_size) * pixel_scale())));
}

void Canvas::place_lines(Vec2 position, std::span<const std::shared_ptr<Texture>> lines,
                         const FontMetrics& pm, Color color, HAlign align, float width, int pad) {
    float ps = pixel_scale();
    float line_h = pm.line_height / ps;
    float ascent = pm.ascent / ps;
    float margin = float(pad) / ps;
    Vec2 base = position;
    for (const std::shared_ptr<Texture>& tex : lines) {
        if (tex) {
            Vec2 size = tex->size() / ps;
            float x = base.x - margin, line_w = size.x - 2.0f * margin;
            if (width > 0 && align != HAlign::Left) {
                x += align == HAlign::Center ? (width - line_w) * 0.5f : width - line_w;
            }
            draw_texture_rect(*tex, Rect2({x, base.y - ascent - margin}, size), color);
        }
        base.y += line_h;
    }
}

void Canvas::draw_string(Vec2 position, std::string_view text, int font_size, Color color,
                         HAlign align, float width, bool bold) {
    if (text.empty() || font_size <= 0) {
        return;
    }
    Font& font = bold ? Font::bold_font() : Font::default_font();
    int px_size = text_pixel_size(font_size);
    text_lines_.clear();
    for_each_line(text, [&](std::string_view line) {
        text_lines_.push_back(font.render_line(line, px_size));
    });
    place_lines(position, text_lines_, font.metrics(px_size), color, align, width);
    // The font's cache decides how long a line's texture lives, not this scratch list.
    text_lines_.clear();
}

void Canvas::draw_text_box(const Rect2& box, std::string_view text, int font_size, Color color,
                           HAlign h_align, VAlign v_align, bool bold) {
    Font& font = bold ? Font::bold_font() : Font::default_font();
    Vec2 size = font.measure(text, font_size);
    FontMetrics m = font.metrics(font_size);
    float top = text_top(box, size.y, v_align);
    draw_string({box.position.x, top + m.ascent}, text, font_size, color, h_align, box.size.x,
                bold);
}

bool Canvas::prepare_block(const Rect2& box, TextBlock& block, VAlign v_align, float& top) {
    top = text_top(box, block.size_.y, v_align);
    if (block.text_.empty() || block.font_size_ <= 0) {
        return false;
    }
    int px_size = text_pixel_size(block.font_size_);
    if (px_size != block.px_size_) {
        Font& font = block.font();
        block.lines_.clear();
        for_each_line(block.text_, [&](std::string_view line) {
            block.lines_.push_back(font.render_line(line, px_size));
        });
        block.px_metrics_ = font.metrics(px_size);
        block.px_size_ = px_size;
    }
    return true;
}

void Canvas::draw_text_block(const Rect2& box, TextBlock& block, Color color, HAlign h_align,
                             VAlign v_align) {
    float top = 0;
    if (prepare_block(box, block, v_align, top)) {
        place_lines({box.position.x, top + block.ascent_}, block.lines_, block.px_metrics_, color,
                    h_align, box.size.x);
    }
}

void Canvas::draw_outlined_text_block(const Rect2& box, TextBlock& block, Color color,
                                      Color outline, int outline_size, HAlign h_align,
                                      VAlign v_align) {
    if (outline_size <= 0) {
        draw_text_block(box, block, color, h_align, v_align);
        return;
    }
    float top = 0;
    if (modulate_.a * canvas_tint_.a <= 0.0f || !prepare_block(box, block, v_align, top)) {
        return;
    }
    // The shifted copies land whole target pixels away from the text.
    float wanted = std::min(float(outline_size) * pixel_scale(), float(kMaxOutlinePixels));
    int k = std::max(1, int(std::lround(wanted)));
    // The item's tint is composed in: its opacity thins every copy, as it
    // would thin nine blits (the outline still shows through a faded fill),
    // and an unmodulated picture blits fastest.
    TextBlock::OutlineKey key{block.px_size_, k, (color * modulate_).to_rgba8(),
                              (outline * modulate_).to_rgba8()};
    if (block.outlined_.empty() || !(block.outlined_key_ == key)) {
        block.outlined_.clear();
        for (const std::shared_ptr<Texture>& line : block.lines_) {
            block.outlined_.push_back(line ? outlined_line(*line, k, key.fill, key.outline)
                                           : nullptr);
        }
        block.outlined_key_ = key;
    }
    Color item = modulate_;
    modulate_ = Color();
    place_lines({box.position.x, top + block.ascent_}, block.outlined_, block.px_metrics_, {},
                h_align, box.size.x, k);
    modulate_ = item;
}

void TextBlock::set(std::string_view text, int font_size, bool bold) {
    if (measured_ && text == text_ && font_size == font_size_ && bold == bold_) {
        return;
    }
    text_.assign(text);
    font_size_ = font_size;
    bold_ = bold;
    Font& f = font();
    size_ = f.measure(text_, font_size_);
    ascent_ = f.metrics(font_size_).ascent;
    measured_ = true;
    px_size_ = 0;
    lines_.clear();
    outlined_.clear();
}

} // namespace rw
