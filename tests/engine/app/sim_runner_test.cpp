/*
 * Covers scripted, repeatable runs from the input script to the final summary. Script text is
 * parsed into ScriptedInput entries sorted by frame, and SimRunner plays them into the tree as
 * device events while it steps the App. Tests reach into a run through hooks on the runner's
 * registry: they add probe nodes at setup, copy their records at finish and read the JSON summary
 * from the last output line. Hooks and extra flags have to be registered before parse_args() and
 * run(). Frame time statistics are tested both through a rendered run and directly.
 */
#include "engine/app/frame_times.h"
#include "engine/app/input_script.h"
#include "engine/app/sim_runner.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/render/canvas_item_2d.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

namespace rw {
namespace {

TEST(InputScript, ParsesEventsSortsThemAndSkipsBadLines) {
    LogCapture log;
    auto events = parse_input_script("# a run\n"
                                     "10 release jump   # let go\n"
                                     "\n"
                                     "0 press jump\n"
                                     "3 press move_right 0.5\n"
                                     "4 press move_left 7\n"
                                     "x press jump\n"
                                     "-1 press jump\n"
                                     "5 hold jump\n"
                                     "5 press\n"
                                     "5 release jump 0.3\n"
                                     "5 press jump nan\n"
                                     "5 press ju$mp\n",
                                     "run.txt");
    // Entries are ordered by frame, not by their place in the text. The strength 7 is cut to 1.0,
    // a press without a number gets 1.0 and a release has 0.0.
    EXPECT_EQ(events, (std::vector<ScriptedInput>{{0, true, "jump", 1.0},
                                                  {3, true, "move_right", 0.5},
                                                  {4, true, "move_left", 1.0},
                                                  {10, false, "jump", 0.0}}));
    EXPECT_EQ(log.count(LogLevel::Warning), 6u); // five lines, then a count of the rest
    // Comments and blank lines count towards the line number, so it matches what an editor shows.
    EXPECT_TRUE(log.contains("run.txt line 7"));
    EXPECT_TRUE(log.contains("2 more bad lines"));
}

TEST(InputScript, TouchLinesBecomeTouchAndDragEventsOfTheirFinger) {
    LogCapture log;
    auto events = parse_input_script("0 touch 0 174.5 618\n"
                                     "2 drag 0 180 600\n"
                                     "3 lift 0\n"
                                     "4 lift 1 10 20\n"
                                     "5 touch 32 1 1\n"
                                     "5 touch -1 1 1\n"
                                     "5 touch 0 1\n"
                                     "5 drag 0 inf 1\n"
                                     "5 drag 0 1e9 1\n",
                                     "touch.txt");
    // The first four lines are kept, including a lift with no position. The other five are refused
    // for a finger index of 32 or -1, a missing coordinate, an infinite one and one that is far
    // too large.
    ASSERT_EQ(events.size(), 4u);
    // Exactly five bad lines are each named, so no extra line with a count follows.
    EXPECT_EQ(log.count(LogLevel::Warning), 5u);
    auto down = events[0].to_event();
    auto* touch = dynamic_cast<InputEventScreenTouch*>(down.get());
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->index, 0);
    EXPECT_TRUE(touch->pressed);
    EXPECT_EQ(touch->position, (Vec2{174.5f, 618}));
    auto moved = events[1].to_event();
    auto* drag = dynamic_cast<InputEventScreenDrag*>(moved.get());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->position, (Vec2{180, 600}));
    auto up = events[3].to_event();
    auto* lift = dynamic_cast<InputEventScreenTouch*>(up.get());
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->index, 1);
    EXPECT_FALSE(lift->pressed);
}

TEST(SimRunner, FeatureTagsAreAListOfPlainNames) {
    LogCapture log;
    SimRunner ok;
    ASSERT_TRUE(ok.parse_args({"--feature-tags", "mobile,android"}));
    EXPECT_EQ(ok.options().feature_tags, (std::vector<std::string>{"mobile", "android"}));
    // In order: an empty list, an empty last name, a capital letter, a space and path characters.
    // Each refusal makes parse_args() fail as a whole instead of dropping the one bad tag.
    for (const char* bad : {"", "mobile,", "Mobile", "a b", "../x"}) {
        SimRunner runner;
        EXPECT_FALSE(runner.parse_args({"--feature-tags", bad})) << bad;
    }
}

