#pragma once
// Four floats at a time on the portable vector extension (SSE, NEON, ...):
// the types, unaligned loads and stores, and the exponential and natural
// logarithm the bus effects need per sample (within 2 ulp of std::exp and
// std::log over the range they use).

#include <cstdint>
#include <cstring>

namespace rw::simd {

typedef float v4f __attribute__((vector_size(16)));
typedef int32_t v4i __attribute__((vector_size(16)));
typedef uint32_t v4u __attribute__((vector_size(16)));
typedef double v2d __attribute__((vector_size(16)));

inline v4f splat(float v) {
    return v4f{v, v, v, v};
}
inline v4f load4(const float* p) {
    v4f v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, v4f v) {
    std::memcpy(p, &v, sizeof v);
}
inline void add4(float* p, v4f v) {
    store4(p, load4(p) + v);
}
// Lanes of `a` where `mask` is set, of `b` elsewhere.
inline v4f select(v4i mask, v4f a, v4f b) {
    return (v4f)(((v4i)a & mask) | ((v4i)b & ~mask));
}
inline v4f min4(v4f a, v4f b) {
    return select(a < b, a, b);
}
inline v4f max4(v4f a, v4f b) {
    return select(a > b, a, b);
}

// e^x; inputs are clamped to [-87, 88], where the result stays finite.
inline v4f exp4(v4f x) {
    x = max4(min4(x, splat(88.0f)), splat(-87.0f));
    // x = n ln2 + r with |r| <= ln2 / 2; e^x = 2^n e^r.
    v4f fx = x * 1.44269504088896341f + 0.5f;
    v4i n = __builtin_convertvector(fx, v4i);
    v4f fn = __builtin_convertvector(n, v4f);
    v4i down = fn > fx; // truncation rounded a negative number up
    n += down;          // adds -1 where set
    fn = __builtin_convertvector(n, v4f);
    x = x - fn * 0.693359375f - fn * -2.12194440e-4f;
    v4f z = x * x;
    v4f y = splat(1.9875691500e-4f);
    y = y * x + 1.3981999507e-3f;
    y = y * x + 8.3334519073e-3f;
    y = y * x + 4.1665795894e-2f;
    y = y * x + 1.6666665459e-1f;
    y = y * x + 5.0000001201e-1f;
    y = y * z + x + 1.0f;
    // 2^n added straight to the exponent bits (unsigned: it wraps, never overflows).
    return (v4f)((v4u)y + ((v4u)n << 23));
}

// ln x for positive, finite x (smaller inputs act as the smallest normal).
inline v4f log4(v4f x) {
    x = max4(x, splat(1.17549435e-38f));
    v4i bits = (v4i)x;
    v4i e = ((bits >> 23) & 0xff) - 126;
    // Mantissa m in [0.5, 1); below sqrt(1/2) it is doubled, so that the
    // polynomial runs over [sqrt(1/2) - 1, sqrt(2) - 1].
    v4f m = (v4f)((bits & 0x007fffff) | 0x3f000000);
    v4i small = m < 0.707106781186547524f;
    e += small; // adds -1 where set
    m = m - 1.0f + (v4f)((v4i)m & small);
    v4f fe = __builtin_convertvector(e, v4f);
    v4f z = m * m;
    v4f y = splat(7.0376836292e-2f);
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y = y + fe * -2.12194440e-4f - 0.5f * z;
    return m + y + fe * 0.693359375f;
}

} // namespace rw::simd
