/*
 * Runs one cleanable spot: it notices the robot, shows a prompt or cleans at a touch, and mirrors
 * the cleaned state held by the ledger. A touch, a key press and a switch back to the past lead to
 * request_cleanup, which asks the ledger and plays the popup and animation only when it agrees.
 * The new state comes back through apply_eco_state and the era through change_time_state, and both
 * end in refresh_visual_state. These paths share is_cleaned_, current_is_future_ and
 * nearby_actor_. _ready has to come first, since it binds the child nodes and settles the id.
 */
#include "game/systems/eco/eco_object.h"

#include "engine/core/log.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/render/polygon_2d.h"
#include "engine/resources/class_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "game/services/game_service.h"
#include "game/services/groups.h"
#include "game/systems/eco/eco_manager.h"
#include "game/systems/eco/eco_ui.h"
#include "game/systems/eco/pixel_trash.h"
#include "game/systems/input/action_names.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"

#include <cmath>
#include <numbers>

namespace rewild {

namespace {

constexpr rw::Color kSparkColor{0.58f, 1.0f, 0.55f, 0.86f};
// Wider and flatter than the resting scale of 1, so the trash looks pressed down.
constexpr rw::Vec2 kSquashScale{1.25f, 0.65f};
// The squash and the fade run one after the other, 0.12 s and then 0.28 s, so the dirty visual is
// gone after 0.40 s.
constexpr double kSquashSeconds = 0.12;
constexpr double kFadeSeconds = 0.28;

// The one place the spot reaches the translation service: its tree's.
std::string translate_prompt(const rw::Node& spot, const std::string& key_text) {
    rw::SceneTree* tree = spot.tree();
    // Without a tree a default-built translation server answers, so a spot outside a tree still
    // yields a text.
    return tree ? rw::tr(*tree, "HUD_CLEAN_POLLUTION", key_text)
                : rw::TranslationServer().translate("HUD_CLEAN_POLLUTION", key_text);
}

void set_opacity(rw::CanvasItem& item, float alpha) {
    // Only the alpha changes; a tint on the item keeps its red, green and blue.
    item.set_modulate(item.modulate().with_alpha(alpha));
}

template <class F> void call_eco_ui(rw::Node& from, F&& fn) {
    if (rw::SceneTree* tree = from.tree()) {
        // Does nothing when the node is outside a tree, which lets callers skip that check.
        tree->call_group<EcoUi>(groups::kEcoUi, std::forward<F>(fn));
    }
}

// The path-derived suffix of a renamed id: "/" and ":" become "_", "@" goes.
std::string path_suffix(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '@') {
            continue;
        }
        out.push_back(c == '/' || c == ':' ? '_' : c);
    }
    return out;
}

} // namespace

EcoObject::EcoObject() : rw::Drawn2D<rw::Area2D>("EcoObject") {}

void EcoObject::register_type(rw::ClassRegistry& registry) {
    // The two mode names stand in the order of the CleanupMode values; keep them in step when
    // adding a mode.
    registry.add<EcoObject>("EcoObject", "Area2D")
        .setting("eco_id", &EcoObject::set_eco_id)
        .enum_setting("cleanup_mode", {"ON_TOUCH", "MANUAL"}, &EcoObject::set_cleanup_mode)
        .setting("reward_points", &EcoObject::set_reward_points)
        .setting("restoration_weight", &EcoObject::set_restoration_weight)
        .setting("cleaned_by_default", &EcoObject::set_cleaned_by_default)
        .setting("hide_when_cleaned", &EcoObject::set_hide_when_cleaned)
        .setting("disable_collision_when_cleaned", &EcoObject::set_disable_collision_when_cleaned)
        .setting("clean_requires_past", &EcoObject::set_clean_requires_past)
        .setting("floating_text_offset", &EcoObject::set_floating_text_offset)
        .signal("cleaned", &EcoObject::cleaned)
        .handler("_on_body_entered", &EcoObject::_on_body_entered)
        .handler("_on_body_exited", &EcoObject::_on_body_exited)
        .handler("_on_future_changed", &EcoObject::_on_future_changed)
        .contract(scene_contract());
}

