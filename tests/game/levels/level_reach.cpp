/*
 * Turns a level scene into tile grids and boxes, then searches the states the robot can reach,
 * each made of an era, a standing place, the crates' rests and the cleaned spots. load_level
 * builds the level, and Reach::run takes states from a queue and lets expand find the next ones by
 * walking, flying arcs, switching era, cleaning spots and moving crates. Links between states are
 * kept, so a backward pass from the exit shows which places have no way on. Arcs are cached and
 * shared between arrangements, which holds only while past solids do not depend on the
 * arrangement.
 */
#include "tests/game/levels/level_reach.h"

#include "engine/resources/resource_root.h"
#include "engine/resources/tiled_map.h"
#include "tests/game/levels/level_files.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <sstream>
#include <unordered_map>

namespace rewild::test {
namespace {

using rw::json::Json;

// The robot's movement, as its physics step has it (60 steps a second).
constexpr double kStep = 1.0 / 60.0;
// Comes to 12.25 px/s added in each airborne step.
constexpr double kAirGravity = 980.0 * 0.75 * kStep; // per step
// The first step of a jump has no gravity, since the body still counts as on the floor. The rise
// then lasts 30 steps and reaches about 91 px, so a wall of 112 px cannot be jumped.
constexpr double kJumpVelocity = -360.0;
// Speeds are in px/s, while the accelerations below are px/s gained per step: from rest, full run
// speed takes 4 steps and full air speed 13.
constexpr double kRunSpeed = 200.0, kAirSpeed = 130.0;
constexpr double kGroundAccel = 50.0, kAirAccel = 10.0, kAirDrag = 4.0;
constexpr double kBodyW = 12.0, kBodyH = 20.0; // its shape sits 2 px below its origin
// A full charge of 100 lasts 400 steps in the future.
constexpr double kDrainPerSecond = 15.0;
constexpr int kTile = 16;
constexpr int kSnap = 4; // standing places are kept 4 px apart
// Edges that only touch, within this tolerance, do not count as overlapping. Without it a robot
// standing flush on a floor would be blocked by that floor.
constexpr double kEps = 1e-4;

// The values index Level::grid, so they must stay 0 and 1.
enum Era : uint8_t { kPast = 0, kFuture = 1 };

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Box& o) const {
        return x0 < o.x1 - kEps && x1 > o.x0 + kEps && y0 < o.y1 - kEps && y1 > o.y0 + kEps;
    }
    Box grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    // Grows this box to take in the other one. A box that starts inside out, as ArcSet's does,
    // becomes exactly the first box added.
    void add(const Box& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

Box centred(rw::Vec2 c, rw::Vec2 size) {
    return {c.x - size.x / 2.0, c.y - size.y / 2.0, c.x + size.x / 2.0, c.y + size.y / 2.0};
}

// x is the body's left edge and feet its lower edge, the form in which standing places are stored.
Box body_at(double x, double feet) {
    return {x, feet - kBodyH, x + kBodyW, feet};
}

struct Grid {
    int w = 0, h = 0;
    std::vector<rw::TileCollision> cells;
    rw::TileCollision at(int x, int y) const {
        // The sides are tested before the height, so the side walls go on above and below the map
        // as well.
        if (x < 0 || x >= w) {
            return rw::TileCollision::Full; // the map's sides are walls
        }
        if (y < 0 || y >= h) {
            return rw::TileCollision::None; // open sky above, the drop below
        }
        return cells[size_t(y) * size_t(w) + size_t(x)];
    }
};

// A future effect's shapes and when they stand in the future.
struct Effect {
    int spot = -1; // index into the route spots, or -1 for an id nobody cleans
    bool solid_when_clean = false, solid_when_dirty = false;
    std::vector<Box> shapes;
};

struct Spot {
    std::string eco_id;
    Box area;
    int route = -1; // bit of the cleaned mask, for spots whose effects move solids
};

// Where a crate can be left: its rests and the push from each rest either way.
struct Crate {
    std::string name;
    Box start; // where a broken crate comes back
    struct Rest {
        double cx = 0, bottom = 0;
        // -1 means that a push that way leads to no rest.
        std::array<int, 2> push = {-1, -1};                 // rest after a push left / right
        // The left edge and floor height of the robot when the push ends, before snapping to a
        // standing place.
        std::array<std::pair<int, int>, 2> robot_after = {}; // robot's place when it ends
    };
    std::vector<Rest> rests; // rests[0]: where it settles from its start
    // The 16 px square a crate fills at a rest, used as a solid in the future.
    Box heap(int rest) const {
        const Rest& r = rests[size_t(rest)];
        return {r.cx - 8, r.bottom - 16, r.cx + 8, r.bottom};
    }
};

struct Level {
    std::array<Grid, 2> grid;
    std::vector<Effect> effects;
    std::vector<Spot> spots;
    std::vector<Crate> crates;
    Box exit;
    double start_x = 0, start_feet = 0;
    // The lower edge of the taller of the two grids, in px.
    double bottom = 0;
};

// ---- Reading the scene -----------------------------------------------------

void walk_placed(const Json& node, rw::Vec2 origin,
                 const std::function<void(const Json&, rw::Vec2)>& fn) {
    // Positions add up from parent to child, so fn gets each node's place in the world.
    rw::Vec2 here = origin + vec_setting(node, "position");
    fn(node, here);
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
        for (const Json& child : *it) {
            walk_placed(child, here, fn);
        }
    }
}

// Shapes below a node, by path relative to it ("Wall/Shape"), in world space.
std::optional<Box> shape_at(const Json& node, rw::Vec2 origin, const std::string& path) {
    const Json* at = &node;
    rw::Vec2 here = origin;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        const Json* next = nullptr;
        if (auto kids = at->find("children"); kids != at->end() && kids->is_array()) {
            for (const Json& child : *kids) {
                // With several children of the same name the last one is taken.
                if (child.value("name", "") == part) {
                    next = &child;
                }
            }
        }
        if (!next) {
            return std::nullopt;
        }
        at = next;
        here = here + vec_setting(*at, "position");
    }
    // A path must end at a CollisionShape2D; one that ends elsewhere, or an empty path, gives no
    // shape.
    if (type_of(*at) != "CollisionShape2D") {
        return std::nullopt;
    }
    return centred(here, vec_setting(*at, "size", {16, 16}));
}

