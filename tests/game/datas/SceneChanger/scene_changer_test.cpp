// The scene changer: the loading screen's fades, the bar along the time
// curve and the real progress, the loading cues, and every failure.

#include "tests/game/datas/SceneChanger/flow_fixture.h"

#include "engine/input/input_event.h"
#include "engine/resources/resource_root.h"
#include "engine/ui/range.h"

#include <vector>

namespace rewild::test {
namespace {

// Runs the scene changer frame by frame against scene files in a temporary folder and checks the
// bar, the current scene, the cues and the log after chosen frames. Each test writes its scenes
// before it starts the changer, then asks for a change and lets frames pass through fade-in,
// loading, swap and fade-out. pending_ is set to the requested scene before those frames run, and
// held_ with gate_ keeps a load unfinished for as long as a test wants. Timings are counted in
// frames of 1/60 s, so most numbers below are frame counts.
constexpr const char* kScreenFile = "scenes/datas/SceneChanger/LoadingScreen.scene.json";
// The resolved path follows the colon, so an id that resolves to nothing leaves the message ending
// there.
constexpr const char* kNotFound = "SceneChanger: Файл уровня не найден по пути: ";

class SceneChangerTest : public FlowFixture {
protected:
    // bar_max becomes the maximum of the screen's bar, so a test can check that progress is scaled
    // to it and not fixed at 100.
    void write_scenes(double bar_max = 100.0) {
        folder_.write(kScreenFile, loading_screen_json(bar_max));
        folder_.write("scenes/next.scene.json",
                      R"({"id": "next_one", "root": {"type": "Node2D", "name": "Next"}})");
        // Five files in all; the four pictures-to-be wait at the gate, so the
        // loader reports 1/5 done until the test lets them through.
        folder_.write("scenes/slow.scene.json", R"({"root": {"type": "Node", "name": "Slow",
            "children": [
              {"type": "Label", "name": "A", "settings": {"text": "data/a.held"}},
              {"type": "Label", "name": "B", "settings": {"text": "data/b.held"}},
              {"type": "Label", "name": "C", "settings": {"text": "data/c.held"}},
              {"type": "Label", "name": "D", "settings": {"text": "data/d.held"}}]}})");
        for (const char* f : {"data/a.held", "data/b.held", "data/c.held", "data/d.held"}) {
            folder_.write(f, "x");
        }
        // Exists on disk, so the request is accepted and the screen comes up; only the load itself
        // fails, on the cut-off JSON.
        folder_.write("scenes/broken.scene.json", R"({"root": {"type": )");
    }
    // The bar's value after each frame until the screen is gone (at most 10 s).
    std::vector<double> run_change(const std::string& path) {
        pending_ = rw::ResourceRoot::plain_scene_id(
            path.starts_with("id://") ? services_->root.resolve_id(path) : path);
        changer_->change_level(path);
        std::vector<double> values;
        for (int i = 0; i < 600 && screen(); ++i) {
            frame();
            // The screen can go during the frame just run, and its bar with it; that frame adds no
            // value.
            if (rw::Range* b = bar()) {
                values.push_back(b->value());
            }
        }
        return values;
    }
};

