#pragma once
// Draws a scene tree's canvases into one frame:
//   1. background layers (canvas layers below 0) and the world canvas (seen
//      through the current camera, tinted by its CanvasModulate) into a
//      low-resolution target at the world's own pixel size (the view's size
//      divided by the camera zoom), scaled up once with nearest filtering;
//      (with them, overlays that ask for the world's resolution, over the
//      world);
//   2. the other overlay layers (0 and above) on top at full resolution;
// each canvas in layer order, its items by z index, then tree order.
// present() shows the frame letterboxed in the renderer's output.
//
// A fading group in a background layer (a plain Node2D directly in a layer
// below 0, with children, whose opacity is between 0 and 1: one era's set of
// parallax layers while the eras crossfade) is composed once at full
// opacity into a target of its own and blended over what is below with the
// group's opacity: one translucent blit instead of one per layer and copy,
// and the layers inside it do not show through each other. The first group
// drawn over the bare, opaque clear colour needs no target: it is drawn
// straight in and faded toward the clear colour by one translucent fill.

#include "engine/core/math.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_bounds.h"
#include "engine/render/canvas_cover.h"
#include "engine/render/canvas_item_kinds.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_effects.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace rw {

class SceneTree;
class Node;
class CanvasItem;
class CanvasLayer;
class CanvasModulate;

struct FrameStats {
    int canvases = 0;
    int items = 0;
    int culled = 0; // items out of sight, skipped before they were collected
    int effects = 0;
    int groups = 0; // fading groups composed in their own target (not the first one
                    // over the bare clear colour, which is drawn straight in and faded)
    Size2i world_target;
};

class CanvasRenderer {
public:
    explicit CanvasRenderer(Renderer& renderer);
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    Renderer& renderer() { return renderer_; }

    // Colour behind everything (where no background covers the world).
    void set_clear_color(Color c) { clear_color_ = c; }
    Color clear_color() const { return clear_color_; }

    // Draws the tree's frame into the frame target. The first frame of a
    // new current scene also uploads every picture the scene holds, shown or
    // hidden, so the first switch to the other era costs no uploads. Pictures
    // the tree's resource cache finished since the last frame (a scene the
    // loader made ready behind a loading screen) are uploaded first, a few
    // milliseconds' worth a frame, so that scene's first frame finds them up.
    void draw(SceneTree& tree);
    // Uploads, without a time limit, what draw() would upload over the next
    // frames: the current scene's pictures and what the cache finished. For
    // a scene shown without a loading screen before it (a run that starts in
    // a level), so its first frame is drawn like any other.
    void prepare(SceneTree& tree);
    // Shows the last frame in the output, letterboxed, and presents it.
    void present();
    void render(SceneTree& tree) {
        draw(tree);
        present();
    }

    // Where the frame lands in the output (pixels), and the frame's size.
    Rect2 viewport() const { return viewport_; }
    Size2i frame_size() const { return frame_size_; }
    // Pixels of the last frame (empty with the null backend).
    PixelBuffer capture();
    // Saves the last frame as a PNG; false (one error line) on failure.
    bool save_png(const std::string& file);

    const FrameStats& stats() const { return stats_; }

private:
    struct Item {
        CanvasItem* item;
        Transform2D xf;
        Color color;
        int z;
        int order;
        Vec2 repeat;    // screen period of a mirrored parallax layer, 0 if none
        int group = -1; // a fading group: index into groups_, drawn as one
    };
    struct Group {
        float opacity = 1.0f;
        std::vector<Item> items;
    };
    struct CanvasList {
        int layer = 0;
        bool world = false;
        bool low = false; // drawn into the world's low-resolution target
        Transform2D xf;   // the layer's own transform
        CanvasModulate* tint = nullptr;
        std::vector<Item> items;
        // The canvas's transform to the pixels it is drawn into, and those
        // pixels: what collect culls against.
        Transform2D to_target;
        Rect2 target_rect;
    };
    // Where each kind of canvas lands this frame, worked out before collecting.
    struct Targets {
        Transform2D world; // the world canvas, through the camera
        Transform2D low;   // layers drawn at the world's resolution
        Transform2D full;  // the other overlays
        Rect2 low_rect, full_rect;
    };
    struct Ctx {
        int canvas;
        Transform2D xf;
        bool parent_is_item;
        Color modulate;
        int z;
        Vec2 repeat;
        int group = -1;
    };
    struct DrawPass {
        Transform2D base;
        Rect2 target_rect;
        TextureId target;
        Size2i target_size;
        Vec2 view_size;
        double time;
        float tint_alpha;
    };

