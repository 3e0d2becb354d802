#pragma once
// The main menu from its scene file over the built assets, drawn by the
// software renderer when asked, with the game's services at the top of the
// tree: the audio service (silent, its cues recorded), the key bindings and
// the language on files of a per-user folder of the test's own, and, on
// first use, a scene changer that only remembers what it was asked for.

#include "engine/app/engine_types.h"
#include "engine/i18n/translation_server.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/resources/class_registry.h"
#include "engine/resources/resource_services.h"
#include "engine/storage/user_dir.h"
#include "engine/ui/gui.h"
#include "game/datas/SceneChanger/continue_point.h"
#include "game/datas/audio/audio_manager.h"
#include "game/scenes/register_game_types.h"
#include "game/scenes/ui/main_menu.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/datas/SceneChanger/recording_changer.h"
#include "tests/game/scenes/scene_fixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rewild::test {

class MainMenuFixture : public rw::test::RenderTest {
protected:
    MainMenuFixture() {
        rw::register_engine_types(registry_);
        register_game_types(registry_);
        services_ = std::make_unique<rw::ResourceServices>(REWILD_TEST_ASSET_DIR, registry_);
        services_->install(tree_);
        tree_.make_attached<rw::UserDir>(user_.path());
        translations().set_catalogue_dir(std::filesystem::path(REWILD_TEST_ASSET_DIR) /
                                         "translations");
        translations().set_locale("en");
        rw::Node* root = tree_.root();
        audio_ = static_cast<AudioManager*>(root->add_child(std::make_unique<AudioManager>()));
        cues_.listen(*audio_, tree_);
        bindings_ = static_cast<InputSettings*>(root->add_child(std::make_unique<InputSettings>(
            rw::Input::of(tree_).map(), translations(), user_ / InputSettings::kSaveFileName)));
        locale_ = static_cast<LocaleManager*>(root->add_child(std::make_unique<LocaleManager>(
            translations(), user_ / LocaleManager::kSaveFileName, "en")));
    }
    ~MainMenuFixture() override {
    }
    rw::TranslationServer& translations() { return rw::TranslationServer::of(tree_); }

    // A fresh menu becomes the current scene.
    MainMenu* open() {
        auto scene = services_->instancer.instance("scenes/ui/main_menu");
        auto* menu = dynamic_cast<MainMenu*>(scene.get());
        EXPECT_NE(menu, nullptr);
        if (menu) {
            menu->set_resources(&services_->root);
        }
        tree_.set_current_scene(std::move(scene));
        frame_step();
        return this->menu();
    }
    MainMenu* menu() { return dynamic_cast<MainMenu*>(tree_.current_scene()); }
    RecordingChanger* recorder() {
        if (!changer_) {
            changer_ = static_cast<RecordingChanger*>(
                tree_.root()->add_child(std::make_unique<RecordingChanger>()));
        }
        return changer_;
    }
    template <class T> T* part(const std::string& path) { return menu()->get_node_as<T>(path); }
    rw::Node* box() { return menu()->settings_box(); }
    rw::Control* focused() { return rw::Gui::of(tree_).focus_owner(); }
    void frame_step() { tree_.step_frame(1.0 / 60.0, 1); }

    void press(const char* action) {
        rw::InputEventAction down(action, true);
        tree_.push_input(down);
        rw::InputEventAction up(action, false);
        tree_.push_input(up);
    }
    // A key press, then (unless a repeat) its release.
    void key(int code, bool echo = false) {
        rw::InputEventKey down(code, true, echo);
        tree_.push_input(down);
        if (!echo) {
            rw::InputEventKey up(code, false);
            tree_.push_input(up);
        }
    }

    rw::testing::TempFolder user_;
    rw::ClassRegistry registry_;
    std::unique_ptr<rw::ResourceServices> services_;
    AudioManager* audio_ = nullptr;
    CueLog cues_;
    InputSettings* bindings_ = nullptr;
    LocaleManager* locale_ = nullptr;
    RecordingChanger* changer_ = nullptr;
};

} // namespace rewild::test
