// The eco ledger's record as a save slot holds it (JSON text): loaded, used
// for a cleanup, saved and loaded again. The percentage is always a number
// in 0..100.
#include "engine/storage/json.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/fuzz/fuzz_support.h"

#include <cmath>

namespace {

void check(const rewild::EcoManager& ledger) {
    double p = ledger.get_restoration_percent();
    if (!(p >= 0.0 && p <= 100.0)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    auto parsed = rw::json::parse(rw::fuzz::bytes_of(data, size));
    if (!parsed) {
        return 0;
    }
    rw::Variant record = rw::json::to_variant(*parsed);
    if (!record.is_dict()) {
        return 0;
    }
    rewild::EcoManager ledger;
    ledger.load_save_data(record.as_dict());
    check(ledger);
    const rw::Dictionary saved_first = ledger.get_save_data();
    const rw::Variant registered = saved_first.get("registered_objects", {});
    for (const auto& [eco_id, state] : registered.as_dict()) {
        ledger.clean_eco_object(eco_id);
        check(ledger);
        break;
    }
    ledger.clean_eco_object("fuzz_spot", 5, 1.0);
    check(ledger);

    std::string saved = rw::json::dump_compact(rw::json::from_variant(ledger.get_save_data()));
    auto reread = rw::json::parse(saved);
    if (!reread) {
        __builtin_trap(); // the ledger saved something JSON cannot read
    }
    rewild::EcoManager restored;
    restored.load_save_data(rw::json::to_variant(*reread).as_dict());
    check(restored);
    return 0;
}