    // Where the frame lands in the output and the target it is drawn into;
    // returns its size.
    Size2i aim_frame(Vec2 view_size);
    // Every canvas of the tree with its items, in layer order.
    void collect_canvases(SceneTree& tree);
    // Whether the first item drawn at the world's resolution covers its
    // whole target with opaque pixels (so the target needs no clear).
    bool first_covers(const Transform2D& world_xf, const Transform2D& to_low, const Rect2& low_rect,
                      Vec2 view_size);
    // Collects the children of `node`: each visible canvas layer as a canvas
    // of its own, each item with its transform, tint and z, and what plain
    // nodes place.
    void collect(Node* node, Ctx ctx);
    void collect_layer(CanvasLayer& layer);
    // A canvas list for the layer, aimed; its index.
    int open_layer(const CanvasLayer& layer);
    void collect_placing(Node& node, const CanvasItemKinds::Kinds& kind, const Ctx& ctx);
    void collect_item(Node& node, const CanvasItemKinds::Kinds& kind, const Ctx& ctx);
    // Passes over a 2D node placed at `xf` on canvas `canvas` with its
    // subtree when nothing in it can show (its items counted as culled).
    bool passed_over(int canvas, Vec2 repeat, Node& node, const Transform2D& xf);
    // Whether what `b` bounds, placed at `xf` on canvas `canvas`, can be
    // passed over (counted as culled).
    bool unseen(const Node::SubtreeBounds& b, int canvas, const Transform2D& xf);
    void aim(CanvasList& list) const;
    bool out_of_sight(const CanvasList& list, CanvasItem& item, const Transform2D& xf,
                      Vec2 repeat) const;
    bool starts_fade_group(const Ctx& ctx, CanvasItem* item, Color modulate) const;
    void draw_canvas(CanvasList& list, const Transform2D& base, Rect2 target_rect, TextureId target,
                     Size2i target_size, Vec2 view_size, double time);
    void draw_items(std::vector<Item>& items, const DrawPass& pass);
    void draw_group(Group& group, const DrawPass& pass);
    TextureId ensure_target(TextureId& id, Size2i& have, Size2i want);

    Renderer& renderer_;
    Canvas canvas_;
    ScreenEffects effects_;
    Color clear_color_{0.08f, 0.09f, 0.1f, 1.0f};
    std::vector<CanvasList> canvases_;
    std::vector<Group> groups_;
    TextureId group_target_ = 0;
    Size2i group_alloc_;
    int order_ = 0;
    bool bare_ = false;     // the world target holds only its clear colour so far
    CanvasItemKinds kinds_; // for collect
    CanvasBounds bounds_;   // for collect
    OpaquePictures pictures_;
    Targets targets_; // for collect
    void upload_pictures(Node& root);
    void prepare_finished(SceneTree& tree, bool whole);
    std::deque<std::weak_ptr<const Texture>> to_prepare_;
    uint64_t prepared_scene_ = 0; // object id of the scene whose pictures are up
    TextureId frame_ = 0;
    // The frame is drawn straight into the output where the backend keeps
    // it in memory at the frame's size (the CPU renderer): nothing to copy
    // when presenting.
    bool direct_ = false;
    bool drawn_ = false;
    Size2i frame_alloc_;
    Size2i frame_size_;
    TextureId world_ = 0;
    Size2i world_alloc_;
    TextureId low_target_ = 0; // where the world is drawn this frame: world_ or the frame
    Rect2 viewport_;
    FrameStats stats_;
};

// The largest rectangle of `aspect` that fits centred in `output` (pixels).
Rect2 letterbox(Size2i output, Vec2 aspect);
// A position in a window (`window` points wide, drawn in `output` pixels)
// as a position in the view that letterbox() fits into the output: how a
// pointer over the letterboxed frame finds what it points at. Outside the
// box it lies past the view's edges.
Vec2 window_to_view(Vec2 at, Vec2 window, Size2i output, Vec2 view);

} // namespace rw
