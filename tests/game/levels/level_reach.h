#pragma once
// Where the robot can go in a level, worked out from the level's own data with
// the robot's real movement: the two eras' tiles, the future's effect shapes
// (open or closed by the route spots), the crates' heaps wherever a push can
// leave them, the era switch (standing or in mid-air, with its cooldown) and
// what it would crush, and the charge the future drains.
//
// Every place the robot can stand is found by a search from its start; each
// must then have a way on to the exit, or to a reload the level causes itself
// (a fall below the map). A crush is never a way on: dying on purpose is what
// a dead end is.
//
// What it leaves out, each on the cautious side or out of play: a crate is
// left only where a push stops (against a wall, or down off a ledge), never
// part-way; in the past a crate does not block the robot (it is pushed or
// hopped onto and broken); a spot is cleaned by standing in its area in the
// past; a future place keeps the best charge it can be reached with; the
// few frames of grace after leaving a ledge are not used.

#include <filesystem>
#include <string>
#include <vector>

namespace rewild::test {

struct ReachReport {
    std::string level;
    bool loaded = false;
    std::string problem; // why it did not load
    int standing_places = 0;          // distinct (era, place) pairs reached
    bool exit_reached = false;
    std::vector<std::string> dead_ends;        // places with no way on, grouped
    std::vector<std::string> crate_spots_hit;  // crate starts where the robot stands
    std::vector<std::string> spots_unreached;  // eco spots the robot never touches
};

// A level of the journey, by its scene identifier.
ReachReport check_level_reach(const std::string& level_id);
// A level scene file whose maps resolve under `asset_root`.
ReachReport check_level_file(const std::filesystem::path& scene_file,
                             const std::filesystem::path& asset_root);

} // namespace rewild::test