const rw::SceneContract& EcoObject::scene_contract() {
    // Built on the first call and shared by all eco objects. It holds member pointers rather than
    // nodes, so each object can bind its own children through it.
    static const rw::SceneContract contract =
        rw::SceneContract()
            .optional("CollisionShape2D", &EcoObject::collision_shape_)
            .optional("DirtyVisual", &EcoObject::dirty_visual_)
            .optional("CleanVisual", &EcoObject::clean_visual_)
            .group(groups::kEcoObjects)
            .group(groups::kTimeObjects);
    return contract;
}

// The steps depend on each other: binding fills dirty_visual_ for the trash, and the final id is
// needed for choosing the trash look, registering and asking the ledger for the state.
void EcoObject::_ready() {
    scene_contract().bind(*this);
    // Without a child of the contract's name, the first collision shape in child order is taken.
    // With none at all the reference stays empty and apply_eco_state skips the shape.
    if (!collision_shape_) {
        for (const auto& child : children()) {
            if (auto* shape = dynamic_cast<rw::CollisionShapeBase*>(child.get())) {
                collision_shape_ = shape;
                break;
            }
        }
    }

    ensure_unique_id();
    scene_contract().join_groups(*this);
    build_pixel_trash();
    // No ledger: nothing registers and the spot starts as cleaned_by_default.
    EcoManager* ledger = find_service<EcoManager>(*this);
    // Kept so that _exit_tree disconnects from the same ledger that was connected here.
    ledger_ = ledger;
    if (ledger) {
        ledger->register_eco_object(eco_id_, reward_points_, restoration_weight_,
                                    cleaned_by_default_);
    }
    body_entered.connect(this, &EcoObject::_on_body_entered);
    body_exited.connect(this, &EcoObject::_on_body_exited);
    if (ledger) {
        ledger->future_changed.connect(this, &EcoObject::_on_future_changed);
    }
    if (LocaleManager* locale = need_service<LocaleManager>(*this, "EcoObject")) {
        locale_ = locale;
        locale->locale_changed.connect(this, &EcoObject::_on_locale_changed);
    }
    // A change of device renames the key the prompt shows, as a language does.
    rw::Input::of(*tree()).device_changed.connect(this, &EcoObject::_on_locale_changed);
    // Passing our own id gets past the id check in apply_eco_state. A spot the ledger already
    // holds as cleaned therefore starts out cleaned, with no popup or animation.
    apply_eco_state(eco_id_, ledger ? ledger->is_cleaned(eco_id_) : cleaned_by_default_);
    // Comes after the cleaned state is known, because monitoring and the prompt depend on
    // is_cleaned_ as well as on the era.
    change_time_state(false);
}

// Undoes the connections made to objects outside this spot. It dereferences tree(), so it has to
// run while the spot is still in one.
void EcoObject::_exit_tree() {
    if (EcoManager* ledger = ledger_.get()) {
        ledger->future_changed.disconnect(this, &EcoObject::_on_future_changed);
    }
    ledger_ = nullptr;
    if (LocaleManager* locale = locale_.get()) {
        locale->locale_changed.disconnect(this, &EcoObject::_on_locale_changed);
    }
    rw::Input::of(*tree()).device_changed.disconnect(this, &EcoObject::_on_locale_changed);
    locale_ = nullptr;
    rw::Area2D::_exit_tree();
}

// The first holder keeps the id and the later one is renamed after its path. For example, a second
// "trash_01" at "/root/Level/@Area2D@5" becomes "trash_01__root_Level_Area2D5": each slash turns
// into an underscore and each @ is dropped. The new id follows the node's path, so moving or
// renaming the node changes it.
void EcoObject::ensure_unique_id() {
    // An empty id is left as it is, and without a tree there is no group to search.
    if (eco_id_.empty() || !tree()) {
        return;
    }
    for (rw::Node* node : tree()->get_nodes_in_group(groups::kEcoObjects)) {
        auto* other = dynamic_cast<EcoObject*>(node);
        if (!other || other == this || other->eco_id() != eco_id_) {
            continue;
        }
        std::string new_id = eco_id_ + "_" + path_suffix(get_path());
        rw::log::warning("Duplicate EcoObject eco_id '{}' remapped to '{}'.", eco_id_, new_id);
        eco_id_ = std::move(new_id);
        return;
    }
}

