/*
 * Draws the scene tree one frame at a time, in two phases. The tree is first walked from the root:
 * transform, tint, z and mirror period travel down in a context, and items that may show are
 * listed under their canvas or fade group, while subtrees out of sight are passed over. The lists
 * are then sorted and drawn, the world and the low canvases into a target of world pixels that is
 * scaled up into the frame, the other layers over it at full size. draw() fills the frame that
 * present() shows and capture() reads back.
 */
#include "engine/render/canvas_renderer.h"

#include "engine/core/log.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_bounds.h"
#include "engine/render/canvas_cover.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/render/canvas_modulate.h"
#include "engine/render/font.h"
#include "engine/render/parallax_background.h"
#include "engine/render/texture.h"
#include "engine/render/view.h"
#include "engine/resources/resource_cache.h"
#include "engine/scene/scene_tree.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace rw {

namespace {

Transform2D scaling(float s) {
    return Transform2D({s, 0}, {0, s}, {});
}
Transform2D translation(Vec2 v) {
    return Transform2D({1, 0}, {0, 1}, v);
}

} // namespace

// The largest centred box of the given aspect that fits the output, in whole pixels. An output of
// 1000x600 with aspect 320x180 has scale 3.125 and gives a 1000x563 box at y 18. Empty input gives
// an empty box.
Rect2 letterbox(Size2i output, Vec2 aspect) {
    if (output.w <= 0 || output.h <= 0 || aspect.x <= 0 || aspect.y <= 0) {
        return {};
    }
    float s = std::min(float(output.w) / aspect.x, float(output.h) / aspect.y);
    float w = std::floor(aspect.x * s + 0.5f), h = std::floor(aspect.y * s + 0.5f);
    w = std::min(w, float(output.w));
    h = std::min(h, float(output.h));
    return {std::floor((float(output.w) - w) * 0.5f), std::floor((float(output.h) - h) * 0.5f), w,
            h};
}

// Goes from window units to output pixels, which may be finer, and then from the letterbox to the
// view. With a 500x300 window, a 1000x600 output and a 320x180 view, (250, 150) becomes pixel
// (500, 300) and then about (160, 90.2). A point over the bars lands outside the view's range.
Vec2 window_to_view(Vec2 at, Vec2 window, Size2i output, Vec2 view) {
    Rect2 box = letterbox(output, view);
    if (window.x <= 0 || window.y <= 0 || box.size.x <= 0 || box.size.y <= 0) {
        return at;
    }
    Vec2 pixels{at.x * float(output.w) / window.x, at.y * float(output.h) / window.y};
    return {(pixels.x - box.position.x) * view.x / box.size.x,
            (pixels.y - box.position.y) * view.y / box.size.y};
}

CanvasRenderer::CanvasRenderer(Renderer& renderer)
    : renderer_(renderer), canvas_(renderer), effects_(renderer), bounds_(kinds_) {}

// The targets are given back through the renderer passed in, so that renderer must outlive this
// object.
CanvasRenderer::~CanvasRenderer() {
    renderer_.destroy_texture(frame_);
    renderer_.destroy_texture(world_);
    renderer_.destroy_texture(group_target_);
}

// Targets only grow, each side on its own: having 320x180 and wanting 200x300 makes 320x300.
// Drawing must therefore go by the size in `have`, which can exceed what was asked for. Growing
// loses the old contents.
TextureId CanvasRenderer::ensure_target(TextureId& id, Size2i& have, Size2i want) {
    if (id == 0 || have.w < want.w || have.h < want.h) {
        renderer_.destroy_texture(id);
        have = {std::max(want.w, have.w), std::max(want.h, have.h)};
        id = renderer_.create_target(have.w, have.h);
    }
    return id;
}

