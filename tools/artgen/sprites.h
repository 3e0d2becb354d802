#pragma once
// The robot, its explosion, the props and the small interface pictures.

#include "tools/artgen/image.h"

#include <vector>

namespace rw::art {

constexpr int kRobotFrame = 24;
constexpr int kRobotIdleFrames = 4;
constexpr int kRobotWalkFrames = 6;
constexpr int kExplosionFrame = 32;
constexpr int kExplosionFrames = 8;
constexpr int kGarbageFrame = 12;

// Idle frames then walk frames, all facing left.
std::vector<Image> robot_frames();
std::vector<Image> explosion_frames();
// One row of frames side by side.
Image strip(const std::vector<Image>& frames);

Image crate();      // the box of the past, 16x16
Image trash_heap(); // the same footprint in the future, 16x16
// Can, bottle, bag and battery, 12x12 each.
std::vector<Image> garbage_pieces();

Image window_icon(); // 64x64 robot head
// The head at a desktop icon size, a multiple of 32 (whole pixels, kept sharp).
Image app_icon(int size);
inline constexpr int kAppIconSizes[] = {32, 64, 128, 256, 512};
Image leaf_icon(); // 16x16 sprout for the charge gauge
// The robot drawn `scale` times larger, for the pictures.
Image robot_pose(int scale, bool sad);

} // namespace rw::art
