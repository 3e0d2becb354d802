#pragma once
// A review sheet of everything the generator paints, headed by a small test
// level drawn in both eras with the robot and props in place.

#include "tools/artgen/output.h"
#include "tools/artgen/tileset.h"

#include <string>
#include <vector>

namespace rw::art {

// Picks the tile role for each ground cell of a map from its neighbours, the
// way a level maker would paint it. `rows` use '#' for ground.
std::vector<std::vector<int>> autotile(const std::vector<std::string>& rows);

// The test level in one era, 640x360.
Image sample_scene(Era era);

Image contact_sheet(const std::vector<Output::Picture>& pictures);

} // namespace rw::art