TEST(InputScript, ClicksAndKeysCarryTheirPointAndKey) {
    LogCapture log;
    auto events = parse_input_script("2 click 640.5 360\n"
                                     "3 key Q\n"
                                     "3 key Escape\n"
                                     "4 click 10\n"
                                     "4 click x 10\n"
                                     "4 key NoSuchKey\n"
                                     "4 key\n");
    // Q and Escape share frame 3 and keep the order in which they were written, so sorting by
    // frame must not reorder equal frames.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ScriptedInput::Kind::Click);
    EXPECT_EQ(events[0].position, (Vec2{640.5f, 360.0f}));
    EXPECT_EQ(events[1].kind, ScriptedInput::Kind::Key);
    EXPECT_EQ(events[1].physical_key, key::kQ);
    EXPECT_EQ(events[2].physical_key, key::kEscape);
    // The four refused lines have one coordinate missing, a coordinate that is no number, an
    // unknown key name and no key name.
    EXPECT_EQ(log.count(LogLevel::Warning), 4u);
}

TEST(InputScript, MissingOrBinaryFilesDoNotCrash) {
    LogCapture log;
    // A file that cannot be read gives an empty optional and one error, which sets it apart from a
    // readable script with no events.
    EXPECT_FALSE(load_input_script("/nonexistent/run.txt").has_value());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    std::string garbage(100000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) {
        // 131 is odd, so i * 131 modulo 256 runs through all 256 byte values, zero bytes and
        // newlines among them, before it repeats.
        garbage[i] = static_cast<char>((i * 131) % 256);
    }
    EXPECT_TRUE(parse_input_script(garbage).empty());
}

// Records whether `jump` was fresh in each physics step.
class JumpProbe : public Node {
public:
    JumpProbe() : Node("JumpProbe") {}
    std::vector<int> fresh_steps;
    int events = 0;

protected:
    void _physics_process(double) override {
        if (Input::of(*tree()).is_action_just_pressed("jump")) {
            // During a step physics_frames() gives the number of that step counted from 0, the
            // same numbering the script uses, so the two can be compared directly.
            fresh_steps.push_back(static_cast<int>(tree()->physics_frames()));
        }
    }
    // Matches the action whether it goes down or up, so one press and one release count as two.
    void _input(InputEvent& e) override { events += e.is_action("jump") ? 1 : 0; }
};

// Every event that reaches the tree, as text.
class EventProbe : public Node {
public:
    EventProbe() : Node("EventProbe") {}
    std::vector<std::string> seen;

protected:
    void _input(InputEvent& e) override { seen.push_back(e.as_text()); }
};

struct SimRunnerTest : ::testing::Test {
    // One folder per test and process: ctest runs tests side by side.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("rewild-sim-test-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Returns the last line without its newline, or an empty string for empty output. The summary
    // is printed last, so anything written before it is passed over.
    std::string last_line(const std::string& out) {
        std::istringstream in(out);
        std::string line, last;
        while (std::getline(in, line)) {
            last = line;
        }
        return last;
    }
};

