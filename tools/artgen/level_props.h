#pragma once
// Props of the later levels' futures, shown by the scenery their spots
// change: a leaking toxic barrel, a rusted pump and a derelict crane.

#include "tools/artgen/image.h"

namespace rw::art {

Image toxic_barrel(); // 16x24, standing on its bottom row
Image rusted_pump();  // 32x32, standing on its bottom row
Image crane();        // 48x96, standing on its bottom row, the jib to the left

} // namespace rw::art
