// A save slot file as the save service reads it: its summary, a load into
// the ledger, then a save of what was loaded, which must load back.
#include "engine/scene/scene_tree.h"
#include "engine/storage/file_io.h"
#include "game/services/event_bus.h"
#include "game/services/save_manager.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    constexpr int64_t kSlot = 1;
    rw::SceneTree tree;
    auto* ledger = tree.root()->add_new<rewild::EcoManager>();
    tree.root()->add_new<rewild::EventBus>();
    auto* saves = static_cast<rewild::SaveManager*>(tree.root()->add_child(
        std::make_unique<rewild::SaveManager>(rw::fuzz::scratch_dir() / "saves")));
    rw::files::write_atomic(saves->slot_path(kSlot), rw::fuzz::bytes_of(data, size));

    saves->get_save_info(kSlot);
    saves->load_game(kSlot);
    double percent = ledger->get_restoration_percent();
    if (!(percent >= 0.0 && percent <= 100.0)) {
        __builtin_trap();
    }
    saves->save_game(kSlot);
    if (saves->load_game(kSlot).empty()) {
        __builtin_trap(); // the service wrote a slot it cannot read
    }
    return 0;
}
