/*
 * Turns the first contact with a body into one signal on the event bus, then removes the piece.
 * The scene reaches the handler through the name registered here. The kind methods work on the
 * sprite bound in `_ready` and fall back to an empty list or no change when it or its frames are
 * absent.
 */
#include "game/scenes/objects/garbage/garbage_collectible.h"

#include "engine/render/animated_sprite_2d.h"
#include "engine/resources/class_registry.h"
#include "game/services/event_bus.h"
#include "game/services/game_service.h"

namespace rewild {

void GarbageCollectible::register_type(rw::ClassRegistry& registry) {
    registry.add<GarbageCollectible>("garbage_collectible", "Area2D")
        .handler("_on_body_entered", &GarbageCollectible::_on_body_entered)
        .contract(scene_contract());
}

const rw::SceneContract& GarbageCollectible::scene_contract() {
    static const rw::SceneContract contract =
        rw::SceneContract().required("Sprite", &GarbageCollectible::sprite_);
    return contract;
}

void GarbageCollectible::_ready() {
    scene_contract().bind(*this);
}

std::vector<std::string> GarbageCollectible::kinds() const {
    rw::AnimatedSprite2D* sprite = sprite_.get();
    if (!sprite || !sprite->sprite_frames()) {
        return {};
    }
    return sprite->sprite_frames()->animation_names();
}

void GarbageCollectible::set_kind(const std::string& kind) {
    rw::AnimatedSprite2D* sprite = sprite_.get();
    if (sprite && sprite->sprite_frames() && sprite->sprite_frames()->has_animation(kind)) {
        sprite->set_animation(kind);
    }
}

void GarbageCollectible::_on_body_entered(rw::Node* /*body*/) {
    // Two bodies may arrive in one step, or another before the end of the
    // frame: the piece is picked up once.
    if (collected_) {
        return;
    }
    // Set before the signal goes out, so a contact reported while listeners run already finds the
    // piece taken.
    collected_ = true;
    if (auto* bus = need_service<EventBus>(*this, "GarbageCollectible")) {
        bus->garbage_collected.emit();
    }
    // Reached without the bus too: the piece still disappears, just unannounced.
    queue_free();
}

} // namespace rewild
