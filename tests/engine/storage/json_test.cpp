/*
 * Checks how Variant values become JSON text and come back, and how parsing treats bad or
 * oversized input. Most tests push a value or a text through from_variant, dump_compact, parse and
 * to_variant, then compare exact output, key order or the reported error. The later ones go
 * through parse_file_text, read_file and write_file, and count logged errors with LogCapture, so
 * where each capture starts decides which messages it sees.
 */
#include "engine/storage/json.h"

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

// Both round-trip tests use this value. "zeta" is set before "alpha" so that sorting the keys
// anywhere would change the result, and it mixes nesting, nil, a real and non-ASCII text.
Dictionary record() {
    Dictionary inner;
    inner.set("zeta", 1);
    inner.set("alpha", VariantList{true, Variant(), 2.5, "t"});
    Dictionary d;
    d.set("slot", 3);
    // The cast has to come before the shift, since a 32-bit int cannot be shifted by 40. The
    // result, 1099511627776, would be cut short by any 32-bit step on the way.
    d.set("eco_points", int64_t(1) << 40);
    d.set("cleaned", inner);
    d.set("name", "Робот");
    return d;
}

TEST(Json, VariantRoundTripKeepsTypesAndKeyOrder) {
    Variant v(record());
    json::Json j = json::from_variant(v);
    EXPECT_EQ(json::dump_compact(j),
              "{\"slot\":3,\"eco_points\":1099511627776,\"cleaned\":{\"zeta\":1,\"alpha\":[true,"
              "null,2.5,\"t\"]},\"name\":\"Робот\"}");
    auto back = json::parse(json::dump_compact(j));
    ASSERT_TRUE(back);
    EXPECT_EQ(json::to_variant(*back), v);
    EXPECT_EQ(json::to_variant(*back).as_dict().keys(),
              (std::vector<std::string>{"slot", "eco_points", "cleaned", "name"}));
}

TEST(Json, LargeObjectsKeepOrderAndFindEveryKeyThroughEdits) {
    // Past the size where lookups switch to the hash index, in a parsed
    // object and in the dictionary read from it.
    constexpr int kKeys = 5000;
    std::string text = "{";
    // Keys run downward from k4999 to k0, so insertion order differs from sorted order. Each entry
    // ends in a comma, which leaves the text open for the repeated k7 below.
    for (int i = kKeys - 1; i >= 0; --i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    text += "\"k7\":-7}"; // a repeated key keeps its first place and takes the last value
    auto j = json::parse(text);
    ASSERT_TRUE(j);
    // The text holds 5001 entries, but the second k7 merges into the first.
    ASSERT_EQ(j->size(), size_t(kKeys));
    EXPECT_EQ(j->begin().key(), "k4999");
    EXPECT_EQ((*j)["k7"], -7);
    EXPECT_EQ(j->at("k123"), 123);
    EXPECT_EQ(j->count("missing"), 0u);
    // Unlike a repeated key in the text, a key erased and then set again goes to the end.
    j->erase("k4999");
    (*j)["k4999"] = 1;
    EXPECT_EQ(std::prev(j->end()).key(), "k4999");
    EXPECT_EQ(j->find("k4998").key(), "k4998");
    // A copy must answer lookups by itself, including for k0, the last key the loop wrote.
    json::Json copy = *j;
    EXPECT_EQ(copy.find("k0").value(), 0);

    Dictionary d = json::to_variant(*j).as_dict();
    ASSERT_EQ(d.size(), size_t(kKeys));
    EXPECT_EQ(d.keys().front(), "k4998");
    EXPECT_EQ(d.get("k7", 0).as_int(), -7);
    // Removing the first entry moves every later one, so the k4997 lookup below fails if the index
    // still holds old places.
    EXPECT_TRUE(d.erase("k4998"));
    EXPECT_FALSE(d.has("k4998"));
    EXPECT_EQ(d.get("k4997", 0).as_int(), 4997);
    d.set("k4998", 5);
    EXPECT_EQ(d.keys().back(), "k4998");
    Dictionary small;
    for (int i = 0; i < 12; ++i) { // across the size where the index starts
        small.set("s" + std::to_string(i), i);
        EXPECT_EQ(small.get("s0", -1).as_int(), 0);
        EXPECT_EQ(small.get("s" + std::to_string(i), -1).as_int(), i);
    }
    small.clear();
    EXPECT_FALSE(small.has("s3"));
}

TEST(Json, NumbersAndSpecialValues) {
    EXPECT_TRUE(json::to_variant(*json::parse("3")).is_int());
    EXPECT_TRUE(json::to_variant(*json::parse("3.0")).is_real());
    // This is 2^64 - 1, above the largest signed 64-bit integer, so it reads as a real.
    EXPECT_TRUE(json::to_variant(*json::parse("18446744073709551615")).is_real());
    EXPECT_EQ(json::dump_compact(json::from_variant(Vec2(1, 2))), "[1.0,2.0]");
    // JSON has no way to write infinity.
    EXPECT_EQ(json::dump_compact(json::from_variant(std::numeric_limits<double>::infinity())),
              "null");
}

TEST(Json, DamagedInputNeverThrows) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}garbage", "\xff"}) {
        EXPECT_FALSE(json::parse(text)) << text;
    }
    // Invalid UTF-8 inside a text is replaced when written.
    Variant bad(std::string("ok\xc3\x28"));
    // The byte c3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it.
    EXPECT_NO_THROW({ EXPECT_FALSE(json::dump_compact(json::from_variant(bad)).empty()); });
    // Nesting past the variant limit reads as nil instead of exhausting the stack.
    const int deep = json::kMaxDepth + 20;
    // Parsing has to succeed here, so kMaxParseDepth must stay at least 20 above kMaxDepth.
    auto j = json::parse(std::string(deep, '[') + std::string(deep, ']'));
    ASSERT_TRUE(j);
    EXPECT_NO_THROW(json::to_variant(*j));
}

