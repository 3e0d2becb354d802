#include "game/datas/SceneChanger/scene_changer.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/canvas_item.h"
#include "engine/resources/packed_scene.h"
#include "engine/resources/resource_root.h"
#include "engine/resources/resource_services.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/range.h"
#include "game/datas/SceneChanger/final_sequence.h"
#include "game/datas/audio/audio_manager.h"
#include "game/services/game_service.h"

#include <algorithm>

namespace rewild {

struct SceneChanger::Screen {
    rw::NodeRef<rw::Node> root;
    rw::NodeRef<rw::Range> bar;
    rw::NodeRef<rw::CanvasItem> background;
    rw::NodeRef<rw::Node> shield;
};

namespace {

// Takes every input event while the scene under the loading screen is being
// replaced, before that scene, its interface or anything else sees it: the
// first node of the input passes, as the last one of the root's last child.
// The polled state still follows the devices (keys let go stay let go).
class InputShield : public rw::Node {
public:
    InputShield() : rw::Node("InputShield") {
        set_process_mode(rw::ProcessMode::Always); // a pause does not open it
        set_process_unhandled_input(false);
    }
    const char* type_name() const override { return "InputShield"; }

protected:
    void _input(rw::InputEvent& /*event*/) override { tree()->set_input_as_handled(); }
};

constexpr double kClockSlack = 1e-9;

void set_opacity(rw::CanvasItem* item, float alpha) {
    if (item) {
        item->set_modulate(item->modulate().with_alpha(alpha));
    }
}

// One tween fading the bar and the backdrop together to `alpha`.
rw::Tween* fade_screen(rw::Node& owner, rw::CanvasItem* bar, rw::CanvasItem* background,
                       float alpha) {
    rw::Tween* tween = owner.create_tween();
    tween->set_parallel(true);
    for (rw::CanvasItem* item : {background, bar}) {
        if (!item) {
            continue; // freed by someone else: nothing left to fade
        }
        tween->tween_property<float>([item] { return item->modulate().a; },
                                     [item](float a) { set_opacity(item, a); }, alpha,
                                     SceneChanger::kFadeDuration, item);
    }
    return tween;
}

// Where the background load of the next scene stands, looked at once a frame.
struct Loading {
    double real_progress = 0.0;
    double clock = 0.0; // seconds of loading so far
    // Taken as soon as it is loaded, so its pictures are made ready behind
    // the loading screen while the bar fills, not in the scene's first frame.
    std::shared_ptr<rw::PackedScene> packed;
    bool taken = false;
    bool loaded = false;

    // This frame's look at the loader; false (logged) when the load failed.
    bool poll(rw::BackgroundLoader& loader, const std::string& path) {
        float reported = 0.0f;
        rw::LoadStatus status = taken ? rw::LoadStatus::Loaded : loader.status(path, &reported);
        loaded = status == rw::LoadStatus::Loaded;
        if (loaded && !taken) {
            packed = loader.take_as<rw::PackedScene>(path);
            taken = true;
        }
        if (status == rw::LoadStatus::InProgress) {
            real_progress = reported;
        } else if (loaded) {
            real_progress = 1.0;
        } else {
            rw::log::error("SceneChanger: Внутренний сбой потока загрузки {}.",
                           rw::load_status_name(status));
            loader.take(path); // lets the loader forget the failed load
            return false;
        }
        return true;
    }
};

} // namespace

SceneChanger::SceneChanger(rw::ResourceServices* resources)
    : rw::Node(kServiceName), resources_(resources) {
    // Its work runs in tasks and tweens; no per-frame or input callbacks.
    set_process(false);
    set_physics_process(false);
    set_process_input(false);
    set_process_unhandled_input(false);
    if (resources_) {
        loading_screen_ = resources_->cache.load_scene(kLoadingScreen);
    }
}

SceneChanger* SceneChanger::install(rw::SceneTree& tree, rw::ResourceServices* resources) {
    if (auto* found = tree.find_attached<SceneChanger>()) {
        return found;
    }
    auto made = std::make_unique<SceneChanger>(resources);
    SceneChanger* changer = made.get();
    tree.root()->add_child(std::move(made));
    return changer;
}

double SceneChanger::curve(double loading_clock) {
    double r = std::clamp(loading_clock / kMinDuration, 0.0, 1.0);
    return r * r * (3.0 - 2.0 * r);
}

void SceneChanger::change_level(const std::string& target_scene_path) {
    if (!is_inside_tree()) {
        return;
    }
    if (replacing_) {
        // Nobody could have asked for it: the player's input is held off
        // until the scene being replaced is gone.
        rw::log::warning("SceneChanger: a change of scene is under way; '{}' is not opened",
                         target_scene_path);
        return;
    }
    rw::start_task(this, change(target_scene_path));
}

rw::Task SceneChanger::change(std::string path) {
    // The loading cues, here and below, are skipped without the audio service.
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->on_loading_start();
    }
    if (path.starts_with(rw::kIdScheme)) {
        path = resources_ ? resources_->root.resolve_id(path) : std::string();
    }
    // One spelling per scene, so a level keeps one id however it was named.
    path = rw::ResourceRoot::plain_scene_id(path);
    if (path.empty() || !resources_ || !resources_->root.scene_exists(path)) {
        rw::log::error("SceneChanger: Файл уровня не найден по пути: {}", path);
        recover_stuck_level();
        co_return;
    }
    replacing_ = true;