void EcoObject::build_pixel_trash() {
    rw::CanvasItem2D* dirty = dirty_visual_.get();
    // An existing cluster means the look is already built, so a second call adds nothing.
    if (!dirty || dirty->has_node("PixelTrashCluster")) {
        return;
    }
    // Placeholder polygons directly under the dirty visual are hidden, not removed. This happens
    // before the cluster is added, and the cluster's own polygon sits one level deeper, so it
    // stays visible.
    for (const auto& child : dirty->children()) {
        if (auto* polygon = dynamic_cast<rw::Polygon2D*>(child.get())) {
            polygon->hide();
        }
    }
    dirty->add_child(build_pixel_trash_cluster(eco_id_));
    // The marker hangs under the dirty visual, so it is shown and hidden together with the trash.
    if (cleanup_mode_ == CleanupMode::MANUAL) {
        dirty->add_child(build_interact_marker());
    }
}

// Stores the era first, since request_cleanup reads it. Detection stops only for a dirty spot that
// needs the past; one with clean_requires_past_ off keeps watching in both eras.
void EcoObject::change_time_state(bool is_future) {
    current_is_future_ = is_future;
    if (clean_requires_past_ && is_future && !is_cleaned_) {
        set_monitoring(false);
        hide_prompt();
    } else {
        set_monitoring(!is_cleaned_);
        // The robot may have walked in during the future, when no prompt was put up, so the prompt
        // is made up for here.
        if (cleanup_mode_ == CleanupMode::MANUAL && nearby_actor_ && !is_cleaned_) {
            show_prompt();
        }
        // A robot already standing here was refused in the future and is not
        // reported as entering again: the switch to the past is its touch. It
        // counts once the level's switch is over, so the ledger's replay that
        // ends it does not cut the cleanup animation short.
        rw::SceneTree* t = tree();
        if (cleanup_mode_ == CleanupMode::OnTouch && nearby_actor_ && !is_cleaned_ && t) {
            t->call_deferred(this, [this] { clean_under_robot(); });
        }
    }
    refresh_visual_state();
}

// Safe to repeat with the same state, because it sets values and neither credits points nor starts
// the animation. A broadcast for another spot's id is ignored.
void EcoObject::apply_eco_state(const std::string& target_eco_id, bool cleaned_state) {
    if (target_eco_id != eco_id_) {
        return;
    }
    is_cleaned_ = cleaned_state;
    // The era is not consulted: request_cleanup still refuses in the future.
    set_monitoring(!cleaned_state);
    set_monitorable(!cleaned_state);
    // The prompt is one label shared by every spot: a spot takes down only
    // the prompt it put up, or the ledger's replay after every era switch
    // would hide the prompt of the spot the robot stands at.
    if (cleaned_state && prompt_shown_) {
        hide_prompt();
    }
    // With disable_collision_when_cleaned_ off, the shape is never touched. With it on, a state of
    // false switches the shape on again.
    if (rw::CollisionShapeBase* shape = collision_shape_.get();
        shape && disable_collision_when_cleaned_) {
        // Switched off at the end of the physics step by the shape itself.
        shape->set_disabled(cleaned_state);
    }
    refresh_visual_state();
}

void EcoObject::refresh_visual_state() {
    // Hiding the whole spot also hides CleanVisual, so a cleaned spot shows that visual only when
    // hide_when_cleaned_ is off.
    set_visible(!(is_cleaned_ && hide_when_cleaned_));
    if (rw::CanvasItem2D* dirty = dirty_visual_.get()) {
        dirty->set_visible(!is_cleaned_);
    }
    if (rw::CanvasItem2D* clean = clean_visual_.get()) {
        clean->set_visible(is_cleaned_);
    }
}