TEST_F(SimRunnerTest, ScriptedPressesTakeTheDevicePathAndTheSummaryIsLast) {
    {
        // The inner block closes the stream, and so flushes the script to disk, before the runner
        // opens it.
        std::ofstream f(dir / "run.txt");
        f << "2 press jump\n4 release jump\n";
    }
    SimRunner runner;
    JumpProbe* probe = nullptr;
    NodeRef<Node> probe_ref;
    std::vector<int> fresh;
    int events = 0;
    runner.registry().add_setup_hook([&](App& app) {
        probe = app.tree().root()->add_new<JumpProbe>();
        probe_ref = NodeRef<Node>(probe);
    });
    // The probe belongs to the tree, so its results are copied out while the App is still there;
    // the pointer must not be used after run().
    runner.registry().add_finish_hook([&](App&) {
        fresh = probe->fresh_steps;
        events = probe->events;
    });
    // The added key appears in the summary between the runner's own fields, after input_events and
    // before log_errors.
    runner.registry().add_summary_provider([](App& app, json::Json& summary) {
        summary["jump_held"] = Input::of(app.tree()).is_action_pressed("jump");
    });
    std::string seen_flag;
    // Registered before parse_args(), which refuses flags it does not know. The callback receives
    // the text after the flag and returns true to accept it.
    runner.registry().add_flag("--screenshot", "FILE@STEP", "save a frame",
                               [&](const std::string& v) {
                                   seen_flag = v;
                                   return true;
                               });
    ASSERT_TRUE(
        runner.parse_args({"--frames", "6", "--input", (dir / "run.txt").string(), "--user-dir",
                           (dir / "user").string(), "--seed", "7", "--screenshot", "a.png@3"}));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 0);
    // The text is compared as a whole, so the order of the keys is fixed as well as their values.
    EXPECT_EQ(last_line(out.str()), "{\"frames\":6,\"physics_steps\":6,\"seed\":7,"
                                    "\"input_events\":2,\"jump_held\":false,\"log_errors\":0}");
    // The action is held from step 2 until its release at 4, but counts as just pressed in step 2
    // alone.
    EXPECT_EQ(fresh, (std::vector<int>{2}));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(seen_flag, "a.png@3");
    EXPECT_NE(runner.usage().find("--screenshot FILE@STEP"), std::string::npos);
}

TEST_F(SimRunnerTest, ScriptedClicksAndKeysArriveAsDeviceEvents) {
    {
        std::ofstream f(dir / "run.txt");
        f << "1 click 100 50\n2 key Q\n";
    }
    SimRunner runner;
    EventProbe* probe = nullptr;
    std::vector<std::string> seen;
    runner.registry().add_setup_hook(
        [&](App& app) { probe = app.tree().root()->add_new<EventProbe>(); });
    runner.registry().add_finish_hook([&](App&) { seen = probe->seen; });
    ASSERT_TRUE(runner.parse_args({"--frames", "4", "--input", (dir / "run.txt").string()}));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 0);
    // A click becomes three events, a motion to the point, a press and a release; a key becomes
    // two. Both are complete before the four frames are over.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], "mouse motion to (100, 50)");
    EXPECT_EQ(seen[1], "mouse button 1 pressed at (100, 50)");
    EXPECT_EQ(seen[2], "mouse button 1 released at (100, 50)");
    EXPECT_EQ(seen[3], "key Q pressed");
    EXPECT_EQ(seen[4], "key Q released");
}

TEST_F(SimRunnerTest, BadFlagsAndAMissingSceneAreReported) {
    LogCapture log;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frames", "-3"}, {"--frames"}, {"--bogus"}, {"--seed", "x"}}) {
        // A new runner for each case, so that options left from an earlier parse cannot affect the
        // result.
        SimRunner runner;
        EXPECT_FALSE(runner.parse_args(args)) << args[0];
    }
    SimRunner runner;
    ASSERT_TRUE(runner.parse_args({"--scene", "scenes/nowhere", "--frames", "3"}));
    std::ostringstream out;
    // The flags are well formed, so the missing scene shows up only in run(): it returns 1, steps
    // no frames and still prints a summary, now with an error field.
    EXPECT_EQ(runner.run(out), 1);
    std::string last = last_line(out.str());
    EXPECT_NE(last.find("\"frames\":0"), std::string::npos);
    EXPECT_NE(last.find("\"error\""), std::string::npos);
}

TEST_F(SimRunnerTest, TheDefaultUserFolderIsTemporary) {
    SimRunner runner;
    std::filesystem::path used;
    // No --user-dir is given, so the runner has to fill in a folder of its own before the setup
    // hooks run.
    runner.registry().add_setup_hook([&](App& app) { used = app.options().user_dir; });
    ASSERT_TRUE(runner.parse_args({"--frames", "1"}));
    std::ostringstream out;
    runner.run(out);
    EXPECT_FALSE(used.empty());
    // The path was in use during the run and has to be gone once run() returns.
    EXPECT_FALSE(std::filesystem::exists(used));
}

// Counts how often the renderer asked it to draw.
class DrawProbe : public CanvasItem2D {
public:
    DrawProbe() : CanvasItem2D("DrawProbe") {}
    int draws = 0;
    void _draw(Canvas&) override { ++draws; }
};