// Walks the children of node; ctx holds what they inherit, not the state of node's own parent.
void CanvasRenderer::collect(Node* node, Ctx ctx) {
    const auto& children = node->children();
    // Runs of children out of sight are passed over whole, where the
    // node's run bounds are up to date and place its children.
    const std::vector<Node::SubtreeBounds>& runs = node->child_run_bounds();
    // A run out of sight can still have mirrored copies in sight, so repeated content does not use
    // runs. The size check is a division rounded up and rejects bounds that do not match the
    // present number of children.
    const bool use_runs =
        ctx.parent_is_item && ctx.repeat == Vec2() && !node->is_subtree_changed() &&
        runs.size() == (children.size() + CanvasBounds::kRun - 1) / CanvasBounds::kRun;
    for (size_t i = 0; i < children.size(); ++i) {
        if (use_runs && i % CanvasBounds::kRun == 0 &&
            unseen(runs[i / CanvasBounds::kRun], ctx.canvas, ctx.xf)) {
            // Together with the loop's own increment this lands on the first child of the next
            // run.
            i += CanvasBounds::kRun - 1;
            continue;
        }
        Node& child = *children[i];
        const CanvasItemKinds::Kinds kind = kinds_.of(child);
        if (kind.layer) {
            collect_layer(*kind.layer);
        } else if (kind.item) {
            collect_item(child, kind, ctx);
        } else if (!child.children().empty()) {
            collect_placing(child, kind, ctx);
        } // else it places nothing (a collision shape, a timer)
    }
    if (!node->parent()) {
        kinds_.end_walk(); // the whole tree was walked: one frame
    }
}

// Returns an index and not a reference, because layers nested further down add to canvases_ and
// may move its elements.
int CanvasRenderer::open_layer(const CanvasLayer& layer) {
    CanvasList list;
    list.layer = layer.layer();
    list.low = layer.layer() < 0 || layer.world_resolution();
    list.xf = layer.get_transform();
    // Reads low and xf, so both must be set by now.
    aim(list);
    canvases_.push_back(std::move(list));
    return int(canvases_.size()) - 1;
}

void CanvasRenderer::collect_layer(CanvasLayer& layer) {
    if (layer.is_visible()) {
        collect(&layer, Ctx{open_layer(layer), {}, false, {}, 0, {}, -1});
    }
}

void CanvasRenderer::collect_placing(Node& node, const CanvasItemKinds::Kinds& kind,
                                     const Ctx& ctx) {
    // A copy, so tint, z, mirror period and group pass through a node that is not drawn.
    Ctx c = ctx;
    if (const Node2D* placed = kind.placed) {
        // A plain 2D node (a physics body) places its drawn children
        // without being drawn itself.
        c.xf = ctx.parent_is_item ? ctx.xf * placed->get_transform() : placed->get_transform();
        c.parent_is_item = true;
        if (passed_over(ctx.canvas, ctx.repeat, node, c.xf)) {
            return;
        }
    } else {
        // A node without a place breaks the transform chain: 2D nodes below it start again from
        // their own transform.
        c.xf = {};
        c.parent_is_item = false;
    }
    collect(&node, c);
}

void CanvasRenderer::collect_item(Node& node, const CanvasItemKinds::Kinds& kind, const Ctx& ctx) {
    CanvasItem* item = kind.item;
    if (!item->is_visible()) {
        return;
    }
    Transform2D xf;
    if (const Node2D* n2 = kind.placed) {
        xf = ctx.parent_is_item ? ctx.xf * n2->get_transform() : n2->get_transform();
    } else {
        // An item that is not a Node2D reports its whole transform to the canvas itself, so the
        // parent's is not multiplied in.
        xf = item->get_global_transform();
    }
    Color mod = ctx.modulate * item->modulate();
    int z = item->is_z_relative() ? ctx.z + item->z_index() : item->z_index();
    // A parallax layer's period replaces the inherited one and reaches the items below it.
    Vec2 repeat = kind.parallax ? kind.parallax->screen_period() : ctx.repeat;
    // The tint node gets no entry in the list; only its children are collected. Hidden tints have
    // already returned above, so the first visible one in tree order wins.
    if (CanvasModulate* cm = kind.tint) {
        CanvasList& list = canvases_[size_t(ctx.canvas)];
        if (!list.tint) {
            list.tint = cm;
        }
        collect(&node, Ctx{ctx.canvas, xf, true, mod, z, repeat, ctx.group});
        return;
    }
    // The root of a fade group skips both sight tests, since the items gathered in the group are
    // drawn only through its entry.
    const bool group_start = starts_fade_group(ctx, item, mod);
    // The whole subtree is tried first; failing that, the next test may still drop this item
    // alone.
    if (!group_start && kind.placed && passed_over(ctx.canvas, repeat, node, xf)) {
        return;
    }
    if (!group_start && out_of_sight(canvases_[size_t(ctx.canvas)], *item, xf, repeat)) {
        // Not drawn; its children may still show.
        ++stats_.culled;
        if (!node.children().empty()) {
            collect(&node, Ctx{ctx.canvas, xf, true, mod, z, repeat, ctx.group});
        }
        return;
    }
    // Takes the colour before the alpha is reset below, so the root keeps its faded alpha while
    // its children inherit an opaque one. A group of -1 means that the entry starts none.
    Item entry{item, xf, mod * item->self_modulate(), z, order_++, repeat, -1};
    int group = ctx.group;
    if (group_start) {
        // Everything inside is drawn opaque; the group's opacity is applied once.
        group = int(groups_.size());
        entry.group = group;
        groups_.push_back({mod.a, {}});
        mod.a = 1.0f;
    }
    // Looked up after groups_ may have grown.
    (ctx.group >= 0 ? groups_[size_t(ctx.group)].items : canvases_[size_t(ctx.canvas)].items)
        .push_back(entry);
    collect(&node, Ctx{ctx.canvas, xf, true, mod, z, repeat, group});
}