Box area_of(const Json& node, rw::Vec2 here, rw::Vec2 fallback) {
    // The first direct CollisionShape2D child gives the area. Without one, a box of the fallback
    // size around the node stands in.
    for (const Json& child : node.value("children", Json::array())) {
        if (type_of(child) == "CollisionShape2D") {
            return centred(here + vec_setting(child, "position"),
                           vec_setting(child, "size", fallback));
        }
    }
    return centred(here, fallback);
}

// ---- Collision -------------------------------------------------------------

// The solids one era has for one arrangement of crates and cleaned spots.
struct Solids {
    // Points into the level's grid and does not own it, so the level must outlive the Solids.
    const Grid* grid = nullptr;
    std::vector<Box> extra;

    // Calls fn with every solid box overlapping `b`; one-way tiles count
    // only when `from_above` and their top is at or below `prev_bottom`.
    template <typename Fn>
    void each_blocker(const Box& b, bool from_above, double prev_bottom, Fn&& fn) const {
        // Pulling the edges in by kEps keeps a box that ends on a tile border out of the next
        // tile: x from 32 to 48 covers column 2 alone.
        const int cx0 = int(std::floor((b.x0 + kEps) / kTile));
        const int cx1 = int(std::floor((b.x1 - kEps) / kTile));
        const int cy0 = int(std::floor((b.y0 + kEps) / kTile));
        const int cy1 = int(std::floor((b.y1 - kEps) / kTile));
        for (int y = cy0; y <= cy1; ++y) {
            for (int x = cx0; x <= cx1; ++x) {
                rw::TileCollision c = grid->at(x, y);
                if (c == rw::TileCollision::Full ||
                    (from_above && c == rw::TileCollision::OneWay &&
                     y * kTile >= prev_bottom - kEps)) {
                    fn(Box{double(x * kTile), double(y * kTile), double((x + 1) * kTile),
                           double((y + 1) * kTile)});
                }
            }
        }
        // Extra boxes are solid from each side, whatever from_above says.
        for (const Box& e : extra) {
            if (e.overlaps(b)) {
                fn(e);
            }
        }
    }
    bool blocked(const Box& b) const {
        bool hit = false;
        each_blocker(b, false, 0, [&](const Box&) { hit = true; });
        return hit;
    }
    // How far `from` gets of a horizontal move dx before a wall.
    double stop_x(const Box& from, double dx) const {
        // Only the strip the body newly enters is tested, so the floor under it and walls behind
        // it do not matter. With the right edge at 30, a move of 5 and a wall at 32, the body
        // moves 2.
        const Box sweep = dx > 0 ? Box{from.x1, from.y0, from.x1 + dx, from.y1}
                                 : Box{from.x0 + dx, from.y0, from.x0, from.y1};
        double moved = dx;
        each_blocker(sweep, false, 0, [&](const Box& w) {
            // Clamping at 0 means a wall that already overlaps the body stops the move but never
            // pushes it back.
            moved = dx > 0 ? std::min(moved, std::max(0.0, w.x0 - from.x1))
                           : std::max(moved, std::min(0.0, w.x1 - from.x0));
        });
        return moved;
    }
    // How far `from` falls of dy (> 0) before a floor, and whether it landed.
    double stop_down(const Box& from, double dy, bool& landed) const {
        landed = false;
        double moved = dy;
        each_blocker(Box{from.x0, from.y1, from.x1, from.y1 + dy}, true, from.y1, [&](const Box& f) {
            // Tops above the feet are passed over, and among the rest the nearest wins, in
            // whatever order the tiles and boxes come.
            if (f.y0 >= from.y1 - kEps && f.y0 - from.y1 <= moved) {
                moved = std::max(0.0, f.y0 - from.y1);
                landed = true;
            }
        });
        return moved;
    }
    // How far `from` rises of dy (< 0) before a ceiling.
    double stop_up(const Box& from, double dy) const {
        double moved = dy;
        // Passing false for from_above leaves out one-way tiles, so the robot rises through them.
        each_blocker(Box{from.x0, from.y0 + dy, from.x1, from.y0}, false, 0, [&](const Box& c) {
            if (c.y1 <= from.y0 + kEps) {
                moved = std::max(moved, std::min(0.0, c.y1 - from.y0));
            }
        });
        return moved;
    }
    bool floor_under(const Box& b) const {
        bool flush = false;
        // Looks 1 px below the box but accepts only a top flush with it. A floor half a pixel
        // lower does not count as standing.
        each_blocker(Box{b.x0, b.y1, b.x1, b.y1 + 1}, true, b.y1, [&](const Box& f) {
            flush = flush || std::abs(f.y0 - b.y1) < kEps;
        });
        return flush;
    }
    // Standing needs a free body and a flush floor; one-way tiles count as the floor but do not
    // block the body.
    bool can_stand(double x, double feet) const {
        Box b = body_at(x, feet);
        return !blocked(b) && floor_under(b);
    }
};

// ---- The search ------------------------------------------------------------

