#include "game/services/save_manager.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/file_io.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/json.h"
#include "game/services/event_bus.h"
#include "game/services/game_service.h"
#include "game/services/journey_ledger.h"

#include <chrono>
#include <string>

namespace rewild {

namespace {

double unix_seconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

SaveManager::SaveManager(std::filesystem::path save_dir)
    : rw::Node(kServiceName), save_dir_(std::move(save_dir)) {
    if (!save_dir_.empty() && !rw::files::make_dirs(save_dir_)) {
        rw::log::error("Cannot create the save folder '{}'", save_dir_.string());
    }
}

std::filesystem::path SaveManager::slot_path(int64_t slot) const {
    // Only digits and a minus sign come from the number, so the name never
    // leaves the folder.
    std::string name = "slot_" + std::to_string(slot) + ".save";
    return save_dir_.empty() ? std::filesystem::path(name) : save_dir_ / name;
}

std::string SaveManager::record_text() const {
    rw::Dictionary record;
    record.set("timestamp", unix_seconds());
    record.set("player_data", rw::Dictionary{});
    record.set("playtime", 0);
    // Without the ledger (optional to every caller) the slot holds an empty record.
    auto* ledger = find_service<JourneyLedger>(*this);
    record.set("eco_data", ledger ? ledger->get_save_data() : rw::Dictionary{});
    return rw::json::dump_compact(rw::json::from_variant(record)) + "\n";
}

void SaveManager::save_game(int64_t slot) {
    std::string text = record_text();
    std::filesystem::path path = slot_path(slot);
    bool written = false;
    if (!save_dir_.empty()) {
        // The engine names its own failure; the save's one line is ours.
        rw::LogCapture quiet;
        written = rw::files::write_atomic(path, text);
    }
    if (!written) {
        rw::log::error("Не удалось открыть файл для сохранения: {}", path.string());
        return;
    }
    announce_saved(slot);
}

void SaveManager::save_game_later(int64_t slot) {
    std::filesystem::path path = slot_path(slot);
    if (save_dir_.empty()) {
        rw::log::error("Не удалось открыть файл для сохранения: {}", path.string());
        return;
    }
    rw::files::write_atomic_later(path, record_text());
    announce_saved(slot);
}

void SaveManager::announce_saved(int64_t slot) {
    if (auto* bus = need_service<EventBus>(*this, "SaveManager")) {
        bus->game_saved.emit(slot);
    }
}

rw::Dictionary SaveManager::load_game(int64_t slot) {
    SlotRead read = read_slot(slot);
    std::string path = slot_path(slot).string();
    switch (read.error) {
    case SlotError::NotFound:
        rw::log::error("Файл сохранения не найден: {}", path);
        return {};
    case SlotError::CantOpen:
        rw::log::error("Не удалось открыть файл загрузки: {}", path);
        return {};
    case SlotError::Damaged:
        rw::log::error("Данные сохранения повреждены: {}", path);
        return {};
    case SlotError::None:
        break;
    }
    const rw::Variant* eco_data = read.record.find("eco_data");
    if (eco_data && eco_data->is_dict()) {
        // A missing ledger is skipped, as for every caller of it.
        if (auto* ledger = find_service<JourneyLedger>(*this)) {
            ledger->load_save_data(eco_data->as_dict());
        }
    }
    if (auto* bus = need_service<EventBus>(*this, "SaveManager")) {
        bus->game_loaded.emit(slot);
    }
    return read.record;
}

rw::Dictionary SaveManager::get_save_info(int64_t slot) const {
    return read_slot(slot).record;
}

bool SaveManager::has_slot(int64_t slot) const {
    return !save_dir_.empty() && rw::files::exists(slot_path(slot));
}

SaveManager::SlotRead SaveManager::read_slot(int64_t slot) const {
    if (save_dir_.empty()) {
        return {SlotError::NotFound, {}};
    }
    rw::files::ReadResult file = rw::files::read(slot_path(slot), kMaxSlotBytes);
    if (file.error == rw::files::ReadError::NotFound) {
        return {SlotError::NotFound, {}};
    }
    if (file.error == rw::files::ReadError::TooLarge) {
        return {SlotError::Damaged, {}}; // no save of ours grows that large
    }
    if (!file.ok()) {
        return {SlotError::CantOpen, {}};
    }
    // One record per slot, on the first line; anything after it is not ours.
    // The caller's line names the slot, so limits are checked without one.
    std::string_view first_line(file.data);
    first_line = first_line.substr(0, first_line.find('\n'));
    std::optional<rw::json::Json> parsed =
        rw::json::parse(first_line, {.max_bytes = kMaxSlotBytes});
    if (!parsed || !parsed->is_object() || parsed->empty()) {
        return {SlotError::Damaged, {}};
    }
    return {SlotError::None, rw::json::to_variant(*parsed).as_dict()};
}

} // namespace rewild