TEST_F(SceneChangerTest, AnInstantLoadFillsTheBarAlongTheCurveAndLastsAbout2_1Seconds) {
    write_scenes();
    start_changer();
    changer_->change_level("scenes/next");
    pending_ = "scenes/next";
    ASSERT_TRUE(screen()) << "the screen is up at once";
    EXPECT_EQ(h_.tree().root()->children().back().get(), screen()) << "above the current scene";
    EXPECT_EQ(bar()->value(), 0.0);
    auto* background = dynamic_cast<rw::CanvasItem*>(screen()->find_child("Background"));
    EXPECT_EQ(background->modulate().a, 0.0f);

    // Fade-in over 0.3 s. The load is asked for in the frame it ends, and
    // that frame's pass already counts its time; from the next pass on the
    // done load leaves the bar to the curve alone.
    int fade_in = 0;
    // 0.3 s is 18 frames; the limit of 60 ends the loop if the fade never completes.
    while (background->modulate().a < 1.0f && fade_in < 60) {
        frame();
        ++fade_in;
    }
    EXPECT_NEAR(fade_in / 60.0, SceneChanger::kFadeDuration, 1.5 / 60.0);
    // That pass reads the load's status right after asking for it: nothing
    // yet, or (when the loader thread was quicker) done, so the curve's first
    // frame.
    EXPECT_LE(bar()->value(), 100.0 * SceneChanger::curve(1.0 / 60.0) + 1e-9);
    frame();
    EXPECT_NEAR(bar()->value(), 100.0 * SceneChanger::curve(2.0 / 60.0), 1e-9);
    // Two loading passes are behind us, so 43 more make 45, and 45/60 is 0.75 s: half of the 1.5 s
    // phase, where the curve gives one half.
    for (int i = 0; i < 43; ++i) {
        frame();
    }
    EXPECT_NEAR(bar()->value(), 50.0, 1e-6) << "0.75 s into the loading phase";
    // Full at 1.5 s, and the phase ends.
    for (int i = 0; i < 44; ++i) {
        // 45 + 44 = 89 passes, or 1.483 s, one frame short of the end.
        frame();
    }
    EXPECT_LT(bar()->value(), 100.0);
    EXPECT_EQ(scene_id(), "scenes/old") << "the old scene stays while loading";
    // The 90th pass reaches 1.5 s. Full bar, last cue step and swap all belong to this one frame.
    frame();
    EXPECT_EQ(bar()->value(), 100.0);
    EXPECT_EQ(audio_->loading_last_step(), 8) << "the cues' last progress is exactly 1.0";
    EXPECT_EQ(scene_id(), "scenes/next") << "replaced at the end of that frame";
    EXPECT_EQ(cues_.count("loading_complete"), 0u);

    // Fade-out over the new scene, then the end cue and the screen is freed.
    int fade_frames = 0;
    while (screen() && fade_frames < 60) {
        frame();
        ++fade_frames;
    }
    EXPECT_EQ(fade_frames, fade_in);
    // With fades of 18 frames the steps above add up to 18 + 89 + 18 = 125 frames, or 2.083 s,
    // within the 0.025 s allowed.
    EXPECT_NEAR(h_.tree().time(), 2.1, 1.5 / 60.0) << "0.3 + 1.5 + 0.3 s, give or take a frame";
    EXPECT_EQ(cues_.count("loading_start"), 1u);
    EXPECT_EQ(cues_.count("loading_complete"), 1u);
    EXPECT_EQ(cues_.cues.back().name, "loading_complete");
    EXPECT_EQ(h_.log().count(rw::LogLevel::Error), 0u);
}

TEST_F(SceneChangerTest, ASlowLoadHoldsTheBarAtTheRealProgressUntilItIsDone) {
    write_scenes();
    start_changer();
    held_ = true;
    pending_ = "scenes/slow";
    changer_->change_level("scenes/slow");
    // 18 frames of fade-in and 100 of loading: 1.67 s in the loading phase, past the 1.5 s the
    // curve needs.
    for (int i = 0; i < 18 + 100; ++i) {
        frame();
        if (i == 18) {
            // Waits until the loader thread has really reached the gate. Without this the progress
            // read later would depend on how far the thread happened to be.
            ASSERT_TRUE(gate_.wait_for_waiter());
        }
    }
    // The curve has long reached 1; the bar shows the real 0.2.
    EXPECT_NEAR(bar()->value(), 20.0, 1e-4);
    // One more frame shows that the bar is at rest and not creeping upwards.
    frame();
    EXPECT_NEAR(bar()->value(), 20.0, 1e-4);
    EXPECT_EQ(scene_id(), "scenes/old");

    gate_.open();
    held_ = false;
    // The curve's time ran out long ago, so nothing but the load was holding the change back: the
    // bar goes from 20 to 100 and the scene is swapped in this single frame.
    frame();
    EXPECT_EQ(bar()->value(), 100.0) << "the pass that sees the load done shows the full bar";
    EXPECT_EQ(scene_id(), "scenes/slow");
    EXPECT_EQ(audio_->loading_last_step(), 8);
    // D is the last of the four labels, so the scene arrived whole.
    ASSERT_TRUE(h_.scene()->get_node("D"));
}

class BarMaximumTest : public SceneChangerTest, public ::testing::WithParamInterface<double> {};

TEST_P(BarMaximumTest, TheBarShowsProgressAsAShareOfItsMaximum) {
    const double bar_max = GetParam();
    write_scenes(bar_max);
    start_changer();
    std::vector<double> values = run_change("id://next_one");
    ASSERT_GT(values.size(), 100u);
    double top = 0.0;
    bool half = false;
    for (double v : values) {
        EXPECT_GE(v, 0.0);
        top = std::max(top, v);
        // The tolerance scales with the maximum, so the check is equally strict for a bar of 1 and
        // a bar of 100.
        half = half || std::abs(v - bar_max * 0.5) < bar_max * 1e-6;
    }
    EXPECT_TRUE(half) << "the pass at 0.75 s shows half the maximum";
    // Compared exactly: the bar must reach its maximum, not merely come near it.
    EXPECT_EQ(top, bar_max);
    EXPECT_EQ(scene_id(), "scenes/next") << "the reference was resolved to its path";
}

