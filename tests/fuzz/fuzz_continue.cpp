// The continue file as the main menu's Continue reads it: whatever it holds,
// the scene to start from exists among the game's scenes, and storing it
// again gives the same scene back.
#include "engine/storage/file_io.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "tests/fuzz/fuzz_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    const rw::ResourceRoot& root = rw::fuzz::GameResources::get().services->root;
    rewild::ContinuePoint point(rw::fuzz::scratch_dir() / rewild::ContinuePoint::FILE_NAME);
    rw::files::write_atomic(point.file(), rw::fuzz::bytes_of(data, size));
    if (!point.exists()) {
        __builtin_trap();
    }
    std::string scene = point.load(root);
    if (!root.scene_exists(scene)) {
        __builtin_trap(); // Continue would open nothing
    }
    point.store(scene);
    if (point.load(root) != scene) {
        __builtin_trap();
    }
    return 0;
}
