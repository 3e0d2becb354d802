// Paints all of the game's pixel art into the built assets folder:
//   rewild_artgen <assets folder>
// Deterministic: the same program always writes the same pictures.

#include "tools/artgen/backgrounds.h"
#include "tools/artgen/contact_sheet.h"
#include "tools/artgen/level_looks.h"
#include "tools/artgen/level_props.h"
#include "tools/artgen/output.h"
#include "tools/artgen/sprites.h"
#include "tools/artgen/tileset.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <future>

using namespace rw::art;

namespace {

// The picture and its .tsj share a folder, so the .tsj is given the bare file name and not the
// path from the assets folder.
void tilesets(Output& out) {
    for (Era era : {Era::Swamp, Era::Trash}) {
        std::string name = era == Era::Swamp ? "swamp" : "trash";
        out.png("textures/tilesets/" + name + ".png", build_atlas(era));
        out.text("textures/tilesets/" + name + ".tsj", tileset_json(era, name + ".png"));
    }
}

// A run of neighbouring frames in a strip: `first` is the index of its first frame, counted from 0
// at the start of the strip.
struct Anim {
    const char* name;
    int first, count;
    double fps;
    bool loop;
};

// A sprite-frame file for a strip of equal frames (the engine's
// *.frames.json format).
std::string frames_json(const std::string& texture, int w, int h,
                        std::initializer_list<Anim> anims) {
    // The ordered variant keeps keys as inserted, so the animations appear in the order given; the
    // plain json type would sort them by name.
    nlohmann::ordered_json j;
    j["texture"] = texture;
    j["frame_size"] = {w, h};
    // Made an object up front, so an empty list of animations would be written as {} and not as
    // null.
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const Anim& a : anims) {
        std::vector<int> frames;
        for (int i = 0; i < a.count; ++i) {
            // With first = 4 and count = 3 this lists frames 4, 5 and 6.
            frames.push_back(a.first + i);
        }
        list[a.name] = {{"frames", frames}, {"fps", a.fps}, {"loop", a.loop}};
    }
    j["animations"] = list;
    return j.dump(2) + "\n";
}

// Each strip is written together with the frame ranges that index it. The ranges are stated here
// and not read from the strip, so they must follow the order in which the frame functions return
// their pictures: the robot's walk, for one, is taken to start right after its idle frames.
void sprites(Output& out) {
    out.png("textures/player/robot.png", strip(robot_frames()));
    out.text("textures/player/robot.frames.json",
             frames_json("textures/player/robot.png", kRobotFrame, kRobotFrame,
                         {{"idle", 0, kRobotIdleFrames, 6, true},
                          {"walk", kRobotIdleFrames, kRobotWalkFrames, 10, true}}));
    out.png("textures/player/explosion.png", strip(explosion_frames()));
    out.text("textures/player/explosion.frames.json",
             frames_json("textures/player/explosion.png", kExplosionFrame, kExplosionFrame,
                         {{"explode", 0, kExplosionFrames, 14, false}}));
    out.png("textures/objects/box.png", crate());
    out.png("textures/objects/trash_heap.png", trash_heap());
    // The names below rest on the order of garbage_pieces(): can, bottle, bag, battery.
    out.png("textures/objects/garbage.png", strip(garbage_pieces()));
    out.text("textures/objects/garbage.frames.json",
             frames_json("textures/objects/garbage.png", kGarbageFrame, kGarbageFrame,
                         {{"can", 0, 1, 1, false},
                          {"bottle", 1, 1, 1, false},
                          {"bag", 2, 1, 1, false},
                          {"battery", 3, 1, 1, false}}));
    out.png("textures/ui/icon.png", window_icon());
    out.png("textures/ui/leaf.png", leaf_icon());
    // The desktop's icon theme sizes; the install names them after the app.
    for (int size : kAppIconSizes) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        out.png("icons/hicolor/" + dir + "/apps/rewild.png", app_icon(size), false);
    }
}

void pictures(Output& out) {
    const std::string dir = "textures/backgrounds/";
    out.png(dir + "past_sky.png", swamp_sky(past_mood()));
    out.png(dir + "past_far.png", swamp_far(past_mood()));
    out.png(dir + "past_near.png", swamp_near(past_mood()));
    out.png(dir + "future_sky.png", junk_sky());
    out.png(dir + "future_far.png", junk_far());
    out.png(dir + "future_near.png", junk_near());
    out.png("textures/ui/menu_background.png", menu_background());
    out.png("textures/ui/ending_good.png", ending_good());
    out.png("textures/ui/ending_bad.png", ending_bad());
}

