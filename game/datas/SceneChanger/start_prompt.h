#pragma once
// `start_prompt`: the stand-in main menu's one control. Accept starts the
// journey as the menu's Start does: the first level becomes the continue
// point, then the scene changer leads there. Every press asks again, like a
// button would.

#include "engine/scene/node.h"

namespace rw {
class ClassRegistry;
}

namespace rewild {

class StartPrompt : public rw::Node {
public:
    StartPrompt() : rw::Node("StartPrompt") {}
    const char* type_name() const override { return "start_prompt"; }
    static void register_type(rw::ClassRegistry& registry);

    // Stores the first level as the continue point and changes to it.
    void start();

protected:
    void _unhandled_input(rw::InputEvent& event) override;
};

} // namespace rewild