// Sets the transform and rectangle used by the sight tests. They must match what draw() passes to
// draw_canvas for the same kind of canvas, or items would be dropped that should show.
void CanvasRenderer::aim(CanvasList& list) const {
    if (list.world) {
        list.to_target = targets_.world;
        list.target_rect = targets_.low_rect;
    } else if (list.low) {
        list.to_target = targets_.low * list.xf;
        list.target_rect = targets_.low_rect;
    } else {
        list.to_target = targets_.full * list.xf;
        list.target_rect = targets_.full_rect;
    }
}

bool CanvasRenderer::passed_over(int canvas, Vec2 repeat, Node& node, const Transform2D& xf) {
    // Mirrored copies are placed at draw time.
    return repeat.x <= 0 && repeat.y <= 0 && unseen(bounds_.of(node), canvas, xf);
}

// Tells whether a subtree with these bounds can be left out. Bounds not marked skippable are kept;
// a skippable subtree with no items is left out without looking at its rectangle.
bool CanvasRenderer::unseen(const Node::SubtreeBounds& b, int canvas, const Transform2D& xf) {
    if (!b.skippable) {
        return false;
    }
    const CanvasList& list = canvases_[size_t(canvas)];
    if (b.items > 0 &&
        !outside_target(transformed_bounds(list.to_target * xf, b.rect), list.target_rect)) {
        return false;
    }
    // The walk never reaches these items, so they are counted here in one step.
    stats_.culled += b.items;
    return true;
}

// Sight test for a single item, without its children. It answers false in doubt, which costs some
// drawing but never loses a visible item.
bool CanvasRenderer::out_of_sight(const CanvasList& list, CanvasItem& item, const Transform2D& xf,
                                  Vec2 repeat) const {
    // Mirrored copies, screen effects and items that may draw anywhere are
    // left to draw time.
    if (repeat.x > 0 || repeat.y > 0 || item.may_draw_outside_rect() || item.material()) {
        return false;
    }
    Rect2 local = item.get_draw_rect();
    // An empty rectangle stands for the whole target, so it is not a reason to skip. Written as a
    // negation, the test also catches a size that is not a number.
    if (!(local.size.x > 0) || !(local.size.y > 0)) {
        return false;
    }
    return outside_target(transformed_bounds(list.to_target * xf, local), list.target_rect);
}

// Overlapping children faded one by one would show through each other: two at alpha 0.5 cover 75%
// where they overlap, not 50%. Such a set is composed as one when it is a plain Node2D with
// children, directly in a background layer and partly transparent. Alpha 0 or 1 needs no group,
// and groups do not nest.
bool CanvasRenderer::starts_fade_group(const Ctx& ctx, CanvasItem* item, Color modulate) const {
    const CanvasList& list = canvases_[size_t(ctx.canvas)];
    return !list.world && list.layer < 0 && ctx.group < 0 && !ctx.parent_is_item &&
           modulate.a > 0.0f && modulate.a < 1.0f && !item->children().empty() &&
           std::string_view(item->type_name()) == "Node2D" && !item->shader_material();
}