// Each level's own tilesets and backdrops, painted over the shared ones. The
// looks are painted side by side and written in order, so the output is the
// same whatever the threads do.
void level_variants(Output& out) {
    // The shared pictures are painted once and then only read, by all the jobs through references.
    // They are declared before `jobs` on purpose: if an exception leaves this function, the
    // futures are destroyed first, and those from std::async wait for their threads, so no thread
    // outlives the images it reads.
    const Image swamp = build_atlas(Era::Swamp), trash = build_atlas(Era::Trash);
    const Image junk[] = {junk_sky(), junk_far(), junk_near()};
    // All that one level needs, returned by value, so the threads share no output. The arrays hold
    // sky, far and near in that order.
    struct Painted {
        Image swamp, trash, past[3], future[3];
    };
    std::vector<std::future<Painted>> jobs;
    for (const LevelLook& look : level_looks()) {
        // The async policy starts each look at once instead of putting it off until get(). The
        // painting functions called here therefore run at the same time and must not share state
        // they write to. Capturing `look` by reference is fine, since it refers to an entry of the
        // static table and not to a loop copy.
        jobs.push_back(std::async(std::launch::async, [&swamp, &trash, &junk, &look] {
            return Painted{recoloured(swamp, look.swamp),
                           recoloured(trash, look.trash),
                           {swamp_sky(look.past), swamp_far(look.past), swamp_near(look.past)},
                           {recoloured(junk[0], look.trash), recoloured(junk[1], look.trash),
                            recoloured(junk[2], look.trash)}};
        }));
    }
    // The order must match the arrays in Painted, because the index alone ties a picture to its
    // file name.
    const char* layers[] = {"sky", "far", "near"};
    for (size_t n = 0; n < jobs.size(); ++n) {
        // Waits for this look even if later ones are already done, which fixes the order of
        // writing. Job n belongs to entry n of level_looks(). An exception thrown in the thread
        // comes out here.
        const Painted painted = jobs[n].get();
        const std::string tiles = "textures/tilesets/", suffix = "_" + level_looks()[n].name;
        out.png(tiles + "swamp" + suffix + ".png", painted.swamp);
        // The suffix goes into the tileset's own name as well as its file names, setting it apart
        // from the shared one.
        out.text(tiles + "swamp" + suffix + ".tsj",
                 tileset_json(Era::Swamp, "swamp" + suffix + ".png", "swamp" + suffix));
        out.png(tiles + "trash" + suffix + ".png", painted.trash);
        out.text(tiles + "trash" + suffix + ".tsj",
                 tileset_json(Era::Trash, "trash" + suffix + ".png", "trash" + suffix));
        const std::string dir = "textures/backgrounds/";
        for (int i = 0; i < 3; ++i) {
            out.png(dir + "past_" + layers[i] + suffix + ".png", painted.past[i]);
            out.png(dir + "future_" + layers[i] + suffix + ".png", painted.future[i]);
        }
    }
    out.png("textures/objects/toxic_barrel.png", toxic_barrel());
    out.png("textures/objects/rusted_pump.png", rusted_pump());
    out.png("textures/objects/crane.png", crane());
}

} // namespace

// Returns 2 for wrong usage, 1 if the output reports a failure and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    Output out(argv[1]);
    // These run one after another on the same Output, and none of them reports back. A failed
    // write does not stop the later ones; out.ok() is asked once at the end.
    tilesets(out);
    sprites(out);
    pictures(out);
    level_variants(out);
    // Written last: the build checks this file to know the art is complete.
    Image sheet = contact_sheet(out.pictures());
    // The sheet is built from the pictures gathered so far, so it has to follow all four steps
    // above and does not show itself.
    out.png("contact_sheet.png", sheet);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    // The size is rounded down to whole KiB.
    std::printf("artgen: %zu pictures, %zu KiB, %lld ms\n", out.pictures().size(),
                out.bytes_written() / 1024, static_cast<long long>(ms));
    SDL_Quit();
    return out.ok() ? 0 : 1;
}