void EcoObject::_on_future_changed(const std::string& changed_id) {
    // The signal carries just an id and is taken to mean that this id was cleaned, hence the fixed
    // true.
    if (changed_id == eco_id_) {
        apply_eco_state(eco_id_, true);
    }
}

void EcoObject::_on_body_entered(rw::Node* body) {
    // Either the group or the node name is enough to count as the robot; other bodies are ignored.
    if (!body || !(body->is_in_group(groups::kPlayer) || body->name() == "Player")) {
        return;
    }
    // Remembered even when nothing can be cleaned yet, because the key press, the prompt and the
    // switch to the past all look here.
    nearby_actor_ = body;
    if (cleanup_mode_ == CleanupMode::MANUAL && !is_cleaned_ && !current_is_future_) {
        show_prompt();
        return;
    }
    if (cleanup_mode_ != CleanupMode::OnTouch) {
        return;
    }
    request_cleanup(body);
}

// Runs from the deferred call in change_time_state. The era and the cleaned state are checked
// again inside request_cleanup.
void EcoObject::clean_under_robot() {
    // The robot may have left, or the era turned again, since it was asked.
    if (rw::Node* robot = nearby_actor_.get()) {
        request_cleanup(robot);
    }
}

void EcoObject::_on_body_exited(rw::Node* body) {
    // A body other than the remembered one may leave without ending the robot's visit.
    if (!body || body != nearby_actor_.get()) {
        return;
    }
    nearby_actor_ = nullptr;
    hide_prompt();
}

void EcoObject::_unhandled_input(rw::InputEvent& event) {
    // A key press away from this spot is left unhandled, so other receivers can still use it.
    if (cleanup_mode_ != CleanupMode::MANUAL || !nearby_actor_) {
        return;
    }
    if (!event.is_action_pressed("interact")) {
        return;
    }
    request_cleanup(nearby_actor_.get());
    // Consumed whatever the answer, so no later receiver acts on it too.
    if (rw::SceneTree* t = tree()) {
        t->set_input_as_handled();
    }
}

// The actor plays no part in the decision. The answer is true only for the call that the ledger
// accepted; a cleaned spot, the wrong era or a missing ledger gives false and no feedback.
bool EcoObject::request_cleanup(rw::Node* /*actor*/) {
    if (is_cleaned_) {
        return false;
    }
    if (clean_requires_past_ && current_is_future_) {
        return false;
    }
    // No ledger: every cleanup is refused, without a word.
    EcoManager* ledger = find_service<EcoManager>(*this);
    if (!ledger) {
        return false;
    }
    // Our own reward, not the registered one: the ledger credits what we pass.
    bool done = ledger->clean_eco_object(eco_id_, reward_points_, restoration_weight_, this);
    // is_cleaned_ is not set here: it changes only through apply_eco_state, which keeps the ledger
    // the one source of the state.
    if (done) {
        cleaned.emit(eco_id_);
        play_feedback();
    }
    return done;
}

void EcoObject::play_feedback() {
    hide_prompt();
    // With the default offset of (0, -32), a spot at (100, 200) shows its popup at (100, 168),
    // above the trash.
    rw::Vec2 at = global_position() + floating_text_offset_;
    int64_t points = reward_points_;
    call_eco_ui(*this, [at, points](EcoUi& ui) { ui.show_eco_popup(at, points); });
    play_cleanup_animation();
}

