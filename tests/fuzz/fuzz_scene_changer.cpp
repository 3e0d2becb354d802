// A scene file entered the way the game enters every scene: through the
// scene changer, behind its loading screen, over the scene the last input
// left current, then stepped a few frames. Failures must leave a current
// scene and take the loading screen away.
#include "engine/resources/packed_scene.h"
#include "engine/scene/scene_tree.h"
#include "engine/storage/file_io.h"
#include "game/datas/SceneChanger/scene_changer.h"
#include "tests/fuzz/fuzz_resources.h"

#include <chrono>
#include <thread>

namespace {

constexpr const char* kEntered = "scenes/fuzz/entered";
constexpr double kFrame = 1.0 / 30.0;

// The changer's screen, not a fuzzed scene that took its name.
rw::Node* loading_screen(rw::SceneTree& tree) {
    rw::Node* screen = tree.root()->find_child(rewild::SceneChanger::kLoadingScreenName, false);
    return screen != tree.current_scene() ? screen : nullptr;
}

// One frame, once the loader thread has done what it can, so a load is as
// quick on the game's clock as the scene allows.
void frame(rw::SceneTree& tree, rw::ResourceServices& services) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (services.loader.status(kEntered) == rw::LoadStatus::InProgress &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    tree.step_frame(kFrame, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    rw::fuzz::GameResources& env = rw::fuzz::GameResources::get();
    static rw::SceneTree* tree = [&] {
        rw::SceneTree* t = &env.game_tree();
        t->set_current_scene(std::make_unique<rw::Node>("Start"));
        return t;
    }();
    static rewild::SceneChanger* changer = rewild::SceneChanger::install(*tree, env.services.get());

    rw::files::make_dirs(env.root_dir / "scenes/fuzz");
    rw::files::write_atomic(env.root_dir / (std::string(kEntered) + ".scene.json"),
                            rw::fuzz::bytes_of(data, size));
    env.services->cache.clear(); // the last input's scene had the same name
    changer->change_level(kEntered);
    // The change takes 2.1 s of game time when it works.
    for (int i = 0; i < 200 && loading_screen(*tree); ++i) {
        frame(*tree, *env.services);
    }
    if (loading_screen(*tree) || !tree->current_scene()) {
        __builtin_trap();
    }
    for (int i = 0; i < 3; ++i) {
        frame(*tree, *env.services);
    }
    return 0;
}
