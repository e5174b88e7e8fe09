/*
 * Pins down the conventions and edge cases of the maths types: rotations, matrices, colours,
 * rectangles, vectors and scalar helpers. Rotations are checked mostly by what they do to known
 * vectors, so a wrong sign or order shows even where the stored numbers look plausible. The larger
 * groups feed tables of inputs and expected results to one test body, and the text streamed after
 * an expectation names the failing row. Results that go through trigonometry are compared within a
 * tolerance, while clamped, degenerate and simple results must mostly match exactly.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace rookshot {
namespace {

// Rotated unit vectors should land within a few float ulps.
constexpr float kTight = 1e-5f;

// The answer is a bare yes or no, so several callers stream the matrix product to make a failure
// readable.
bool Near(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  for (int i = 0; i < 16; ++i) {
    if (!Mathf::Approximately(a.m[i], b.m[i], eps)) return false;
  }
  return true;
}

// Pitch, yaw and roll match modulo 360.
bool SameAngles(const Vector3& a, const Vector3& b, float eps) {
  // DeltaAngle takes the short way round, so 359.995 and 0 are only 0.005 apart and 330 equals
  // -30.
  return std::fabs(Mathf::DeltaAngle(a.x, b.x)) <= eps && std::fabs(Mathf::DeltaAngle(a.y, b.y)) <= eps &&
         std::fabs(Mathf::DeltaAngle(a.z, b.z)) <= eps;
}

// ----------------------------------------------------------------------------
// Axis conventions
// ----------------------------------------------------------------------------

struct AxisCase {
  // Has to be a coordinate axis: the test multiplies it by the angle to get Euler angles, which
  // works for no slanted axis.
  Vector3 axis;
  // May exceed a full turn; 450 must act like 90.
  float degrees;
  Vector3 input;
  Vector3 expected;
};

// GoogleTest finds this overload by the argument's namespace and uses it to print the parameter;
// without it a failure would show raw bytes.
void PrintTo(const AxisCase& c, std::ostream* os) {
  *os << c.degrees << " about " << c.axis << " applied to " << c.input;
}

class AxisRotationTest : public ::testing::TestWithParam<AxisCase> {};

// The same turn through AngleAxis, Euler and a rotation matrix must agree
// with the documented handedness.
TEST_P(AxisRotationTest, TurnsAsDocumented) {
  const AxisCase& c = GetParam();
  const Quaternion byAxis = Quaternion::AngleAxis(c.degrees, c.axis);
  // Up times 90 gives the angles (0, 90, 0). With a single angle set, the order of the three turns
  // cannot matter here.
  const Quaternion byEuler = Quaternion::Euler(c.axis * c.degrees);
  // No offset and unit scale, so the matrix holds the rotation alone.
  const Matrix4x4 matrix = Matrix4x4::TRS(Vector3::Zero(), byAxis, Vector3::One());

  EXPECT_TRUE(Approximately(byAxis * c.input, c.expected, kTight)) << byAxis * c.input;
  EXPECT_TRUE(Approximately(byEuler * c.input, c.expected, kTight)) << byEuler * c.input;
  EXPECT_TRUE(Approximately(matrix.MultiplyVector(c.input), c.expected, kTight)) << matrix.MultiplyVector(c.input);
}

// 90 degrees about up takes forward to right and -90 takes it to left. Two input vectors per axis
// catch a flipped sign in either direction of the turn.
INSTANTIATE_TEST_SUITE_P(Math, AxisRotationTest,
                         ::testing::Values(AxisCase{Vector3::Up(), 90, Vector3::Forward(), Vector3::Right()},
                                           AxisCase{Vector3::Up(), -90, Vector3::Forward(), Vector3::Left()},
                                           AxisCase{Vector3::Up(), 180, Vector3::Forward(), Vector3::Back()},
                                           AxisCase{Vector3::Right(), 90, Vector3::Forward(), Vector3::Down()},
                                           AxisCase{Vector3::Right(), 90, Vector3::Up(), Vector3::Forward()},
                                           AxisCase{Vector3::Forward(), 90, Vector3::Up(), Vector3::Left()},
                                           AxisCase{Vector3::Forward(), 90, Vector3::Right(), Vector3::Up()},
                                           AxisCase{Vector3::Forward(), 450, Vector3::Up(), Vector3::Left()}));

// The products run round the cycle right, up, forward. Swapping the two factors would negate each
// result.
TEST(MathConventions, CrossFollowsLeftHandedAxes) {
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
}

// Euler applies z, then x, then y. Each case would come out differently in
// any other order.
TEST(MathConventions, EulerAppliesRollThenPitchThenYaw) {
  struct Case {
    Vector3 angles, input, expected;
  };
  // First row: pitch 90 takes forward to down, and yaw leaves down alone. Yaw first would give
  // right, which pitch leaves alone, so the swap shows.
  const Case cases[] = {
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
      {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
      {{90, 0, 90}, Vector3::Up(), Vector3::Left()},
  };
  for (const Case& c : cases) {
    const Vector3 got = Quaternion::Euler(c.angles) * c.input;
    EXPECT_TRUE(Approximately(got, c.expected, kTight)) << c.angles << " gave " << got;
  }

  const Vector3 odd[] = {{10, 20, 30}, {-75, 140, 200}, {33, -260, -15}};
  for (const Vector3& e : odd) {
    // In a product the right-hand factor acts first, so yaw * pitch * roll means roll, then pitch,
    // then yaw.
    const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                Quaternion::AngleAxis(e.z, Vector3::Forward());
    EXPECT_TRUE(Approximately(Quaternion::Euler(e), composed, kTight)) << e;
  }
}

// ----------------------------------------------------------------------------
// Euler angles round trip
// ----------------------------------------------------------------------------

struct EulerCase {
  // Any angles at all, including negative ones and whole turns.
  Vector3 input;
  Vector3 expected;  // the canonical angles EulerAngles() should report
};

void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.input; }

class EulerRoundTripTest : public ::testing::TestWithParam<EulerCase> {};

// Checks the reported angles and also the rotation rebuilt from them, so a table entry that names
// another rotation cannot pass.
TEST_P(EulerRoundTripTest, ReportsCanonicalAnglesOfTheSameRotation) {
  const EulerCase& c = GetParam();
  const Quaternion q = Quaternion::Euler(c.input);
  const Vector3 angles = q.EulerAngles();

  for (float a : {angles.x, angles.y, angles.z}) {
    EXPECT_GE(a, 0.0f) << angles;
    // 360 itself is excluded. A tiny negative angle plus 360 rounds to exactly 360 in float, so
    // adding a turn is not enough.
    EXPECT_LT(a, 360.0f) << angles;
  }
  EXPECT_TRUE(SameAngles(angles, c.expected, 1e-2f)) << "got " << angles;
  EXPECT_TRUE(Approximately(Quaternion::Euler(angles), q, kTight)) << "got " << angles;
}

// Pitch 120 with yaw 10 becomes 180 - 120 = 60, with 180 added to yaw and roll: (60, 190, 180). At
// pitch 90 only yaw minus roll counts, so 30 and 20 give 10; at -90 it is their sum, 50.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerRoundTripTest,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                      EulerCase{{-30, 200, -10}, {330, 200, 350}}, EulerCase{{360, 720, -360}, {0, 0, 0}},
                      EulerCase{{0, 359.5f, 0}, {0, 359.5f, 0}}, EulerCase{{89.5f, 10, 20}, {89.5f, 10, 20}},
                      EulerCase{{-89.5f, 170, 300}, {270.5f, 170, 300}},
                      // Pitch past vertical flips yaw and roll instead.
                      EulerCase{{180, 0, 0}, {0, 180, 180}}, EulerCase{{120, 10, 0}, {60, 190, 180}},
                      // Gimbal: yaw and roll collapse into yaw.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{90, 30, 20}, {90, 10, 0}},
                      EulerCase{{-90, 30, 20}, {270, 50, 0}}, EulerCase{{270, 0, 45}, {270, 45, 0}}));

// Near-vertical pitches are where decompositions lose precision; the angles
// may shuffle between yaw and roll but must still name the same rotation.
TEST(EulerAngles, RoundTripsCloseToTheGimbal) {
  // 89.99999f is the last float below 90. Only the rotation is compared: at pitch 90, yaw 37 and
  // roll 71 merge into yaw 37 - 71 = -34, reported as 326.
  for (float pitch : {89.9f, 89.999f, 89.99999f, 90.0f, -89.9f, -89.999f, -90.0f}) {
    for (float yaw : {0.0f, 37.0f, 250.0f}) {
      const Quaternion q = Quaternion::Euler(pitch, yaw, 71.0f);
      const Vector3 angles = q.EulerAngles();
      EXPECT_TRUE(Approximately(Quaternion::Euler(angles), q, kTight)) << pitch << ", " << yaw << " gave " << angles;
    }
  }
}

// ----------------------------------------------------------------------------
// LookRotation
// ----------------------------------------------------------------------------

class LookRotationTest : public ::testing::TestWithParam<Vector3> {};

// Turns the three axes by the result to get its basis, then checks length, aim, handedness and
// roll in that order.
TEST_P(LookRotationTest, FacesTheDirectionWithAnUprightValidBasis) {
  const Vector3 dir = GetParam();
  const Quaternion q = Quaternion::LookRotation(dir);
  const Vector3 forward = q * Vector3::Forward();
  const Vector3 right = q * Vector3::Right();
  const Vector3 up = q * Vector3::Up();

  // The products below assume a unit quaternion; a longer or shorter one could scale the vectors.
  EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, kTight);
  // The directions are not all unit length, as with (0, 5, 0), so the expected value is normalized
  // first.
  EXPECT_TRUE(Approximately(forward, dir.Normalized(), kTight)) << forward;
  // Still a left-handed orthonormal basis (no mirror, no shear).
  EXPECT_TRUE(Approximately(Vector3::Cross(right, up), forward, kTight));

  // (0, -1, 0.001) has a normalized y of about -0.9999995 and counts as vertical; (1, 1, 1) with
  // 0.577 does not.
  const bool vertical = std::fabs(dir.Normalized().y) > 0.9999f;
  if (vertical) {
    // Looking straight up or down pitches a level view.
    EXPECT_TRUE(Approximately(right, Vector3::Right(), kTight)) << right;
  } else {
    // No roll: right stays horizontal and up stays on the sky side.
    EXPECT_NEAR(right.y, 0.0f, kTight);
    // An upside-down view also has a level right vector, so only the sign of up.y tells the two
    // apart.
    EXPECT_GT(up.y, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Math, LookRotationTest,
                         ::testing::Values(Vector3::Forward(), Vector3::Back(), Vector3::Right(), Vector3::Left(),
                                           Vector3::Up(), Vector3::Down(), Vector3{0, 5, 0}, Vector3{1, 1, 1},
                                           Vector3{-3, 0.5f, -2}, Vector3{0, -1, 1e-3f}, Vector3{1e-3f, 0, -1}));

TEST(LookRotation, HonoursCustomUpAndDegenerateInput) {
  // Asking for right as up rolls a forward view by a quarter turn, so its local up must land on
  // world right.
  const Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
  EXPECT_TRUE(Approximately(rolled * Vector3::Up(), Vector3::Right(), kTight));

  // Up only needs to lie on the right side of the plane, not be perpendicular.
  const Quaternion leaning = Quaternion::LookRotation(Vector3::Right(), Vector3{1, 1, 0});
  // Taking the part along forward out of (1, 1, 0) leaves (0, 1, 0), so up comes out as exactly
  // world up.
  EXPECT_TRUE(Approximately(leaning * Vector3::Up(), Vector3::Up(), kTight));

  // A zero vector has no direction to face, so the result is no turn at all.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Zero or parallel up still has to face the requested way.
  const struct {
    Vector3 forward, up;
  } degenerate[] = {
      {Vector3::Left(), Vector3::Zero()}, {Vector3::Back(), Vector3::Forward()}, {Vector3::Right(), Vector3::Right()}};
  // Such an up says nothing about roll, as its cross product with forward is zero. Only the
  // forward direction is therefore checked.
  for (const auto& c : degenerate) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_TRUE(Approximately(q * Vector3::Forward(), c.forward, kTight)) << c.forward << " up " << c.up;
  }
}

// ----------------------------------------------------------------------------
// Quaternion algebra
// ----------------------------------------------------------------------------

TEST(QuaternionAlgebra, ComposeAndInverseIdentities) {
  const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {-80, 170, 5}, {90, 0, 45}, {200, -45, 300}};
  const Vector3 v(0.3f, -2.0f, 1.5f);
  for (const Vector3& ea : angles) {
    const Quaternion a = Quaternion::Euler(ea);
    for (const Vector3& eb : angles) {
      const Quaternion b = Quaternion::Euler(eb);
      // Composition means b first, then a, the same rule matrices follow.
      EXPECT_TRUE(Approximately((a * b) * v, a * (b * v), kTight)) << ea << " " << eb;
      // Undoing a pair reverses the order: a was applied last and has to be undone first.
      EXPECT_TRUE(Approximately(Quaternion::Inverse(a * b), Quaternion::Inverse(b) * Quaternion::Inverse(a), kTight));
    }
    EXPECT_TRUE(Approximately(a * Quaternion::Inverse(a), Quaternion::Identity(), kTight)) << ea;
    EXPECT_TRUE(Approximately(Quaternion::Inverse(a) * (a * v), v, kTight)) << ea;
    // A pure rotation keeps the length of a vector.
    EXPECT_NEAR((a * v).Magnitude(), v.Magnitude(), kTight);
  }
}

TEST(QuaternionAlgebra, AngleMeasuresTheTurnBetween) {
  const Quaternion base = Quaternion::Euler(20, 40, -10);
  const Vector3 axis = Vector3{1, 2, -1}.Normalized();
  // The expected angle is the shorter turn, so 300 counts as 60 and -120 as 120. At 0.01 degrees
  // the cosine of the half angle rounds to 1 in float, so an arccosine would give 0 and miss the
  // tolerance.
  for (float deg : {0.0f, 0.01f, 1.0f, 45.0f, 179.0f, -120.0f, 300.0f}) {
    const Quaternion turned = base * Quaternion::AngleAxis(deg, axis);
    const float expected = std::fabs(Mathf::DeltaAngle(0, deg));
    EXPECT_NEAR(Quaternion::Angle(base, turned), expected, 1e-3f) << deg;
  }
}

TEST(QuaternionAlgebra, ApproximatelyTreatsNegatedAsSameRotation) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  // Negating all four components names the same rotation, while negating x alone names another.
  // The == operator compares components and does not treat the negated one as equal.
  EXPECT_TRUE(Approximately(q, Quaternion(-q.x, -q.y, -q.z, -q.w)));
  EXPECT_FALSE(Approximately(q, Quaternion(-q.x, q.y, q.z, q.w)));
  EXPECT_FALSE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
  // A zero quaternion cannot be scaled to unit length; both functions answer with the identity
  // instead of dividing by zero.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
  EXPECT_EQ(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::Identity());
}

// ----------------------------------------------------------------------------
// Interpolation between rotations
// ----------------------------------------------------------------------------

TEST(QuaternionInterpolation, SlerpMovesAtConstantSpeedTheShortWay) {
  const Quaternion a = Quaternion::Euler(0, 10, 0);
  const Quaternion b = Quaternion::Euler(0, 130, 0);
  const Quaternion bNegated(-b.x, -b.y, -b.z, -b.w);
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    // Equal steps of t must give equal turns: 0.25 of the way from 10 to 130 is 40 degrees.
    const Quaternion expected = Quaternion::Euler(0, 10 + 120 * t, 0);
    EXPECT_TRUE(Approximately(Quaternion::Slerp(a, b, t), expected, kTight)) << t;
    // The negated end is the same rotation but has a negative dot product with a. Blending without
    // flipping its sign would go 240 degrees the other way.
    EXPECT_TRUE(Approximately(Quaternion::Slerp(a, bNegated, t), expected, kTight)) << t;
  }
  // Nearly equal inputs take the linear branch.
  const Quaternion c = Quaternion::Euler(0, 10.5f, 0);
  EXPECT_TRUE(Approximately(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 10.25f, 0), kTight));
}

TEST(QuaternionInterpolation, LerpsClampTAndTakeTheShortWay) {
  const Quaternion a = Quaternion::Euler(0, -30, 0);
  const Quaternion b = Quaternion::Euler(0, 250, 0);  // 80 degrees away the short way
  // Both functions share one signature, so a pointer can run the same checks on each.
  for (auto lerp : {&Quaternion::Slerp, &Quaternion::Lerp}) {
    EXPECT_TRUE(Approximately(lerp(a, b, -1.0f), a, kTight));
    EXPECT_TRUE(Approximately(lerp(a, b, 2.0f), b, kTight));
    const Quaternion mid = lerp(a, b, 0.5f);
    // 250 is the same yaw as -110, so halfway from -30 is -70. At the midpoint Lerp and Slerp
    // agree by symmetry, and one expected value serves both.
    EXPECT_TRUE(Approximately(mid, Quaternion::Euler(0, -70, 0), kTight)) << mid;
    // The plain average of two different unit quaternions is shorter than 1, so Lerp has to
    // normalize its result.
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, kTight);
  }
}

TEST(QuaternionInterpolation, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion from = Quaternion::Euler(0, 0, 0);
  const Quaternion to = Quaternion::Euler(0, 0, 90);
  struct Case {
    float step;
    float expectedRoll;
  };
  // The gap is 90 degrees: a step of 500 stops at the target, and a step of 0 stays at the start.
  for (const Case& c : {Case{10, 10}, Case{89.9f, 89.9f}, Case{90, 90}, Case{500, 90}, Case{0, 0}}) {
    const Quaternion got = Quaternion::RotateTowards(from, to, c.step);
    EXPECT_TRUE(Approximately(got, Quaternion::Euler(0, 0, c.expectedRoll), kTight)) << c.step;
  }
}

// ----------------------------------------------------------------------------
// Matrices
// ----------------------------------------------------------------------------

struct TrsCase {
  Vector3 pos;
  Vector3 euler;
  // No component may be zero, because the test inverts the matrix. Negative values are allowed and
  // mirror the shape.
  Vector3 scale;
};

void PrintTo(const TrsCase& c, std::ostream* os) { *os << c.pos << " " << c.euler << " " << c.scale; }

class TrsTest : public ::testing::TestWithParam<TrsCase> {};

TEST_P(TrsTest, TransformsAndInverts) {
  const TrsCase& c = GetParam();
  const Quaternion rot = Quaternion::Euler(c.euler);
  const Matrix4x4 m = Matrix4x4::TRS(c.pos, rot, c.scale);
  const Vector3 p(1.5f, -0.25f, 4.0f);

  // Fixes the order: scale, then rotate, then move.
  EXPECT_TRUE(Approximately(m.MultiplyPoint(p), c.pos + rot * Vector3::Scale(c.scale, p), 1e-4f));
  // A direction takes the scale and the rotation but not the position.
  EXPECT_TRUE(Approximately(m.MultiplyVector(p), rot * Vector3::Scale(c.scale, p), 1e-4f));
  // Multiplied from both sides, so an inverse that works on one side only is caught.
  EXPECT_TRUE(Near(m * m.Inverse(), Matrix4x4::Identity(), 1e-4f)) << m * m.Inverse();
  EXPECT_TRUE(Near(m.Inverse() * m, Matrix4x4::Identity(), 1e-4f)) << m.Inverse() * m;
  EXPECT_TRUE(Approximately(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(Math, TrsTest,
                         ::testing::Values(TrsCase{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                           TrsCase{{10, -3, 250}, {0, 90, 0}, {1, 1, 1}},
                                           TrsCase{{1, 2, 3}, {30, -45, 60}, {2, 0.5f, 3}},
                                           TrsCase{{-7, 0, 1}, {90, 10, 0}, {-1, 1, 1}},
                                           TrsCase{{0, 5, 0}, {200, 300, 15}, {0.1f, 10, 4}}));

TEST(Matrix, ComposesTranslatesAndRejectsSingular) {
  const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 1});
  const Matrix4x4 b = Matrix4x4::TRS({-4, 0, 2}, Quaternion::Euler(-60, 5, 0), {3, 1, 1});
  const Vector3 p(0.5f, 1, -2);
  // The right-hand matrix acts on the point first, as with quaternions.
  EXPECT_TRUE(Approximately((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)), 1e-4f));

  const Matrix4x4 t = Matrix4x4::Translate({5, -1, 2});
  // (0.5, 1, -2) plus (5, -1, 2) is (5.5, 0, 0); the same matrix leaves a direction untouched.
  EXPECT_EQ(t.MultiplyPoint(p), (Vector3{5.5f, 0, 0}));
  EXPECT_EQ(t.MultiplyVector(p), p);

  // A y scale of 0 flattens space and cannot be undone, so Inverse falls back to the identity.
  const Matrix4x4 flat = Matrix4x4::TRS({1, 1, 1}, Quaternion::Identity(), {1, 0, 1});
  EXPECT_TRUE(Near(flat.Inverse(), Matrix4x4::Identity(), 0));
}

TEST(Matrix, PerspectiveMapsFrustumOntoGlClipCube) {
  const float fov = 60, aspect = 16.0f / 9.0f, zNear = 0.1f, zFar = 1000;
  const Matrix4x4 proj = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
  // About 0.577 for 60 degrees. The visible half height grows with depth, to about 28.9 at depth
  // 50.
  const float halfHeight = std::tan(fov * 0.5f * Mathf::kDeg2Rad);  // at depth 1
  struct Case {
    Vector3 view;
    Vector3 ndc;
  };
  // The near and far rows fix depth at -1 and 1. The two edge rows take their z from the matrix
  // itself, so they check only x and y: the top edge at 1, the lower left corner at -1, -1.
  const Case cases[] = {
      {{0, 0, zNear}, {0, 0, -1}},
      {{0, 0, zFar}, {0, 0, 1}},
      {{0, halfHeight * 50, 50}, {0, 1, proj.MultiplyPoint({0, 0, 50}).z}},
      {{-halfHeight * aspect * 2, -halfHeight * 2, 2}, {-1, -1, proj.MultiplyPoint({0, 0, 2}).z}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Approximately(proj.MultiplyPoint(c.view), c.ndc, 1e-4f))
        << c.view << " -> " << proj.MultiplyPoint(c.view);
  }
  // Depth must grow with distance, or the depth test would keep far objects.
  EXPECT_LT(proj.MultiplyPoint({0, 0, 10}).z, proj.MultiplyPoint({0, 0, 11}).z);
  // Clip w is view depth, so points behind the camera get clipped by w < 0.
  EXPECT_EQ(proj(3, 2), 1.0f);
  // With no constant term in w, a point at depth 50 is divided by 50.
  EXPECT_EQ(proj(3, 3), 0.0f);

  // The bottom row is not 0, 0, 0, 1 here, so Inverse needs a full inversion, not one meant only
  // for move, turn and scale.
  EXPECT_TRUE(Near(proj * proj.Inverse(), Matrix4x4::Identity(), 1e-4f)) << proj * proj.Inverse();
}

// ----------------------------------------------------------------------------
// Colour
// ----------------------------------------------------------------------------

TEST(ColorHex, RoundTripsInEitherCase) {
  struct Case {
    const char* text;
    // Lower case with alpha written out; text without alpha gets ff.
    const char* canonical;
  };
  const Case cases[] = {
      {"#000000", "#000000ff"},   {"#ffffffff", "#ffffffff"}, {"#FF8000", "#ff8000ff"},
      {"#12abCD34", "#12abcd34"}, {"#00000000", "#00000000"},
  };
  for (const Case& c : cases) {
    const std::optional<Color> color = Color::FromHex(c.text);
    // Has to stop the test on failure, as the next line reads the value.
    ASSERT_TRUE(color.has_value()) << c.text;
    EXPECT_EQ(color->ToHex(), c.canonical);
  }
  EXPECT_EQ(Color::FromHex("#ff0000"), Color::Red());
  EXPECT_EQ(Color::FromHex("#00000000"), Color::Clear());
}

TEST(ColorHex, ClampsAndRoundsChannels) {
  // 1.5 and -0.2 are cut to ff and 00; 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex.
  EXPECT_EQ(Color(1.5f, -0.2f, 0.5f).ToHex(), "#ff0080ff");
  // 0.998 * 255 = 254.49 rounds to fe and 0.002 * 255 = 0.51 to 01. Plain truncation would turn
  // the second into 00.
  EXPECT_EQ(Color(0.998f, 0.002f, 1.0f / 255.0f, 0.0f).ToHex(), "#fe010100");
  // NaN fails every comparison, so an ordinary clamp can let it through; it has to come out as 00.
  EXPECT_EQ(Color(std::nanf(""), 0, 0).ToHex(), "#000000ff");
  EXPECT_EQ(Color::Gray().ToHex(), "#808080ff");
}

TEST(ColorHex, RejectsMalformedText) {
  // Exactly six or eight hex digits must follow the #. The rows with a plus or minus matter
  // because common number parsers accept a sign.
  for (const char* bad : {"", "#", "ff0000", "#ff00", "#ff00000", "#ff0000ff0", "#ff0000ff00", "#gg0000", "#ff00-0",
                          "#+f0000", "0ff0000", "xff0000ff", " #ff0000", "#ff0000 ", "0xff0000", "#fff"}) {
    EXPECT_EQ(Color::FromHex(bad), std::nullopt) << '"' << bad << '"';
  }
}

TEST(ColorLerp, BlendsAllChannelsAndClamps) {
  const Color a(0, 0.2f, 1, 0);
  const Color b(1, 0.6f, 0, 1);
  // Outside 0 to 1 the end colours come back exactly, with no rounding from the blend.
  EXPECT_EQ(Color::Lerp(a, b, -3), a);
  EXPECT_EQ(Color::Lerp(a, b, 3), b);
  const Color mid = Color::Lerp(a, b, 0.5f);
  EXPECT_NEAR(mid.r, 0.5f, kTight);
  EXPECT_NEAR(mid.g, 0.4f, kTight);
  EXPECT_NEAR(mid.b, 0.5f, kTight);
  EXPECT_NEAR(mid.a, 0.5f, kTight);
}

// ----------------------------------------------------------------------------
// Rect
// ----------------------------------------------------------------------------

TEST(RectContains, IncludesMinEdgesOnly) {
  struct Case {
    Rect rect;
    Vector2 point;
    bool inside = false;
  };
  // A rect of size -4 by -2 at (10, 10) covers x 6 to 10 and y 8 to 10, so (6, 8) is inside and x
  // = 10 is not. A rect with no size does not hold even its own corner.
  const Case cases[] = {
      {{0, 0, 10, 5}, {0, 0}, true},    {{0, 0, 10, 5}, {9.99f, 4.99f}, true}, {{0, 0, 10, 5}, {10, 2}, false},
      {{0, 0, 10, 5}, {2, 5}, false},   {{0, 0, 10, 5}, {-0.01f, 2}, false},   {{-4, 2, 2, 2}, {-3, 3}, true},
      {{10, 10, -4, -2}, {6, 8}, true}, {{10, 10, -4, -2}, {10, 9}, false},    {{1, 1, 0, 0}, {1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.Contains(c.point), c.inside) << c.rect << " " << c.point;
  }
  // Half the size is added to the corner: -4 + 1 and 2 + 3.
  EXPECT_EQ((Rect{-4, 2, 2, 6}.center()), (Vector2{-3, 5}));
}

// ----------------------------------------------------------------------------
// Vectors
// ----------------------------------------------------------------------------

TEST(VectorOps, NormalizeAngleAndMoveTowards) {
  // A zero vector stays zero instead of becoming NaN through a division by its length.
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector2::Zero().Normalized(), Vector2::Zero());
  EXPECT_TRUE(Approximately(Vector3{0, 3, -4}.Normalized(), Vector3{0, 0.6f, -0.8f}));

  struct AngleCase {
    Vector3 a, b;
    float degrees = 0;
  };
  // The slope of 0.001 is 0.0573 degrees, where a float arccosine can miss by more than the
  // tolerance. A zero vector has no direction, and its angle counts as 0.
  const AngleCase angles[] = {
      {Vector3::Forward(), Vector3::Forward() * 3, 0}, {Vector3::Forward(), Vector3::Right(), 90},
      {Vector3::Up(), Vector3::Down(), 180},           {{1, 0, 0}, {1, 1, 0}, 45},
      {{1, 0, 0}, {1, 1e-3f, 0}, 0.0572958f},          {Vector3::Zero(), Vector3::Up(), 0},
  };
  for (const AngleCase& c : angles) {
    EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 1e-4f) << c.a << " " << c.b;
  }
  EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135.0f, 1e-4f);

  const Vector3 from(1, 1, 1);
  const Vector3 to(1, 1, 11);
  // The target is 10 away: a step of 4 moves z from 1 to 5, and a step of 40 lands on the target
  // itself.
  EXPECT_EQ(Vector3::MoveTowards(from, to, 4), (Vector3{1, 1, 5}));
  EXPECT_EQ(Vector3::MoveTowards(from, to, 40), to);
  // The distance is 5, so a step of 2.5 covers half of each component.
  EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), (Vector2{1.5f, 2}));
  EXPECT_EQ(Vector3::Lerp(from, to, 1.5f), to);
  // Unclamped, 1.5 carries on past the end: 1 + 10 * 1.5 = 16.
  EXPECT_EQ(Vector3::LerpUnclamped(from, to, 1.5f), (Vector3{1, 1, 16}));
}

TEST(VectorOps, ApproximatelyScalesWithMagnitude) {
  // At 1000 a gap of 0.005 passes, while at 1 a gap of 0.0001 fails. Near zero the relative part
  // vanishes, so 0.0001 fails there too.
  EXPECT_TRUE(Approximately(Vector3{1000, 0, 0}, Vector3{1000.005f, 0, 0}));
  EXPECT_FALSE(Approximately(Vector3{1, 0, 0}, Vector3{1.0001f, 0, 0}));
  EXPECT_FALSE(Approximately(Vector2{0, 0}, Vector2{0, 1e-4f}));
}

// ----------------------------------------------------------------------------
// Mathf
// ----------------------------------------------------------------------------

TEST(Mathf, RoundingFunctions) {
  struct Case {
    float in;
    int round, floor, ceil;
  };
  // Halves round to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2. 1e20 does not fit an int,
  // and a plain cast would be undefined, so all three stop at INT_MAX.
  const Case cases[] = {
      {0.5f, 0, 0, 1},     {1.5f, 2, 1, 2},
      {2.5f, 2, 2, 3},     {-0.5f, 0, -1, 0},
      {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2},
      {2.49f, 2, 2, 3},    {-2.51f, -3, -3, -2},
      {7.0f, 7, 7, 7},     {1e20f, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
  // Zero counts as positive; a caller multiplying by the sign does not lose its value.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
}

TEST(Mathf, WrappingFunctions) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat wraps upwards, so -1 over 3 gives 2, while PingPong turns back at 3 and gives 2 for 4.
  // In the last row -1e-9 + 360 rounds to 360 in float, yet Repeat must answer 0, not the length.
  const Case cases[] = {
      {0, 3, 0, 0}, {2, 3, 2, 2}, {3, 3, 0, 3}, {4, 3, 1, 2}, {6, 3, 0, 0}, {-1, 3, 2, 1}, {-1e-9f, 360, 0, 1e-9f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, kTight) << c.t;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, kTight) << c.t;
  }

  struct AngleCase {
    float a, b, delta;
  };
  // 350 to 10 is 20 across the wrap. Half a turn is reported as 180 whichever sign it came with.
  const AngleCase angles[] = {{10, 30, 20},  {350, 10, 20},  {10, 350, -20},
                              {0, 180, 180}, {0, -180, 180}, {720, 45, 45}};
  for (const AngleCase& c : angles) EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.delta, kTight) << c.a << " " << c.b;
  // The result is not wrapped: 350 + 0.75 * 20 = 365, which Repeat brings to 5.
  EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.75f), 360), 5.0f, kTight);
  // t is cut to 1, giving 350 + 20.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2), 370.0f, kTight);
}

TEST(Mathf, LerpsAndMoveTowards) {
  EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  // The range may run downwards: (5 - 4) / (2 - 4) = -0.5, cut to 0.
  EXPECT_EQ(Mathf::InverseLerp(4, 2, 5), 0.0f);
  // An empty range would divide by zero, so the answer is 0.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(1, 10, 4), 5.0f);
  // The step is a distance; its sign follows the target, so 1 goes down to -3.
  EXPECT_EQ(Mathf::MoveTowards(1, -10, 4), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(1, 2, 4), 2.0f);
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 1));
  EXPECT_FALSE(Mathf::Approximately(0, 1e-4f));
}

TEST(Mathf, SmoothDampSettlesWithoutOvershootOrSpeeding) {
  struct Case {
    float target, smoothTime, maxSpeed;
  };
  const float dt = 1.0f / 60.0f;
  for (const Case& c : {Case{10, 0.3f, Mathf::kInfinity}, Case{-50, 0.1f, Mathf::kInfinity}, Case{100, 0.5f, 20}}) {
    // SmoothDamp keeps its state in velocity, which it updates through the reference. Each case
    // therefore needs its own, carried from frame to frame.
    float value = 0, velocity = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
      const float before = value;
      value = Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, dt, c.maxSpeed);
      // Every case starts at 0, so comparing sizes works for the negative target as well.
      ASSERT_LE(std::fabs(value), std::fabs(c.target)) << "overshot on frame " << frame;
      // Only the last case has a finite limit: 20 per second is about 0.333 a frame, with 0.1
      // percent allowed for rounding.
      ASSERT_LE(std::fabs(value - before), c.maxSpeed * dt * 1.001f) << "too fast on frame " << frame;
    }
    EXPECT_NEAR(value, c.target, 1e-3f);
  }

  // Halfway after roughly smoothTime, like a critically damped spring.
  float value = 0, velocity = 0;
  // 30 frames of 1/60 s make 0.5 s, exactly one smoothTime.
  for (int frame = 0; frame < 30; ++frame) value = Mathf::SmoothDamp(value, 1, velocity, 0.5f, dt);
  EXPECT_GT(value, 0.4f);
  EXPECT_LT(value, 0.8f);

  // Arriving fast must stop at the target, not fly past it.
  velocity = 50;
  // At 50 per second, 0.1 s would cover 5 while the target is only 1 away. The velocity must drop
  // to 0 as well, or the next call would start by moving on.
  EXPECT_EQ(Mathf::SmoothDamp(0, 1, velocity, 0.3f, 0.1f), 1.0f);
  EXPECT_EQ(velocity, 0.0f);

  velocity = 3;
  // With no time passed, as in a paused game, value and velocity stay as they are. A velocity
  // worked out by dividing by the time step would be NaN or infinite.
  EXPECT_EQ(Mathf::SmoothDamp(0.25f, 1, velocity, 0.5f, 0), 0.25f);
  EXPECT_EQ(velocity, 3.0f);
}

}  // namespace
}  // namespace rookshot
