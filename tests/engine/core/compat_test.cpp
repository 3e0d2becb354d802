// The compatibility stand-ins the web build's older standard library uses,
// held to the real library's behaviour here.
#include "engine/core/compat/charconv.h"
#include "engine/core/compat/memory.h"
#include "engine/core/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Runs both parsers over the same text and compares error code, stopping point and value, so the
// standard library supplies the expected results.
TEST(CompatFromChars, ReadsRealsAsTheStandardFromCharsDoes) {
    // Besides plain numbers, these cover partial reads ("12abc" stops after two characters,
    // "0x1p3" after the 0), a leading plus or space, which from_chars rejects, and values out of
    // range.
    const char* cases[] = {"0", "1.5", "-2.25", "1e3", "1E-3", ".5", "5.", "-0", "12abc", "3.0 4",
                           "0x1p3", "inf", "-nan", "+1", " 1", "", "-", "e5", "1e999", "1e-999",
                           "0.1000000000000000055511151231257827"};
    for (const char* text : cases) {
        const std::string s(text);
        const char* first = s.data();
        const char* last = s.data() + s.size();
        // Both start from the same marker value, since from_chars leaves its output alone on
        // failure; a parser that wrote anything would no longer hold 42.
        double want = 42.0, got = 42.0;
        auto a = std::from_chars(first, last, want);
        auto b = rw::compat::parse_real(first, last, got);
        EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
        EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
        // NaN never equals itself, so for "-nan" only the error code and stopping point are
        // compared.
        if (a.ec == std::errc() && !std::isnan(want)) {
            EXPECT_EQ(want, got) << '"' << text << '"';
        } else if (a.ec != std::errc()) {
            EXPECT_EQ(got, 42.0) << "failed parse changed the value: \"" << text << '"';
        }
        // Float is parsed separately because it has its own rounding and range.
        float wantf = 7.0f, gotf = 7.0f;
        auto af = std::from_chars(first, last, wantf);
        auto bf = rw::compat::parse_real(first, last, gotf);
        EXPECT_EQ(af.ec, bf.ec) << "float \"" << text << '"';
        if (af.ec == std::errc() && !std::isnan(wantf)) {
            EXPECT_EQ(wantf, gotf) << "float \"" << text << '"';
        }
    }
}

TEST(CompatFromChars, StopsAtTheEndItIsGiven) {
    // The digits after `last` are not the number's, as in a line of a file.
    const std::string s = "2.5999";
    // Only "2.5" lies inside the given range; reading on would yield 2.5999.
    double v = 0.0;
    auto r = rw::compat::parse_real(s.data(), s.data() + 3, v);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(r.ptr, s.data() + 3);
    EXPECT_EQ(v, 2.5);
}

TEST(CompatMemory, MakeUniqueForOverwriteGivesAnArrayOfTheSize) {
    // The elements start uninitialized, so the test writes the last one before reading it.
    auto p = std::make_unique_for_overwrite<int16_t[]>(4);
    p[3] = 7;
    EXPECT_EQ(p[3], 7);
}

TEST(VariantIntegers, EveryIntegerWidthIsAnInt) {
    // int64_t is an alias of long on some platforms and of long long on others, so Variant has to
    // accept both types.
    const rw::Variant values[] = {rw::Variant(int(-3)), rw::Variant(long(-3)), rw::Variant(-3LL),
                                  rw::Variant(int64_t(-3))};
    for (const rw::Variant& v : values) {
        EXPECT_EQ(v.type(), rw::Variant::Type::Int);
        EXPECT_EQ(v.as_int(), -3);
    }
}

} // namespace
