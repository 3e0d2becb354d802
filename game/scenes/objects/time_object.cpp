#include "game/scenes/objects/time_object.h"

#include "engine/core/log.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/canvas_item.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/task.h"
#include "game/datas/audio/audio_cue.h"
#include "game/scenes/maps/step_math.h"
#include "game/services/groups.h"

#include <cmath>

namespace rewild {

namespace {

constexpr double kPushCueMinSpeed = 40.0;
// The box lives in physics steps, so its waits count them: one second is
// exactly 60 steps from the step that broke it.
constexpr bool kInPhysics = true;

// Switching a body's collision on takes effect at once; switching it off is
// put off to the end of the physics step by the shapes themselves.
void set_collision(rw::CollisionObject2D& body, bool on) {
    for (rw::CollisionShapeBase* shape : body.shape_nodes()) {
        shape->set_disabled(!on);
    }
}

// Shows or hides a body with its era's opacity; a body made in code rather
// than from a scene file is not drawn and has nothing to show.
void show_body(rw::CollisionObject2D& body, bool shown, float alpha) {
    auto* item = dynamic_cast<rw::CanvasItem*>(&body);
    if (!item) {
        return;
    }
    item->set_visible(shown);
    if (shown) {
        item->set_modulate(item->modulate().with_alpha(alpha));
    }
}

bool is_shown(const rw::CollisionObject2D& body) {
    auto* item = dynamic_cast<const rw::CanvasItem*>(&body);
    return !item || item->is_visible();
}

} // namespace

TimeObject::TimeObject() : rw::StaticBody2D("TimeObject") {}

void TimeObject::register_type(rw::ClassRegistry& registry) {
    registry.add<TimeObject>("time_object", "StaticBody2D").contract(scene_contract());
}

const rw::SceneContract& TimeObject::scene_contract() {
    static const rw::SceneContract contract =
        rw::SceneContract()
            .required("PastBox", &TimeObject::past_box_)
            .required("FutureTrash", &TimeObject::future_trash_)
            .group(groups::kTimeObjects);
    return contract;
}

void TimeObject::_ready() {
    scene_contract().bind(*this);
    gravity_ = rw::default_gravity(*this);
    scene_contract().join_groups(*this);
    if (auto* box = past_box()) {
        box->add_to_group(groups::kPastBoxes); // how the robot knows it for a box
        start_position_ = box->global_position();
    }
    change_time_state(false);
}

void TimeObject::_physics_process(double delta) {
    push_sfx_cooldown_ -= delta;
    rw::CharacterBody2D* box = past_box();
    if (!box) {
        return;
    }
    if (is_shown(*box) && !is_box_broken_) {
        rw::Vec2 v = box->velocity();
        if (!box->is_on_floor()) {
            v.y += static_cast<float>(gravity_ * delta);
        }
        v.x = static_cast<float>(move_toward(v.x, 0.0, kBoxFriction * delta));
        box->set_velocity(v);
        box->move_and_slide();
        if (std::abs(box->velocity().x) > kPushCueMinSpeed && push_sfx_cooldown_ <= 0.0) {
            push_sfx_cooldown_ = kPushSfxInterval;
            play_cue(*this, "time_object_push", -11.0);
        }
    }
    if (auto* heap = future_trash()) {
        heap->set_global_position(box->global_position());
    }
}

void TimeObject::change_time_state(bool is_future) {
    current_is_future_ = is_future;
    play_cue(*this, "time_object_ghost", -12.0);
    rw::CharacterBody2D* box = past_box();
    rw::StaticBody2D* heap = future_trash();
    if (!box || !heap) {
        return;
    }
    // The one of this era shows, the other hides and stops colliding; the
    // shown one is solid and opaque unless the box is broken.
    rw::CollisionObject2D& shown = is_future ? static_cast<rw::CollisionObject2D&>(*heap) : *box;
    rw::CollisionObject2D& hidden = is_future ? static_cast<rw::CollisionObject2D&>(*box) : *heap;
    show_body(shown, true, is_box_broken_ ? kBrokenOpacity : 1.0f);
    show_body(hidden, false, 1.0f);
    set_collision(hidden, false);
    set_collision(shown, !is_box_broken_);
}

void TimeObject::other_era_solids(bool is_future, std::vector<rw::Rect2>& out) const {
    if (is_box_broken_) {
        return;
    }
    const rw::CollisionObject2D* other = is_future
                                             ? static_cast<const rw::CollisionObject2D*>(past_box())
                                             : future_trash();
    if (other) {
        append_shape_bounds(*other, out);
    }
}

void TimeObject::destroy_box_effect() {
    if (is_box_broken_) {
        return;
    }
    is_box_broken_ = true;
    rw::log::progress("1. Хрусь! Коробка потеряла коллизию на месте. Робот падает сквозь неё.");
    play_cue(*this, "time_object_break", -6.0);
    if (auto* box = past_box()) {
        box->set_velocity({});
    }
    change_time_state(current_is_future_);
    rw::start_task(this, break_sequence());
}

rw::Task TimeObject::break_sequence() {
    co_await rw::wait(kRespawnDelay, kInPhysics);
    if (!past_box()) {
        co_return;
    }
    rw::log::progress("2. Прошла 1 секунда. Телепортируем призрака на спавн.");
    past_box()->set_global_position(start_position_);
    if (auto* heap = future_trash()) {
        heap->set_global_position(start_position_);
    }
    past_box()->set_velocity({});

    co_await rw::wait(kSolidAgainDelay, kInPhysics);
    if (!past_box()) {
        co_return;
    }
    rw::log::progress("3. Прошли 3 секунды на спавне. Коробка снова твердая и готова к работе!");
    is_box_broken_ = false;
    play_cue(*this, "time_object_respawn", -10.0);
    change_time_state(current_is_future_);
}

} // namespace rewild
