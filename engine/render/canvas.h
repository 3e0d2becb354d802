#pragma once
// What a canvas item draws with. The canvas renderer sets the item's
// transform (local space to target pixels) and its final tint before calling
// the item's draw callbacks; every call below takes local coordinates and
// colours that the tint multiplies. Untextured geometry is alpha-blended.
//
// Engine node kinds draw their content in CanvasItem::draw_content; game
// classes override CanvasItem::_draw. The interface module's controls
// (Label, ColorRect, TextureRect) draw through draw_rect, draw_texture_rect
// and draw_text_box.
//
// Most of what is drawn is the same from one frame to the next, so work that
// does not depend on the pixels is kept: text goes through the font's caches
// (or a TextBlock the caller keeps), and arcs and circles reuse the
// triangles built for the same shape, place and colour in a recent frame.

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Texture;

// Text kept ready for drawing again and again (a label and its outline): its
// measured size and, once drawn, its lines rendered at the target's pixel
// size. set() with the same text, size and font keeps everything; anything
// else starts afresh, and a different pixel size renders the lines anew.
// Drawn with an outline, each line is also kept as one picture with the
// outline and the fill composed in, until the colours, the item's modulate,
// the outline's width or the pixel size change.
class TextBlock {
public:
    void set(std::string_view text, int font_size, bool bold = false);
    const std::string& text() const { return text_; }
    int font_size() const { return font_size_; }
    bool is_bold() const { return bold_; }
    // Width of the widest line and height of all lines (as Canvas::get_string_size).
    Vec2 size() const { return size_; }

private:
    friend class Canvas;
    Font& font() const { return bold_ ? Font::bold_font() : Font::default_font(); }

    std::string text_;
    int font_size_ = 0;
    bool bold_ = false;
    bool measured_ = false;
    Vec2 size_;
    float ascent_ = 0;       // at font_size, local units
    int px_size_ = 0;        // size the lines below were rendered at; 0: none yet
    FontMetrics px_metrics_; // at px_size_
    std::vector<std::shared_ptr<Texture>> lines_;
    // The lines with their outline composed in, from what the key holds
    // (the outline `outline_px` pixels wide on each side); empty when none
    // is kept.
    struct OutlineKey {
        int px_size = 0;
        int outline_px = 0;
        uint32_t fill = 0, outline = 0; // RGBA8, with the item's modulate
        bool operator==(const OutlineKey&) const = default;
    };
    OutlineKey outlined_key_;
    std::vector<std::shared_ptr<Texture>> outlined_;
};

class Canvas {
public:
    explicit Canvas(Renderer& renderer) : renderer_(renderer) {}

    Renderer& renderer() { return renderer_; }

    // Local space to target pixels, and the tint applied to everything drawn.
    void set_transform(const Transform2D& t) { transform_ = t; }
    const Transform2D& transform() const { return transform_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color modulate() const { return modulate_; }
    // The canvas's global tint (CanvasModulate), applied on top of modulate.
    void set_canvas_tint(Color c) { canvas_tint_ = c; }
    Color canvas_tint() const { return canvas_tint_; }
    // Sends a fill held back for merging; call before drawing around the canvas.
    void flush();
    // The part of the target being drawn (pixels), and the same area in the
    // current local space (bounding box), for culling.
    void set_target_rect(const Rect2& r) { target_rect_ = r; }
    const Rect2& target_rect() const { return target_rect_; }
    Rect2 visible_local_rect() const;

    // Lines and outlines. `width` <= 1 draws a hairline of one target pixel.
    // Antialiased lines fade their edges over about one target pixel.
    void draw_line(Vec2 from, Vec2 to, Color color, float width = 1.0f, bool antialiased = false);
    void draw_polyline(std::span<const Vec2> points, Color color, float width = 1.0f,
                       bool antialiased = false);
    // An arc of `point_count` points from `start_angle` to `end_angle` (radians,
    // clockwise on screen since y grows downward). A full turn closes the ring.
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count,
                  Color color, float width = 1.0f, bool antialiased = false);
    // A filled disc.
    void draw_circle(Vec2 center, float radius, Color color, bool antialiased = true);
    void draw_rect(const Rect2& rect, Color color, bool filled = true, float width = 1.0f);
    // Any simple polygon, concave included (ear clipping).
    void draw_colored_polygon(std::span<const Vec2> points, Color color);
    // Triangles already cut, three indices per triangle.
    void draw_triangles(std::span<const Vec2> points, std::span<const int> indices, Color color);

    void draw_texture(const Texture& texture, Vec2 position, Color modulate = {});
    void draw_texture_rect(const Texture& texture, const Rect2& rect, Color modulate = {});
    // `src` in texture pixels. Flips mirror the picture inside `rect`.
    void draw_texture_rect_region(const Texture& texture, const Rect2& rect, const Rect2& src,
                                  Color modulate = {}, bool flip_h = false, bool flip_v = false);