// One arrangement: where each crate rests, which route spots are cleaned.
struct Arrangement {
    // An index into Crate::rests for each crate. The four entries here and the eight bits of
    // cleaned are the limits that load_level checks.
    std::array<uint8_t, 4> rest = {0, 0, 0, 0};
    uint8_t cleaned = 0;
    // A strict order over both members, needed because arrangements are part of the map keys
    // below.
    bool operator<(const Arrangement& o) const {
        return std::tie(rest, cleaned) < std::tie(o.rest, o.cleaned);
    }
};

struct Place {
    Era era = kPast;
    int x = 0, feet = 0; // body's left edge, floor height
};

// How an arc ends: on a floor, in the exit, below the map, crushed by a switch.
struct ArcEnd {
    enum Kind : uint8_t { Land, Exit, Fall, Crush } kind = Land;
    // Holds a full place only for Land; the other kinds fill in just the era.
    Place at;
    int frames = 0;
    int switch_frame = -1; // the frame a mid-air switch happened, if any
};

struct ArcSet {
    std::vector<ArcEnd> ends;
    // Starts inside out, so it overlaps nothing until something is added. Arcs that stay in the
    // past therefore fit each arrangement.
    Box future_sweep{1e9, 1e9, -1e9, -1e9}; // everywhere the arcs went in the future
};

// Held input over an arc: `d` after `delay` frames, for `hold` frames.
struct Policy {
    int d = 0, hold = 1000, delay = 0;
    // A hold of 1000 is longer than the 400 steps an arc may last, so it means holding to the end.
    int input(int frame) const { return frame >= delay && frame < delay + hold ? d : 0; }
};

std::vector<Policy> policies() {
    // 19 policies in all: no input, and for each side one full hold, five short holds and three
    // late starts.
    std::vector<Policy> out{{0, 0, 0}};
    for (int d : {-1, 1}) {
        out.push_back({d, 1000, 0});
        for (int hold : {4, 8, 14, 22, 32}) {
            out.push_back({d, hold, 0});
        }
        for (int delay : {8, 16, 26}) {
            out.push_back({d, 1000, delay});
        }
    }
    return out;
}

class Reach {
public:
    explicit Reach(Level level) : level_(std::move(level)), policies_(policies()) {}

    ReachReport run(const std::string& id);

private:
    struct Node {
        Arrangement arr;
        Place at;
        // The highest charge known on arrival. node_of creates nodes with -1, so the first arrival
        // with charge left always improves on it.
        double charge = 100.0;
        bool goal = false;
        std::vector<int> next;
    };

    Solids solids(Era era, const Arrangement& arr) const {
        Solids s{&level_.grid[era], {}};
        // Effects and crates add solids in the future only; the past is the bare tile grid in each
        // arrangement. The arc cache depends on this.
        if (era == kFuture) {
            for (const Effect& e : level_.effects) {
                // An effect whose id matches no spot has spot -1 and stays in its dirty state.
                const bool clean = e.spot >= 0 && (arr.cleaned >> e.spot) & 1;
                if (clean ? e.solid_when_clean : e.solid_when_dirty) {
                    s.extra.insert(s.extra.end(), e.shapes.begin(), e.shapes.end());
                }
            }
            for (size_t i = 0; i < level_.crates.size(); ++i) {
                s.extra.push_back(level_.crates[i].heap(arr.rest[i]));
            }
        }
        return s;
    }

    std::optional<Place> snap(const Solids& s, Era era, double x, double feet) const {
        // Rounds to the nearest multiple of 4 and then tries up to 8 px to either side, nearest
        // first. For x 101.5 it tries 100, 96, 104, 92 and 108. Keeping places on this lattice
        // makes their number finite and lets arcs meet walked places.
        const int base = int(std::lround(x / kSnap)) * kSnap;
        for (int off : {0, -kSnap, kSnap, -2 * kSnap, 2 * kSnap}) {
            if (s.can_stand(base + off, feet)) {
                return Place{era, base + off, int(std::lround(feet))};
            }
        }
        return std::nullopt;
    }

    struct Body {
        double x, y, vx, vy; // y: the body's top
        bool on_floor;
    };

    // One physics step of the robot with input d.
    void step(const Solids& s, Body& b, int d) const {
        // A body on the floor gets no gravity, which also spares the first step of a jump.
        if (!b.on_floor) {
            b.vy += kAirGravity;
        }
        const double top = b.on_floor ? kRunSpeed : kAirSpeed;
        const double rate = d != 0 ? (b.on_floor ? kGroundAccel : kAirAccel)
                                   : (b.on_floor ? kGroundAccel : kAirDrag);
        const double target = d * top;
        // Moves towards the target without passing it: on the floor from rest the speed goes 50,
        // 100, 150, 200. A runner who jumps at 200 and holds on is slowed to 130 by 10 a step.
        b.vx = b.vx < target ? std::min(target, b.vx + rate) : std::max(target, b.vx - rate);
        Box body{b.x, b.y, b.x + kBodyW, b.y + kBodyH};
        const double dx = s.stop_x(body, b.vx * kStep);
        if (std::abs(dx - b.vx * kStep) > kEps) {
            b.vx = 0;
        }
        b.x += dx;
        // The body is built again after the sideways move, so floors and ceilings are looked for
        // at the new x.
        body = {b.x, b.y, b.x + kBodyW, b.y + kBodyH};
        const double dy = b.vy * kStep;
        if (dy > 0) {
            bool landed = false;
            b.y += s.stop_down(body, dy, landed);
            b.on_floor = landed;
            if (landed) {
                b.vy = 0;
            }
        } else {
            const double moved = s.stop_up(body, dy);
            // Rising less than asked means a ceiling was hit, and the upward speed is lost.
            if (moved > dy + kEps) {
                b.vy = 0;
            }
            b.y += moved;
            b.on_floor = false;
        }
    }

