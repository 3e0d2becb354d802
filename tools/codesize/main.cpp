// rewild-codesize [ROOT] [--except PATH]...: lists the C++ sources under
// ROOT's engine/, game/ and tools/ (the current folder by default) that are
// over 600 lines, and their functions over 80 lines, where no "Long:"
// comment gives a reason; exits 1 when there is any. PATH (from ROOT) is
// left out, for a file whose split is under way elsewhere.

#include "tools/codesize/code_size.h"

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::filesystem::path root = ".";
    std::vector<std::string> except;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--except" && i + 1 < argc) {
            except.push_back(argv[++i]);
        } else {
            root = arg;
        }
    }
    auto findings = rw::codesize::check_tree(root, {});
    std::erase_if(findings, [&](const rw::codesize::Finding& f) {
        return std::find(except.begin(), except.end(), f.path.generic_string()) != except.end();
    });
    for (const auto& f : findings) {
        std::printf("%s:%d: %s\n", f.path.string().c_str(), f.line, f.what.c_str());
    }
    if (!findings.empty()) {
        std::printf("Split these by concern, or give the reason in a comment line "
                    "beginning \"Long:\" just above.\n");
    }
    return findings.empty() ? 0 : 1;
}