    // Text in the default font (or the bold one). `position` is the left end
    // of the first line's baseline; with `width` > 0 each line is aligned
    // within [x, x + width]. Following lines go down by the line height.
    void draw_string(Vec2 position, std::string_view text, int font_size, Color color,
                     HAlign align = HAlign::Left, float width = -1.0f, bool bold = false);
    // Text placed in a box by horizontal and vertical alignment (labels).
    void draw_text_box(const Rect2& box, std::string_view text, int font_size, Color color,
                       HAlign h_align = HAlign::Left, VAlign v_align = VAlign::Top,
                       bool bold = false);
    // The same for text kept in a block: nothing is measured, shaped or
    // rendered again while the block and the pixel scale stay the same.
    void draw_text_block(const Rect2& box, TextBlock& block, Color color,
                         HAlign h_align = HAlign::Left, VAlign v_align = VAlign::Top);
    // The block in `color` with an outline `outline_size` local units wide in
    // `outline` around every glyph. It looks like the text drawn eight times
    // shifted by the outline's width each way (sides and corners) in the
    // outline colour and once on top, but each line is composed once into
    // one picture that the block keeps, and drawn in one blit. The item's
    // modulate is composed in (a fading label composes anew each frame); the
    // canvas tint applies to the whole picture when drawn. Outlines wider
    // than kMaxOutlinePixels target pixels are drawn that wide.
    void draw_outlined_text_block(const Rect2& box, TextBlock& block, Color color, Color outline,
                                  int outline_size, HAlign h_align = HAlign::Left,
                                  VAlign v_align = VAlign::Top);
    // Measured size of text in the default font at `font_size` (width of the
    // widest line, height of all lines).
    static Vec2 get_string_size(std::string_view text, int font_size, bool bold = false);

    // Shapes whose triangles are kept for reuse (see draw_arc, draw_circle).
    static constexpr size_t kKeptShapes = 16;
    // The widest outline drawn (each outlined line is a picture this much
    // larger on every side).
    static constexpr int kMaxOutlinePixels = 128;

private:
    Vec2 to_target(Vec2 p) const { return transform_.xform(p); }
    // Untextured colours take both tints; textures come pre-tinted by the
    // canvas tint and are modulated by the item's tint only.
    Color tinted(Color c) const { return c * modulate_ * canvas_tint_; }
    Color texture_mod(Color c) const { return c * modulate_; }
    void fill(const Rect2& target_rect, Color c);
    // Pixels of the target per local unit (for line widths and text size).
    float pixel_scale() const;
    void stroke(std::span<const Vec2> points, bool closed, Color color, float width,
                bool antialiased);
    // Builds a stroke's triangles into verts_ and idx_ without drawing them.
    void build_stroke(std::span<const Vec2> points, bool closed, Color color, float width,
                      bool antialiased);
    void submit(TextureId tex, BlendMode mode = BlendMode::Blend);
    // Lines rendered at `px_size` (metrics `pm`), the first baseline's left
    // end at `position`, each aligned within `width` when it is positive.
    // Pictures with `pad` pixels around the line (an outline) are placed so
    // the line itself lands where it would without them.
    void place_lines(Vec2 position, std::span<const std::shared_ptr<Texture>> lines,
                     const FontMetrics& pm, Color color, HAlign align, float width, int pad = 0);
    // The rasterising size for `font_size` on this canvas.
    int text_pixel_size(int font_size) const;
    // Renders the block's lines at this canvas's pixel size unless they are;
    // false when there is nothing to draw. `top` is the first line's top.
    bool prepare_block(const Rect2& box, TextBlock& block, VAlign v_align, float& top);

    // An arc or a circle as drawn: what it is, where it lands, in which
    // colour. Equal keys give equal triangles.
    struct ShapeKey {
        int kind = 0; // 1 arc, 2 circle
        int points = 0;
        bool antialiased = false;
        std::array<float, 6> shape{}; // centre, radius, then angles and width (arcs)
        std::array<float, 6> transform{};
        std::array<float, 4> color{};
        bool operator==(const ShapeKey&) const = default;
    };
    struct KeptShape {
        ShapeKey key;
        uint64_t last_used = 0;
        std::vector<Vertex> verts;
        std::vector<int> idx;
    };
    ShapeKey shape_key(int kind, int points, bool antialiased, std::array<float, 6> shape,
                       Color tint) const;
    // True when a shape within `reach` of `center` (local units) cannot touch
    // the target rectangle.
    bool off_target(Vec2 center, float reach) const;
    // Draws a kept shape and returns true, or returns false to have it built.
    bool draw_kept(const ShapeKey& key);
    // Keeps the triangles just built (verts_, idx_) under `key`, then draws them.
    void keep_and_submit(const ShapeKey& key);

    Renderer& renderer_;
    Transform2D transform_;
    Color modulate_;
    Color canvas_tint_;
    Rect2 target_rect_;
    // Consecutive fills of the same rectangle (stacked full-screen washes)
    // are merged into one; opaque fills skip blending.
    bool fill_pending_ = false;
    Rect2 fill_rect_;
    Color fill_color_;
    std::vector<Vertex> verts_;
    std::vector<int> idx_;
    // Scratch for strokes and text, kept to avoid allocating every draw.
    std::vector<Vec2> stroke_points_, stroke_miters_, arc_points_;
    std::vector<std::shared_ptr<Texture>> text_lines_;
    std::vector<KeptShape> kept_;
    uint64_t shape_clock_ = 0;
};

// Ear-clipping triangulation of a simple polygon (either winding). Returns
// three indices per triangle; empty for fewer than three points or a
// degenerate outline.
std::vector<int> triangulate_polygon(std::span<const Vec2> points);

} // namespace rw
