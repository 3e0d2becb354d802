#pragma once
// While alive, the C library's locale-dependent functions (strtod, printf's
// "%f", localeconv) on this thread follow the C locale, whatever the
// process's locale is. Threads that read data files hold one: SDL's video
// start-up sets the process's locale to the player's for a moment (to open
// the input method), and a decimal comma must never reach a number parser
// on another thread then. Elsewhere than POSIX it does nothing.

#if defined(__unix__) || defined(__APPLE__)
#include <clocale>
#include <locale.h>
#endif

namespace rw {

class ThreadCLocale {
public:
#if defined(__unix__) || defined(__APPLE__)
    ThreadCLocale() : c_(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
        if (c_) {
            previous_ = uselocale(c_);
        }
    }
    ~ThreadCLocale() {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
#else
    ThreadCLocale() = default;
#endif
    ThreadCLocale(const ThreadCLocale&) = delete;
    ThreadCLocale& operator=(const ThreadCLocale&) = delete;

private:
#if defined(__unix__) || defined(__APPLE__)
    locale_t c_ = locale_t(0);
    locale_t previous_ = LC_GLOBAL_LOCALE;
#endif
};

} // namespace rw
