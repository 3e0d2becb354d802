#pragma once
// A garbage piece (`garbage_collectible`): a trigger area that any body it
// detects picks up. The pickup is announced once on EventBus.garbage_collected
// and the piece is gone by the end of that frame; which bodies count is up to
// the collision mask in the piece's scene.
//
// Children it needs (its scene contract): `Sprite` (an AnimatedSprite2D
// whose animations are the kinds of litter, one frame each).

#include "engine/physics/area_2d.h"
#include "engine/scene/scene_contract.h"

#include <string>
#include <vector>

namespace rw {
class AnimatedSprite2D;
class ClassRegistry;
} // namespace rw

namespace rewild {

class GarbageCollectible : public rw::Area2D {
public:
    GarbageCollectible() : rw::Area2D("GarbageCollectible") {}
    const char* type_name() const override { return "garbage_collectible"; }
    static void register_type(rw::ClassRegistry& registry);
    static const rw::SceneContract& scene_contract();

    // The kinds of litter the sprite can show, in a fixed order.
    std::vector<std::string> kinds() const;
    // Shows one kind; an unknown one keeps the scene's.
    void set_kind(const std::string& kind);

    // Connected to body_entered in the piece's scene.
    void _on_body_entered(rw::Node* body);

protected:
    void _ready() override;

private:
    bool collected_ = false;
    rw::NodeRef<rw::AnimatedSprite2D> sprite_;
};

} // namespace rewild