void CanvasRenderer::draw_canvas(CanvasList& list, const Transform2D& base, Rect2 target_rect,
                                 TextureId target, Size2i target_size, Vec2 view_size,
                                 double time) {
    Color tint = list.tint ? list.tint->color() : Color();
    canvas_.set_target_rect(target_rect);
    canvas_.set_canvas_tint(tint);
    draw_items(list.items,
               DrawPass{base, target_rect, target, target_size, view_size, time, tint.a});
    // Sends out what is still queued before the caller moves on to another target or clip.
    canvas_.flush();
    canvas_.set_canvas_tint({});
}

void CanvasRenderer::draw_group(Group& group, const DrawPass& pass) {
    // What was queued before the group must reach the target first, to lie under it.
    canvas_.flush();
    if (bare_ && pass.target == low_target_ && clear_color_.a >= 1.0f) {
        // Over nothing but the opaque clear colour, the set drawn straight in
        // and then faded toward that colour is what composing it apart and
        // blending it gives, without the extra target and its two passes.
        draw_items(group.items, pass);
        canvas_.flush();
        // At an opacity of 0.25 this lays the clear colour over the set at alpha 0.75, leaving a
        // quarter of the set.
        renderer_.fill_rect(pass.target_rect, clear_color_.with_alpha(1.0f - group.opacity),
                            BlendMode::Blend);
        bare_ = false;
        return;
    }
    ++stats_.groups;
    // One target serves every group in turn, so its contents last only until the next one.
    ensure_target(group_target_, group_alloc_, pass.target_size);
    renderer_.set_target(group_target_);
    renderer_.set_clip(nullptr);
    // Cleared with the clip off, so nothing of an earlier group remains anywhere in the target.
    renderer_.clear({0, 0, 0, 0});
    renderer_.set_clip(&pass.target_rect);
    DrawPass inner = pass;
    inner.target = group_target_;
    // The allocated size, which may be larger than the pass's own.
    inner.target_size = group_alloc_;
    draw_items(group.items, inner);
    canvas_.flush();
    renderer_.set_target(pass.target);
    effects_.blend_layer(group_target_, pass.target, pass.target_size, pass.target_rect,
                         group.opacity);
    // Target and clip are put back so that the items after the group go where those before it
    // went.
    renderer_.set_target(pass.target);
    renderer_.set_clip(&pass.target_rect);
}

void CanvasRenderer::draw_items(std::vector<Item>& items, const DrawPass& pass) {
    // Stable, so items of equal z keep tree order and a parent lies under its children. A group's
    // items are sorted only among themselves and take the place of the group's root in the outer
    // list.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.z < b.z; });
    for (const Item& it : items) {
        Color color = it.color;
        // A known effect replaces the item's own drawing, while an unknown one falls through and
        // the item is drawn as usual. The root of a group has no shader material, so the
        // `continue` below skips no group.
        if (ShaderMaterial* m = it.item->shader_material();
            m && ScreenEffects::is_known(m->effect())) {
            // The items drawn so far must be in the target before the effect works on it.
            canvas_.flush();
            Transform2D xf = pass.base * it.xf;
            Rect2 local = it.item->get_draw_rect();
            Rect2 area = local.size.x > 0 && local.size.y > 0 ? transformed_bounds(xf, local)
                                                              : pass.target_rect;
            effects_.apply(*m, pass.target, pass.target_size, area, color.a * pass.tint_alpha,
                           pass.time);
            renderer_.set_target(pass.target);
            renderer_.set_clip(&pass.target_rect);
            bare_ = false;
            ++stats_.effects;
            continue;
        }
        if (color.a <= 0.0f) {
            continue;
        }
        if (it.group >= 0) {
            draw_group(groups_[size_t(it.group)], pass);
        }
        // Left at their defaults for an item without a mirror period.
        MirrorAxis mx, my;
        if (it.repeat.x > 0 || it.repeat.y > 0) {
            Rect2 local = it.item->get_draw_rect();
            Vec2 extent = transformed_bounds(it.xf, local).size;
            mx = mirror_axis(pass.view_size.x, it.repeat.x, extent.x);
            my = mirror_axis(pass.view_size.y, it.repeat.y, extent.y);
        }
        canvas_.set_modulate(color);
        // `copies` counts the extra ones, so with 0 the item is still drawn once. With 2 copies
        // and a step of 320 the shifts are 0, 320 and 640.
        for (int ky = 0; ky <= my.copies; ++ky) {
            for (int kx = 0; kx <= mx.copies; ++kx) {
                Vec2 shift{float(kx) * mx.step, float(ky) * my.step};
                // The shift stands between the two transforms, so it is in canvas units and the
                // item's own rotation and scale do not bend it.
                canvas_.set_transform(pass.base * translation(shift) * it.xf);
                it.item->draw_content(canvas_);
                it.item->_draw(canvas_);
            }
        }
        it.item->clear_redraw();
        // The target now holds more than the clear colour, which rules out the shortcut in
        // draw_group.
        bare_ = false;
        ++stats_.items;
    }
}

