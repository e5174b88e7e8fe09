#include "platform/math.h"

#include <climits>
#include <cstdio>
#include <ostream>

namespace rookshot {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kDegToRadD = kPiD / 180.0;
constexpr double kRadToDegD = 180.0 / kPiD;

int SaturateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Degrees into [0, 360) as a float; the float cast alone can round up to 360.
float Wrap360(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  const float f = static_cast<float>(r);
  return f >= 360.0f ? 0.0f : f;
}

Quaternion Scaled(const Quaternion& q, double s) {
  return {static_cast<float>(q.x * s), static_cast<float>(q.y * s), static_cast<float>(q.z * s),
          static_cast<float>(q.w * s)};
}

double Norm(const Quaternion& q) {
  return std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y + static_cast<double>(q.z) * q.z +
                   static_cast<double>(q.w) * q.w);
}

// Rotation whose matrix has columns right, up, forward (an orthonormal,
// left-handed basis). Picks the largest diagonal term to stay well away
// from dividing by a near-zero square root.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const double m00 = r.x, m10 = r.y, m20 = r.z;
  const double m01 = u.x, m11 = u.y, m21 = u.z;
  const double m02 = f.x, m12 = f.y, m22 = f.z;
  const double trace = m00 + m11 + m22;
  double x, y, z, w;
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w))
      .Normalized();
}

// Shortest turn taking Forward() onto the unit vector `to`.
Quaternion FromForward(const Vector3& to) {
  const Vector3 axis = Vector3::Cross(Vector3::Forward(), to);
  const float d = to.z;
  if (axis.SqrMagnitude() < 1e-12f) {
    // Straight behind: any perpendicular axis works; yaw keeps up as up.
    return d > 0.0f ? Quaternion::Identity() : Quaternion::AngleAxis(180.0f, Vector3::Up());
  }
  // Half-way quaternion: (a x b, 1 + a.b) normalises to the turn from a to b.
  return Quaternion(axis.x, axis.y, axis.z, 1.0f + d).Normalized();
}

// Slerp without clamping t; shared by Slerp and RotateTowards.
Quaternion SlerpUnclamped(const Quaternion& from, const Quaternion& to, double t) {
  const Quaternion a = from.Normalized();
  Quaternion b = to.Normalized();
  double dot = Quaternion::Dot(a, b);
  if (dot < 0.0) {  // q and -q are the same rotation; take the shorter arc
    b = Scaled(b, -1.0);
    dot = -dot;
  }
  double wa, wb;
  if (dot > 0.9995) {
    // Nearly equal: sin(theta) is too small to divide by, and a line is fine.
    wa = 1.0 - t;
    wb = t;
  } else {
    const double theta = std::acos(dot);
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                    static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w))
      .Normalized();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ToByte(float channel) {
  if (!(channel > 0.0f)) return 0;  // also catches NaN
  if (channel >= 1.0f) return 255;
  return static_cast<int>(std::lround(channel * 255.0f));
}

}  // namespace

// ----------------------------------------------------------------------------
// Mathf
// ----------------------------------------------------------------------------

namespace Mathf {

int RoundToInt(float f) {
  // Explicit rather than nearbyint so the result never depends on the
  // current floating-point rounding mode.
  const double d = f;
  const double lower = std::floor(d);
  const double frac = d - lower;
  double r = lower + 1.0;
  if (frac < 0.5 || (frac == 0.5 && std::fmod(lower, 2.0) == 0.0)) r = lower;
  return SaturateToInt(r);
}

int FloorToInt(float f) { return SaturateToInt(std::floor(static_cast<double>(f))); }

int CeilToInt(float f) { return SaturateToInt(std::ceil(static_cast<double>(f))); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(1e-4f, smoothTime);
  const float omega = 2.0f / smoothTime;
  // A cubic fit of exp(-x): stable for any step size, no exp() call.
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Limiting the distance the spring sees limits the speed it reaches.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float goal = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = goal + (change + temp) * decay;
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

}  // namespace Mathf

// ----------------------------------------------------------------------------
// Quaternion
// ----------------------------------------------------------------------------

Quaternion Quaternion::Euler(float x, float y, float z) {
  // Expanded qy * qx * qz on half angles, in double so round trips stay tight.
  const double a = x * kDegToRadD * 0.5, b = y * kDegToRadD * 0.5, c = z * kDegToRadD * 0.5;
  const double sa = std::sin(a), ca = std::cos(a);
  const double sb = std::sin(b), cb = std::cos(b);
  const double sc = std::sin(c), cc = std::cos(c);
  return {static_cast<float>(sa * cb * cc + ca * sb * sc), static_cast<float>(ca * sb * cc - sa * cb * sc),
          static_cast<float>(ca * cb * sc - sa * sb * cc), static_cast<float>(ca * cb * cc + sa * sb * sc)};
}

Vector3 Quaternion::EulerAngles() const {
  // With half angles a, b, c of x, y, z, expanding qy * qx * qz gives
  //   w + x = (cos a + sin a) cos(b - c)    y - z = (cos a + sin a) sin(b - c)
  //   w - x = (cos a - sin a) cos(b + c)    y + z = (cos a - sin a) sin(b + c)
  // so everything comes from atan2 of quaternion terms: no asin near +-1
  // and no blow-up close to the gimbal. Both factors are >= 0 for x in
  // [-90, 90], which is the range of pitch returned.
  const double qx = x, qy = y, qz = z, qw = w;
  const double plus = std::hypot(qw + qx, qy - qz);   // cos a + sin a
  const double minus = std::hypot(qw - qx, qy + qz);  // cos a - sin a
  const double total = plus + minus;
  if (total == 0.0) return Vector3::Zero();
  const double pitch = 2.0 * std::atan2(plus - minus, total);
  const double diff = std::atan2(qy - qz, qw + qx);  // (y - z) / 2
  const double sum = std::atan2(qy + qz, qw - qx);   // (y + z) / 2
  double yaw, roll;
  constexpr double kGimbal = 1e-6;
  if (minus <= kGimbal * total) {
    // Pitch +90: only y - z matters; put it all in yaw.
    yaw = 2.0 * diff;
    roll = 0.0;
  } else if (plus <= kGimbal * total) {
    // Pitch -90: only y + z matters.
    yaw = 2.0 * sum;
    roll = 0.0;
  } else {
    yaw = sum + diff;
    roll = sum - diff;
  }
  return {Wrap360(pitch * kRadToDegD), Wrap360(yaw * kRadToDegD), Wrap360(roll * kRadToDegD)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const double len = std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                               static_cast<double>(axis.z) * axis.z);
  if (len == 0.0) return Identity();
  const double half = degrees * kDegToRadD * 0.5;
  const double s = std::sin(half) / len;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  Vector3 right = Vector3::Cross(up.Normalized(), f);
  const float rightLength = right.Magnitude();
  if (rightLength < 1e-6f) return FromForward(f);  // up is parallel to forward (or zero)
  right /= rightLength;
  return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const double n2 = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y + static_cast<double>(q.z) * q.z +
                    static_cast<double>(q.w) * q.w;
  if (n2 == 0.0) return Identity();
  const double s = 1.0 / n2;
  return {static_cast<float>(-q.x * s), static_cast<float>(-q.y * s), static_cast<float>(-q.z * s),
          static_cast<float>(q.w * s)};
}

Quaternion Quaternion::Normalized() const {
  const double n = Norm(*this);
  if (n < 1e-20) return Identity();
  return Scaled(*this, 1.0 / n);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // Half the turn is atan2(|vector part|, |w|) of the relative rotation;
  // more accurate than acos(dot) for small angles.
  const Quaternion d = Inverse(a.Normalized()) * b.Normalized();
  const double v =
      std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z);
  return static_cast<float>(2.0 * std::atan2(v, std::fabs(static_cast<double>(d.w))) * kRadToDegD);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                    a.w + (sign * b.w - a.w) * t)
      .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0, static_cast<double>(maxDegreesDelta) / angle));
}

