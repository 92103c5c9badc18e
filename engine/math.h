#pragma once
// Small value types shared by the engine and the game: positions, directions and colours.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  /// Euclidean length.
  float length() const { return std::sqrt(x * x + y * y); }
  /// Unit vector in the same direction, or zero for a zero vector.
  Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  /// The x and y components.
  constexpr Vec2 xy() const { return {x, y}; }
  /// Euclidean length.
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  /// Unit vector in the same direction, or zero for a zero vector.
  Vec3 normalized() const { float l = length(); return l > 0 ? *this / l : Vec3{}; }
  /// Component-wise product.
  constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
};

/// Straight-line distance between two points in three dimensions.
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
/// Straight-line distance between two points in the plane.
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
/// Dot product in the plane.
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
/// Clamps to 0..1.
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
/// Linear interpolation with t clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
/// Linear interpolation with t not clamped.
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Linear interpolation of points with t clamped to 0..1.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { t = clamp01(t); return a + (b - a) * t; }
/// Moves `current` toward `target` by at most `maxDelta`.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
/// Rotates a vector in the plane by `degrees` counter-clockwise.
inline Vec2 rotated(Vec2 v, float degrees) {
  const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// A colour as four floats in 0..1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Rgba&) const = default;
  /// "#RRGGBBAA" with upper-case hexadecimal digits.
  std::string toHex() const;
  /// Parses "#RRGGBBAA" (or "#RRGGBB", alpha 1); none for anything else.
  static std::optional<Rgba> fromHex(std::string_view text);
};

}  // namespace engine