// Visits everything below root, hidden items included, but does not ask root itself.
void CanvasRenderer::upload_pictures(Node& root) {
    for (const auto& child : root.children()) {
        if (auto* item = dynamic_cast<CanvasItem*>(child.get())) {
            item->for_each_picture([this](const Texture& t) { renderer_.texture_for(t); });
        }
        upload_pictures(*child);
    }
}

// Does ahead of time what draw() would otherwise do: uploads all finished pictures without a time
// limit, then those of the current scene. Remembering the scene's id keeps draw() from repeating
// the second step.
void CanvasRenderer::prepare(SceneTree& tree) {
    prepare_finished(tree, true);
    if (Node* scene = tree.current_scene(); scene && scene->object_id() != prepared_scene_) {
        prepared_scene_ = scene->object_id();
        upload_pictures(*scene);
    }
}

void CanvasRenderer::prepare_finished(SceneTree& tree, bool whole) {
    // A screen-sized picture takes a few milliseconds to upload on the CPU
    // renderer: this much a frame leaves most of a loading screen's frame free.
    constexpr auto kBudget = std::chrono::microseconds(3000);
    if (ResourceCache* cache = ResourceCache::of(tree)) {
        for (std::weak_ptr<Resource>& finished : cache->take_finished()) {
            // Resources already dropped by their owners, and those that are not textures, fall out
            // here.
            if (auto texture = std::dynamic_pointer_cast<const Texture>(finished.lock())) {
                to_prepare_.push_back(texture);
            }
        }
    }
    const auto start = std::chrono::steady_clock::now();
    // The clock is read before each upload, so a single large picture can overrun the budget. What
    // is left stays queued for the next frame.
    while (!to_prepare_.empty() && (whole || std::chrono::steady_clock::now() - start < kBudget)) {
        if (auto texture = to_prepare_.front().lock()) {
            renderer_.texture_for(*texture);
        }
        to_prepare_.pop_front();
    }
}

// Fits the frame to the output and chooses between drawing straight into it and using a separate
// target. Returns the frame's size, at least 1x1 even when the letterbox is empty.
Size2i CanvasRenderer::aim_frame(Vec2 view_size) {
    viewport_ = letterbox(renderer_.output_size(), view_size);
    Size2i fs{std::max(1, int(viewport_.size.x)), std::max(1, int(viewport_.size.y))};
    Size2i in_memory;
    // Drawing straight into the output needs its pixels in memory at exactly the frame's size,
    // with no bars and no logical scaling.
    direct_ = renderer_.argb_pixels(0, &in_memory) != nullptr && in_memory == fs &&
              viewport_.position == Vec2(0, 0) && renderer_.logical_size() == Size2i{};
    if (direct_) {
        renderer_.destroy_texture(frame_);
        // Target 0 is the output itself, so later code can use frame_ unchanged in either mode.
        frame_ = 0;
        frame_size_ = fs;
    } else if (frame_ == 0 || fs != frame_size_) {
        renderer_.destroy_texture(frame_);
        frame_ = renderer_.create_target(fs.w, fs.h);
        frame_size_ = fs;
    }
    drawn_ = direct_ || frame_ != 0;
    return fs;
}

