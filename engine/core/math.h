/*
 * Small value types for vectors, rectangles, colours and affine transforms, with the scalar
 * helpers that go with them. Operations return new values, apart from the compound assignments on
 * vectors, and nothing here holds shared state. Rectangles and transforms are built from vectors:
 * a transform keeps the images of the two unit axes and an origin, and composing, inverting and
 * reading back scale or rotation all work from those three. Equality operators compare exactly;
 * the approximate comparisons allow a tolerance on each component separately.
 */
#pragma once
// 2D value types shared by every subsystem. Components are single precision;
// reals elsewhere in the engine are double.

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace rw {

constexpr double kPi = 3.14159265358979323846;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Multiplies component by component; dot and cross are the vector products.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing distances.
    constexpr float length_squared() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // A zero vector has no direction and stays zero instead of dividing by zero.
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Signed area spanned by the two vectors: (1, 0) with (0, 1) gives 1, the other order gives
    // -1, and parallel vectors give 0.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float distance_to(Vec2 o) const { return (o - *this).length(); }
    // In radians within -pi to pi, measured from +x towards +y, so (0, 1) gives pi/2.
    float angle() const { return std::atan2(y, x); }
    // Turns from +x towards +y by radians: (1, 0) rotated by pi/2 becomes (0, 1), up to rounding.
    Vec2 rotated(float a) const {
        float c = std::cos(a), s = std::sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped, so values outside 0..1 extrapolate along the line.
    constexpr Vec2 lerp(Vec2 to, float t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
    bool is_equal_approx(Vec2 o, float eps = 1e-4f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    // The left and top edges are inside, the right and bottom ones outside, so a point on the
    // border of two adjoining rectangles belongs to one of them only.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // Strict overlap: rectangles that only share an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    // Smallest rectangle covering both. An empty one still counts through its position: merging a
    // zero-sized rectangle at (0, 0) stretches the result to the origin.
    constexpr Rect2 merge(const Rect2& o) const {
        Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    // Moves each side out by the given amount, so the size changes by twice that: position (10,
    // 10) and size (20, 20) grown by 5 give (5, 5) and (30, 30). A negative amount shrinks it, and
    // nothing stops the size from going below zero.
    constexpr Rect2 grow(float by) const {
        return {position - Vec2{by, by}, size + Vec2{by * 2, by * 2}};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

// Colour as (r, g, b, a) in 0..1; tints may exceed 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour channels; with_alpha replaces alpha alone.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    bool is_equal_approx(const Color& o, float eps = 1e-4f) const {
        return std::fabs(r - o.r) <= eps && std::fabs(g - o.g) <= eps &&
               std::fabs(b - o.b) <= eps && std::fabs(a - o.a) <= eps;
    }
    // A channel as a byte, rounded to the nearest (out-of-range values clamp).
    static uint8_t to_byte(float v) {
        // Adding 0.5 makes the truncating cast round: 0.5 becomes 127.5, then 128. Clamping comes
        // first because the cast needs a value that fits a byte.
        return uint8_t(std::max(0.0f, std::min(1.0f, v)) * 255.0f + 0.5f);
    }
    // The colour as four bytes, red in the top one: 0xRRGGBBAA.
    uint32_t to_rgba8() const {
        // Each byte is widened before its shift; otherwise it would be promoted to a signed int,
        // where a red of 128 or more shifted by 24 reaches the sign bit.
        return uint32_t(to_byte(r)) << 24 | uint32_t(to_byte(g)) << 16 | uint32_t(to_byte(b)) << 8 |
               uint32_t(to_byte(a));
    }
    // 0xRRGGBB or 0xRRGGBBAA style constructors for palettes.
    static constexpr Color rgb8(int r8, int g8, int b8, int a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
};

// Affine 2D transform: x and y basis columns plus origin.
struct Transform2D {
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x_, Vec2 y_, Vec2 o) : x(x_), y(y_), origin(o) {}
    // Scales first, then rotates, then moves. A quarter turn with scale (2, 3) gives the columns
    // (0, 2) and (-3, 0), up to rounding.
    static Transform2D from_parts(Vec2 position, float rotation, Vec2 scale) {
        float c = std::cos(rotation), s = std::sin(rotation);
        return {Vec2{c * scale.x, s * scale.x}, Vec2{-s * scale.y, c * scale.y}, position};
    }

    constexpr Vec2 xform(Vec2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    // Leaves out the origin, for directions and offsets that must turn and scale but not move.
    constexpr Vec2 basis_xform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    // The right-hand transform applies first: (a * b).xform(v) equals a.xform(b.xform(v)), up to
    // rounding.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    // Factor by which areas grow: negative when the transform mirrors, zero when it flattens the
    // plane to a line or a point.
    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    constexpr Transform2D affine_inverse() const {
        float det = determinant();
        // A flattened transform has no inverse; a factor of 0 then gives one that sends every
        // finite point to zero, without dividing by zero.
        float id = det != 0.0f ? 1.0f / det : 0.0f;
        Vec2 nx{y.y * id, -x.y * id};
        Vec2 ny{-y.x * id, x.x * id};
        Transform2D t{nx, ny, Vec2{}};
        // The origin has to be undone through the inverted basis, so this comes after the basis is
        // set. With scale 2 and origin (10, 0), the inverse has scale 0.5 and origin (-5, 0).
        t.origin = -t.basis_xform(origin);
        return t;
    }
    // A mirror is always reported on y, since the columns cannot tell a flip in x from a flip in y
    // with a half turn. Scale (-1, 1) without rotation reads back as (1, -1), with get_rotation
    // giving half a turn to match.
    Vec2 get_scale() const {
        float sign = determinant() < 0.0f ? -1.0f : 1.0f;
        return {x.length(), sign * y.length()};
    }
    float get_rotation() const { return std::atan2(x.y, x.x); }
    constexpr bool operator==(const Transform2D&) const = default;
};

// The lower bound is applied last, so it wins if the bounds are crossed.
inline double clampd(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }
inline float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
// Computed in double when T is an integer or a real, then cast: integers lose their fraction, so
// halfway from 0 to 3 gives 1. t is not clamped.
template <class T> constexpr T lerp(T a, T b, double t) { return static_cast<T>(a + (b - a) * t); }
// Amplitude decibels: 20 dB is a factor of 10, and -40 dB gives 0.01.
inline double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }
// Zero and negative input have no logarithm and give -80. That is not a floor for small positive
// values: 0.00001 gives -100.
inline double linear_to_db(double lin) { return lin > 0.0 ? 20.0 * std::log10(lin) : -80.0; }
// Rounds to the nearest whole number, halves away from zero (how percentages are shown).
inline long long round_half_away(double v) { return static_cast<long long>(std::round(v)); }

} // namespace rw