TEST(Json, LimitsAreCheckedWhileParsing) {
    const int max = json::kMaxParseDepth;
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // objects(2) gives {"a":{"a":1}}, so depth counts the braces and not the number inside.
    auto objects = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "{\"a\":";
        }
        return text + "1" + std::string(depth, '}');
    };
    struct Case {
        const char* name;
        std::string text;
        json::Limits limits;
        json::ParseError expected;
    };
    // "[1, 2, 3]" is 9 bytes long: a limit of 9 accepts it and 8 refuses it, so the limits are
    // inclusive.
    const Case cases[] = {
        {"at the depth limit", nested(max), {}, json::ParseError::None},
        {"one past it", nested(max + 1), {}, json::ParseError::TooDeep},
        // 2 MB of '[' once took 169 MB as a document: now it stops at the limit.
        {"unclosed", std::string(2 << 20, '['), {}, json::ParseError::TooDeep},
        {"objects count too", objects(max + 1), {}, json::ParseError::TooDeep},
        {"deep and broken", nested(8) + "]", {}, json::ParseError::Syntax},
        {"over the size", "[1, 2, 3]", {.max_bytes = 8}, json::ParseError::TooLarge},
        {"at the size", "[1, 2, 3]", {.max_bytes = 9}, json::ParseError::None},
        {"own depth limit", nested(3), {.max_depth = 2}, json::ParseError::TooDeep},
    };
    for (const Case& c : cases) {
        // Starting from Syntax proves that a successful parse writes None itself.
        json::ParseError error = json::ParseError::Syntax;
        auto j = json::parse(c.text, c.limits, &error);
        EXPECT_EQ(error, c.expected) << c.name;
        EXPECT_EQ(j.has_value(), c.expected == json::ParseError::None) << c.name;
    }
}

TEST(Json, AFileOverALimitIsOneLineNamingIt) {
    // Each text breaks one limit only: the first is 8 bytes but four levels deep, the second is
    // one level deep but 9 bytes.
    for (std::string_view text : {std::string_view("[[[[]]]]"), std::string_view("[1, 2, 3]")}) {
        LogCapture log;
        EXPECT_FALSE(
            json::parse_file_text(text, "data/deep.json", {.max_bytes = 8, .max_depth = 3}));
        ASSERT_EQ(log.count(LogLevel::Error), 1u) << text;
        EXPECT_TRUE(log.contains("data/deep.json")) << text;
    }
    // This capture lasts to the end of the test. The syntax error adds nothing to it, so the
    // single error counted later belongs to big.json.
    LogCapture log;
    EXPECT_FALSE(json::parse_file_text("[1,", "data/broken.json"));
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << "the caller names what the file should be";

    testing::TempFolder dir;
    // Valid JSON of 66 bytes, so only its size can get it refused.
    dir.write("big.json", "[" + std::string(64, ' ') + "]");
    EXPECT_FALSE(json::read_file(dir / "big.json", false, {.max_bytes = 32}));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("too large"));
}

TEST(Json, FilesAreWrittenWholeAndDamagedFilesReportOnce) {
    testing::TempFolder dir;
    ASSERT_TRUE(json::write_file(dir / "slot.json", json::from_variant(Variant(record()))));
    auto j = json::read_file(dir / "slot.json");
    ASSERT_TRUE(j);
    EXPECT_EQ(json::to_variant(*j), Variant(record()));
    EXPECT_FALSE(std::filesystem::exists(dir / "slot.json.tmp"));

    dir.write("broken.json", "{\"slot\": 3,");
    // The quiet read of the missing file must log nothing, which leaves broken.json as the source
    // of the one error.
    LogCapture log;
    EXPECT_FALSE(json::read_file(dir / "broken.json"));
    EXPECT_FALSE(json::read_file(dir / "missing.json", /*quiet_missing=*/true));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

} // namespace
} // namespace rw