void CanvasRenderer::collect_canvases(SceneTree& tree) {
    canvases_.clear();
    groups_.clear();
    order_ = 0;
    // The world must be added first: the walk below starts with canvas index 0.
    CanvasList world;
    world.world = true;
    aim(world);
    canvases_.push_back(std::move(world));
    // Canvas indices hold only during this walk, as the sort that follows reorders the list.
    collect(tree.root(), Ctx{0, {}, false, {}, 0, {}, -1});
    // The world canvas was added first, so it stays ahead of layer-0 overlays.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const CanvasList& a, const CanvasList& b) { return a.layer < b.layer; });
    stats_.canvases = int(canvases_.size());
}

// Tells whether the first thing drawn hides the whole low target, in which case clearing it would
// be wasted. It relies on canvases_ being sorted already.
bool CanvasRenderer::first_covers(const Transform2D& world_xf, const Transform2D& to_low,
                                  const Rect2& low_rect, Vec2 view_size) {
    for (const CanvasList& list : canvases_) {
        // Full-resolution layers are drawn after the scale-up and cannot stand in for the clear.
        if (!list.world && !list.low) {
            continue;
        }
        // Drawn first: the lowest z, the earliest of equals (as draw_items
        // sorts), of the items that draw anything.
        const Item* first = nullptr;
        for (const Item& it : list.items) {
            bool ignored = it.item->draws_nothing() && !it.item->material() && it.group < 0;
            // The strict comparison keeps the earliest of equal z, as the stable sort does.
            if (!ignored && (!first || it.z < first->z)) {
                first = &it;
            }
        }
        if (!first) {
            // This canvas draws nothing, so the next one in order decides.
            continue;
        }
        Color tint = list.tint ? list.tint->color() : Color();
        // A group is blended in with its opacity, and a see-through tint lets the background show,
        // so neither covers.
        if (first->group >= 0 || tint.a < 1.0f) {
            return false;
        }
        Transform2D base = list.world ? world_xf : to_low * list.xf;
        return covers_opaquely({first->item, base, first->xf, first->color, first->repeat},
                               view_size, low_rect, pictures_);
    }
    return false;
}

