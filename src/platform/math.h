// Vectors, rotations, matrices, colours and scalar helpers for the game.
//
// Coordinate system, used everywhere in the engine:
//   - Left-handed: +x right, +y up, +z forward. Cross(Right, Up) == Forward.
//   - Angles are in degrees.
//   - Rotating +90 about +y turns forward (0,0,1) into right (1,0,0);
//     +90 about +x turns forward into down (0,-1,0);
//     +90 about +z turns up (0,1,0) into left (-1,0,0).
//   - Euler angles (x, y, z) apply z first, then x, then y:
//     Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
//     So x is pitch (positive looks down), y is yaw (positive turns right), z is roll.
//
// Approximately() everywhere compares with |a - b| <= eps * max(1, |a|, |b|):
// absolute near zero, relative for large values such as far-away positions.
#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace rookshot {

// ----------------------------------------------------------------------------
// Scalar helpers
// ----------------------------------------------------------------------------

namespace Mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// `value` limited to [min, max].
constexpr float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
// `value` limited to [0, 1].
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// From a (t = 0) to b (t = 1); t outside [0, 1] extrapolates.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// From a to b with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }

// `current` moved toward `target` by at most maxDelta, never past it.
// A negative maxDelta moves away.
constexpr float MoveTowards(float current, float target, float maxDelta) {
  const float d = target - current;
  if ((d < 0 ? -d : d) <= maxDelta) return target;
  return current + (d < 0 ? -maxDelta : maxDelta);
}

// True when a and b differ by at most eps (relative once they exceed 1).
inline bool Approximately(float a, float b, float eps = 1e-5f) {
  return std::fabs(a - b) <= eps * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// t wrapped into [0, length). `length` must be positive.
inline float Repeat(float t, float length) {
  const float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on `length` for tiny negative t.
  return r >= length || r < 0.0f ? 0.0f : r;
}

// t bounced between 0 and length: 0, 1, ... length, ... 1, 0, 1 ...
inline float PingPong(float t, float length) { return length - std::fabs(Repeat(t, length * 2.0f) - length); }

// Shortest signed difference from `current` to `target`, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  const float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

// Angle from a toward b the short way round, t clamped to [0, 1].
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// -1 for negative values, 1 otherwise (including zero).
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Nearest int; a value exactly halfway rounds to the even neighbour.
// Out-of-range values saturate and NaN gives 0.
int RoundToInt(float f);
// Largest int <= f (saturating).
int FloorToInt(float f);
// Smallest int >= f (saturating).
int CeilToInt(float f);

// Eases `current` toward `target` like a critically damped spring that takes
// roughly smoothTime seconds; `velocity` carries the spring state between
// calls. Stops at the target rather than passing it, and moves at most about
// maxSpeed per second. A deltaTime <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

}  // namespace Mathf

// ----------------------------------------------------------------------------
// Vector2
// ----------------------------------------------------------------------------

// A 2D vector or point.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Down() { return {0, -1}; }
  static constexpr Vector2 Left() { return {-1, 0}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  // Component-wise arithmetic.
  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
  friend constexpr Vector2 operator+(const Vector2& v) { return v; }
  friend constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
  friend constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
  constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use Approximately() for computed values.
  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

  // Squared length: cheaper than Magnitude() when only comparing.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; vectors shorter than 1e-5 give Zero().
  Vector2 Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
  // From a to b with t clamped to [0, 1].
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // `current` moved toward `target` by at most maxDistanceDelta, never past it.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 d = target - current;
    const float dist = d.Magnitude();
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
  }
  // Unsigned angle between a and b in degrees, [0, 180]; 0 if either is zero.
  static float Angle(const Vector2& a, const Vector2& b) {
    return std::atan2(std::fabs(a.x * b.y - a.y * b.x), Dot(a, b)) * Mathf::kRad2Deg;
  }
  // Component-wise product.
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
};

// ----------------------------------------------------------------------------
// Vector3
// ----------------------------------------------------------------------------

// A 3D vector or point, in the engine's left-handed coordinates.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  // Component-wise arithmetic.
  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Vector3 operator+(const Vector3& v) { return v; }
  friend constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
  friend constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use Approximately() for computed values.
  friend constexpr bool operator==(const Vector3&, const Vector3&) = default;

  // Squared length: cheaper than Magnitude() when only comparing.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; vectors shorter than 1e-5 give Zero().
  Vector3 Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to a and b; with the left-handed axes Cross(Right, Up) == Forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  // From a to b with t clamped to [0, 1].
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // `current` moved toward `target` by at most maxDistanceDelta, never past it.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float dist = d.Magnitude();
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
  }
  // Unsigned angle between a and b in degrees, [0, 180]; 0 if either is zero.
  // atan2 rather than acos keeps small angles accurate.
  static float Angle(const Vector3& a, const Vector3& b) {
    return std::atan2(Cross(a, b).Magnitude(), Dot(a, b)) * Mathf::kRad2Deg;
  }
  // Component-wise product.
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// True when every component matches within eps (see the note at the top).
inline bool Approximately(const Vector2& a, const Vector2& b, float eps = 1e-5f) {
  return Mathf::Approximately(a.x, b.x, eps) && Mathf::Approximately(a.y, b.y, eps);
}
inline bool Approximately(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  return Mathf::Approximately(a.x, b.x, eps) && Mathf::Approximately(a.y, b.y, eps) &&
         Mathf::Approximately(a.z, b.z, eps);
}

