#pragma once
// What the save slots and the journey's start need of the eco ledger: its
// record and a fresh start. The ledger (EcoManager) implements it and is
// found by it, so the save service needs nothing above this folder.

#include "engine/core/variant.h"

namespace rewild {

class JourneyLedger {
public:
    static constexpr const char* kServiceName = "EcoManager";

    virtual ~JourneyLedger() = default;
    // The `eco_data` record of a save slot.
    virtual rw::Dictionary get_save_data() const = 0;
    // Replaces the ledger's state by a record read back from a slot.
    virtual void load_save_data(const rw::Dictionary& data) = 0;
    // Forgets every spot met and cleaned: a journey begins anew.
    virtual void reset_journey_progress() = 0;
};

} // namespace rewild
