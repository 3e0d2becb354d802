#pragma once
// The HUD as the game builds it: the real scene "scenes/ui/ui" instanced from
// the built assets, in a tree with the audio, ledger, language and bindings
// services, the game's translations and every played cue recorded.

#include "engine/app/engine_types.h"
#include "engine/i18n/translation_server.h"
#include "engine/render/font.h"
#include "engine/resources/resource_services.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "game/scenes/register_game_types.h"
#include "game/scenes/ui/round_progress_bar.h"
#include "game/scenes/ui/ui.h"
#include "game/systems/input/input_settings.h"
#include "game/systems/locale/locale_manager.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/game/scenes/scene_fixture.h"

#include <filesystem>
#include <memory>

namespace rewild::test {

inline constexpr const char* kHudScene = "scenes/ui/ui";

inline float opacity_of(const rw::CanvasItem* item) {
    return item ? item->modulate().a : -1.0f;
}

// A shader parameter of the item's material, or -1 without a shader material.
inline float shader_param(const rw::CanvasItem* item, const char* name) {
    const rw::ShaderMaterial* m = item ? item->shader_material() : nullptr;
    return m ? m->get_shader_parameter(name, -1.0f) : -1.0f;
}

class HudFixture : public SceneFixture {
protected:
    HudFixture() : services_(REWILD_TEST_ASSET_DIR, registry_) {
        rw::register_engine_types(registry_);
        register_game_types(registry_);
    }

    void SetUp() override {
        SceneFixture::SetUp();
        // Labels measure their texts in the built font.
        rw::Font::use_resources(&services_.root);
        auto& ts = rw::TranslationServer::of(h_.tree());
        ts.set_catalogue_dir(std::filesystem::path(REWILD_TEST_ASSET_DIR) / "translations");
        rw::Node* root = h_.tree().root();
        locale_ = static_cast<LocaleManager*>(root->add_child(
            std::make_unique<LocaleManager>(ts, folder_ / LocaleManager::kSaveFileName, "en")));
        bindings_ = static_cast<InputSettings*>(root->add_child(std::make_unique<InputSettings>(
            h_.input_map(), ts, folder_ / InputSettings::kSaveFileName)));
    }
    void TearDown() override { rw::Font::stop_using_resources(&services_.root); }

    template <class... A> std::string tr(std::string_view key, A... args) {
        return rw::tr(h_.tree(), key, args...);
    }

    std::unique_ptr<Ui> make_hud() {
        std::unique_ptr<rw::Node> node = services_.instancer.instance(kHudScene);
        EXPECT_NE(dynamic_cast<Ui*>(node.get()), nullptr) << "the HUD scene instances";
        return std::unique_ptr<Ui>(dynamic_cast<Ui*>(node.release()));
    }
    // The HUD alone in the current scene, ready.
    Ui* add_hud() { return static_cast<Ui*>(h_.scene()->add_child(make_hud())); }

    // A level of one floor with the HUD as its `UI`, current and ready.
    LevelBase* start_level_with_hud() {
        LevelPlan plan;
        plan.nature = {"..........", "..........", "##########"};
        plan.trash = plan.nature;
        plan.player_feet = {40.0f, 2 * kTile};
        plan.extra = [this](LevelBase& level) { level.add_child(make_hud()); };
        return start_level(plan);
    }
    Ui* level_hud() { return level() ? level()->get_node_as<Ui>("UI") : nullptr; }

    rw::testing::TempFolder folder_;
    rw::ClassRegistry registry_;
    rw::ResourceServices services_;
    LocaleManager* locale_ = nullptr;
    InputSettings* bindings_ = nullptr;
};

} // namespace rewild::test