// ----------------------------------------------------------------------------
// Quaternion
// ----------------------------------------------------------------------------

// A rotation. Functions that rotate assume unit length, which everything
// here produces; a default-constructed Quaternion is the identity.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Rotation by Euler angles in degrees: z first, then x, then y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
  // Euler angles, each in [0, 360), such that Euler(EulerAngles()) is this
  // rotation. At x = 90 or 270 yaw and roll share an axis; z is then 0.
  Vector3 EulerAngles() const;

  // Rotation of `degrees` about `axis` (any length; zero gives the identity).
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose forward is `forward` and whose up is as close to `up` as
  // possible. Zero forward gives the identity. When forward is parallel to up
  // the shortest turn from Forward() is used, so looking straight up or down
  // pitches a level view and keeps Right() as right.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());

  // Composition: applies b, then a. (a * b) * v == a * (b * v).
  friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // `v` rotated by q.
  friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + w t + u x t with t = 2 u x v: no matrix, no trig.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  // Exact comparison; Approximately() also treats q and -q as equal.
  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The opposite rotation (the zero quaternion gives the identity).
  static Quaternion Inverse(const Quaternion& q);
  // Unit length copy (the zero quaternion gives the identity).
  Quaternion Normalized() const;
  // Angle in degrees, [0, 180], of the turn from a to b.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Constant-speed rotation from a to b along the shorter way, t clamped to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear blend along the shorter way, t clamped to [0, 1].
  // Cheaper than Slerp, with uneven speed over large angles.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // `from` turned toward `to` by at most maxDegreesDelta, never past it.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

// True when a and b are the same rotation within eps per component, with
// q and -q counted as equal.
bool Approximately(const Quaternion& a, const Quaternion& b, float eps = 1e-5f);

// ----------------------------------------------------------------------------
// Matrix4x4
// ----------------------------------------------------------------------------

// A 4x4 transform, column-major: element (row, col) is m[col * 4 + row], and
// points are column vectors (M * p). Default-constructed it is the identity.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // Element at (row, col).
  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

  static constexpr Matrix4x4 Identity() { return {}; }
  // Translation by `v`.
  static Matrix4x4 Translate(const Vector3& v);
  // Scales, then rotates, then translates.
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
  // Perspective projection from view space (camera at the origin looking
  // along +z, +y up, the engine's left-handed axes) to OpenGL clip space.
  // fovDeg is the vertical field of view and aspect is width / height.
  // After the divide by w (= view z), x and y are -1..1 across the frustum
  // and z runs from -1 at zNear to +1 at zFar. Handedness is kept, so
  // winding seen from the camera is the winding on screen.
  // Requires 0 < zNear < zFar, 0 < fovDeg < 180 and aspect > 0.
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);

  // Applies b, then a.
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  // Point transformed with translation and, when w != 0, the divide by w.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Direction transformed by the upper 3x3 only (no translation).
  Vector3 MultiplyVector(const Vector3& v) const;
  // The general inverse; a singular matrix gives the identity.
  Matrix4x4 Inverse() const;
};

// ----------------------------------------------------------------------------
// Color
// ----------------------------------------------------------------------------

// Linear RGBA colour, channels nominally in [0, 1]. Alpha defaults to opaque.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

  static constexpr Color White() { return {1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0}; }
  static constexpr Color Green() { return {0, 1, 0}; }
  static constexpr Color Blue() { return {0, 0, 1}; }
  static constexpr Color Yellow() { return {1, 1, 0}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f}; }
  // Fully transparent black.
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // Exact comparison.
  friend constexpr bool operator==(const Color&, const Color&) = default;

  // Channel-wise blend from a to b, alpha included, t clamped to [0, 1].
  static constexpr Color Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }

  // "#rrggbbaa" in lower case; channels clamped to [0, 1], then rounded to the
  // nearest of 0..255.
  std::string ToHex() const;
  // Parses "#rrggbb" (opaque) or "#rrggbbaa", hex digits in either case.
  // Anything else, including surrounding spaces, gives nullopt.
  static std::optional<Color> FromHex(std::string_view text);
};

// ----------------------------------------------------------------------------
// Rect
// ----------------------------------------------------------------------------

// An axis-aligned 2D rectangle from (x, y) spanning width by height. A
// negative size spans the other way; the min/max accessors sort it out.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

  constexpr float xMin() const { return std::min(x, x + width); }
  constexpr float xMax() const { return std::max(x, x + width); }
  constexpr float yMin() const { return std::min(y, y + height); }
  constexpr float yMax() const { return std::max(y, y + height); }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // True when p is inside: min edges included, max edges excluded, so
  // rects tiling a grid never both claim a point.
  constexpr bool Contains(const Vector2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Text forms for logs and test failures, e.g. "(1, 2, 3)".
std::ostream& operator<<(std::ostream& out, const Vector2& v);
std::ostream& operator<<(std::ostream& out, const Vector3& v);
std::ostream& operator<<(std::ostream& out, const Quaternion& q);
std::ostream& operator<<(std::ostream& out, const Matrix4x4& mat);
std::ostream& operator<<(std::ostream& out, const Color& c);
std::ostream& operator<<(std::ostream& out, const Rect& r);

}  // namespace rookshot
