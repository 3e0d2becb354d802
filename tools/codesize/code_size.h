#pragma once
// The code-size guard: source files over a line limit, and functions whose
// body runs over a line limit, in C++ sources. Either may stay longer when a
// comment line beginning "Long:" gives the reason: for a function, in the
// comments just above it; for a file, in its opening comments.
//
// Functions are found by reading the braces of code formatted as ours is
// (comments, texts and preprocessor lines set aside): a brace at namespace
// or class level whose head ends like a signature opens a function, and
// everything inside it (lambdas, local classes) counts as its lines.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rw::codesize {

struct Limits {
    int file_lines = 600;
    int function_lines = 80;
};

struct Function {
    int first_line = 0; // where its signature begins, from 1
    int lines = 0;      // signature to closing brace
    std::string head;   // the signature's first line, trimmed
    bool has_reason = false;
};

int count_lines(std::string_view source);
// Every function in `source`, in order.
std::vector<Function> functions(std::string_view source);
// The file's opening comments give a reason to be long.
bool file_has_reason(std::string_view source);

struct Finding {
    std::filesystem::path path;
    int line = 0;
    std::string what;
};
// The C++ sources under root's engine/, game/ and tools/ that break a limit
// without a reason, sorted by path and line.
std::vector<Finding> check_tree(const std::filesystem::path& root, const Limits& limits);

} // namespace rw::codesize
