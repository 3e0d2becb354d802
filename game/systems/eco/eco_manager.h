#pragma once
// The journey-wide eco ledger ("EcoManager" at the top of the tree): which
// pollution spots exist, which are cleaned, the eco points earned and the
// restoration percentage over every spot registered since the run began.
// Nothing here is tied to the current level; only a loaded save replaces it.

#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"
#include "game/services/journey_ledger.h"

#include <cstdint>
#include <string>

namespace rewild {

class EcoManager : public rw::Node, public JourneyLedger {
public:
    static constexpr const char* kServiceName = "EcoManager";

    EcoManager();
    const char* type_name() const override { return "EcoManager"; }

    int64_t eco_points() const { return eco_points_; }
    // id -> cleaned (bool), in the order the states are replayed.
    const rw::Dictionary& eco_object_states() const { return eco_object_states_; }
    double restored_weight() const { return restored_weight_; }
    double total_weight() const { return total_weight_; }

    std::string get_current_level_id() const { return current_level_id_; }
    // Does nothing at all when `level_id` is current and `keep_existing_state`
    // is set; otherwise makes it current and re-announces the points.
    void begin_level(const std::string& level_id, bool keep_existing_state = false);
    void reset_journey_progress() override;
    // The first registration of an id keeps its reward and weight (clamped to
    // 0); an existing state wins over `cleaned_by_default`. Emits nothing.
    void register_eco_object(const std::string& eco_id, int64_t reward, double restoration_weight,
                             bool cleaned_by_default = false);
    void unregister_eco_object(const std::string& eco_id);
    bool is_cleaned(const std::string& eco_id) const;
    // True only when this call cleaned the spot. A negative `reward` credits the
    // registered one; `restoration_weight` is used only to register the id on
    // the spot. Signals, in order: eco_object_cleaned, eco_points_changed,
    // restoration_changed, future_changed; then the broadcasts and two sounds.
    bool clean_eco_object(const std::string& eco_id, int64_t reward = -1,
                          double restoration_weight = -1.0, rw::Node* source = nullptr);
    // Replays every stored state to the props, then re-announces the
    // percentage and the points (sums as they stand).
    void apply_registered_states();
    // 0..100, never rounded here.
    double get_restoration_percent() const;

    // The `eco_data` record of a save slot: `level_id`, `eco_points`,
    // `eco_object_states`, `registered_objects` (id -> {reward, weight}).
    rw::Dictionary get_save_data() const override;
    // Missing keys take their defaults; numbers may come back as reals. The
    // loaded registry is used as it came, without clamping.
    void load_save_data(const rw::Dictionary& data) override;

    rw::Signal<int64_t, int64_t> eco_points_changed;                // points, delta
    rw::Signal<double, double, double> restoration_changed;         // percent, restored, total
    rw::Signal<std::string, int64_t, rw::Node*> eco_object_cleaned; // eco_id, reward, source
    rw::Signal<std::string> future_changed;                         // eco_id

private:
    // A new id's record clamps both numbers to 0; a known id keeps its first.
    void register_if_new(const std::string& eco_id, int64_t reward, double weight);
    // Both sums are rebuilt from the maps after every change, never adjusted.
    void recompute_weights();
    void broadcast_state(const std::string& eco_id, bool cleaned);
    void play_cleanup_sounds();

    int64_t eco_points_ = 0;
    rw::Dictionary eco_object_states_;
    rw::Dictionary registered_objects_;
    std::string current_level_id_;
    double restored_weight_ = 0.0;
    double total_weight_ = 0.0;
    ServiceEntry<EcoManager, JourneyLedger> service_entry_{*this};
};

} // namespace rewild
