#pragma once
// Logging. Errors, warnings and info lines go to standard error; progress
// lines (the game's own status messages) go to standard output. Tests install
// a capture sink to read every line back.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class LogLevel { Error, Warning, Info, Progress };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void write(LogLevel level, std::string_view text);

template <class... A> void error(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void warning(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void info(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
// A line for standard output (the game's progress messages).
template <class... A> void progress(fmt::format_string<A...> f, A&&... a) {
    write(LogLevel::Progress, fmt::format(f, std::forward<A>(a)...));
}

// Hides info lines (the default in tests and the headless runner).
void set_info_enabled(bool enabled);

} // namespace log

// While alive, records every line (and, unless `echo`, keeps them off the
// console). Nested captures stack; the innermost one records.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view fragment) const;
    size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    friend void log::write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    bool echo_;
    LogCapture* previous_;
};

// While alive, lines written on the thread that made it are dropped (neither
// printed nor captured). For helper threads whose complaints are expected
// and answered otherwise; unlike a LogCapture it never hides another
// thread's lines.
class LogQuiet {
public:
    LogQuiet();
    ~LogQuiet();
    LogQuiet(const LogQuiet&) = delete;
    LogQuiet& operator=(const LogQuiet&) = delete;

private:
    bool previous_;
};

} // namespace rw