    // Flies an arc from `b` under `policy`, switching era at `switch_frame`.
    ArcEnd fly(const Arrangement& arr, Era era, Body b, const Policy& policy, int switch_frame,
               int first_frame, Box* future_sweep) const {
        Solids s = solids(era, arr);
        // After 400 steps even a full charge would be used up by an arc in the future. An arc
        // still flying then ends as Crush, which expand follows nowhere.
        for (int frame = first_frame; frame < 400; ++frame) {
            if (frame == switch_frame) {
                era = era == kPast ? kFuture : kPast;
                // The solids belong to one era, so they are rebuilt at the switch, before the step
                // that uses them.
                s = solids(era, arr);
                if (era == kFuture && future_sweep) {
                    // The body's box at the switch is added as well, because a solid there decides
                    // whether the switch crushes the robot.
                    future_sweep->add({b.x, b.y, b.x + kBodyW, b.y + kBodyH});
                }
                if (s.blocked({b.x, b.y, b.x + kBodyW, b.y + kBodyH})) {
                    return {ArcEnd::Crush, {era, 0, 0}, frame, switch_frame};
                }
            }
            step(s, b, policy.input(frame));
            const Box body{b.x, b.y, b.x + kBodyW, b.y + kBodyH};
            if (era == kFuture && future_sweep) {
                future_sweep->add(body);
            }
            // The exit is tested before landing, so an arc that touches it and a floor in the same
            // step counts as reaching the exit.
            if (body.overlaps(level_.exit)) {
                return {ArcEnd::Exit, {era, 0, 0}, frame + 1, switch_frame};
            }
            if (b.y > level_.bottom + 64) {
                return {ArcEnd::Fall, {era, 0, 0}, frame + 1, switch_frame};
            }
            // A landing counts only if a standing place lies close by; otherwise the arc is
            // dropped as Crush.
            if (b.on_floor) {
                if (auto at = snap(s, era, b.x, b.y + kBodyH)) {
                    return {ArcEnd::Land, *at, frame + 1, switch_frame};
                }
                return {ArcEnd::Crush, {era, 0, 0}, frame + 1, switch_frame}; // nowhere to stand
            }
        }
        return {ArcEnd::Crush, {era, 0, 0}, 400, switch_frame};
    }

    // Every arc from a standing place (jumps, with and without a mid-air
    // switch, and walking off either side) or from a place in the air.
    ArcSet arcs_from(const Arrangement& arr, const Place& p, bool standing) const {
        ArcSet out;
        const Solids s = solids(p.era, arr);
        const double top = p.feet - kBodyH;
        auto add = [&](const ArcEnd& e) { out.ends.push_back(e); };
        if (standing) {
            // Jumps start from rest and at full run speed either way.
            for (double v0 : {0.0, -kRunSpeed, kRunSpeed}) {
                for (const Policy& pol : policies_) {
                    Body b{double(p.x), top, v0, kJumpVelocity, true};
                    add(fly(arr, p.era, b, pol, -1, 0, &out.future_sweep));
                    // Mid-air switches are tried only with a side held throughout, at 16 moments
                    // from frame 2 to 62. Each start speed thus gives 19 plain arcs and 32 with a
                    // switch, 153 jumps per place.
                    const bool branch = pol.hold == 1000 && pol.delay == 0;
                    for (int k = 2; branch && k <= 64; k += 4) {
                        add(fly(arr, p.era, b, pol, k, 0, &out.future_sweep));
                    }
                }
            }
            for (int dir : {-1, 1}) {
                const double x = p.x + dir * kSnap;
                // Walking off needs a free spot 4 px further with no floor under it. If there is a
                // floor, expand handles it as a plain step.
                if (s.blocked(body_at(x, p.feet)) || s.floor_under(body_at(x, p.feet))) {
                    continue;
                }
                // A fast and a slow start, because a robot at full speed can fly past a gap close
                // to the edge.
                for (double speed : {kRunSpeed, 60.0}) {
                    for (const Policy& pol : policies_) {
                        Body b{x, top, dir * speed, 0.0, false};
                        add(fly(arr, p.era, b, pol, -1, 0, &out.future_sweep));
                    }
                }
            }
        } else {
            // Drops from rest and only steers; used after a standing switch into an era with no
            // floor there.
            for (const Policy& pol : policies_) {
                Body b{double(p.x), top, 0.0, 0.0, false};
                add(fly(arr, p.era, b, pol, -1, 0, &out.future_sweep));
            }
        }
        return out;
    }

    // The arcs from a place, reused between arrangements that differ only
    // where these arcs never went.
    const ArcSet& arcs(const Arrangement& arr, const Place& p, bool standing) {
        // Packs the place into one number: standing in bit 0, feet from bit 1, x from bit 20 and
        // the era at bit 40. The offset of 4096 keeps feet above the map positive. The fields stay
        // apart while x is from 0 to 1048575 and feet + 4096 is below 524288.
        const uint64_t key = (uint64_t(p.era) << 40) | (uint64_t(uint32_t(p.x)) << 20) |
                             (uint64_t(uint32_t(p.feet + 4096)) << 1) | uint64_t(standing);
        auto it = bare_.find(key);
        if (it == bare_.end()) {
            // The shared arcs are flown with the crates at their first rests and nothing cleaned.
            it = bare_.emplace(key, arcs_from(Arrangement{}, p, standing)).first;
            bare_sweep_extra_[key] = solids(kFuture, Arrangement{}).extra;
        }
        // The arcs hold if the future's movable solids, here and for the bare
        // arrangement, lie away from where they went.
        const Box sweep = it->second.future_sweep.grown(2);
        // The 2 px margin also catches a solid that the body only came to rest against, as
        // touching boxes do not overlap.
        auto touches = [&](const std::vector<Box>& boxes) {
            return std::any_of(boxes.begin(), boxes.end(),
                               [&](const Box& b) { return b.overlaps(sweep); });
        };
        const Solids here = solids(kFuture, arr);
        // Both sides are needed: a solid of this arrangement could stop an arc that flew freely
        // before, and a solid of the bare one may have stopped an arc that would now fly on.
        if (!touches(here.extra) && !touches(bare_sweep_extra_[key])) {
            return it->second;
        }
        auto& own = own_[{arr, key}];
        // An empty list means not flown yet, since arcs_from gives at least one arc for each
        // policy.
        if (own.ends.empty()) {
            own = arcs_from(arr, p, standing);
        }
        return own;
    }

