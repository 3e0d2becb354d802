#include "game/systems/accessibility/motion_settings.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/harness.h"
#include "tests/support/signal_spy.h"

#include "engine/render/canvas_item_2d.h"
#include "engine/storage/config_file.h"
#include "engine/storage/file_io.h"

#include <gtest/gtest.h>

#include <memory>

namespace rewild {
namespace {

class MotionSettingsTest : public ::testing::Test {
protected:
    std::filesystem::path path() const { return dir.path() / MotionSettings::kSaveFileName; }
    rw::testing::TempFolder dir;
};

TEST_F(MotionSettingsTest, OffByDefaultAndAfterADamagedFile) {
    EXPECT_FALSE(MotionSettings(path()).reduced_motion());
    EXPECT_DOUBLE_EQ(MotionSettings(path()).motion_scale(), 1.0);
    EXPECT_FALSE(rw::files::exists(path())); // reading writes nothing
    ASSERT_TRUE(rw::files::write_atomic(path(), "[motion\nreduced_motion = maybe\n"));
    EXPECT_FALSE(MotionSettings(path()).reduced_motion());
}

TEST_F(MotionSettingsTest, TheChoiceIsStoredInItsOwnFileAndAnnouncedOnce) {
    MotionSettings settings(path());
    rw::test::SignalSpy<bool> spy(settings.motion_changed);
    settings.set_reduced_motion(true);
    settings.set_reduced_motion(true);
    ASSERT_EQ(spy.count(), 1u);
    EXPECT_TRUE(std::get<0>(spy.calls[0]));
    rw::ConfigFile stored;
    ASSERT_EQ(stored.load(path()), rw::ConfigError::Ok);
    EXPECT_EQ(stored.get_sections(), (std::vector<std::string>{"motion"}));
    EXPECT_TRUE(stored.get_value("motion", "reduced_motion").as_bool());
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
    EXPECT_DOUBLE_EQ(kShake * MotionSettings::scale_for(*camera), 8.0); // no service: as is

    auto* settings = static_cast<MotionSettings*>(
        h.tree().root()->add_child(std::make_unique<MotionSettings>(path())));
    EXPECT_DOUBLE_EQ(kShake * MotionSettings::scale_for(*camera), 8.0);
    EXPECT_DOUBLE_EQ(kPulse * MotionSettings::scale_for(*camera), 0.6);
    settings->set_reduced_motion(true);
    EXPECT_DOUBLE_EQ(kShake * MotionSettings::scale_for(*camera), 2.0);
    EXPECT_DOUBLE_EQ(kPulse * MotionSettings::scale_for(*camera), 0.15);
}

} // namespace
} // namespace rewild
