#pragma once
// The ledger's part in rewild-sim: the summary key `eco` with `points`,
// `restoration_percent` (unrounded), `cleaned` (cleaned ids in the ledger's
// order) and `spots` (every registered id), read after the last frame; null
// without the ledger.

namespace rw {
class SimRegistry;
}

namespace rewild {

void register_eco_sim(rw::SimRegistry& registry);

} // namespace rewild
