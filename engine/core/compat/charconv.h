#pragma once
// <charconv>, with floating-point std::from_chars where the standard library
// lacks it (the web build's older libc++). The stand-in keeps from_chars's
// contract: no leading space or '+', no hex, the C locale whatever the
// process's, `value` untouched on failure.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>
#include <system_error>

#include <locale.h>

namespace rw::compat {

// Built everywhere, so the desktop tests hold it to the real from_chars.
template <class F> std::from_chars_result parse_real(const char* first, const char* last, F& value) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                       *p == 'I' || *p == 'n' || *p == 'N')) {
        return {first, std::errc::invalid_argument};
    }
    if (last - p > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // from_chars reads "0x1p3" as the 0 before the x.
        value = first[0] == '-' ? F(-0.0) : F(0.0);
        return {p + 1, std::errc()};
    }
    // strtod needs a terminated string; numbers in files are short.
    const std::string text(first, last);
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    errno = 0;
    const double d = strtod_l(text.c_str(), &end, c_locale);
    if (end == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    const char* stop = first + (end - text.c_str());
    const F f = static_cast<F>(d);
    if (errno == ERANGE || (d != 0.0 && f == F(0.0)) ||
        (__builtin_isinf(f) && !__builtin_isinf(d))) {
        return {stop, std::errc::result_out_of_range};
    }
    value = f;
    return {stop, std::errc()};
}

} // namespace rw::compat

#if !defined(__cpp_lib_to_chars)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return rw::compat::parse_real(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return rw::compat::parse_real(first, last, value);
}
} // namespace std
#endif