    int node_of(const Arrangement& arr, const Place& p) {
        auto key = std::make_tuple(arr, int(p.era), p.x, p.feet);
        auto [it, fresh] = index_.emplace(key, int(nodes_.size()));
        // The number of a node is its index in nodes_ and never changes. The vector may move its
        // nodes when it grows, so references into it must not be held across this call.
        if (fresh) {
            nodes_.push_back(Node{arr, p, -1.0, false, {}});
        }
        return it->second;
    }

    void reach(int from, const Arrangement& arr, const Place& p, double charge);
    void expand(int n);
    Arrangement start_arrangement(uint8_t cleaned) const {
        Arrangement a;
        a.cleaned = cleaned;
        return a;
    }

    Level level_;
    std::vector<Policy> policies_;
    std::vector<Node> nodes_;
    // Keyed by arrangement, era, x and feet; the value is the index in nodes_.
    std::map<std::tuple<Arrangement, int, int, int>, int> index_;
    std::unordered_map<uint64_t, ArcSet> bare_;
    std::unordered_map<uint64_t, std::vector<Box>> bare_sweep_extra_;
    std::map<std::pair<Arrangement, uint64_t>, ArcSet> own_;
    // Highest charge first. An improved node is pushed again, and run skips the older entry.
    std::priority_queue<std::pair<double, int>> open_;
    std::set<int> touched_spots_;
    // Grows by one entry for each arc that falls out of the level; run reads the entries added by
    // the latest expand.
    std::vector<int> reload_from_;
};

void Reach::reach(int from, const Arrangement& arr, const Place& p, double charge) {
    if (p.era == kPast) {
        charge = 100.0; // the past refills it while the robot waits
    }
    // With no charge left the robot cannot stay in the future, so the state is not entered and no
    // link is made.
    if (charge <= 0.0) {
        return;
    }
    const int n = node_of(arr, p);
    if (from >= 0) {
        // The link is stored even when the charge brings no improvement, because the backward pass
        // in run needs each way into a node and not just the best one.
        nodes_[size_t(from)].next.push_back(n);
    }
    // Only a higher charge is worth another expand. Past states always have 100, so they are
    // queued once.
    if (nodes_[size_t(n)].charge < charge - kEps) {
        nodes_[size_t(n)].charge = charge;
        open_.push({charge, n});
    }
}

