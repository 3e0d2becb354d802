#include "engine/storage/json.h"

#include "engine/core/log.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

Dictionary record() {
    Dictionary inner;
    inner.set("zeta", 1);
    inner.set("alpha", VariantList{true, Variant(), 2.5, "t"});
    Dictionary d;
    d.set("slot", 3);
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

TEST(Json, NumbersAndSpecialValues) {
    EXPECT_TRUE(json::to_variant(*json::parse("3")).is_int());
    EXPECT_TRUE(json::to_variant(*json::parse("3.0")).is_real());
    EXPECT_TRUE(json::to_variant(*json::parse("18446744073709551615")).is_real());
    EXPECT_EQ(json::dump_compact(json::from_variant(Vec2(1, 2))), "[1.0,2.0]");
    EXPECT_EQ(json::dump_compact(json::from_variant(std::numeric_limits<double>::infinity())),
              "null");
}

TEST(Json, DamagedInputNeverThrows) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}garbage", "\xff"}) {
        EXPECT_FALSE(json::parse(text)) << text;
    }
    // Invalid UTF-8 inside a text is replaced when written.
    Variant bad(std::string("ok\xc3\x28"));
    EXPECT_NO_THROW({ EXPECT_FALSE(json::dump_compact(json::from_variant(bad)).empty()); });
    // Nesting past the limit reads as nil instead of exhausting the stack.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto j = json::parse(deep);
    ASSERT_TRUE(j);
    EXPECT_NO_THROW(json::to_variant(*j));
}

TEST(Json, FilesAreWrittenWholeAndDamagedFilesReportOnce) {
    testing::TempFolder dir;
    ASSERT_TRUE(json::write_file(dir / "slot.json", json::from_variant(Variant(record()))));
    auto j = json::read_file(dir / "slot.json");
    ASSERT_TRUE(j);
    EXPECT_EQ(json::to_variant(*j), Variant(record()));
    EXPECT_FALSE(std::filesystem::exists(dir / "slot.json.tmp"));

    dir.write("broken.json", "{\"slot\": 3,");
    LogCapture log;
    EXPECT_FALSE(json::read_file(dir / "broken.json"));
    EXPECT_FALSE(json::read_file(dir / "missing.json", /*quiet_missing=*/true));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

} // namespace
} // namespace rw
