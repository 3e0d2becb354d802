/*
 * Sends each log line to the innermost capture, to the console, or to both. One mutex guards the
 * capture pointer, the info switch and the output, so lines from different threads do not mix.
 * Captures form a stack linked through their previous pointers, while the quiet flag belongs to a
 * single thread and is tested before anything else.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace rw {

namespace {
std::mutex g_log_mutex;
LogCapture* g_capture = nullptr;
bool g_info_enabled = true;
thread_local bool t_quiet = false;
} // namespace

void log::write(LogLevel level, std::string_view text) {
    // The flag is thread-local, so it needs no lock.
    if (t_quiet) {
        return;
    }
    std::lock_guard lock(g_log_mutex);
    bool echo = true;
    if (g_capture) {
        // Recorded before the info switch is looked at, so a capture also sees info lines that the
        // console hides.
        g_capture->lines_.push_back({level, std::string(text)});
        echo = g_capture->echo_;
    }
    if (!echo) {
        return;
    }
    switch (level) {
    // The explicit length is needed because a string_view need not end in a null character.
    case LogLevel::Error: std::fprintf(stderr, "ERROR: %.*s\n", int(text.size()), text.data()); break;
    case LogLevel::Warning: std::fprintf(stderr, "WARNING: %.*s\n", int(text.size()), text.data()); break;
    case LogLevel::Info:
        if (g_info_enabled) {
            std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        }
        break;
    case LogLevel::Progress:
        std::fprintf(stdout, "%.*s\n", int(text.size()), text.data());
        // Flushed at once, so progress shows up promptly even when stdout is a pipe or a file.
        std::fflush(stdout);
        break;
    }
}

void log::set_info_enabled(bool enabled) {
    std::lock_guard lock(g_log_mutex);
    g_info_enabled = enabled;
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(g_log_mutex);
    previous_ = g_capture;
    g_capture = this;
}

// Puts back the capture that was active before, so nested captures must be destroyed in the
// reverse order of their creation.
LogCapture::~LogCapture() {
    std::lock_guard lock(g_log_mutex);
    g_capture = previous_;
}

// Remembers the earlier state, so the end of an inner LogQuiet leaves an outer one in force.
LogQuiet::LogQuiet() : previous_(t_quiet) {
    t_quiet = true;
}

LogQuiet::~LogQuiet() {
    t_quiet = previous_;
}

// Reads the lines without taking the log mutex, as the other queries do, so no other thread may be
// logging meanwhile.
std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_) {
        if (l.level == level) {
            out.push_back(l.text);
        }
    }
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_) {
        if (l.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::count(LogLevel level) const {
    size_t n = 0;
    for (const auto& l : lines_) {
        n += l.level == level ? 1 : 0;
    }
    return n;
}

} // namespace rw
