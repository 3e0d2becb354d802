/*
 * Keeps the ledger's save slot and the continue point in step: storing queues the slot before the
 * point, and resuming reads the slot once the point has proved usable.
 */
#include "game/datas/SceneChanger/journey_progress.h"

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/user_dir.h"
#include "game/services/game_service.h"
#include "game/services/journey_ledger.h"
#include "game/services/save_manager.h"

namespace rewild {

// from_ is a plain reference, so this object must not outlive the node.
JourneyProgress::JourneyProgress(const rw::Node& from)
    : from_(from), point_(rw::UserDir::of(*from.tree())) {}

void JourneyProgress::store(const std::string& scene) const {
    if (auto* save = need_service<SaveManager>(from_, "JourneyProgress")) {
        save->save_game_later(kSlot); // off the frame, queued before the point
    }
    point_.store(scene);
}

void JourneyProgress::start_new() const {
    // A missing ledger is skipped, as for every caller of it.
    if (auto* eco = find_service<JourneyLedger>(from_)) {
        eco->reset_journey_progress();
    }
    // Comes after the reset, so the slot receives the emptied ledger.
    store(ContinuePoint::kFirstLevel);
}

std::string JourneyProgress::resume(const rw::ResourceRoot& resources) const {
    std::optional<std::string> scene = point_.stored_scene(resources);
    if (!scene) {
        return ContinuePoint::kFirstLevel;
    }
    // The stored scene is returned even without the service or a slot.
    auto* save = need_service<SaveManager>(from_, "JourneyProgress");
    if (save && save->has_slot(kSlot)) {
        save->load_game(kSlot);
    }
    return *scene;
}

} // namespace rewild
