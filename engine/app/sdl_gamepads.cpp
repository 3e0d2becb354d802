#include "engine/app/sdl_gamepads.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/user_dir.h"

#include <SDL.h>

#include <chrono>

namespace rw {

SdlGamepads::~SdlGamepads() {
    if (loading_.valid()) {
        loading_.wait(); // it reads one small file; nothing of ours may outlive us
    }
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

std::vector<std::filesystem::path> SdlGamepads::default_databases(const UserDir& user) {
    // Debian ships no mapping file of its own; SDL's built-in list covers the
    // common pads, and SDL reads SDL_GAMECONTROLLERCONFIG_FILE by itself.
    return {user.file(kDatabaseFile)};
}

bool SdlGamepads::start(const std::vector<std::filesystem::path>& databases) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::warning("gamepads: SDL's game controller layer did not start: {}", SDL_GetError());
        return false;
    }
    started_ = true;
    loading_ =
        std::async(std::launch::async, [databases, platform = std::string(SDL_GetPlatform())] {
            return GamepadDatabase::read_first(databases, platform);
        });
    // Pads already plugged in also arrive as "added" events at the first poll.
    return true;
}

void SdlGamepads::update() {
    if (loading_.valid() &&
        loading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        use_database(loading_.get());
    }
}

void SdlGamepads::finish_loading() {
    if (loading_.valid()) {
        use_database(loading_.get());
    }
}

void SdlGamepads::use_database(GamepadDatabase database) {
    if (!database.report().empty()) {
        log::warning("{}", database.report());
    }
    database_ = std::move(database);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        adopt(i);
    }
}

void SdlGamepads::adopt(int device_index) {
    if (!database_ || database_->size() == 0) {
        return;
    }
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), guid, sizeof guid);
    for (const std::string& mapping : database_->candidates(guid)) {
        if (SDL_GameControllerAddMapping(mapping.c_str()) < 0) {
            log::warning("gamepads: a mapping for pad {} is refused: {}", guid, SDL_GetError());
        }
    }
    open(device_index);
}

void SdlGamepads::open(int device_index) {
    if (!SDL_IsGameController(device_index)) {
        return; // a joystick SDL has no mapping for
    }
    if (pads_.count(SDL_JoystickGetDeviceInstanceID(device_index))) {
        return; // SDL counts opens; keep one
    }
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (!pad) {
        log::warning("gamepads: cannot open pad {}: {}", device_index, SDL_GetError());
        return;
    }
    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    log::info("gamepads: {} connected",
              SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "a pad");
}

bool SdlGamepads::handle_event(const SDL_Event& event, Input& input) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        open(event.cdevice.which);
        return true;
    }
    if (event.type == SDL_JOYDEVICEADDED) {
        adopt(event.jdevice.which); // perhaps a pad only the mapping file knows
        return true;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        int id = event.cdevice.which;
        if (auto it = pads_.find(id); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        input.release_pad(id);
        return true;
    }
    return event.type == SDL_CONTROLLERDEVICEREMAPPED;
}

} // namespace rw