TEST_F(SimRunnerTest, RenderDrawsEveryFrameAndReportsFrameTimes) {
    for (bool render : {false, true}) {
        SimRunner runner;
        DrawProbe* probe = nullptr;
        // Starts at -1, a count the probe cannot give, so a finish hook that did not run would
        // fail the check in both modes.
        int draws = -1;
        runner.registry().add_setup_hook(
            [&](App& app) { probe = app.tree().root()->add_new<DrawProbe>(); });
        runner.registry().add_finish_hook([&](App&) { draws = probe->draws; });
        std::vector<std::string> args{"--frames", "5", "--frame-log",
                                      (dir / "frames.tsv").string()};
        if (render) {
            args.push_back("--render");
        }
        ASSERT_TRUE(runner.parse_args(args));
        std::ostringstream out;
        EXPECT_EQ(runner.run(out), 0);
        json::Json summary = json::Json::parse(last_line(out.str()));
        EXPECT_EQ(draws, render ? 5 : 0);
        ASSERT_EQ(summary.contains("frame_ms"), render);
        if (render) {
            const json::Json& ms = summary["frame_ms"];
            EXPECT_EQ(ms["frames"], 5);
            EXPECT_LE(ms["p50"].get<double>(), ms["p99"].get<double>());
            EXPECT_LE(ms["p99"].get<double>(), ms["max"].get<double>());
            // The list of slowest frames has five entries and the run has five frames, so each
            // frame must be named once.
            ASSERT_EQ(ms["worst"].size(), 5u);
            EXPECT_EQ(ms["worst"][0]["ms"], ms["max"]);
            std::set<int> named;
            for (const json::Json& w : ms["worst"]) {
                named.insert(w["frame"].get<int>());
            }
            EXPECT_EQ(named, (std::set<int>{0, 1, 2, 3, 4}));
        }
        // One line per frame under the header; drawing takes time only when drawn.
        std::ifstream log(dir / "frames.tsv");
        std::string line;
        std::getline(log, line);
        EXPECT_EQ(line, "frame\tupdate_ms\tdraw_ms");
        int rows = 0;
        int frame = -1;
        double update = -1, draw = -1;
        // Reading stops at the end of the file or at a value that does not parse, so the row count
        // afterwards also catches a damaged line.
        while (log >> frame >> update >> draw) {
            EXPECT_EQ(frame, rows++);
            EXPECT_GE(update, 0.0);
            EXPECT_EQ(draw > 0.0, render);
        }
        // Both passes write to the same path; five rows after the second one show that the log is
        // replaced and not appended to.
        EXPECT_EQ(rows, 5);
    }
    EXPECT_NE(SimRunner().usage().find("--render"), std::string::npos);
}

TEST(FrameTimes, PercentilesAreNearestRank) {
    FrameTimes none;
    EXPECT_EQ(none.median(), 0.0);
    FrameTimes times;
    // 1..100 ms in a scrambled order.
    for (int i = 0; i < 100; ++i) {
        // 37 has no common factor with 100, so each value from 1 to 100 comes up once. Sample 27
        // gives 999 % 100 + 1 = 100, the slowest.
        times.add_ms(double((i * 37) % 100 + 1));
    }
    struct Case {
        double q, want;
    } cases[] = {{0.0, 1}, {0.01, 1}, {0.5, 50}, {0.99, 99}, {0.995, 100}, {1.0, 100}, {2.0, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(times.percentile(c.q), c.want) << c.q;
    }
    // The slowest first; of equal ones, the earlier.
    EXPECT_EQ(times.worst(3), (std::vector<size_t>{27, 54, 81}));
    times.add_ms(100.0);
    // Sample 100 ties with sample 27 at 100 ms, and the earlier index comes first.
    EXPECT_EQ(times.worst(2), (std::vector<size_t>{27, 100}));
    EXPECT_EQ(none.worst(5), std::vector<size_t>{});
    times.add_ms(0.0004);
    json::Json s = times.summary();
    EXPECT_EQ(s["frames"], 102);
    EXPECT_EQ(s["max"], 100.0);
    EXPECT_EQ(s["worst"][0]["frame"], 27);
    // With the tie the five slowest are 100, 100, 99, 98 and 97 ms; the tiny last sample raises
    // only the frame count, to 102.
    EXPECT_EQ(s["worst"][4]["ms"], 97.0);
}

} // namespace
} // namespace rw
