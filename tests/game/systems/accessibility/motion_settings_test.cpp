/*
 * Checks the reduced-motion choice from its file to the effects it weakens. The first tests build
 * short-lived settings objects on one path, so what a new object reports can only come from the
 * file. The later ones put the settings into a tree, where `scale_for` finds them from any node
 * and gives the factor for a shake or pulse. The last runs the real effects twice, with the choice
 * off and then on, and compares their peaks.
 */
#include "game/systems/accessibility/motion_settings.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/harness.h"
#include "tests/support/signal_spy.h"

#include "engine/core/random.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_item_2d.h"
#include "engine/ui/color_rect.h"
#include "game/systems/presentation/feedback_effects.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rewild {
namespace {

class MotionSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path path() const { return dir_.path() / MotionSettings::kSaveFileName; }
    rw::testing::TempFolder dir_;
};

TEST_F(MotionSettingsTest, OffByDefaultAndAfterADamagedFile) {
    EXPECT_FALSE(MotionSettings(path()).reduced_motion());
    EXPECT_DOUBLE_EQ(MotionSettings(path()).motion_scale(), 1.0);
    EXPECT_FALSE(rw::files::exists(path())); // reading writes nothing
    // The section header is never closed and the value is no boolean; the setting falls back to
    // off.
    ASSERT_TRUE(rw::files::write_atomic(path(), "[motion\nreduced_motion = maybe\n"));
    EXPECT_FALSE(MotionSettings(path()).reduced_motion());
}

TEST_F(MotionSettingsTest, TheChoiceIsStoredInItsOwnFileAndAnnouncedOnce) {
    MotionSettings settings(path());
    rw::test::SignalSpy<bool> spy(settings.motion_changed);
    settings.set_reduced_motion(true);
    // The same value again: no second signal, as the count of 1 shows.
    settings.set_reduced_motion(true);
    ASSERT_EQ(spy.count(), 1u);
    EXPECT_TRUE(std::get<0>(spy.calls[0]));
    rw::ConfigFile stored;
    ASSERT_EQ(stored.load(path()), rw::ConfigError::Ok);
    EXPECT_EQ(stored.get_sections(), (std::vector<std::string>{"motion"}));
    EXPECT_TRUE(stored.get_value("motion", "reduced_motion").as_bool());
    // A new object on the same path reads the stored choice back.
    EXPECT_TRUE(MotionSettings(path()).reduced_motion());

    settings.set_reduced_motion(false);
    EXPECT_EQ(spy.count(), 2u);
    EXPECT_FALSE(MotionSettings(path()).reduced_motion());
}

TEST_F(MotionSettingsTest, ShakesAndPulsesStartedInTheTreeAreScaledDown) {
    // A camera shake's amplitude (px) and a screen pulse's peak opacity, as
    // the effects start them through scale_for.
    constexpr double kShake = 8.0, kPulse = 0.6;
    rw::test::Harness h;
    auto* camera = h.add<rw::CanvasItem2D>("Camera");
    // Asked before the service joins the tree: the factor is then 1, so effects work without it.
    EXPECT_DOUBLE_EQ(kShake * MotionSettings::scale_for(*camera), 8.0); // no service: as is

    auto* settings = static_cast<MotionSettings*>(
        h.tree().root()->add_child(std::make_unique<MotionSettings>(path())));
    EXPECT_DOUBLE_EQ(kShake * MotionSettings::scale_for(*camera), 8.0);
    EXPECT_DOUBLE_EQ(kPulse * MotionSettings::scale_for(*camera), 0.6);
    settings->set_reduced_motion(true);
    // The factor is a quarter: 8.0 becomes 2.0, and 0.6 becomes 0.15 below.
    EXPECT_DOUBLE_EQ(kShake * MotionSettings::scale_for(*camera), 2.0);
    EXPECT_DOUBLE_EQ(kPulse * MotionSettings::scale_for(*camera), 0.15);
}

// The largest offset a cleanup shake gives the camera, and the flash's opacity
// as a pulse starts, on a tree with or without reduced motion.
struct EffectPeaks {
    float shake = 0.0f;
    float flash = 0.0f;
};

// Builds a tree of its own for each run, so nothing but the save file is shared between the two.
EffectPeaks run_effects(const std::filesystem::path& save, bool reduced) {
    rw::test::Harness h;
    auto* settings = static_cast<MotionSettings*>(
        h.tree().root()->add_child(std::make_unique<MotionSettings>(save)));
    // Set both ways explicitly, since the file may hold the other run's choice, and before the
    // effects start, because the pulse's opacity is read right after its start.
    settings->set_reduced_motion(reduced);
    auto* owner = h.add<rw::Node>("Director");
    auto* camera = h.add<rw::Camera2D>("Camera");
    auto* flash = h.add<rw::ColorRect>("Flash");
    // The fixed seed gives both runs the same random draws, so their shakes can be compared offset
    // by offset.
    rw::Random random(7);
    shake_camera(*owner, camera, {8.0f, 0.3}, random);
    pulse_screen(*owner, flash, {rw::Color(0.6f, 1.0f, 0.5f, 0.6f), 0.4});
    EffectPeaks peaks;
    // Read before any frame runs, as the pulse only fades from here.
    peaks.flash = flash->color().a;
    // The frames must outlast both effects, 0.3 and 0.4 seconds; the checks after the loop expect
    // them to be over.
    for (int i = 0; i < 30; ++i) {
        h.frames(1);
        const rw::Vec2 at = camera->offset();
        peaks.shake = std::max({peaks.shake, std::abs(at.x), std::abs(at.y)});
    }
    EXPECT_EQ(camera->offset(), rw::Vec2(0, 0)) << "the shake ends where the camera stood";
    EXPECT_EQ(flash->color().a, 0.0f) << "the pulse fades out in its own time";
    return peaks;
}

TEST_F(MotionSettingsTest, ACameraShakeAndAScreenPulseStartQuarterStrength) {
    const EffectPeaks full = run_effects(path(), false);
    const EffectPeaks reduced = run_effects(path(), true);
    EXPECT_FLOAT_EQ(full.flash, 0.6f);
    EXPECT_FLOAT_EQ(reduced.flash, 0.15f);
    // Guards the ratio check below, which would also pass if neither run shook at all. 2.0 is the
    // most a reduced shake may reach, a quarter of 8.
    ASSERT_GT(full.shake, 2.0f);
    EXPECT_LE(full.shake, 8.0f);
    // The same draws from the same seed: every offset is a quarter as far.
    EXPECT_NEAR(reduced.shake, full.shake * MotionSettings::kReducedMotionScale, 1e-4f);
}

} // namespace
} // namespace rewild
