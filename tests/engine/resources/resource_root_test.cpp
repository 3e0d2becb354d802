/*
 * Checks how resource paths are found, confined, joined, listed and matched to scene ids, and then
 * how pictures are decoded and cached. Path tests build small folder trees, some with files just
 * outside the root, so that a refusal can't be mistaken for a missing file. Picture tests encode a
 * small valid PNG in memory and damage chosen bytes of it, or build other headers by hand. Where
 * input is refused, they expect a null result and a fixed number of error lines. The cache test
 * combines both halves by loading such pictures through a root.
 */
#include "engine/resources/resource_root.h"

#include "engine/core/log.h"
#include "engine/resources/image_data.h"
#include "engine/resources/resource_cache.h"
#include "tests/engine/storage/temp_folder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

namespace rw {
namespace {

// The .keep files are there only to make the bin folders exist.
TEST(ResourceRoot, FindsItsFolderBesideTheProgramInABuildTreeOrAnInstall) {
    testing::TempFolder dir;
    dir.write("build/assets/scenes/a.scene.json", "{}");
    dir.write("build/bin/.keep", "");
    dir.write("prefix/share/rewild/scenes/a.scene.json", "{}");
    dir.write("prefix/bin/.keep", "");
    dir.write("bare/bin/.keep", "");
    dir.write("bare/share/file", "");
    namespace fs = std::filesystem;
    // The weak form accepts a path whose end doesn't exist, which bare/assets needs.
    auto canonical = [](const fs::path& p) { return fs::weakly_canonical(p); };
    struct Case {
        // The last three rows show that an empty or dotted data_name isn't followed.
        // "../share/rewild" would lead from prefix/share back to an existing folder, yet the
        // answer is prefix/assets.
        std::string exe_dir, data_name, found;
    } cases[] = {
        {"build/bin", "rewild", "build/assets"},
        {"prefix/bin", "rewild", "prefix/share/rewild"},
        // Nothing there: the build tree's path, so the errors name it.
        {"bare/bin", "rewild", "bare/assets"},
        {"prefix/bin", "", "prefix/assets"},
        {"prefix/bin", "../share/rewild", "prefix/assets"},
        {"prefix/bin", "..", "prefix/assets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourceRoot::find_beside(dir / c.exe_dir, c.data_name), canonical(dir / c.found))
            << c.exe_dir << " " << c.data_name;
    }
    // A moved install finds its data where it went.
    fs::rename(dir / "prefix", dir / "moved");
    EXPECT_EQ(ResourceRoot::find_beside(dir / "moved/bin", "rewild"),
              canonical(dir / "moved/share/rewild"));
}

TEST(ResourceRoot, OutsidePathsAreNoSuchResource) {
    testing::TempFolder dir;
    dir.write("assets/maps/a.tmj", "{}");
    // This file really exists, so the lookups below fail because of the path and not because
    // nothing is there.
    dir.write("secret.txt", "outside the root");
    ResourceRoot root(dir / "assets");
    ResourceCache cache(root);
    // The check looks at the spelling and not only at where a path ends up: "maps/../a.tmj" stays
    // inside the root and is still refused. The entry with a NUL needs its length of 15 (10 + 1 +
    // 4), since a plain C string would stop at maps/a.tmj, which exists.
    const std::string outside[] = {
        "/etc/passwd",
        (dir / "secret.txt").string(),
        "../secret.txt",
        "maps/../../secret.txt",
        "maps/../a.tmj",
        "maps\\a.tmj",
        "..\\secret.txt",
        "C:/windows/x.png",
        std::string("maps/a.tmj\0.png", 15),
        "maps//a.tmj",
        "id:/x",
    };
    for (const std::string& p : outside) {
        EXPECT_FALSE(ResourceRoot::is_confined(p)) << p;
        EXPECT_FALSE(root.resolve(p)) << p;
        EXPECT_FALSE(root.exists(p)) << p;
        EXPECT_TRUE(root.list(p).empty()) << p;
        // A new capture for each path, so a message from an earlier one can't satisfy the check.
        LogCapture log;
        EXPECT_EQ(cache.load(p), nullptr) << p;
        EXPECT_TRUE(log.contains("No such resource")) << p;
    }
    // The accepted counterparts: a file, a folder with or without its slash, a leading "./", and
    // the empty path, which is the root itself.
    for (const char* p : {"maps/a.tmj", "maps/", "maps", "./maps/a.tmj", ""}) {
        EXPECT_TRUE(root.exists(p)) << p;
    }
    EXPECT_FALSE(root.exists("maps/b.tmj"));
}

TEST(ResourceRoot, RelativePathsJoinInsideTheRootOnly) {
    // The ".." cancels maps, leaving tilesets/nature.tsj.
    EXPECT_EQ(ResourceRoot::join("maps", "../tilesets/nature.tsj"), "tilesets/nature.tsj");
    EXPECT_EQ(ResourceRoot::join("maps/tutorial", "./a/../b.png"), "maps/tutorial/b.png");
    EXPECT_EQ(ResourceRoot::join("", "a.png"), "a.png");
    // The first ".." cancels maps and the second has nothing left to cancel, so there is no
    // result.
    EXPECT_FALSE(ResourceRoot::join("maps", "../../x.png"));
    EXPECT_FALSE(ResourceRoot::join("maps", "/abs.png"));
    EXPECT_FALSE(ResourceRoot::join("../maps", "a.png"));
    EXPECT_EQ(ResourceRoot::dir_of("maps/tutorial.tmj"), "maps");
    // A file at the top has the empty folder, which join accepts as a base, as shown with a.png
    // above.
    EXPECT_EQ(ResourceRoot::dir_of("x.tmj"), "");
}

TEST(ResourceRoot, ListingIsSortedWithHiddenEntriesAndFolders) {
    testing::TempFolder dir;
    for (const char* f : {"audio/zeta.ogg", "audio/.hidden", "audio/Alpha.ogg",
                          "audio/music/past.ogg", "audio/beta.ogg"}) {
        dir.write(f, "x");
    }
    ResourceRoot root(dir.path());
    // Names sort by character code, so the dot comes before capitals and capitals before small
    // letters. A folder is marked by its trailing slash and sorts among the files.
    EXPECT_EQ(root.list("audio"),
              (std::vector<std::string>{".hidden", "Alpha.ogg", "beta.ogg", "music/", "zeta.ogg"}));
    // The recursive form gives paths from the root instead of bare names, and lists the folder's
    // contents in place of the folder.
    EXPECT_EQ(root.list_recursive("audio"),
              (std::vector<std::string>{"audio/.hidden", "audio/Alpha.ogg", "audio/beta.ogg",
                                        "audio/music/past.ogg", "audio/zeta.ogg"}));
    EXPECT_TRUE(root.list("nothing").empty());
}

TEST(ResourceRoot, SceneIdentifiersMapToSceneFiles) {
    // No files are written here, as these mappings work on the text alone. An id is different: it
    // has to be in the index, and an unknown one gives an empty path.
    ResourceRoot root("/x");
    EXPECT_EQ(root.scene_path("scenes/ui/main_menu"), "scenes/ui/main_menu.scene.json");
    EXPECT_EQ(root.scene_path("scenes/ui/main_menu.scene.json"), "scenes/ui/main_menu.scene.json");
    EXPECT_EQ(ResourceRoot::scene_id_of("datas/SceneChanger/LoadingScreen.scene.json"),
              "datas/SceneChanger/LoadingScreen");
    EXPECT_EQ(root.scene_path("id://unknown"), "");
}

TEST(ResourceRoot, DotSegmentsAndTheSuffixAreDroppedSoOneSceneHasOneSpelling) {
    // Only a segment that is exactly "." is dropped, so .hidden survives. Double slashes and ".."
    // are kept as written, because tidying them would turn a refused path into an accepted one.
    const std::pair<const char*, const char*> cases[] = {
        {"./scenes/maps/level_1/Level1", "scenes/maps/level_1/Level1"},
        {"././scenes/./ui/main_menu", "scenes/ui/main_menu"},
        {"scenes/ui/.", "scenes/ui/"},
        {".", ""},
        {"./", ""},
        {"scenes/.hidden/x", "scenes/.hidden/x"},
        {"../scenes/x", "../scenes/x"}, // still refused by every lookup
        {"scenes//x", "scenes//x"},
        {"id://level_1", "id://level_1"},
        {"", ""},
    };
    for (const auto& [path, plain] : cases) {
        EXPECT_EQ(ResourceRoot::without_dot_segments(path), plain) << path;
    }
    EXPECT_EQ(ResourceRoot::plain_scene_id("./scenes/ui/./main_menu.scene.json"),
              "scenes/ui/main_menu");
    EXPECT_EQ(ResourceRoot::plain_scene_id("scenes/ui/main_menu"), "scenes/ui/main_menu");
    // An id is not a path, so neither its "./" nor its suffix is touched.
    EXPECT_EQ(ResourceRoot::plain_scene_id("id://./x.scene.json"), "id://./x.scene.json");
}

TEST(ResourceRoot, OnlyATopLevelTextIdIndexesAScene) {
    rw::testing::TempFolder dir;
    const struct {
        const char* name;
        const char* text;
        const char* id; // nullptr: not indexed
    } cases[] = {
        {"first", R"({"id": "first", "root": {"type": "Node"}})", "first"},
        {"last", R"({"root": {"type": "Node", "settings": {"id": "inner"},
                    "children": [{"id": "child"}]}, "list": [{"id": "x"}], "id": "last"})",
         "last"},
        {"nested_only", R"({"root": {"type": "Node", "settings": {"id": "nested"}}})", nullptr},
        {"number", R"({"id": 7, "root": {"type": "Node"}})", nullptr},
        {"object", R"({"id": {"name": "obj"}, "root": {"type": "Node"}})", nullptr},
        {"empty", R"({"id": "", "root": {"type": "Node"}})", nullptr},
        {"array", R"([{"id": "in_array"}])", nullptr},
        {"damaged_before", R"({"root": {"type": , "id": "damaged"})", nullptr},
    };
    for (const auto& c : cases) {
        dir.write(std::string("scenes/") + c.name + ".scene.json", c.text);
    }
    ResourceRoot root(dir.path());
    // Indexing reads the scene files, so it has to follow the writes above.
    root.index_ids();
    for (const auto& c : cases) {
        if (c.id) {
            EXPECT_EQ(root.resolve_id(std::string("id://") + c.id), std::string("scenes/") + c.name)
                << c.name;
        }
    }
    // The nullptr rows are not looked up one by one. They are covered by this total, since only
    // first and last may be in the index.
    EXPECT_EQ(root.ids().size(), 2u);
}