void Reach::expand(int n) {
    // A copy and not a reference, because reach may add nodes and move the vector's storage.
    const Node node = nodes_[size_t(n)];
    const Arrangement& arr = node.arr;
    const Place& p = node.at;
    const double charge = node.charge;
    const Solids s = solids(p.era, arr);
    const Box body = body_at(p.x, p.feet);
    // At the exit nothing further is explored from this node; it is one of the starts of the
    // backward pass.
    if (body.overlaps(level_.exit)) {
        nodes_[size_t(n)].goal = true;
        return;
    }
    const double drain = p.era == kFuture ? kDrainPerSecond : 0.0;

    // Arcs, with the charge they cost and the switch rules they must keep.
    auto follow = [&](const ArcSet& set, double start_charge) {
        for (const ArcEnd& e : set.ends) {
            // A mid-air switch back to the past may need the cooldown waited
            // out first, standing; the charge only has to last the flight.
            const int future_frames = p.era == kFuture
                                          ? (e.switch_frame < 0 ? e.frames : e.switch_frame)
                                          : (e.switch_frame < 0 ? 0 : e.frames - e.switch_frame);
            // A jump that starts in the past has a full charge. With a switch at frame 10 and a
            // landing after 50 frames, 40 frames pass in the future and cost 10.
            const double c0 = p.era == kFuture ? start_charge : 100.0;
            const double left = c0 - kDrainPerSecond * future_frames * kStep;
            if (left <= 0.0) {
                continue; // thrown back before it lands: not a way this arc goes
            }
            switch (e.kind) {
            case ArcEnd::Land:
                reach(n, arr, e.at, left);
                break;
            case ArcEnd::Exit:
                nodes_[size_t(n)].goal = true;
                break;
            case ArcEnd::Fall:
                // The link back to the start is added by run, after this expand is done.
                reload_from_.push_back(n);
                break;
            case ArcEnd::Crush:
                break;
            }
        }
    };

    // Spots: touching one in the past cleans it (either kind: the interact
    // kind is cleaned from the same place).
    if (p.era == kPast) {
        for (size_t i = 0; i < level_.spots.size(); ++i) {
            const Spot& spot = level_.spots[i];
            if (!spot.area.overlaps(body)) {
                continue;
            }
            // Noted for each spot, also for those that move no solids, since the report lists the
            // spots never touched.
            touched_spots_.insert(int(i));
            if (spot.route >= 0 && !((arr.cleaned >> spot.route) & 1)) {
                Arrangement cleaned = arr;
                cleaned.cleaned = uint8_t(arr.cleaned | (1u << spot.route));
                // Cleaning leads to a second state at the same place, and the uncleaned one is
                // explored too. The place stays valid because past solids do not depend on
                // cleaning.
                reach(n, cleaned, p, charge);
            }
        }
    }

    // Walking.
    for (int dir : {-1, 1}) {
        const int x = p.x + dir * kSnap;
        if (s.can_stand(x, p.feet)) {
            // A step of 4 px at run speed takes 0.02 s and costs 0.3 charge in the future. Only
            // level steps are made here; rises and drops come from the arcs.
            reach(n, arr, {p.era, x, p.feet}, charge - drain * kSnap / kRunSpeed);
        }
    }
    follow(arcs(arr, p, true), charge);

    // The era switch, standing: waiting out the cooldown first if need be.
    const Era other = p.era == kPast ? kFuture : kPast;
    const Solids there = solids(other, arr);
    // With a solid of the other era where the robot stands, the switch is no way on.
    if (!there.blocked(body)) {
        if (there.floor_under(body)) {
            // Entering the future starts from a full charge, and entering the past refills it, so
            // 100 is right both ways.
            reach(n, arr, {other, p.x, p.feet}, 100.0);
        } else {
            // The ground is missing in the other era, so the robot drops. These arcs never switch,
            // so a drop into the future pays for each of its frames.
            const ArcSet& falls = arcs(arr, {other, p.x, p.feet}, false);
            for (const ArcEnd& e : falls.ends) {
                const double left = other == kFuture ? 100.0 - kDrainPerSecond * e.frames * kStep
                                                     : 100.0;
                if (e.kind == ArcEnd::Land && left > 0) {
                    reach(n, arr, e.at, left);
                } else if (e.kind == ArcEnd::Exit) {
                    nodes_[size_t(n)].goal = true;
                } else if (e.kind == ArcEnd::Fall) {
                    reload_from_.push_back(n);
                }
            }
        }
    }

    // Crates, in the past: pushed from beside to their next rest, or broken
    // by a hop onto them, which sends them back to their start.
    if (p.era == kPast) {
        for (size_t i = 0; i < level_.crates.size(); ++i) {
            const Crate& crate = level_.crates[i];
            const Crate::Rest& rest = crate.rests[arr.rest[i]];
            // The robot must stand on the same level as the crate to push it.
            if (std::abs(rest.bottom - p.feet) > kEps) {
                continue;
            }
            const double left_gap = (rest.cx - 8) - (p.x + kBodyW);
            const double right_gap = p.x - (rest.cx + 8);
            for (int dir : {0, 1}) {
                // dir 1 pushes right, with the robot on the crate's left. The gap may be 0 to 4
                // px: for a crate centred at 120 the robot's left edge may be at 96 or 100.
                const double gap = dir == 1 ? left_gap : right_gap;
                if (gap < -kEps || gap > kSnap + kEps) {
                    continue;
                }
                if (rest.push[size_t(dir)] >= 0) {
                    Arrangement pushed = arr;
                    pushed.rest[i] = uint8_t(rest.push[size_t(dir)]);
                    auto [rx, rfeet] = rest.robot_after[size_t(dir)];
                    Solids ps = solids(kPast, pushed);
                    // If there is no standing place near where the push ends, the push is left
                    // out.
                    if (auto at = snap(ps, kPast, rx, rfeet)) {
                        reach(n, pushed, *at, charge);
                    }
                }
                // At rest 0 the crate is already where breaking would send it, so no new state
                // arises.
                if (arr.rest[i] != 0) {
                    Arrangement broken = arr;
                    broken.rest[i] = 0;
                    reach(n, broken, p, charge);
                }
            }
        }
    }
}

std::string describe(const Place& p) {
    std::ostringstream out;
    // x is the left edge of the body, so the cell is the one under its left side.
    out << (p.era == kPast ? "past" : "future") << " x=" << p.x << " floor y=" << p.feet
        << " (cell " << p.x / kTile << "," << p.feet / kTile << ")";
    return out.str();
}

