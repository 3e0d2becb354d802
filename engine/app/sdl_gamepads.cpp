#include "engine/app/sdl_gamepads.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/user_dir.h"

#include <SDL.h>

namespace rw {

SdlGamepads::~SdlGamepads() {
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
    for (const auto& file : databases) {
        std::error_code ec;
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
            continue;
        }
        if (SDL_GameControllerAddMappingsFromFile(file.string().c_str()) < 0) {
            log::warning("gamepads: mappings in '{}' unreadable: {}", file.string(),
                         SDL_GetError());
        }
        break;
    }
    // Pads already plugged in also arrive as "added" events at the first poll.
    return true;
}

void SdlGamepads::open(int device_index) {
    if (!SDL_IsGameController(device_index)) {
        return; // a joystick SDL has no mapping for
    }
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (!pad) {
        log::warning("gamepads: cannot open pad {}: {}", device_index, SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad); // SDL counts opens; keep one
        return;
    }
    pads_[id] = pad;
    log::info("gamepads: {} connected",
              SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "a pad");
}

bool SdlGamepads::handle_event(const SDL_Event& event, Input& input) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        open(event.cdevice.which);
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
