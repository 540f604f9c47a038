/*
 * Checks the engine's scalar, vector, quaternion and colour arithmetic against values worked out
 * by hand. The tests share no state, so their order does not matter. Results that carry rounding
 * go through the two helpers, which compare with an absolute tolerance and treat q and -q as one
 * rotation. Rotations are checked by turning a known axis or by comparing with turns about single
 * axes.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Absolute, so it suits values around 1. Near 350 neighbouring floats are already about 3e-5
// apart, which is why the Euler angle checks pass 1e-3 instead.
constexpr float kTol = 1e-5f;

void ExpectNear(Vector3 expected, Vector3 actual, float tol = kTol) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// Same rotation: q and -q both count.
void ExpectSameRotation(Quaternion a, Quaternion b, float tol = 1e-5f) {
  // For unit quaternions the dot product is the cosine of half the angle between them. The cosine
  // is flat near 1, so a tolerance of 1e-5 accepts rotations up to about half a degree apart.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, tol) << a.x << " " << a.y << " " << a.z << " " << a.w;
}

TEST(MathfTest, ScalarHelpers) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  // Lerp clamps t to 0..1, so t = 2 stops at 4, while LerpUnclamped goes on to 2 + 2 * 2 = 6.
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  // Equal ends leave no range to divide by; the answer is 0, not infinity.
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
  EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
  // The value runs up to 2 and back with a period of 4: 3 gives 2 - 1 = 1, and 5 is 1 into the
  // second round.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2.0f), 1.5f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  // Half of the 20 degree turn is added to the start, 350 + 10, and the sum stays 360, not wrapped
  // to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  // Halves to even.
  EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
  EXPECT_EQ(Mathf::Round(3.5f), 4.0f);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.2f), 1);
}

TEST(VectorTest, LengthNormalisationAndProducts) {
  Vector3 v(3, 4, 0);
  EXPECT_EQ(v.sqrMagnitude(), 25.0f);
  EXPECT_EQ(v.magnitude(), 5.0f);
  ExpectNear({0.6f, 0.8f, 0}, v.normalized());
  EXPECT_EQ(Vector3(0, 0, 0.000009f).normalized(), Vector3::zero());
  EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::right()), Vector3::back());
  EXPECT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 2, 2}), Vector3(2, 4, 6));
  EXPECT_EQ(Vector2(3, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector2::Distance({0, 0}, {3, 4}), 5.0f);
  EXPECT_TRUE(Vector3::ApproxEqual({1, 1, 1}, {1, 1, 1.000001f}));
  EXPECT_FALSE(Vector3::ApproxEqual({1, 1, 1}, {1, 1, 1.001f}));
}

TEST(VectorTest, AnglesInDegrees) {
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::up(), Vector3::right()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::up(), Vector3::down()), 180.0f);
  // Exactly 0 is required, so rounding must not push the cosine above 1, where acos returns NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::up(), Vector3::up() * 5), 0.0f);
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
  // The cross product of the two vectors decides the sign: up x left points along the axis, hence
  // +90. The Vector2 form below agrees, with counterclockwise positive.
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::up(), Vector3::left(), Vector3::forward()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::up(), Vector3::right(), Vector3::forward()), -90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up(), Vector2::left()), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f);
}

TEST(VectorTest, InterpolationAndSteps) {
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(2, 4, 6));
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(3, 6, 9));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), Vector3(1, 0, 0));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 10, 0}, 2), Vector3(0, 2, 0));
  // The axis need not be of unit length: dot 6 over squared length 4 is 1.5, and 1.5 * (2, 0, 0) =
  // (3, 0, 0).
  EXPECT_EQ(Vector3::Project({3, 4, 0}, {2, 0, 0}), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 0}, {0, 1, 0}), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), Vector3(1, 1, 0));
}

TEST(QuaternionTest, AngleAxisFollowsRightHandRule) {
  // 270 goes past a half turn, where the cosine of the half angle is negative. At 90, up goes to
  // (-1, 0, 0) about forward.
  for (float deg : {0.0f, 30.0f, 90.0f, 135.0f, 270.0f}) {
    float r = deg * Mathf::Deg2Rad;
    ExpectNear({-std::sin(r), std::cos(r), 0}, Quaternion::AngleAxis(deg, Vector3::forward()) * Vector3::up());
    ExpectNear({std::sin(r), 0, std::cos(r)}, Quaternion::AngleAxis(deg, Vector3::up()) * Vector3::forward());
  }
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
  // The axis need not be of unit length.
  ExpectSameRotation(Quaternion::AngleAxis(90, {0, 0, 7}), Quaternion::AngleAxis(90, Vector3::forward()));
  Quaternion q = Quaternion::AngleAxis(40, {1, 2, 3});
  ExpectNear({1, 2, 3}, q.Inverse() * (q * Vector3(1, 2, 3)));
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  Quaternion e = Quaternion::Euler(10, 20, 30);
  // A product applies its rightmost factor first, so the z turn stands last.
  Quaternion manual = Quaternion::AngleAxis(20, Vector3::up()) * Quaternion::AngleAxis(10, Vector3::right()) *
                      Quaternion::AngleAxis(30, Vector3::forward());
  ExpectSameRotation(e, manual);
  // A z turn alone turns the up axis like AngleAxis about z.
  ExpectNear({-1, 0, 0}, Quaternion::Euler(0, 0, 90) * Vector3::up());
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  // Each x is within 90 degrees of level (350 is -10). Beyond that, (180 - x, y + 180, z + 180)
  // names the same rotation, and that set could come back instead.
  struct Case {
    Vector3 angles;
  } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{0, 0, 270}}, {{350, 45, 5}}, {{80, 190, 359}}, {{0, 90, 0}}};
  for (const Case& c : cases) {
    Vector3 got = Quaternion::Euler(c.angles).eulerAngles();
    // Plain numbers are compared, not angles modulo 360, so a 0 coming back as 359.99 would fail.
    ExpectNear(c.angles, got, 1e-3f);
    EXPECT_GE(got.x, 0.0f);
    EXPECT_LT(got.z, 360.0f);
  }
  // Negative angles come back wrapped into [0, 360).
  ExpectNear({0, 0, 350}, Quaternion::Euler(0, 0, -10).eulerAngles(), 1e-3f);
  // Looking straight down: the rotation survives even though the angles are not unique.
  Quaternion down = Quaternion::Euler(90, 30, 0);
  // At x = 90 the y and z turns share one axis and only y - z counts: (90, 30, 0) and (90, 40, 10)
  // are one rotation.
  ExpectSameRotation(down, Quaternion::Euler(down.eulerAngles()), 1e-4f);
}

TEST(QuaternionTest, LookRotation) {
  ExpectNear(Vector3::right(), Quaternion::LookRotation(Vector3::right()) * Vector3::forward());
  ExpectNear(Vector3::up(), Quaternion::LookRotation(Vector3::right()) * Vector3::up());
  Vector3 dir = Vector3(1, 1, 0).normalized();
  Quaternion q = Quaternion::LookRotation(dir);
  ExpectNear(dir, q * Vector3::forward());
  // The up axis stays in the plane of forward and the hint, on the hint's side.
  Vector3 up = q * Vector3::up();
  // The cross product is the normal of that plane. The opposite of up would also give a zero dot,
  // so the sign of up.y settles the side.
  EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(dir, Vector3::up())), 0.0f, kTol);
  EXPECT_GT(up.y, 0.0f);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Forward along the hint: the shortest turn from the forward axis.
  ExpectNear(Vector3::up(), Quaternion::LookRotation(Vector3::up()) * Vector3::forward());
  ExpectNear(Vector3::back(), Quaternion::LookRotation(Vector3::back()) * Vector3::forward());
}

TEST(QuaternionTest, SlerpLerpAngleAndRotateTowards) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::forward());
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::forward()));
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.0f), a);
  ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::forward()));
  // The short way round even when the second is given with the opposite sign.
  Quaternion nb{-b.x, -b.y, -b.z, -b.w};
  ExpectSameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::AngleAxis(45, Vector3::forward()));
  ExpectSameRotation(Quaternion::Lerp(a, b, 1.0f), b);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_EQ(Quaternion::Angle(b, b), 0.0f);
  ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::AngleAxis(30, Vector3::forward()));
  ExpectSameRotation(Quaternion::RotateTowards(a, b, 200), b);
  float angle;
  Vector3 axis;
  Quaternion::AngleAxis(70, Vector3::up()).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-3f);
  ExpectNear(Vector3::up(), axis);
}

TEST(QuaternionTest, FromToRotation) {
  ExpectNear(Vector3::up(), Quaternion::FromToRotation(Vector3::right(), Vector3::up()) * Vector3::right());
  // For opposite vectors the cross product is zero and any perpendicular axis serves, so only
  // where the vector lands is checked.
  ExpectNear(Vector3::left(), Quaternion::FromToRotation(Vector3::right(), Vector3::left()) * Vector3::right());
  ExpectSameRotation(Quaternion::FromToRotation(Vector3::up(), Vector3::up() * 3), Quaternion::identity());
}

TEST(ColorTest, ConversionsAndLerp) {
  Color def;
  EXPECT_EQ(def, Color::white());
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::FromColor32(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
  EXPECT_EQ(Color32::FromColor(Color(1, 0, 0.2f, 2)), Color32(255, 0, 51, 255));
  // 0.5 * 255 = 127.5 becomes 128, where truncation would give 127; -1 is clamped to 0.
  EXPECT_EQ(Color32::FromColor(Color(-1, 0.5f, 0, 0)), Color32(0, 128, 0, 0));
}

}  // namespace
}  // namespace engine