ReachReport Reach::run(const std::string& id) {
    ReachReport report;
    report.level = id;
    report.loaded = true;
    // The start is rounded to the same 4 px lattice as other places. A robot at x 48 has its left
    // edge at 42, which becomes 44.
    const Place start{kPast, int(std::lround(level_.start_x / kSnap)) * kSnap,
                      int(std::lround(level_.start_feet))};
    std::set<uint8_t> reload_sets;
    // This first call makes node 0 the start, which the exit check further down depends on.
    reach(-1, start_arrangement(0), start, 100.0);
    while (!open_.empty()) {
        auto [charge, n] = open_.top();
        open_.pop();
        // A better charge was found after this entry was pushed, and that entry has been or will
        // be handled itself.
        if (charge < nodes_[size_t(n)].charge - kEps) {
            continue;
        }
        const size_t reloads = reload_from_.size();
        expand(n);
        // A fall below the map reloads the level: its start, the crates at
        // theirs, the cleaned spots kept.
        for (size_t r = reloads; r < reload_from_.size(); ++r) {
            // Being thrown back to the start counts as a way on, so a pit with an open bottom is
            // no dead end as long as the exit can be reached from the start.
            reach(reload_from_[r], start_arrangement(nodes_[size_t(n)].arr.cleaned), start, 100.0);
        }
    }

    // Which places lead to the exit: backwards from the goals.
    std::vector<std::vector<int>> prev(nodes_.size());
    std::vector<int> todo;
    std::vector<bool> good(nodes_.size(), false);
    for (size_t n = 0; n < nodes_.size(); ++n) {
        for (int m : nodes_[n].next) {
            prev[size_t(m)].push_back(int(n));
        }
        if (nodes_[n].goal) {
            good[n] = true;
            todo.push_back(int(n));
        }
    }
    while (!todo.empty()) {
        int n = todo.back();
        todo.pop_back();
        for (int m : prev[size_t(n)]) {
            if (!good[size_t(m)]) {
                good[size_t(m)] = true;
                todo.push_back(m);
            }
        }
    }
    report.exit_reached = !nodes_.empty() && good[0];

    // Dead places, merged into runs along each floor.
    std::set<std::tuple<int, int, int>> dead, places;
    std::set<std::string> crate_hits;
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const Place& p = nodes_[n].at;
        places.insert({int(p.era), p.feet, p.x});
        if (!good[n]) {
            dead.insert({int(p.era), p.feet, p.x});
        }
        for (const Crate& crate : level_.crates) {
            // Compared with the crate's start in each arrangement and both eras, wherever the
            // crate rests at that moment.
            if (body_at(p.x, p.feet).overlaps(crate.start)) {
                // The text names only the era and the floor, so the set keeps one entry for a
                // whole row of places.
                crate_hits.insert(crate.name + " comes back onto the robot standing at " +
                                  (p.era == kPast ? "past" : "future") + " floor y=" +
                                  std::to_string(p.feet));
            }
        }
    }
    report.crate_spots_hit.assign(crate_hits.begin(), crate_hits.end());
    report.standing_places = int(places.size());
    std::optional<Place> run_start, run_end;
    auto flush = [&] {
        if (run_start) {
            // The first place gives the left end, and the body's width is added to the last one to
            // give the right end.
            report.dead_ends.push_back(describe(*run_start) + " to x=" +
                                       std::to_string(run_end->x + int(kBodyW)));
        }
        run_start.reset();
    };
    for (auto [era, feet, x] : dead) {
        Place p{Era(era), x, feet};
        // A new run begins with another era or floor, or where more than one 4 px step is missing.
        if (!run_start || run_end->era != p.era || run_end->feet != feet ||
            x - run_end->x > kSnap) {
            flush();
            run_start = p;
        }
        run_end = p;
    }
    // The last run has no successor to close it, so it is written out here.
    flush();
    for (size_t i = 0; i < level_.spots.size(); ++i) {
        if (!touched_spots_.count(int(i))) {
            report.spots_unreached.push_back(level_.spots[i].eco_id);
        }
    }
    return report;
}

// ---- Building the level ----------------------------------------------------

void settle_crate(const Solids& past, Crate& crate, rw::Vec2 start) {
    auto land = [&](double cx, double top) -> std::optional<double> {
        Box b{cx - 8, top, cx + 8, top + 16};
        bool landed = false;
        // A crate that finds no floor within 4096 px has fallen out of the level and has no rest
        // there.
        double fall = past.stop_down(b, 4096, landed);
        return landed ? std::optional<double>(b.y1 + fall) : std::nullopt;
    };
    auto rest_index = [&](double cx, double bottom) {
        // Rests less than half a pixel apart are the same one. Without this, pushing a crate to
        // and fro between two walls would keep adding rests.
        for (size_t i = 0; i < crate.rests.size(); ++i) {
            if (std::abs(crate.rests[i].cx - cx) < 0.5 && std::abs(crate.rests[i].bottom - bottom) < 0.5) {
                return int(i);
            }
        }
        crate.rests.push_back({cx, bottom, {-1, -1}, {}});
        return int(crate.rests.size()) - 1;
    };
    // start is the crate's centre, so its top is 8 px higher. Without a floor below, rests stays
    // empty and load_level leaves the crate out.
    auto first = land(start.x, start.y - 8);
    if (!first) {
        return;
    }
    rest_index(start.x, *first);
    // The list grows while it is walked, so entries are read by index and not through a reference.
    // Once 32 rests are known no further ones are worked through, and those left keep -1 for both
    // pushes.
    for (size_t r = 0; r < crate.rests.size() && crate.rests.size() < 32; ++r) {
        for (int dir : {0, 1}) {
            const int step = dir == 1 ? 1 : -1;
            double cx = crate.rests[r].cx;
            const double bottom = crate.rests[r].bottom;
            std::optional<int> to;
            std::pair<int, int> robot;
            // Pushes pixel by pixel until a wall or an edge; only the end of a push becomes a
            // rest, not the places on the way.
            for (int moved = 0; moved < 4096; ++moved) {
                const double next = cx + step;
                if (past.blocked({next - 8, bottom - 16, next + 8, bottom})) {
                    break; // against a wall
                }
                cx = next;
                // The crate falls once its whole width has left the floor: pushed right over an
                // edge at 160, it drops when its centre is at 168.
                if (!past.floor_under({cx - 8, bottom - 16, cx + 8, bottom})) {
                    auto landed = land(cx, bottom - 16);
                    // The robot stays on the floor it pushed from, right beside the crate as it
                    // tips over the edge.
                    robot = {int(dir == 1 ? cx - 8 - kBodyW : cx + 8), int(bottom)};
                    if (landed) {
                        to = rest_index(cx, *landed);
                    }
                    // Marks the push as finished by a fall, so the block after the loop does not
                    // also record a rest at a wall.
                    cx = std::nan("");
                    break;
                }
            }
            // A crate that could not move at all gets no push in this direction.
            if (!std::isnan(cx) && std::abs(cx - crate.rests[r].cx) > 0.5) {
                robot = {int(dir == 1 ? cx - 8 - kBodyW : cx + 8), int(bottom)};
                to = rest_index(cx, bottom);
            }
            if (to) {
                crate.rests[r].push[size_t(dir)] = *to;
                crate.rests[r].robot_after[size_t(dir)] = robot;
            }
        }
    }
}

