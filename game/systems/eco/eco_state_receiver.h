#pragma once
// What the ledger's broadcasts reach: eco objects and future effects take the
// cleaned state of a spot through this one call. Members of the groups
// `eco_future_effects` and `eco_objects` that do not implement it are skipped.

#include <string>

namespace rewild {

class EcoStateReceiver {
public:
    virtual ~EcoStateReceiver() = default;
    virtual void apply_eco_state(const std::string& eco_id, bool cleaned) = 0;
};

} // namespace rewild