// With a maximum of 1 the halfway value has to be 0.5, which a bar filled in percent would miss.
INSTANTIATE_TEST_SUITE_P(Maximum, BarMaximumTest, ::testing::Values(100.0, 1.0));

// Covers a path with no file, one leading out of the game folder, an absolute one and an unknown
// id. All are refused inside change_level, before any frame runs.
TEST_F(SceneChangerTest, AMissingSceneLogsItsPathAndShowsNoScreen) {
    write_scenes();
    start_changer();
    struct Case {
        const char* path;
        const char* logged;
    };
    for (const Case& c :
         {Case{"scenes/missing", "scenes/missing"}, Case{"../outside/scene", "../outside/scene"},
          Case{"/etc/passwd", "/etc/passwd"}, Case{"id://nothing", ""}}) {
        SCOPED_TRACE(c.path);
        // Log and cues are emptied for each row, since the counts below are meant for one request.
        h_.log().clear();
        cues_.clear();
        changer_->change_level(c.path);
        EXPECT_FALSE(screen());
        EXPECT_EQ(h_.log().texts(rw::LogLevel::Error),
                  std::vector<std::string>{std::string(kNotFound) + c.logged});
        // 200 frames are 3.3 s, longer than a complete change, so a late cue or swap would have
        // shown itself.
        h_.frames(200);
        EXPECT_EQ(cues_.count("loading_start"), 1u) << "only the start cue is heard";
        EXPECT_EQ(cues_.count("loading_tick"), 0u);
        EXPECT_EQ(cues_.count("loading_complete"), 0u);
        EXPECT_EQ(scene_id(), "scenes/old");
    }
}

TEST_F(SceneChangerTest, ALoadThatFailsFreesTheScreenAtOnceAndKeepsTheScene) {
    write_scenes();
    start_changer();
    std::vector<double> values = run_change("scenes/broken");
    // The fade-in alone gives about 18 values; a fade-out after it would bring them to 36 or more.
    EXPECT_LT(values.size(), 30u) << "no fade-out";
    EXPECT_FALSE(screen());
    EXPECT_TRUE(
        h_.log().contains("SceneChanger: Внутренний сбой потока загрузки THREAD_LOAD_FAILED."));
    EXPECT_EQ(scene_id(), "scenes/old");
    EXPECT_EQ(cues_.count("loading_complete"), 0u);

    // The failed change is over: the next one is not taken for an overtaking.
    run_change("./scenes/./next.scene.json");
    EXPECT_EQ(scene_id(), "scenes/next") << "one spelling for one scene";
    // A request refused because another is under way logs a warning, so none here means the failed
    // change left nothing blocking.
    EXPECT_EQ(h_.log().count(rw::LogLevel::Warning), 0u);
}

TEST_F(SceneChangerTest, ALoadingScreenWithoutItsBarIsRefused) {
    // The second argument leaves the bar out of the screen; the message is the same whichever of
    // the two nodes is absent.
    folder_.write(kScreenFile, loading_screen_json(100.0, false));
    folder_.write("scenes/next.scene.json", R"({"root": {"type": "Node2D"}})");
    start_changer();
    changer_->change_level("scenes/next");
    EXPECT_EQ(h_.log().texts(rw::LogLevel::Error),
              std::vector<std::string>{"SceneChanger: Критическая ошибка! На сцене LoadingScreen "
                                       "отсутствуют узлы LoadingBar или Background."});
    // The refused screen is gone only after a frame has run, so its absence is not checked
    // straight after the call.
    h_.frames(1);
    EXPECT_FALSE(screen());
    h_.frames(200);
    EXPECT_EQ(scene_id(), "scenes/old");
}

TEST_F(SceneChangerTest, AScreenFreedByAnotherHandStillLetsTheChangeFinish) {
    write_scenes();
    start_changer();
    pending_ = "scenes/next";
    changer_->change_level("scenes/next");
    // 40 frames are the 18 of the fade-in and 22 of loading, so the screen is taken away in the
    // middle of the loading phase.
    for (int i = 0; i < 40; ++i) {
        frame();
    }
    screen()->queue_free();
    for (int i = 0; i < 200; ++i) {
        frame();
    }
    EXPECT_EQ(scene_id(), "scenes/next");
    // The end cue belongs to the change and not to the screen, so it still sounds, and only once.
    EXPECT_EQ(cues_.count("loading_complete"), 1u);
}

