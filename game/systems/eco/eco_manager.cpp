/*
 * Keeps two maps keyed by eco id, one with each spot's reward and weight and one with its cleaned
 * flag, and derives the restoration sums from both. Registering and cleaning write the maps, then
 * `recompute_weights` rebuilds the sums that the percentage is read from. Cleaning finishes these
 * updates before it emits signals and broadcasts to the props. A save record carries the maps but
 * not the sums, so loading recomputes them and then replays the states to the scene.
 */
#include "game/systems/eco/eco_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/datas/audio/audio_manager.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_state_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rewild {

namespace {

// `clean_eco_object` and `recompute_weights` read these keys back, and saved records contain them,
// so renaming one orphans existing saves.
rw::Dictionary registration_record(int64_t reward, double weight) {
    rw::Dictionary record;
    record.set("reward", reward);
    record.set("weight", weight);
    return record;
}

// Points stop at the ends of their range: a loaded record may start anywhere.
int64_t saturating_add(int64_t points, int64_t credited) {
    int64_t sum = 0;
    if (__builtin_add_overflow(points, credited, &sum)) {
        // A sum can overflow only when both numbers have the same sign, so the sign of `credited`
        // tells which end was passed: INT64_MAX plus 5 stays INT64_MAX.
        return credited > 0 ? INT64_MAX : INT64_MIN;
    }
    return sum;
}

rw::Dictionary volume_option(double volume_db) {
    rw::Dictionary options;
    options.set("volume_db", volume_db);
    return options;
}

} // namespace

EcoManager::EcoManager() : rw::Node(kServiceName) {}

// No spot or point is reset even without `keep_existing_state`; the flag only decides whether
// entering the same level again is announced.
void EcoManager::begin_level(const std::string& level_id, bool keep_existing_state) {
    if (current_level_id_ == level_id && keep_existing_state) {
        return;
    }
    current_level_id_ = level_id;
    recompute_weights();
    eco_points_changed.emit(eco_points_, 0);
}

// The current level id survives, and props get no broadcast: only the two signals tell listeners
// about the reset.
void EcoManager::reset_journey_progress() {
    registered_objects_.clear();
    eco_object_states_.clear();
    eco_points_ = 0;
    restored_weight_ = 0.0;
    total_weight_ = 0.0;
    restoration_changed.emit(0.0, 0.0, 0.0);
    eco_points_changed.emit(0, 0);
}

void EcoManager::register_eco_object(const std::string& eco_id, int64_t reward,
                                     double restoration_weight, bool cleaned_by_default) {
    if (eco_id.empty()) {
        rw::log::warning("Eco object has empty eco_id.");
        return;
    }
    register_if_new(eco_id, reward, restoration_weight);
    // State and registration are separate, so a spot can already be cleaned when it registers.
    // With a weight of 2, such a spot raises both the total and the restored sum by 2.
    if (!eco_object_states_.has(eco_id)) {
        eco_object_states_.set(eco_id, cleaned_by_default);
    }
    recompute_weights();
}

void EcoManager::unregister_eco_object(const std::string& eco_id) {
    // Only the registration goes. The cleaned flag and the points stay, so registering the id
    // again finds it still cleaned, while its weight leaves both sums until then.
    if (registered_objects_.erase(eco_id)) {
        recompute_weights();
    }
}

bool EcoManager::is_cleaned(const std::string& eco_id) const {
    const rw::Variant* state = eco_object_states_.find(eco_id);
    return state && state->as_bool(false);
}

bool EcoManager::clean_eco_object(const std::string& eco_id, int64_t reward,
                                  double restoration_weight, rw::Node* source) {
    // The cleaned check makes a spot pay once: a second call changes nothing and emits nothing.
    if (eco_id.empty() || is_cleaned(eco_id)) {
        return false;
    }
    // Must precede the reward lookup below. With `reward` -1, a spot registered at 10 credits 10,
    // while an unknown id is first recorded with reward 0 and credits 0.
    register_if_new(eco_id, reward, restoration_weight);
    int64_t credited = reward;
    if (reward < 0) {
        // A loaded registry may hold the reward as a real; it truncates here.
        credited = registered_objects_.get(eco_id, {}).as_dict().get("reward", 0).as_int(0);
    }
    // State, points and sums are all updated before the first signal, so a listener that queries
    // the ledger sees the new values.
    eco_object_states_.set(eco_id, true);
    eco_points_ = saturating_add(eco_points_, credited);
    recompute_weights();

    eco_object_cleaned.emit(eco_id, credited, source);
    eco_points_changed.emit(eco_points_, credited);
    restoration_changed.emit(get_restoration_percent(), restored_weight_, total_weight_);
    future_changed.emit(eco_id);

    broadcast_state(eco_id, true);
    play_cleanup_sounds();
    return true;
}