std::optional<Level> load_level(const std::filesystem::path& scene_file,
                                const std::filesystem::path& asset_root, std::string& problem) {
    Json file = read_json_file(scene_file);
    if (!file.is_object() || !file.contains("root")) {
        problem = "the scene file does not read";
        return std::nullopt;
    }
    Level level;
    const rw::ResourceRoot root{asset_root};
    bool have_grid[2] = {false, false};
    std::map<std::string, int> route_bits;
    struct PendingEffect {
        std::string eco_id, type;
        std::vector<Box> shapes;
    };
    std::vector<PendingEffect> pending;
    std::vector<std::pair<std::string, rw::Vec2>> crates;
    bool have_exit = false, have_player = false;
    walk_placed(file["root"], {}, [&](const Json& node, rw::Vec2 here) {
        const std::string type = type_of(node);
        const std::string instance = node.value("instance", "");
        if (type == "TileLayer") {
            const std::string layer = setting(node, "layer").get<std::string>();
            // The trash layer is the future's ground; a layer of another name is read as the
            // past's.
            const int era = layer == "trash" ? kFuture : kPast;
            auto grid = rw::load_tile_grid(root, setting(node, "map").get<std::string>(), layer);
            if (grid) {
                Grid& g = level.grid[size_t(era)];
                g.w = grid->width;
                g.h = grid->height;
                for (uint32_t cell : grid->cells) {
                    g.cells.push_back(grid->tileset.collision_of(cell));
                }
                have_grid[era] = true;
                level.bottom = std::max(level.bottom, double(g.h * kTile));
            }
        } else if (type == "EcoObject") {
            Spot spot;
            spot.eco_id = setting(node, "eco_id").get<std::string>();
            spot.area = area_of(node, here, {40, 32});
            level.spots.push_back(spot);
        } else if (type == "EcoFutureEffect") {
            PendingEffect e;
            // An effect without its own settings falls back to these values for its id and type.
            e.eco_id = setting(node, "eco_id").is_string() ? setting(node, "eco_id").get<std::string>()
                                                          : "trash_01";
            e.type = setting(node, "effect_type").is_string()
                         ? setting(node, "effect_type").get<std::string>()
                         : "SWAP_DIRTY_TO_CLEAN";
            Json paths = setting(node, "affected_collision_paths");
            for (const Json& path : paths.is_array() ? paths : Json::array()) {
                if (auto shape = shape_at(node, here, path.get<std::string>())) {
                    e.shapes.push_back(*shape);
                }
            }
            // An effect without shapes cannot change where the robot may go, so it is dropped and
            // does not use up a bit for its spot.
            if (!e.shapes.empty()) {
                pending.push_back(e);
            }
        } else if (instance == "scenes/objects/time_object" || type == "time_object") {
            crates.push_back({node.value("name", "crate"), here});
        } else if (instance == "scenes/player/player" || type == "player") {
            level.start_x = here.x - kBodyW / 2;
            // The shape's centre lies 2 px below the origin, so an origin at y 116 puts the feet
            // at 128.
            level.start_feet = here.y + 2 + kBodyH / 2;
            have_player = true;
        } else if (type == "level_exit") {
            level.exit = area_of(node, here, {32, 64});
            have_exit = true;
        }
    });
    if (!have_grid[0] || !have_grid[1] || !have_exit || !have_player) {
        problem = "it lacks one of: the nature and trash tile layers, the robot, an exit";
        return std::nullopt;
    }
    // Effects are matched with spots only after the walk, as either may come first in the tree.
    for (const PendingEffect& e : pending) {
        Effect effect;
        effect.shapes = e.shapes;
        const bool hides = e.type == "HIDE_DIRTY" || e.type == "DISABLE_WHEN_CLEAN";
        const bool shows = e.type == "SHOW_CLEAN" || e.type == "ENABLE_WHEN_CLEAN";
        // A hiding effect is solid only before its spot is cleaned and a showing one only
        // afterwards. Other types, the default included, are solid both ways, so cleaning changes
        // nothing about their shapes.
        effect.solid_when_dirty = !shows;
        effect.solid_when_clean = !hides;
        for (Spot& spot : level.spots) {
            if (spot.eco_id == e.eco_id) {
                // A spot keeps the bit it got from the first effect with its id, so later effects
                // on it follow the same bit.
                if (spot.route < 0) {
                    spot.route = int(route_bits.size());
                    route_bits[e.eco_id] = spot.route;
                }
                effect.spot = spot.route;
            }
        }
        level.effects.push_back(effect);
    }
    // Crates settle on the past's tiles alone; they neither rest on nor stop at one another.
    const Solids past{&level.grid[kPast], {}};
    for (const auto& [name, pos] : crates) {
        Crate crate;
        crate.name = name;
        crate.start = centred(pos, {16, 16});
        settle_crate(past, crate, pos);
        if (!crate.rests.empty()) {
            level.crates.push_back(crate);
        }
    }
    // These limits match the four rests and eight bits of Arrangement and must change together
    // with it.
    if (level.crates.size() > 4 || route_bits.size() > 8) {
        problem = "the search follows at most 4 crates and 8 route spots per level";
        return std::nullopt;
    }
    return level;
}

} // namespace

ReachReport check_level_file(const std::filesystem::path& scene_file,
                             const std::filesystem::path& asset_root) {
    std::string problem;
    std::optional<Level> level = load_level(scene_file, asset_root, problem);
    if (!level) {
        ReachReport report;
        report.level = scene_file.string();
        report.problem = problem;
        // A level that cannot be read gives a report with the problem filled in and no search
        // behind it, so callers have to check for that first.
        return report;
    }
    return Reach(std::move(*level)).run(scene_file.string());
}

ReachReport check_level_reach(const std::string& level_id) {
    // The scene comes from the source tree, while its tile maps are loaded from the test asset
    // folder.
    ReachReport report = check_level_file(kLevelAssets / (level_id + ".scene.json"),
                                          std::filesystem::path(REWILD_TEST_ASSET_DIR));
    // Replaces the file path that check_level_file put there with the level's id.
    report.level = level_id;
    return report;
}

} // namespace rewild::test
