/*
 * While the peek action is held, finds the solid ground of the era the robot is not in and draws
 * it over the world. Each frame `_process` works out the visible part of the world, `collect`
 * gathers cells and props into `outline_`, and the overlay draws them from there. Tile layers are
 * read through `CellSpace`, which turns cell indices into world positions, and collision shapes
 * are reduced to upright rectangles. `would_crush` gathers the same solids for itself, so it can
 * answer when no peek is on. `setup` has to come first: without a level and a robot the peek stays
 * inactive.
 */
#include "game/scenes/maps/era_peek.h"

#include "engine/input/input.h"
#include "engine/physics/collision_object_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/canvas.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/render/tile_layer.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/audio/audio_cue.h"
#include "game/scenes/maps/level_base.h"
#include "game/scenes/player/player.h"
#include "game/services/groups.h"
#include "game/systems/era/era_peek_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace rewild {

namespace {

// Each era's colour: moss green for the past, rust for the future.
const rw::Color kPastColour{0.45f, 0.95f, 0.55f, 1.0f};
const rw::Color kFutureColour{1.0f, 0.62f, 0.28f, 1.0f};
const rw::Color kCrushColour{1.0f, 0.16f, 0.16f, 1.0f};
constexpr float kFillAlpha = 0.38f;
// In world pixels, like the tiles it outlines.
constexpr float kEdgeWidth = 2.0f;
constexpr float kEdgeAlpha = 0.95f;
constexpr float kCrushFillAlpha = 0.35f;
// The physics world's own test: a body is inside only past this depth.
constexpr float kInsideDepth = 0.01f;

// The overlap must pass the depth on both axes. Rectangles that merely touch give 0 on one axis,
// and separated ones a negative number, so a robot standing exactly on a floor does not count as
// inside it.
bool overlaps_inside(const rw::Rect2& a, const rw::Rect2& b) {
    float dx = std::min(a.end().x, b.end().x) - std::max(a.position.x, b.position.x);
    float dy = std::min(a.end().y, b.end().y) - std::max(a.position.y, b.position.y);
    return dx > kInsideDepth && dy > kInsideDepth;
}

// `points` must not be empty, since the first one seeds both corners.
rw::Rect2 bounds_of(const std::vector<rw::Vec2>& points) {
    rw::Vec2 lo = points.front(), hi = points.front();
    for (rw::Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

// A tile layer's cells as the world sees them.
struct CellSpace {
    // Borrowed from the layer, so a `CellSpace` is built for one pass and dropped; null stands for
    // a layer without usable cells.
    const rw::TileGrid* grid = nullptr;
    rw::Vec2 origin;
    rw::Vec2 cell;

    explicit CellSpace(const rw::TileLayer& layer) {
        const rw::TileGrid* g = layer.grid().get();
        rw::Transform2D t = layer.collision_transform();
        rw::Vec2 ts = layer.collision_cell_size();
        // Only the scale on the two axes is taken, so cells are upright rectangles in world space.
        cell = {ts.x * std::fabs(t.x.x), ts.y * std::fabs(t.y.y)};
        origin = t.origin;
        // `span` divides by the cell size, so the grid is accepted only once both sides are above
        // zero.
        if (g && g->width > 0 && g->height > 0 && cell.x > 0.0f && cell.y > 0.0f) {
            grid = g;
        }
    }
    // Exact equality is wanted here: only then does the same (x, y) name the same place in both
    // layers, which lets `trace_cells` compare them by index.
    bool same_cells_as(const CellSpace& o) const {
        return grid && o.grid && grid->width == o.grid->width && grid->height == o.grid->height &&
               origin == o.origin && cell == o.cell;
    }
    // Full cells, and one-way ones unless `full_only`.
    bool solid(int x, int y, bool full_only) const {
        if (!grid) {
            return false;
        }
        // `trace_cells` asks about neighbours too, so x and y may lie one step outside the grid,
        // such as -1 or `width`, and the lookup has to accept that.
        rw::TileCollision kind = grid->tileset.collision_of(grid->at(x, y));
        return kind == rw::TileCollision::Full || (!full_only && kind == rw::TileCollision::OneWay);
    }
    // The cells meeting `region`, as [x0, x1] x [y0, y1]; empty when x0 > x1.
    std::array<int, 4> span(const rw::Rect2& region) const {
        if (!grid) {
            // Last before first on both axes, so the callers' loops run zero times.
            return {0, -1, 0, -1};
        }
        rw::Vec2 lo = region.position - origin, hi = region.end() - origin;
        // With 16-pixel cells and the origin at 0, a region from x = 20 to 50 gives columns 1 to
        // 3. One ending exactly at 48 also takes in column 3, which it only touches. A region
        // wholly left of the grid gets a last column below 0 and so comes out empty.
        return {std::max(0, static_cast<int>(std::floor(lo.x / cell.x))),
                std::min(grid->width - 1, static_cast<int>(std::floor(hi.x / cell.x))),
                std::max(0, static_cast<int>(std::floor(lo.y / cell.y))),
                std::min(grid->height - 1, static_cast<int>(std::floor(hi.y / cell.y)))};
    }
    rw::Vec2 corner(int x, int y) const { return origin + rw::Vec2{x * cell.x, y * cell.y}; }
};

void add_edge(std::vector<rw::Vec2>& edges, rw::Vec2 a, rw::Vec2 b) {
    edges.push_back(a);
    edges.push_back(b);
}

// The other era's cells in `region`: the ones the current era lacks are
// filled (a run per row), and the outline of the other era's ground is traced
// where a solid cell meets an open one.
void trace_cells(const CellSpace& other, const CellSpace* current, const rw::Rect2& region,
                 EraPeek::Outline& out) {
    // Works in two passes per row: the first merges new cells into fills, the second looks at each
    // solid cell's four sides.
    auto [x0, x1, y0, y1] = other.span(region);
    // With no comparable current layer every solid cell of the other era counts as new. A one-way
    // cell counts as solid in both eras here.
    auto is_new = [&](int x, int y) {
        return other.solid(x, y, false) && !(current && current->solid(x, y, false));
    };
    for (int y = y0; y <= y1; ++y) {
        int x = x0;
        while (x <= x1) {
            if (!is_new(x, y)) {
                ++x;
                continue;
            }
            int start = x;
            while (x <= x1 && is_new(x, y)) {
                ++x;
            }
            // `x` now stands one past the run. If cells 3, 4 and 5 are new, `start` is 3 and `x`
            // is 6, and the left side of cell 6 is the right side of the run. One rectangle per
            // run also keeps translucent fills from showing seams between cells.
            rw::Vec2 from = other.corner(start, y);
            out.fills.push_back({from, other.corner(x, y + 1) - from});
        }
        for (x = x0; x <= x1; ++x) {
            if (!other.solid(x, y, false)) {
                continue;
            }
            // The neighbours are read from the grid, not from the region, so ground that runs on
            // past the view gets no false edge at the region's border.
            if (!other.solid(x, y - 1, false)) {
                add_edge(out.edges, other.corner(x, y), other.corner(x + 1, y));
            }
            if (!other.solid(x, y + 1, false)) {
                add_edge(out.edges, other.corner(x, y + 1), other.corner(x + 1, y + 1));
            }
            if (!other.solid(x - 1, y, false)) {
                add_edge(out.edges, other.corner(x, y), other.corner(x, y + 1));
            }
            if (!other.solid(x + 1, y, false)) {
                add_edge(out.edges, other.corner(x + 1, y), other.corner(x + 1, y + 1));
            }
        }
    }
}

// Whether `part` is inside a full cell of `space`.
bool inside_cells(const CellSpace& space, const rw::Rect2& part) {
    // `span` may include cells that `part` only touches, so each full cell still has to pass the
    // depth test. One-way cells are drawn in the silhouette but do not crush.
    auto [x0, x1, y0, y1] = space.span(part);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (space.solid(x, y, true) &&
                overlaps_inside(part, {space.corner(x, y), space.cell})) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Adds one upright world rectangle per piece and leaves what is already in `out`, so several
// shapes can be gathered into one list.
void append_shape_bounds(const rw::CollisionShapeBase& shape, std::vector<rw::Rect2>& out) {
    rw::Transform2D t = shape.get_global_transform();
    for (const rw::LocalPiece& piece : shape.pieces()) {
        switch (piece.kind) {
        case rw::physics::PieceKind::Box: {
            rw::Vec2 h = piece.half_size;
            // All four corners are transformed because a turned box reaches further than its half
            // size: a 20 by 20 box turned by 45 degrees gets bounds about 28.3 wide.
            out.push_back(bounds_of({t.xform({-h.x, -h.y}), t.xform({h.x, -h.y}),
                                     t.xform({h.x, h.y}), t.xform({-h.x, h.y})}));
            break;
        }
        case rw::physics::PieceKind::Circle: {
            // The larger of the two axis scales is used, so under uneven scaling the square covers
            // the wider direction.
            float r = piece.radius * std::max(std::fabs(t.x.x), std::fabs(t.y.y));
            out.push_back({t.origin - rw::Vec2{r, r}, {2.0f * r, 2.0f * r}});
            break;
        }
        case rw::physics::PieceKind::Polygon:
            // `bounds_of` reads the first point, so a polygon without points is skipped.
            if (!piece.points.empty()) {
                std::vector<rw::Vec2> placed;
                for (rw::Vec2 p : piece.points) {
                    placed.push_back(t.xform(p));
                }
                out.push_back(bounds_of(placed));
            }
            break;
        }
    }
}

// The rectangles are kept apart rather than merged, so a gap between two shapes is not taken for
// part of the body.
void append_shape_bounds(const rw::CollisionObject2D& body, std::vector<rw::Rect2>& out) {
    for (const rw::CollisionShapeBase* shape : body.shape_nodes()) {
        append_shape_bounds(*shape, out);
    }
}

// Draws the peek's outline in world space; its transform follows the camera.
class EraPeek::Overlay : public rw::CanvasItem2D {
public:
    // `_draw` reads the peek through this reference, so the peek has to be alive whenever the
    // overlay draws, even after `place_overlay` has moved the overlay to the HUD.
    explicit Overlay(const EraPeek& peek) : rw::CanvasItem2D("PeekOverlay"), peek_(peek) {}

    void _draw(rw::Canvas& canvas) override {
        const Outline& o = peek_.outline();
        rw::Color era = o.other_is_future ? kFutureColour : kPastColour;
        for (const rw::Rect2& r : o.fills) {
            canvas.draw_rect(r, era.with_alpha(kFillAlpha));
        }
        // Points come in pairs from `add_edge`, hence the step of two.
        for (size_t i = 0; i + 1 < o.edges.size(); i += 2) {
            canvas.draw_line(o.edges[i], o.edges[i + 1], era.with_alpha(kEdgeAlpha), kEdgeWidth);
        }
        // Drawn last, so the warning lies over the fills and edges. The frame is one pixel larger
        // on each side than the body's rectangle.
        for (const rw::Rect2& r : o.robot) {
            canvas.draw_rect(r, kCrushColour.with_alpha(kCrushFillAlpha));
            canvas.draw_rect(r.grow(1.0f), kCrushColour, false, kEdgeWidth);
        }
    }

private:
    const EraPeek& peek_;
};

EraPeek::EraPeek() : rw::CanvasLayer(kNodeName) {
    set_layer(kLayer);
    auto overlay = std::make_unique<Overlay>(*this);
    // The reference is taken before the move below gives the overlay away.
    overlay_ = overlay.get();
    overlay->hide();
    add_child(std::move(overlay));
}

void EraPeek::setup(LevelBase* level, rw::TileLayer* nature, rw::TileLayer* trash, Player* robot) {
    level_ = level;
    nature_ = nature;
    trash_ = trash;
    robot_ = robot;
}

// Runs on the first frame of each peek, so it copes with an overlay already in the HUD and with a
// HUD whose children have changed since.
void EraPeek::place_overlay() {
    rw::CanvasItem2D* overlay = overlay_.get();
    LevelBase* level = level_.get();
    auto* hud = level ? level->get_node_as<rw::CanvasLayer>(kHudName) : nullptr;
    if (!overlay || !hud) {
        return;
    }
    if (overlay->parent() != hud) {
        // Ownership passes from the old parent through `moved` to the HUD, so the overlay is not
        // freed on the way.
        std::unique_ptr<rw::Node> moved = overlay->parent()->remove_child(overlay);
        hud->add_child(std::move(moved));
    }
    // The signs' holder may have come since: keep the overlay just under it.
    if (rw::Node* signs = hud->get_node(kSignsName)) {
        // An overlay already below the signs is left alone. With the signs at 3 and the overlay at
        // 5, it moves to 3.
        if (overlay->index_in_parent() > signs->index_in_parent()) {
            hud->move_child(overlay, signs->index_in_parent());
        }
    } else if (rw::Node* glitch = hud->get_node(kGlitchName)) {
        hud->move_child(overlay, glitch->index_in_parent() + 1);
    }
}

// Nature is the past's ground and trash the future's. Without a level the era is taken to be the
// past, as in `current_tile_layer`, so the two still return opposite layers.
rw::TileLayer* EraPeek::other_layer() const {
    const LevelBase* level = level_.get();
    return level && level->is_future() ? nature_.get() : trash_.get();
}

rw::TileLayer* EraPeek::current_tile_layer() const {
    const LevelBase* level = level_.get();
    return level && level->is_future() ? trash_.get() : nature_.get();
}

std::vector<rw::Rect2> EraPeek::robot_bounds() const {
    std::vector<rw::Rect2> rects;
    if (const Player* robot = robot_.get()) {
        append_shape_bounds(*robot, rects);
    }
    return rects;
}

void EraPeek::collect(Outline& out, const rw::Rect2& region) const {
    const LevelBase* level = level_.get();
    const bool now_future = level && level->is_future();
    // Starts from nothing each time, as props and the robot may have moved since the last frame.
    out = Outline{};
    out.other_is_future = !now_future;
    if (const rw::TileLayer* layer = other_layer()) {
        CellSpace other(*layer);
        const rw::TileLayer* current_layer = current_tile_layer();
        std::optional<CellSpace> current;
        if (current_layer) {
            current.emplace(*current_layer);
        }
        // If the two layers' cells do not line up, the comparison is dropped and all of the other
        // era's solid cells are filled.
        const bool comparable = current && current->same_cells_as(other);
        trace_cells(other, comparable ? &*current : nullptr, region, out);
    }
    std::vector<rw::Rect2> props;
    if (rw::SceneTree* t = tree()) {
        // Sources are given the current era and add what would be solid in the other one.
        t->call_group<EraPeekSource>(groups::kTimeObjects, [&](EraPeekSource& source) {
            source.other_era_solids(now_future, props);
        });
    }
    // Props are not cut to `region`. Each gives a fill and its four sides, in order round the
    // rectangle.
    for (const rw::Rect2& r : props) {
        out.fills.push_back(r);
        rw::Vec2 a = r.position, b = r.end();
        add_edge(out.edges, a, {b.x, a.y});
        add_edge(out.edges, {b.x, a.y}, b);
        add_edge(out.edges, b, {a.x, b.y});
        add_edge(out.edges, {a.x, b.y}, a);
    }
    // The robot's rectangles stay empty unless it would crush; `_process` reads that as its sign
    // to warn.
    if (would_crush()) {
        out.robot = robot_bounds();
    }
}

bool EraPeek::would_crush() const {
    const Player* robot = robot_.get();
    const LevelBase* level = level_.get();
    if (!robot || !level) {
        // Without a robot or a level there is nothing to crush, so the answer is no.
        return false;
    }
    const bool now_future = level->is_future();
    std::vector<rw::Rect2> body = robot_bounds();
    std::vector<rw::Rect2> props;
    if (rw::SceneTree* t = tree()) {
        t->call_group<EraPeekSource>(groups::kTimeObjects, [&](EraPeekSource& source) {
            source.other_era_solids(now_future, props);
        });
    }
    const rw::TileLayer* layer = other_layer();
    for (const rw::Rect2& part : body) {
        for (const rw::Rect2& prop : props) {
            if (overlaps_inside(part, prop)) {
                return true;
            }
        }
        // Props are tested first; the tile layer is searched only for a part that hits none of
        // them.
        if (layer && inside_cells(CellSpace(*layer), part)) {
            return true;
        }
    }
    return false;
}

void EraPeek::_process(double /*delta*/) {
    rw::SceneTree* t = tree();
    const LevelBase* level = level_.get();
    const Player* robot = robot_.get();
    auto* overlay = overlay_.get();
    if (!t || !overlay) {
        return;
    }
    const bool held = rw::Input::of(*t).is_action_pressed(kAction);
    // Dying or the final sequence ends a peek just as letting go of the key does.
    const bool can_peek = level && robot && !robot->is_dying() && !level->final_sequence_started();
    const bool active = held && can_peek;
    if (!active) {
        // The outline is cleared once, on the frame the peek ends. Resetting `warned_` lets the
        // next peek warn again.
        if (active_) {
            outline_ = Outline{};
            overlay->hide();
        }
        active_ = false;
        warned_ = false;
        return;
    }
    if (!active_) {
        place_overlay();
    }
    active_ = true;
    rw::View& view = rw::View::of(*t);
    rw::Transform2D to_screen = view.canvas_transform();
    // The outline is in world coordinates while the HUD is not moved by the camera, so the overlay
    // takes on the camera's shift and zoom itself.
    overlay->set_position(to_screen.origin);
    overlay->set_scale({to_screen.x.x, to_screen.y.y});
    rw::Vec2 a = view.screen_to_world({0.0f, 0.0f}), b = view.screen_to_world(view.size());
    // The corners are sorted so that the size is positive whichever way they map into the world.
    rw::Rect2 visible({std::min(a.x, b.x), std::min(a.y, b.y)},
                      {std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
    // The margin of 16 world units brings in cells just outside the view, so lines along its
    // border are whole.
    collect(outline_, visible.grow(16.0f));
    overlay->show();
    overlay->queue_redraw();
    if (!outline_.robot.empty() && !warned_) {
        warned_ = true;
        play_cue(*this, "time_switch_denied", kWarningVolumeDb);
    }
}

} // namespace rewild
