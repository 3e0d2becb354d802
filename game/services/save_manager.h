#pragma once
// The save service ("SaveManager" at the top of the tree): numbered save
// slots holding the eco ledger's state. Slot N is the file "slot_N.save" in
// the per-user folder "saves/", one line of compact JSON:
//   {"timestamp":<Unix seconds, real>,"player_data":{},"playtime":0,
//    "eco_data":<EcoManager.get_save_data()>}
// A slot is replaced atomically (temporary file, flush, rename), so a save
// that fails part-way (a full disk, a crash) leaves the earlier save whole.
// Slot numbers only ever name files inside that folder.

#include "engine/core/variant.h"
#include "engine/scene/node.h"
#include "game/services/game_service.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace rewild {

class SaveManager : public rw::Node {
public:
    static constexpr const char* kServiceName = "SaveManager";
    static constexpr const char* kSaveFolder = "saves";
    // A slot holds one record of a few kilobytes; larger files are damaged.
    static constexpr size_t kMaxSlotBytes = size_t{1} << 20;

    // The game's service gets "saves/" in the per-user folder. Creates `save_dir` with its parents;
    // an existing folder is left as it is. An empty path (no per-user folder) makes every save
    // fail.
    explicit SaveManager(std::filesystem::path save_dir);
    const char* type_name() const override { return "SaveManager"; }

    // Writes the slot and emits EventBus.game_saved(slot). When the file
    // cannot be written, logs "Не удалось открыть файл для сохранения: <path>"
    // and emits nothing; the slot keeps what it held.
    void save_game(int64_t slot);
    // The same record, written off the frame by the engine's writer thread in
    // the order saves were asked for (a read of the slot waits for it). The
    // hub hears game_saved once it is queued; a write that fails later says
    // so in the writer's one line and keeps the slot as it was.
    void save_game_later(int64_t slot);
    // Reads the slot, hands its `eco_data` object (if any) to the ledger,
    // emits EventBus.game_loaded(slot) and returns the whole record. Empty,
    // with one error line, when the file is missing, unreadable, or its first
    // line is not a non-empty JSON object.
    rw::Dictionary load_game(int64_t slot);
    // The slot's record without applying or logging anything; empty when
    // there is none.
    rw::Dictionary get_save_info(int64_t slot) const;
    // Whether the slot's file is there (whatever it holds).
    bool has_slot(int64_t slot) const;

    std::filesystem::path slot_path(int64_t slot) const;
    const std::filesystem::path& save_dir() const { return save_dir_; }

private:
    enum class SlotError { None, NotFound, CantOpen, Damaged };
    struct SlotRead {
        SlotError error = SlotError::None;
        rw::Dictionary record;
    };
    SlotRead read_slot(int64_t slot) const;
    std::string record_text() const;
    void announce_saved(int64_t slot);

    std::filesystem::path save_dir_;
    ServiceEntry<SaveManager> service_entry_{*this};
};

} // namespace rewild