void EcoObject::play_cleanup_animation() {
    auto* parent_2d = dynamic_cast<rw::Node2D*>(parent());
    // Without a 2D parent there is nowhere to hang the sparks, and the squash is skipped along
    // with them.
    if (!parent_2d || !tree()) {
        return;
    }
    rw::CanvasItem2D* dirty = dirty_visual_.get();
    // The ledger's report may already have hidden the spot, so it is shown again at full opacity
    // for the length of the animation.
    if (dirty) {
        set_visible(true);
        dirty->set_visible(true);
        set_opacity(*dirty, 1.0f);
    }
    const rw::Vec2 origin = global_position();
    rw::Random& rng = tree()->random();
    for (int i = 0; i < kSparkCount; ++i) {
        auto spark = std::make_unique<rw::Polygon2D>("EcoSpark");
        spark->set_polygon({{0, -4}, {3, 0}, {0, 4}, {-3, 0}});
        spark->set_color(kSparkColor);
        // The sparks belong to the parent, so they stay visible when this spot hides. The global
        // position is set after adding, once there is a parent to measure from.
        auto* added = dynamic_cast<rw::Polygon2D*>(parent_2d->add_child(std::move(spark)));
        added->set_global_position(origin);
        // Spreads the sparks evenly, 30 degrees apart for 12 of them: i = 3 gives a quarter turn,
        // the direction (0, 1). Only the distance is random, from 24 to 52.
        double angle = 2.0 * std::numbers::pi * i / kSparkCount;
        float distance = float(rng.randf_range(kSparkMinDistance, kSparkMaxDistance));
        rw::Vec2 target =
            origin + rw::Vec2(float(std::cos(angle)), float(std::sin(angle))) * distance;
        rw::Tween* tween = added->create_tween();
        tween->tween_property(added, &rw::Node2D::global_position, &rw::Node2D::set_global_position,
                              target, kSparkSeconds);
        // Without parallel() the fade would wait for the flight to finish; together they take 0.35
        // s.
        tween->parallel()->tween_property(added, &rw::CanvasItem::modulate,
                                          &rw::CanvasItem::set_modulate,
                                          added->modulate().with_alpha(0.0f), kSparkSeconds);
        // Runs after both motions, so each spark removes itself.
        tween->tween_callback([added] { added->queue_free(); }, added);
    }
    if (!dirty) {
        return;
    }
    rw::Tween* squash = create_tween();
    squash->tween_property(dirty, &rw::Node2D::scale, &rw::Node2D::set_scale, kSquashScale,
                           kSquashSeconds);
    squash->tween_property(dirty, &rw::CanvasItem::modulate, &rw::CanvasItem::set_modulate,
                           dirty->modulate().with_alpha(0.0f), kFadeSeconds);
    // The dirty visual could be freed before the tween ends, so the callback holds a reference it
    // can test instead of a bare pointer.
    rw::NodeRef<rw::CanvasItem2D> dirty_ref(dirty);
    squash->tween_callback(
        [this, dirty_ref] {
            if (rw::Node2D* d = dirty_ref.get()) {
                d->set_scale({1.0f, 1.0f});
            }
            // Ends the temporary showing from above: visibility follows is_cleaned_ and
            // hide_when_cleaned_ again.
            refresh_visual_state();
        },
        this);
}

std::string EcoObject::interaction_text() const {
    std::string key_text = kFallbackKeyText;
    // No input service: the prompt shows the fallback key.
    if (find_service<InputSettings>(*this)) {
        key_text = action_key_name(*this, "interact"); // the pad's or touch button's name too
    }
    return translate_prompt(*this, key_text);
}

// Builds the text anew at each call, so calling it again is how a prompt on show picks up a new
// language or key name.
void EcoObject::show_prompt() {
    prompt_shown_ = true;
    std::string text = interaction_text();
    // The text is captured by reference, which requires the broadcast to finish before this method
    // returns.
    call_eco_ui(*this, [&text](EcoUi& ui) { ui.show_interaction_prompt(text); });
}

void EcoObject::hide_prompt() {
    prompt_shown_ = false;
    call_eco_ui(*this, [](EcoUi& ui) { ui.hide_interaction_prompt(); });
}

void EcoObject::_on_locale_changed() {
    // All three must hold, so a language or device change never brings up a prompt for a spot that
    // had none on show.
    if (prompt_shown_ && nearby_actor_ && !is_cleaned_) {
        show_prompt();
    }
}

} // namespace rewild
