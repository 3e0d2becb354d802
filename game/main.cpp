// Rewild: registers the global services and opens the first scene.
#include "engine/scene/scene_tree.h"

int main() {
    rw::SceneTree tree;
    return 0;
}