void EcoManager::apply_registered_states() {
    // A copy: a prop may clean or register a spot while the states replay.
    const rw::Dictionary states = eco_object_states_;
    // Uncleaned states are sent too, so props that showed a cleaned spot return to dirty after an
    // older save is loaded.
    for (const auto& [eco_id, state] : states) {
        broadcast_state(eco_id, state.as_bool(false));
    }
    restoration_changed.emit(get_restoration_percent(), restored_weight_, total_weight_);
    eco_points_changed.emit(eco_points_, 0);
}

double EcoManager::get_restoration_percent() const {
    // A loaded record may hold weights whose sum overflows (two of 1e308) or
    // is not a number; such totals count as the empty ledger, never as NaN.
    if (!(total_weight_ > 0.0) || !std::isfinite(total_weight_)) {
        return 0.0;
    }
    // Loaded weights may be negative, hence the clamp: a cleaned spot of weight 3 and an uncleaned
    // one of -2 give 3 / 1 * 100 = 300, reported as 100.
    double percent = restored_weight_ / total_weight_ * 100.0;
    return std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
}

rw::Dictionary EcoManager::get_save_data() const {
    // Dictionaries are values (copy on write), so the record never shares a
    // map with the ledger.
    rw::Dictionary data;
    data.set("level_id", current_level_id_);
    data.set("eco_points", eco_points_);
    data.set("eco_object_states", eco_object_states_);
    data.set("registered_objects", registered_objects_);
    return data;
}

void EcoManager::load_save_data(const rw::Dictionary& data) {
    // A record without a level id leaves the current one in place.
    if (const rw::Variant* level_id = data.find("level_id")) {
        current_level_id_ = level_id->as_text(current_level_id_);
    }
    eco_points_ = data.get("eco_points", 0).as_int(0);
    eco_object_states_.clear();
    for (const auto& [eco_id, state] : data.get("eco_object_states", {}).as_dict()) {
        eco_object_states_.set(eco_id, state.as_bool(false));
    }
    // Unlike points and states, which fall back to 0 and an empty map, the registry is kept when
    // the record has none.
    if (const rw::Variant* registered = data.find("registered_objects")) {
        registered_objects_ = registered->as_dict();
    }
    // Has to come before the replay, which announces the percentage from these sums.
    recompute_weights();
    apply_registered_states();
}

// The first call decides: a spot cleaned with the default arguments before it registers is
// recorded with reward 0 and weight 0, and a later registration does not change that.
void EcoManager::register_if_new(const std::string& eco_id, int64_t reward, double weight) {
    if (!registered_objects_.has(eco_id)) {
        registered_objects_.set(
            eco_id, registration_record(std::max<int64_t>(reward, 0), std::max(weight, 0.0)));
    }
}

void EcoManager::recompute_weights() {
    restored_weight_ = 0.0;
    total_weight_ = 0.0;
    // Walks the registry, so a stored state without a registration counts in neither sum. A
    // cleaned spot of weight 1 and an uncleaned one of 3 give 1 restored of 4, or 25 percent.
    for (const auto& [eco_id, record] : registered_objects_) {
        double weight = record.as_dict().get("weight", 0.0).as_real(0.0);
        total_weight_ += weight;
        if (is_cleaned(eco_id)) {
            restored_weight_ += weight;
        }
    }
}

void EcoManager::broadcast_state(const std::string& eco_id, bool cleaned) {
    rw::SceneTree* scene_tree = tree();
    if (!scene_tree) {
        return;
    }
    // Every member of both groups is called whatever its id, so a receiver has to compare the id
    // itself, as `EcoFutureEffect` does. Outside a tree there is nobody to tell, and the ledger's
    // own state is already updated.
    for (const char* group : {groups::kEcoFutureEffects, groups::kEcoObjects}) {
        scene_tree->call_group<EcoStateReceiver>(
            group, [&](EcoStateReceiver& receiver) { receiver.apply_eco_state(eco_id, cleaned); });
    }
}

void EcoManager::play_cleanup_sounds() {
    // Without the audio service the ledger stays silent (its callers skip it).
    auto* audio = find_service<AudioManager>(*this);
    if (!audio) {
        return;
    }
    audio->play_event("eco_cleanup", volume_option(-6.0));
    audio->play_event("future_changed", volume_option(-8.0));
}

} // namespace rewild