// Counts the input events it is given, in any of the passes.
class EventCounter : public rw::Node {
public:
    EventCounter() : rw::Node("Counter") {}
    int events = 0;

protected:
    // Neither override marks the event as handled, so one pushed event passes through both and
    // raises the count by two.
    void _input(rw::InputEvent&) override { ++events; }
    void _unhandled_input(rw::InputEvent&) override { ++events; }
};

TEST_F(SceneChangerTest, NoInputReachesTheSceneBeingReplacedButTheNewOneHearsItAtOnce) {
    write_scenes();
    // The type must be registered before scenes/counting is loaded, or its root could not be
    // created.
    registry_.add<EventCounter>("event_counter", "Node");
    folder_.write("scenes/counting.scene.json", R"({"root": {"type": "event_counter"}})");
    start_changer();
    auto old = std::make_unique<EventCounter>();
    // Taken before the node is handed to the tree. It turns false once the node is freed, so the
    // loop below can ask after the old scene when the swap has happened.
    rw::NodeRef<EventCounter> leaving(old.get());
    h_.set_scene(std::move(old));
    auto cancel = [this] {
        rw::InputEventAction press("ui_cancel", true);
        h_.push(press);
    };
    cancel();
    ASSERT_EQ(leaving->events, 2) << "before the change, both passes";

    pending_ = "scenes/counting";
    changer_->change_level(pending_);
    int pushed_under_screen = 0;
    int heard_under_screen = 0;
    while (leaving && h_.scene() == leaving.get()) {
        cancel();
        ++pushed_under_screen;
        // Read before frame(), because that frame may swap the scenes and free the old counter.
        // The 2 taken off are the event heard before the change.
        heard_under_screen = leaving->events - 2;
        frame();
    }
    // The old scene stays for about 18 + 89 frames, so a count above 90 shows that input was tried
    // during the loading phase and not just in the fade-in.
    EXPECT_GT(pushed_under_screen, 90);
    EXPECT_EQ(heard_under_screen, 0);

    auto* arrived = dynamic_cast<EventCounter*>(h_.scene());
    ASSERT_NE(arrived, nullptr);
    ASSERT_TRUE(screen()) << "still fading out";
    cancel();
    // Exactly the one event just pushed, in both passes: those sent under the screen were dropped,
    // not kept for the new scene.
    EXPECT_EQ(arrived->events, 2);
}

TEST_F(SceneChangerTest, AChangeUnderWayIsNotOvertakenButOneAfterTheSwapRuns) {
    write_scenes();
    start_changer();
    pending_ = "scenes/next";
    changer_->change_level("scenes/next");
    frame();
    changer_->change_level("scenes/slow");
    int screens = 0;
    for (const auto& child : h_.tree().root()->children()) {
        // Matched by prefix, so a second screen under a name with a suffix would be counted too.
        screens += child->name().starts_with("LoadingScreen") ? 1 : 0;
    }
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(h_.log().texts(rw::LogLevel::Warning),
              std::vector<std::string>{
                  "SceneChanger: a change of scene is under way; 'scenes/slow' is not opened"});
    // A missing scene does play the start cue, so the check for a change under way comes before
    // the cue, and the search for the file after it.
    EXPECT_EQ(cues_.count("loading_start"), 1u) << "a refused change makes no sound";
    while (scene_id() != "scenes/next" && h_.tree().process_frames() < 400) {
        frame();
    }
    ASSERT_EQ(scene_id(), "scenes/next");
    ASSERT_TRUE(screen()) << "fading out over the new scene";

    // The new scene is the player's: what it asks for now is a change of its own.
    pending_ = "scenes/next";
    // The first screen is still fading out. After the swap that no longer blocks a request, even
    // one for the scene already shown.
    changer_->change_level("scenes/next");
    for (int i = 0; i < 200; ++i) {
        frame();
    }
    EXPECT_FALSE(screen());
    // One for each change: the first fade-out is finished and not cut off by the second change.
    EXPECT_EQ(cues_.count("loading_complete"), 2u);
    EXPECT_EQ(h_.log().count(rw::LogLevel::Error), 0u);
}

} // namespace
} // namespace rewild::test