void CanvasRenderer::draw(SceneTree& tree) {
    stats_ = {};
    prepare_finished(tree, false);
    if (Node* scene = tree.current_scene(); scene && scene->object_id() != prepared_scene_) {
        prepared_scene_ = scene->object_id();
        upload_pictures(*scene);
    }
    View& view = View::of(tree);
    Vec2 vs = view.size();
    const Size2i fs = aim_frame(vs);
    // Frame pixels per view unit.
    float s = float(fs.w) / vs.x;

    // The world's own pixels: one world pixel is one pixel of this target.
    Camera2D* cam = view.current_camera();
    float zoom = cam ? cam->zoom().x : 1.0f;
    // Frame pixels per world pixel. A 640x360 view in a 1280x720 frame has s = 2; a zoom of 2
    // makes this 4, the world target 320x180 and the scale of to_low 0.5. It never falls below 1,
    // so a zoomed-out world is not drawn larger than the frame.
    float up = std::max(1.0f, zoom * s);
    // Rounded up so no edge stays uncovered: 1000 pixels at a scale of 3 need 334, which scale up
    // to 1002.
    Size2i ws{int(std::ceil(float(fs.w) / up)), int(std::ceil(float(fs.h) / up))};
    stats_.world_target = ws;
    // Where the world is as large as the frame (a scene without a zooming
    // camera, such as the menu), it is drawn in the frame itself: its
    // scale-up would be a plain copy.
    const bool world_in_frame = up == 1.0f && ws == fs;
    if (!world_in_frame) {
        ensure_target(world_, world_alloc_, ws);
    }
    low_target_ = world_in_frame ? frame_ : world_;
    // The world target may be larger than this frame needs; low_rect limits drawing to the part in
    // use.
    const Size2i low_size = world_in_frame ? fs : world_alloc_;
    Transform2D to_low = scaling(s / up);
    Transform2D world_xf = to_low * view.canvas_transform();
    // The view moves in whole world pixels: tiles stay on the pixel grid and
    // the scale-up is one exact blit.
    Vec2 frac{std::round(world_xf.origin.x) - world_xf.origin.x,
              std::round(world_xf.origin.y) - world_xf.origin.y};
    world_xf.origin += frac;
    Rect2 low_rect(0, 0, float(ws.w), float(ws.h));
    double time = tree.time();
    // Must be set before the walk, whose sight tests read it, and after the origin was rounded, so
    // that tests and drawing agree.
    targets_ = {world_xf, to_low, scaling(s), low_rect, Rect2(0, 0, float(fs.w), float(fs.h))};

    collect_canvases(tree);

    renderer_.set_target(low_target_);
    renderer_.set_clip(nullptr);
    // Left uncleared, the target still holds old pixels, so draw_group may not treat it as bare.
    bare_ = !first_covers(world_xf, to_low, low_rect, vs);
    if (bare_) {
        renderer_.clear(clear_color_);
    }
    renderer_.set_clip(&low_rect);
    // One pass in layer order: backgrounds, the world, then the overlays drawn at world
    // resolution.
    for (CanvasList& list : canvases_) {
        if (list.world) {
            draw_canvas(list, world_xf, low_rect, low_target_, low_size, vs, time);
        } else if (list.low) {
            draw_canvas(list, to_low * list.xf, low_rect, low_target_, low_size, vs, time);
        }
    }

    Rect2 frame_rect(0, 0, float(fs.w), float(fs.h));
    renderer_.set_target(frame_);
    renderer_.set_clip(nullptr);
    if (!world_in_frame) {
        // The scaled-up world covers the whole frame (its size is rounded up).
        renderer_.copy(world_, low_rect, Rect2(0, 0, float(ws.w) * up, float(ws.h) * up), {},
                       BlendMode::None);
    }
    renderer_.set_clip(&frame_rect);
    for (CanvasList& list : canvases_) {
        if (!list.world && !list.low) {
            draw_canvas(list, scaling(s) * list.xf, frame_rect, frame_, fs, vs, time);
        }
    }
    renderer_.set_clip(nullptr);
    canvases_.clear();

    Font::default_font().end_frame();
    Font::bold_font().end_frame();
    renderer_.collect_garbage();
}

void CanvasRenderer::present() {
    renderer_.set_target(0);
    renderer_.set_clip(nullptr);
    // Only letterbox bars need clearing: the frame's copy covers the rest.
    if (direct_) {
        // The frame was drawn in the output itself, so there is nothing to copy.
        renderer_.present();
        return;
    }
    Size2i out = renderer_.output_size();
    if (frame_ == 0 || viewport_ != Rect2(0, 0, float(out.w), float(out.h))) {
        renderer_.clear({0, 0, 0, 1});
    }
    if (frame_ != 0) {
        // With a logical size the backend letterboxes; else we place the frame.
        Size2i logical = renderer_.logical_size();
        Rect2 dst = logical.w > 0 ? Rect2(0, 0, float(logical.w), float(logical.h)) : viewport_;
        renderer_.copy(frame_, Rect2(0, 0, float(frame_size_.w), float(frame_size_.h)), dst, {},
                       BlendMode::None);
    }
    renderer_.present();
}

// Reads the last drawn frame, or the output where that is drawn directly, and puts the previous
// target back. Gives an empty buffer if there is no frame.
PixelBuffer CanvasRenderer::capture() {
    if (!drawn_) {
        return {};
    }
    TextureId previous = renderer_.target();
    renderer_.set_target(frame_);
    PixelBuffer px = renderer_.read_pixels();
    renderer_.set_target(previous);
    return px;
}

bool CanvasRenderer::save_png(const std::string& file) {
    PixelBuffer px = capture();
    if (px.empty()) {
        log::error("screenshot: no frame to save to {}", file);
        return false;
    }
    // The surface borrows the buffer's memory without copying, so px must live until the surface
    // is freed. A row is four bytes per pixel.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.width, px.height, 32,
                                                        px.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::error("screenshot: {}", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) {
        log::error("screenshot: cannot write {}: {}", file, IMG_GetError());
    }
    // Reached whether or not the write worked. It frees the surface only; the pixels still belong
    // to px.
    SDL_FreeSurface(s);
    return ok;
}

} // namespace rw
