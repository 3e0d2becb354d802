/*
 * Checks how functions are found and measured in C++ text, and how a source tree is held to its
 * size limits. The first tests pass strings straight to functions(). The fixture instead writes
 * files into a temporary folder, runs check_tree() on it and turns each finding into one line of
 * text to compare. The expected sizes rest on function_of() giving exact line counts.
 */
#include "tools/codesize/code_size.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace rw::codesize {
namespace {

std::string body_lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += "    step();\n";
    }
    return s;
}

// A function of exactly n lines, signature and closing brace included.
std::string function_of(const std::string& name, int n) {
    // The signature and the closing brace take two of the n lines, so n must be at least 2: n = 3
    // leaves one body line.
    return "void " + name + "() {\n" + body_lines(n - 2) + "}\n";
}

TEST(CodeSize, FindsFunctionsAndTheirLinesWhateverSurroundsThem) {
    const std::string source = R"(#include "x.h"
namespace rw {
namespace {
constexpr int kTable[] = {1, 2, 3};
enum class Mode { A, B };
struct Point {
    int x = 0;
    int get() const { return x; }
};
} // namespace
class Thing : public Base {
public:
    Thing(int a) : a_(a), list_{1, 2} {
        auto f = [](int v) { return v; };
        const char* text = "{ not a brace";
        char c = '}';
        // } nor this
#if defined(X)
        if (c) {
#else
        if (!c) {
#endif
        }
    }
    int a_;
};
template <class F> void each(F&& fn) {
    fn();
}
auto Thing::other(int v) -> int {
    return v;
}
} // namespace rw
)";
    std::vector<Function> found = functions(source);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].head, "int get() const { return x; }");
    EXPECT_EQ(found[0].lines, 1);
    EXPECT_EQ(found[1].head, "Thing(int a) : a_(a), list_{1, 2} {");
    EXPECT_EQ(found[1].first_line, 13);
    EXPECT_EQ(found[1].lines, 12);
    EXPECT_EQ(found[2].head, "template <class F> void each(F&& fn) {");
    EXPECT_EQ(found[2].lines, 3);
    EXPECT_EQ(found[3].head, "auto Thing::other(int v) -> int {");
}

TEST(CodeSize, AReasonCountsOnlyInTheCommentsJustAbove) {
    struct Case {
        const char* above;
        bool reason;
    };
    const Case cases[] = {
        {"// Long: one table of every setting.\n", true},
        {"// What it does.\n// Long: the score, in the order of its draws.\n// More.\n", true},
        {"// Long: a reason\n\n", false}, // a blank line ends the block
        {"// Longer than it should be.\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::vector<Function> found = functions(std::string(c.above) + function_of("f", 3));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].has_reason, c.reason) << c.above;
    }
}

class CodeSizeTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs going at the same time out of each other's folder.
        root_ = std::filesystem::temp_directory_path() /
                ("rewild_codesize_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<std::string> report() const {
        std::vector<std::string> out;
        for (const Finding& f : check_tree(root_, {})) {
            // Cuts the message after its first closing bracket, so the expected text ends at
            // "(over 80)".
            out.push_back(f.path.generic_string() + ":" + std::to_string(f.line) + " " +
                          f.what.substr(0, f.what.find(')') + 1));
        }
        return out;
    }
    std::filesystem::path root_;
};

TEST_F(CodeSizeTree, ReportsWhatRunsOverTheLimitsWithoutAReason) {
    write("engine/a/limits.cpp", function_of("at_limit", 80) + function_of("over", 81));
    write("game/b/long.h", std::string(601, '\n'));
    write("game/b/at_limit.h", std::string(600, '\n'));
    write("tools/c/reasoned.cpp", "// Generated table.\n// Long: one row per tile.\n" +
                                      std::string(700, '\n') + "// Long: the whole score.\n" +
                                      function_of("score", 200));
    write("tests/d/ignored.cpp", function_of("not_ours", 300));
    write("engine/a/notes.txt", std::string(900, '\n'));
    EXPECT_EQ(report(), (std::vector<std::string>{
                            "engine/a/limits.cpp:81 function of 81 lines (over 80)",
                            "game/b/long.h:1 file of 601 lines (over 600)",
                        }));
}

} // namespace
} // namespace rw::codesize