bool Approximately(const Quaternion& a, const Quaternion& b, float eps) {
  const auto near = [eps](const Quaternion& p, const Quaternion& q) {
    return Mathf::Approximately(p.x, q.x, eps) && Mathf::Approximately(p.y, q.y, eps) &&
           Mathf::Approximately(p.z, q.z, eps) && Mathf::Approximately(p.w, q.w, eps);
  };
  return near(a, b) || near(a, Quaternion(-b.x, -b.y, -b.z, -b.w));
}

// ----------------------------------------------------------------------------
// Matrix4x4
// ----------------------------------------------------------------------------

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r;
  r(0, 3) = v.x;
  r(1, 3) = v.y;
  r(2, 3) = v.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
  const Quaternion q = rot.Normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  // Each column is a rotated axis times that axis' scale.
  r(0, 0) = (1 - 2 * (yy + zz)) * scale.x;
  r(1, 0) = 2 * (xy + wz) * scale.x;
  r(2, 0) = 2 * (xz - wy) * scale.x;
  r(0, 1) = 2 * (xy - wz) * scale.y;
  r(1, 1) = (1 - 2 * (xx + zz)) * scale.y;
  r(2, 1) = 2 * (yz + wx) * scale.y;
  r(0, 2) = 2 * (xz + wy) * scale.z;
  r(1, 2) = 2 * (yz - wx) * scale.z;
  r(2, 2) = (1 - 2 * (xx + yy)) * scale.z;
  r(0, 3) = pos.x;
  r(1, 3) = pos.y;
  r(2, 3) = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  const float f = static_cast<float>(1.0 / std::tan(fovDeg * kDegToRadD * 0.5));
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // View z is already positive in front of the camera, so w = z with no
  // sign flip, and z maps near..far onto -1..1.
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r(3, 2) = 1.0f;
  r(3, 3) = 0.0f;
  return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const auto& a = *this;
  Vector3 r(a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3));
  const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  if (w != 0.0f && w != 1.0f) r /= w;
  return r;
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  const auto& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactors from the 2x2 determinants of the top two and bottom two rows;
  // in double because projection matrices lose a lot in float.
  double a[4][4];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) a[row][col] = (*this)(row, col);
  }
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  const double inv = 1.0 / det;
  if (det == 0.0 || !std::isfinite(inv)) return Identity();

  const double b[4][4] = {
      {(a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3), (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3),
       (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3), (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3)},
      {(-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1), (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1),
       (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1), (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1)},
      {(a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0), (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0),
       (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0), (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0)},
      {(-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0), (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0),
       (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0), (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0)},
  };
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r(row, col) = static_cast<float>(b[row][col] * inv);
  }
  return r;
}

// ----------------------------------------------------------------------------
// Color
// ----------------------------------------------------------------------------

std::string Color::ToHex() const {
  char text[10];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
  return text;
}

std::optional<Color> Color::FromHex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

// ----------------------------------------------------------------------------
// Text forms
// ----------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const Vector2& v) { return out << '(' << v.x << ", " << v.y << ')'; }

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
  return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
  return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& mat) {
  out << '[';
  for (int row = 0; row < 4; ++row) {
    if (row > 0) out << "; ";
    for (int col = 0; col < 4; ++col) out << (col > 0 ? ", " : "") << mat(row, col);
  }
  return out << ']';
}

std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(x " << r.x << ", y " << r.y << ", width " << r.width << ", height " << r.height << ')';
}

}  // namespace rookshot