// Encodes a test picture whose red and green give the column and row times ten, so a swapped axis
// or channel shows up. The values wrap above 25: column 26 would give 260, stored as 4.
std::string png_bytes(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are pitch bytes apart, which may be more than w * 4.
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = uint8_t(x * 10);
            p[1] = uint8_t(y * 10);
            p[2] = 7;
            p[3] = 255;
        }
    }
    // The memory stream can't grow, so a picture that encodes to more than 64 KiB would fail to
    // save.
    std::string out(size_t(1) << 16, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    // The 0 keeps the stream open after saving, because its position is still needed to learn how
    // many bytes were written.
    EXPECT_EQ(IMG_SavePNG_RW(s, rw, 0), 0);
    out.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

// Reads a big-endian number, as PNG stores its chunk lengths. The caller must make sure that four
// bytes exist at that offset.
uint32_t be32_at(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Without the cast, a byte of 0x80 or more could be sign-extended and overwrite the higher
        // bits.
        v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return v;
}

TEST(ImageData, DecodesPngToRgbaAndRefusesGarbage) {
    auto img = ImageData::decode(png_bytes(3, 2), "t.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->pixels.size(), 3u * 2 * 4);
    // Column 2 gives red 20 (0x14), row 1 gives green 10 (0x0A), then blue 7 and alpha 255.
    EXPECT_EQ(img->pixel(2, 1), 0x140A07FFu);
    // A position outside the 3 x 2 picture reads as 0.
    EXPECT_EQ(img->pixel(5, 5), 0u);

    LogCapture log;
    EXPECT_EQ(ImageData::decode("\x89PNG garbage", "bad.png"), nullptr);
    EXPECT_EQ(ImageData::decode("", "empty.png"), nullptr);
    // A valid header claiming 57728 x 262144 pixels (60 GB once decoded).
    const std::string huge(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xe1\x80\0\x04\0\0\x08\x06\0\0\0\xbf\x7f\x07\x8e"
        "\0\0\0\x0bIDATx\x9c\x63\x60\0\x02\0\0\x05\0\x01\x7a\x5e\xab\x3f"
        "\0\0\0\0IEND\xae\x42\x60\x82",
        68);
    EXPECT_EQ(ImageData::decode(huge, "huge.png"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
}

TEST(ImageData, OnlyPngReachesADecoder) {
    // A BMP header claiming 20000 x 20000 pixels (1.6 GB), a bare XCF header
    // (a zero-width picture once decoded), a GIF and a PNG whose header says
    // 0 x 0: each is one error line, nothing allocated.
    std::string bmp("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
    // Appends the low byte first, the order BMP uses: 20000 is 0x4E20 and becomes 20 4E 00 00.
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    le32(20000);
    le32(20000);
    bmp += std::string("\x01\0\x20\0", 4);
    // The 30 bytes so far are padded to 54, the size of the two BMP headers together, so no pixel
    // data follows.
    bmp.resize(54, '\0');
    std::string empty_png = png_bytes(1, 1);
    // Width and height start at byte 16, after the 8-byte signature and the 4-byte length and
    // 4-byte type of IHDR.
    for (size_t at : {16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u}) {
        empty_png[at] = '\0';
    }
    const std::pair<const char*, std::string> cases[] = {
        {"bmp", bmp},
        {"xcf", std::string("gimp xcf file\0\0\0\0\x01\0\0\0\x01\0\0", 25)},
        {"gif", std::string("GIF89a\x10\0\x10\0\0\0\0;", 14)},
        {"png 0x0", empty_png},
    };
    for (const auto& [name, bytes] : cases) {
        LogCapture log;
        EXPECT_EQ(ImageData::decode(bytes, name), nullptr) << name;
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << name;
    }
}

TEST(ImageData, AChunkClaimingMoreThanTheFileHoldsIsRefusedAtOnce) {
    const std::string good = png_bytes(3, 2);
    // The search finds the chunk's type, and its length field lies four bytes before that. If
    // there were no IDAT, the subtraction would leave a huge offset, which the assertion below
    // catches.
    const size_t idat = good.find("IDAT") - 4;
    ASSERT_LT(idat, good.size());
    // Takes the bytes by value, so good stays intact for the next case. The length is written high
    // byte first.
    auto with_length = [](std::string bytes, size_t at, uint32_t length) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(length >> (24 - 8 * i));
        }
        return bytes;
    };
    // The damaged file that stalled the decoder: its IDAT claimed 2,046,821,017 bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"huge IDAT", with_length(good, idat, 2046821017u)},
        {"IDAT one byte long", with_length(good, idat, be32_at(good, idat) + 1)},
        {"IHDR past the end", with_length(good, 8, 0xFFFFFFF0u)},
        {"cut inside IDAT", good.substr(0, idat + 12)},
        {"cut inside a chunk header", good.substr(0, idat + 3)},
    };
    for (const auto& [name, bytes] : cases) {
        LogCapture log;
        EXPECT_EQ(ImageData::decode(bytes, name), nullptr) << name;
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << name;
        EXPECT_TRUE(log.contains("damaged")) << name;
    }
    // Whatever follows IEND is not a chunk of the picture.
    auto trailing = ImageData::decode(good + "\0\0\xff\xff junk", "trailing.png");
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->width, 3);
}

TEST(ResourceCache, LoadsOnceAndFinishersReplaceDecodedResources) {
    testing::TempFolder dir;
    dir.write("art/a.png", png_bytes(2, 2));
    ResourceRoot root(dir.path());
    ResourceCache cache(root);
    int finished = 0;
    // A type other than ImageData, so the typed load below shows that the finisher's result is
    // what gets cached.
    struct Uploaded : Resource {
        const char* resource_kind() const override { return "Uploaded"; }
        int width = 0;
    };
    cache.set_finisher(".png", [&](std::shared_ptr<Resource> decoded, const std::string&) {
        ++finished;
        auto up = std::make_shared<Uploaded>();
        // The static cast relies on this finisher being set for .png only, where the decoded
        // resource is an ImageData.
        up->width = std::static_pointer_cast<ImageData>(decoded)->width;
        return std::static_pointer_cast<Resource>(up);
    });
    auto first = cache.load_as<Uploaded>("art/a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 2);
    // The finisher never sets a path, so the cache must have done it.
    EXPECT_EQ(first->resource_path(), "art/a.png");
    EXPECT_EQ(cache.load("art/a.png"), first);
    // Still one after the second load, which returned the stored object without finishing it
    // again.
    EXPECT_EQ(finished, 1);

    LogCapture log;
    EXPECT_EQ(cache.load("art/missing.png"), nullptr);
    EXPECT_EQ(cache.load("art/a.unknown"), nullptr);
    EXPECT_TRUE(log.contains("No loader"));
    // A failure is reported once: two tile layers share one damaged map.
    dir.write("maps/broken.png", "not a picture");
    // If failures weren't remembered, these rounds would add six error lines. They add one,
    // because missing.png was already reported above.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.load("maps/broken.png"), nullptr);
        EXPECT_EQ(cache.load("art/missing.png"), nullptr);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 3u); // missing, no loader, broken: once each
    // Clearing the cache forgets failures too.
    cache.clear();
    dir.write("maps/broken.png", png_bytes(1, 1));
    // The path is the one that failed before, so a result here needs both the new file and the
    // forgotten failure.
    EXPECT_NE(cache.load("maps/broken.png"), nullptr);
}

} // namespace
} // namespace rw
