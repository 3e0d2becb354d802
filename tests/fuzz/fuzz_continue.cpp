// Continue from whatever the per-user folder holds: the bytes up to the
// first NUL are the continue file, the rest the journey's save slot (a plain
// continue file has no NUL: no slot). The scene Continue picks always exists
// and is the first level or a level or ending of the game, the ledger's
// percentage is a number in 0..100, and storing the journey again writes
// files that Continue reads back to the same scene.
#include "engine/scene/scene_tree.h"
#include "engine/storage/file_io.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/user_dir.h"
#include "game/datas/SceneChanger/journey_progress.h"
#include "game/services/save_manager.h"
#include "game/systems/eco/eco_manager.h"
#include "tests/fuzz/fuzz_resources.h"

namespace {

struct Journey {
    explicit Journey(const std::filesystem::path& user) {
        tree.make_attached<rw::UserDir>(user);
        eco = tree.root()->add_new<rewild::EcoManager>();
        save = static_cast<rewild::SaveManager*>(tree.root()->add_child(
            std::make_unique<rewild::SaveManager>(user / rewild::SaveManager::kSaveFolder)));
        menu = tree.root()->add_new<rw::Node>("Menu");
    }
    rw::SceneTree tree;
    rewild::EcoManager* eco = nullptr;
    rewild::SaveManager* save = nullptr;
    rw::Node* menu = nullptr;
};

void check_scene(const rw::ResourceRoot& root, const std::string& scene) {
    const std::string id = scene.starts_with(rw::kIdScheme) ? root.resolve_id(scene) : scene;
    if (!root.scene_exists(id)) {
        __builtin_trap(); // Continue would open nothing
    }
    if (scene != rewild::ContinuePoint::kFirstLevel &&
        !rewild::ContinuePoint::is_journey_scene(root, scene)) {
        __builtin_trap(); // Continue would open a scene with no way out
    }
}

void check_ledger(const rewild::EcoManager& eco) {
    double p = eco.get_restoration_percent();
    if (!(p >= 0.0 && p <= 100.0)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    rw::files::flush_writes(); // the last input's stores land before this one's files
    std::string_view bytes = rw::fuzz::bytes_of(data, size);
    size_t split = std::min(bytes.find('\0'), bytes.size());
    const rw::ResourceRoot& root = rw::fuzz::GameResources::get().services->root;
    const std::filesystem::path user = rw::fuzz::scratch_dir() / "user";
    rw::files::make_dirs(user / rewild::SaveManager::kSaveFolder);
    rw::files::write_atomic(user / rewild::ContinuePoint::kFileName, bytes.substr(0, split));
    if (!rewild::ContinuePoint(user / rewild::ContinuePoint::kFileName).exists()) {
        __builtin_trap(); // Continue would stay off
    }
    rw::files::write_atomic(user / rewild::SaveManager::kSaveFolder / "slot_0.save",
                            bytes.substr(std::min(split + 1, bytes.size())));

    std::string scene;
    {
        Journey first(user);
        scene = rewild::JourneyProgress(*first.menu).resume(root);
        check_scene(root, scene);
        check_ledger(*first.eco);
        first.eco->clean_eco_object("fuzz_spot", 5, 1.0);
        rewild::JourneyProgress(*first.menu).store(scene);
    }
    Journey again(user);
    if (rewild::JourneyProgress(*again.menu).resume(root) != scene) {
        __builtin_trap(); // what was stored does not read back
    }
    check_ledger(*again.eco);
    if (!again.eco->is_cleaned("fuzz_spot") && scene != rewild::ContinuePoint::kFirstLevel) {
        __builtin_trap(); // the record stored beside the scene was lost
    }
    return 0;
}
