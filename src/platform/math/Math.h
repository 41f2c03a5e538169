/*
 * Plain value arithmetic for 2D and 3D points, colours, rectangles and scalars, with no shared
 * state and no allocation. Vector2 and Vector3 convert into each other implicitly, so code can mix
 * them at the cost of z. The interpolators clamp t to [0, 1], except LerpUnclamped. Rotate takes
 * degrees, while Sin and Cos take radians.
 */
#pragma once
// Small value types used everywhere: vectors, colours, rectangles and scalar helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float p_x, float p_y) : x(p_x), y(p_y) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Divides without a zero check; normalized tests the length before it comes here.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so compare it with a squared radius, not with a radius.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero rather than being divided by almost nothing,
        // so callers can get a result whose length is not 1.
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return a + (b - a) * t;
    }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float p_x, float p_y, float p_z = 0) : x(p_x), y(p_y), z(p_z) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    // Implicit, so a Vector3 passed where a Vector2 is wanted loses z without a cast: {1, 2, 5}
    // becomes {1, 2}, and converting back gives {1, 2, 0}.
    constexpr operator Vector2() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Same cut-off as Vector2: a length of 1e-5 or less yields the zero vector, not a unit
        // one.
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return a + (b - a) * t;
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Color {
    // A default Color is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float p_r, float p_g, float p_b, float p_a = 1)
        : r(p_r), g(p_g), b(p_b), a(p_a) {}
    // Channels are not clamped by the operators, so sums may pass 1 and differences may fall below
    // 0. Lerp needs those negative differences to blend downwards; ToByte clamps at the end.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour channels, so halving a colour also halves its opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    static Color Lerp(Color p_a, Color p_b, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return p_a + (p_b - p_a) * t;
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    // 0..255 per channel, rounded.
    static std::uint8_t ToByte(float v) {
        // Clamping first keeps the value within a byte, and lround takes halves away from zero:
        // 0.5 gives 127.5, which becomes 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float p_x, float p_y, float p_w, float p_h)
        : x(p_x), y(p_y), width(p_w), height(p_h) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // The low edges are inside and the high edges outside, so a point on the border of two
    // adjoining rectangles belongs to one of them. With x = 0 and width = 1, p.x = 0 is in and p.x
    // = 1 is out. A zero or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons mean that rectangles which merely share an edge do not overlap: spans
        // 0..1 and 1..2 fail because 1 < 1 is false.
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// The smallest normal float, far below the rounding step of everyday values: adding it to 1 leaves
// 1. Use Approximately for a tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;
// p_v turned about z by p_degrees, anticlockwise, as a Transform turns what it carries.
inline Vector2 Rotate(Vector2 p_v, float p_degrees) {
    float r = p_degrees * Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    // Both components read the unrotated p_v. Turning {1, 0} by 90 degrees gives {0, 1}, to within
    // rounding.
    return {c * p_v.x - s * p_v.y, s * p_v.x + c * p_v.y};
}
inline float Clamp(float v, float lo, float hi) {
    // lo is tested first, so a NaN v fails both tests and is returned as it came.
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
// lerp(a, b, t) = a + (b - a) * t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    // t outside [0, 1] extrapolates: a = 0, b = 10, t = 1.5 gives 15.
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // Works with a above b as well: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. Equal ends
    // give 0 instead of dividing by zero.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}
// Sign(0) is +1.
inline float Sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}
inline float Abs(float v) {
    return std::fabs(v);
}
inline float Min(float a, float b) {
    return a < b ? a : b;
}
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline float Sin(float v) {
    return std::sin(v);
}
inline float Cos(float v) {
    return std::cos(v);
}
inline float Sqrt(float v) {
    return std::sqrt(v);
}
inline float Pow(float b, float e) {
    return std::pow(b, e);
}
inline float Repeat(float t, float length) {
    // floor rather than truncation makes negative t wrap upwards: t = -1, length = 3 gives -1 + 3
    // = 2. The clamp holds rounding error inside the range. length must be above zero.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
inline float PingPong(float t, float length) {
    // One full cycle is there and back, hence twice the length. With length = 3, t = 4 stays 4 and
    // gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot and jitter: from 4 towards 5 with maxDelta
    // = 2 returns 5, while from 0 it returns 2. A negative maxDelta moves away from the target.
    if (std::fabs(target - cur) <= maxDelta)
        return target;
    return cur + Sign(target - cur) * maxDelta;
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The cubic 3t^2 - 2t^3 has zero slope at both ends. t = 0.25 becomes 0.15625, so from 0 to 10
    // the result is 1.5625.
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never drops below 1e-6, so values near
    // zero can still match. Around 1000 it is about 0.001.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// A real turned into an integer is truncated toward zero.
inline int FloorToInt(float v) {
    // floor runs before the cast, so -1.5 gives -2 where the cast alone would give -1. The result
    // must fit an int, here and in the two functions below.
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
inline int RoundToInt(float v) {
    // Under the default rounding mode halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2
    // and 2.5 gives 2.
    return static_cast<int>(std::nearbyint(v));
}
} // namespace Mathf

} // namespace Engine
