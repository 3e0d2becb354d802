#pragma once
// Float-to-int conversions of world coordinates into tile, cell and copy
// indices. A plain cast of a value outside int's range (or of NaN) is
// undefined behaviour, and scene data can put a body at x = 1e30; these clamp
// instead, so such a value reads as "far beyond the last tile". The limit
// leaves headroom for the +1 and -1 of index loops.

#include <cmath>

namespace rw {

constexpr int kIndexLimit = 1 << 30;

inline int clamp_to_index(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= kIndexLimit) {
        return kIndexLimit;
    }
    if (v <= -kIndexLimit) {
        return -kIndexLimit;
    }
    return static_cast<int>(v);
}

inline int floor_to_index(double v) {
    return clamp_to_index(std::floor(v));
}
inline int ceil_to_index(double v) {
    return clamp_to_index(std::ceil(v));
}

} // namespace rw
