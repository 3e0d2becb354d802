// Scene files instanced with the game's types, under the game's services,
// and stepped three frames.
#include "engine/resources/packed_scene.h"
#include "engine/scene/scene_tree.h"
#include "tests/fuzz/fuzz_resources.h"

// Parses the input as a scene, instances it and runs it in the one tree kept for the whole
// process, returning early when either step gives nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rw::fuzz::InputScope scope;
    rw::fuzz::GameResources& env = rw::fuzz::GameResources::get();
    rw::SceneTree* tree = &env.game_tree();
    auto packed = rw::PackedScene::parse(rw::fuzz::bytes_of(data, size), "scenes/fuzz");
    if (!packed) {
        return 0;
    }
    std::unique_ptr<rw::Node> scene = env.services->instancer.instance(*packed);
    if (!scene) {
        return 0;
    }
    tree->set_current_scene(std::move(scene));
    for (int frame = 0; frame < 3; ++frame) {
        tree->step_frame(1.0 / 60.0, 1);
    }
    // The tree outlives this input, so an empty scene replaces the fuzzed one and gets a frame
    // before the next input.
    tree->set_current_scene(std::make_unique<rw::Node>("Empty"));
    tree->step_frame(1.0 / 60.0, 1);
    return 0;
}
