#include "engine/app/input_script.h"
#include "engine/app/sim_runner.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    EXPECT_EQ(events, (std::vector<ScriptedInput>{{0, true, "jump", 1.0},
                                                  {3, true, "move_right", 0.5},
                                                  {4, true, "move_left", 1.0},
                                                  {10, false, "jump", 0.0}}));
    EXPECT_EQ(log.count(LogLevel::Warning), 6u); // five lines, then a count of the rest
    EXPECT_TRUE(log.contains("run.txt line 7"));
    EXPECT_TRUE(log.contains("2 more bad lines"));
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
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ScriptedInput::Kind::Click);
    EXPECT_EQ(events[0].position, (Vec2{640.5f, 360.0f}));
    EXPECT_EQ(events[1].kind, ScriptedInput::Kind::Key);
    EXPECT_EQ(events[1].physical_key, key::Q);
    EXPECT_EQ(events[2].physical_key, key::Escape);
    EXPECT_EQ(log.count(LogLevel::Warning), 4u);
}

TEST(InputScript, MissingOrBinaryFilesDoNotCrash) {
    LogCapture log;
    EXPECT_FALSE(load_input_script("/nonexistent/run.txt").has_value());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    std::string garbage(100000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) {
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
            fresh_steps.push_back(static_cast<int>(tree()->physics_frames()));
        }
    }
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
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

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
    runner.registry().add_finish_hook([&](App&) {
        fresh = probe->fresh_steps;
        events = probe->events;
    });
    runner.registry().add_summary_provider([](App& app, json::Json& summary) {
        summary["jump_held"] = Input::of(app.tree()).is_action_pressed("jump");
    });
    std::string seen_flag;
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
    EXPECT_EQ(last_line(out.str()), "{\"frames\":6,\"physics_steps\":6,\"seed\":7,"
                                    "\"input_events\":2,\"jump_held\":false,\"log_errors\":0}");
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
        SimRunner runner;
        EXPECT_FALSE(runner.parse_args(args)) << args[0];
    }
    SimRunner runner;
    ASSERT_TRUE(runner.parse_args({"--scene", "scenes/nowhere", "--frames", "3"}));
    std::ostringstream out;
    EXPECT_EQ(runner.run(out), 1);
    std::string last = last_line(out.str());
    EXPECT_NE(last.find("\"frames\":0"), std::string::npos);
    EXPECT_NE(last.find("\"error\""), std::string::npos);
}

TEST_F(SimRunnerTest, TheDefaultUserFolderIsTemporary) {
    SimRunner runner;
    std::filesystem::path used;
    runner.registry().add_setup_hook([&](App& app) { used = app.options().user_dir; });
    ASSERT_TRUE(runner.parse_args({"--frames", "1"}));
    std::ostringstream out;
    runner.run(out);
    EXPECT_FALSE(used.empty());
    EXPECT_FALSE(std::filesystem::exists(used));
}

} // namespace
} // namespace rw