    Screen screen = open_screen();
    if (!screen.bar || !screen.background) {
        rw::log::error("SceneChanger: Критическая ошибка! На сцене LoadingScreen отсутствуют "
                       "узлы LoadingBar или Background.");
        abandon(screen);
        co_return;
    }
    screen.bar->set_value_no_signal(0.0);
    set_opacity(screen.background.get(), 0.0f);
    set_opacity(screen.bar.get(), 0.0f);
    co_await rw::wait_tween(fade_screen(*this, screen.bar.get(), screen.background.get(), 1.0f));

    rw::BackgroundLoader& loader = resources_->loader;
    if (rw::LoadError err = loader.request(path); err != rw::LoadError::Ok) {
        rw::log::error(
            "SceneChanger: Не удалось инициализировать фоновую загрузку ресурса. Код: {}",
            static_cast<int>(err));
        abandon(screen);
        co_return;
    }

    // One pass per frame; the first one counts the frame the fade-in ended in.
    Loading loading;
    while (true) {
        loading.clock += tree()->process_delta();
        if (!loading.poll(loader, path)) {
            abandon(screen);
            co_return;
        }
        // A sum of frame deltas falls a hair short of the 1.5 s it adds up to.
        double curve_value =
            loading.clock + kClockSlack >= kMinDuration ? 1.0 : curve(loading.clock);
        double shown = loading.loaded ? curve_value : std::min(loading.real_progress, curve_value);
        if (rw::Range* bar = screen.bar.get()) {
            bar->set_value(shown * bar->max_value());
        }
        if (auto* audio = find_service<AudioManager>(*this)) {
            audio->set_loading_progress(shown);
        }
        if (loading.loaded && curve_value == 1.0) {
            break;
        }
        co_await rw::next_frame();
    }

    if (!replace_scene(loading.packed, screen)) {
        abandon(screen);
        co_return;
    }

    co_await rw::wait_tween(fade_screen(*this, screen.bar.get(), screen.background.get(), 0.0f));
    if (auto* audio = find_service<AudioManager>(*this)) {
        audio->on_loading_end();
    }
    if (rw::Node* root = screen.root.get()) {
        root->queue_free();
    }
}

bool SceneChanger::replace_scene(const std::shared_ptr<rw::PackedScene>& packed, Screen& screen) {
    // The instancer reports its own errors (one line naming the file).
    std::unique_ptr<rw::Node> scene = packed ? resources_->instancer.instance(*packed) : nullptr;
    if (!scene) {
        if (!packed) {
            rw::log::error("SceneChanger: Внутренний сбой потока загрузки {}.",
                           rw::load_status_name(rw::LoadStatus::Invalid));
        }
        return false;
    }
    tree()->change_scene_to_node(std::move(scene));
    // The new scene is the player's from its first step: it hears every press
    // from now on, but nothing held from before it came.
    scene_replaced(screen);
    rw::Input::of(*tree()).hold_back_held_actions();
    return true;
}

SceneChanger::Screen SceneChanger::open_screen() {
    Screen screen;
    std::unique_ptr<rw::Node> instance =
        loading_screen_ ? resources_->instancer.instance(*loading_screen_) : nullptr;
    if (instance) {
        instance->set_name(kLoadingScreenName);
        screen.root = rw::NodeRef<rw::Node>(tree()->root()->add_child(std::move(instance)));
        screen.bar =
            rw::NodeRef<rw::Range>(dynamic_cast<rw::Range*>(screen.root->find_child(kBarName)));
        screen.background = rw::NodeRef<rw::CanvasItem>(
            dynamic_cast<rw::CanvasItem*>(screen.root->find_child(kBackgroundName)));
        screen.shield = rw::NodeRef<rw::Node>(screen.root->add_new<InputShield>());
    }
    return screen;
}

void SceneChanger::scene_replaced(Screen& screen) {
    replacing_ = false;
    if (rw::Node* shield = screen.shield.get()) {
        shield->set_process_input(false);
    }
}

void SceneChanger::abandon(Screen& screen) {
    scene_replaced(screen);
    if (rw::Node* root = screen.root.get()) {
        root->queue_free();
    }
    recover_stuck_level();
}

void SceneChanger::recover_stuck_level() {
    rw::SceneTree* t = tree();
    auto* level = t ? dynamic_cast<FinalSequence*>(t->current_scene()) : nullptr;
    if (level && level->final_sequence_started()) {
        t->change_scene_to_file(FinalSequence::kMainMenuScene);
    }
}

} // namespace rewild
