#pragma once
// The game controllers that are plugged in. SDL's game controller layer maps
// each pad to a standard layout (engine/input/keys.h pad::, pad_axis::);
// mappings come from SDL's own list, plus a `gamecontrollerdb.txt` in the
// per-user folder when one is there, read on a helper thread so no frame
// waits for it. Pads plugged in before or during the run are opened; an
// unplugged pad is closed and whatever it held is let go.

#include "engine/app/gamepad_database.h"

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace rw {

class Input;
class UserDir;

class SdlGamepads {
public:
    static constexpr const char* kDatabaseFile = "gamecontrollerdb.txt";

    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's game controller layer (false, with one warning, when SDL
    // cannot) and begins reading the first mapping file of `databases` that
    // exists.
    bool start(const std::vector<std::filesystem::path>& databases);
    // Once per frame: when the mapping file has been read, hands SDL the
    // mappings of the pads plugged in and opens those it now knows.
    void update();
    // update(), waiting for the mapping file first.
    void finish_loading();
    // Plug and unplug events; true when the event was one of them.
    bool handle_event(const SDL_Event& event, Input& input);
    size_t open_count() const { return pads_.size(); }

    // Where mapping files are looked for, in order: the per-user folder's.
    static std::vector<std::filesystem::path> default_databases(const UserDir& user);

private:
    void open(int device_index);
    void use_database(GamepadDatabase database);
    // Gives SDL the file's mappings for this pad and opens it if it now has one.
    void adopt(int device_index);

    bool started_ = false;
    std::future<GamepadDatabase> loading_;
    std::optional<GamepadDatabase> database_;
    std::map<int, _SDL_GameController*> pads_; // by instance id
};

} // namespace rw
