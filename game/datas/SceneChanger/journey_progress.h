#pragma once
// The journey's lasting progress: where to continue from (the continue point,
// `eco_continue.cfg`) and, beside it, the eco ledger's record as it stood at
// that moment, kept by SaveManager in the journey's own save slot. Without the
// record a player who comes back continues with an empty ledger, so the HUD,
// the restoration and the ending forget every spot cleaned before.
//
// Level exits store both; the main menu's Start empties the ledger and stores
// that fresh record with the first level; Continue loads the record into the
// ledger before it asks for the stored scene. Continue that falls back to the
// first level (no usable continue point), or finds no slot, leaves the ledger
// as it is; a damaged slot says so in one line and leaves it the same way.
//
// Both are written off the frame, the slot first: the writer keeps that
// order and replaces each file atomically, so a kill between the two writes
// leaves Continue at the level just finished with its spots counted, never
// at a later level without them.

#include "game/datas/SceneChanger/continue_point.h"

#include <cstdint>
#include <string>

namespace rw {
class Node;
class ResourceRoot;
} // namespace rw

namespace rewild {

class JourneyProgress {
public:
    // The journey's slot: "saves/slot_0.save".
    static constexpr int64_t kSlot = 0;

    // The services and the per-user folder of `from`'s tree; `from` must be
    // inside a tree.
    explicit JourneyProgress(const rw::Node& from);

    // The ledger's record into the slot, then `scene` as the continue point.
    void store(const std::string& scene) const;
    // A new journey: an empty ledger, stored with the first level.
    void start_new() const;
    // The scene Continue opens; the slot's record is in the ledger by then
    // when that scene is the stored one.
    std::string resume(const rw::ResourceRoot& resources) const;

private:
    const rw::Node& from_;
    ContinuePoint point_;
};

} // namespace rewild
