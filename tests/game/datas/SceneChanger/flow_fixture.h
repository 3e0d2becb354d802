#pragma once
// A small game for the scene flow tests: a fixture resource folder with the
// engine's and the game's types, the audio service (silent) recording its
// cues, the ledger, and the scene changer over that folder. Scenes whose load
// can be held back name files with the suffix ".held": the loader thread
// waits on the gate for each of them until the test opens it.

#include "engine/app/engine_types.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_services.h"
#include "engine/storage/user_dir.h"
#include "engine/ui/range.h"
#include "game/datas/SceneChanger/scene_changer.h"
#include "game/scenes/register_game_types.h"
#include "game/services/event_bus.h"
#include "game/services/save_manager.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/scenes/scene_fixture.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace rewild::test {

inline std::string loading_screen_json(double bar_max = 100.0, bool with_bar = true) {
    std::string bar = R"(, {"type": "ProgressBar", "name": "LoadingBar",
        "settings": {"max_value": )" +
                      std::to_string(bar_max) + R"(, "step": 0}})";
    return R"({"root": {"type": "CanvasLayer", "name": "LoadingScreen", "children": [
        {"type": "ColorRect", "name": "Background"})" +
           (with_bar ? bar : std::string()) + "]}}";
}

// Lets the loader thread through once opened; counts who is waiting.
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        woken_.notify_all();
        // Bounded, so a broken test fails instead of hanging.
        opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    // Waits until the loader thread stands at the gate.
    bool wait_for_waiter() {
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, std::chrono::seconds(10), [this] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_, woken_;
    bool open_ = false;
    int waiting_ = 0;
};

class HeldBlob : public rw::Resource {
public:
    const char* resource_kind() const override { return "HeldBlob"; }
};

class FlowFixture : public SceneFixture {
protected:
    FlowFixture() {
        rw::register_engine_types(registry_);
        register_game_types(registry_);
        h_.tree().make_attached<rw::UserDir>(user_.path());
        // The journey's slot beside the continue point, as in the game.
        h_.tree().root()->add_new<SaveManager>(
            rw::UserDir::of(h_.tree()).file(SaveManager::kSaveFolder));
        h_.tree().root()->add_new<EventBus>();
        auto old = std::make_unique<rw::Node>("Old");
        old->set_scene_file_path("scenes/old");
        h_.set_scene(std::move(old));
    }

    // Builds the services and the changer once the fixture files are written.
    SceneChanger* start_changer() {
        services_ = std::make_unique<rw::ResourceServices>(folder_.path(), registry_);
        services_->cache.set_decoder(".held", [this](std::string_view, const std::string&) {
            gate_.pass();
            return std::make_shared<HeldBlob>();
        });
        services_->install(h_.tree());
        changer_ = SceneChanger::install(h_.tree(), services_.get());
        return changer_;
    }
    rw::Node* screen() { return h_.tree().root()->find_child("LoadingScreen", false); }
    rw::Range* bar() {
        rw::Node* s = screen();
        return s ? dynamic_cast<rw::Range*>(s->find_child("LoadingBar")) : nullptr;
    }
    std::string scene_id() { return h_.scene() ? h_.scene()->scene_file_path() : std::string(); }
    // One frame, after letting the loader thread finish what it can do now,
    // so an unheld load is instant on the game's clock.
    void frame() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (loader_busy() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        h_.frames(1);
    }
    bool loader_busy() const {
        return !held_ && !pending_.empty() &&
               services_->loader.status(pending_) == rw::LoadStatus::InProgress;
    }

    rw::testing::TempFolder folder_;
    rw::testing::TempFolder user_;
    rw::ClassRegistry registry_;
    std::unique_ptr<rw::ResourceServices> services_;
    SceneChanger* changer_ = nullptr;
    Gate gate_;
    // The path being loaded, and whether its load is meant to be held back.
    std::string pending_;
    bool held_ = false;
};

} // namespace rewild::test
