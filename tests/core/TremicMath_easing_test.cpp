/*
 * Compares the easing curves of TremicMath with separately written double-precision formulas. A
 * table pairs each curve type except punch with its formula, and two tests walk the table and call
 * the EasingCurves dispatcher for each entry, one over a range of times and the other at the exact
 * ends. The dispatcher takes start and end while the formulas take start and difference, so the
 * tests convert between them. The other tests cover what the table cannot: unknown types, times
 * outside 0 to 1, the single-precision bounce thresholds, punch and the angle interpolation clerp.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/TremicMath.h"

namespace {

using E = TremicMath::EaseType;
constexpr double kPi = 3.14159265358979323846;

// Closed forms in double precision: s = start, d = end - start, t = normalised time.
double Bounce(double t) {
  // Four parabolas share the steepness 7.5625 = 2.75 * 2.75 and meet at height 1. The second has
  // its lowest point 0.75 at 1.5 / 2.75 and is half of 1 / 2.75 wide on each side, so at its edges
  // it gains 0.5 * 0.5 = 0.25 and reaches 1.
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return 7.5625 * (t - 1.5 / 2.75) * (t - 1.5 / 2.75) + 0.75;
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9375;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
double Bounce2(double t) {
  // One parabola with its low point at 0.9 covers everything before the last segment. At t = 0 it
  // gives 2.25 * 2.25 + 0.9 = 5.9625, and at 2.5 / 2.75 it reaches only 0.9625 where the last
  // segment starts at 1, so this curve jumps there.
  if (t < 2.5 / 2.75) return 7.5625 * (t - 2.25 / 2.75) * (t - 2.25 / 2.75) + 0.9;
  return 7.5625 * (t - 2.625 / 2.75) * (t - 2.625 / 2.75) + 0.984375;
}
// Used by linear and spring alone; the other formulas follow the time beyond 0 and 1.
double Clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// A sine with period 0.3, shifted by a quarter period (0.075) so that it is exactly at its low
// point, -1, when e is 0. The elastic curves rely on this to join their end or middle without a
// jump.
double ElasticWave(double e) { return std::sin((e - 0.075) * 2 * kPi / 0.3); }

// The formula receives the difference d, not the end value, so a caller must subtract the start
// first.
struct Curve {
  E type;
  std::function<double(double s, double d, double t)> closed;
};

const Curve kCurves[] = {
    {E::easeInQuad, [](double s, double d, double t) { return d * t * t + s; }},
    {E::easeOutQuad, [](double s, double d, double t) { return -d * t * (t - 2) + s; }},
    {E::easeInOutQuad,
     [](double s, double d, double t) {
       double u = 2 * t;
       // The doubled time runs from 0 to 2 and the halves must meet at u = 1: the first gives d /
       // 2, the second -d / 2 * (0 * -2 - 1), also d / 2.
       return u < 1 ? d / 2 * u * u + s : -d / 2 * ((u - 1) * (u - 3) - 1) + s;
     }},
    {E::easeInCubic, [](double s, double d, double t) { return d * std::pow(t, 3) + s; }},
    {E::easeOutCubic, [](double s, double d, double t) { return d * (std::pow(t - 1, 3) + 1) + s; }},
    {E::easeInOutCubic,
     [](double s, double d, double t) {
       double u = 2 * t;
       return u < 1 ? d / 2 * std::pow(u, 3) + s : d / 2 * (std::pow(u - 2, 3) + 2) + s;
     }},
    {E::easeInQuart, [](double s, double d, double t) { return d * std::pow(t, 4) + s; }},
    {E::easeOutQuart, [](double s, double d, double t) { return -d * (std::pow(t - 1, 4) - 1) + s; }},
    {E::easeInOutQuart,
     [](double s, double d, double t) {
       double u = 2 * t;
       // An even power loses the sign of u - 2, so the second half is negated, unlike in the cubic
       // and quintic forms: at u = 1 it is -d / 2 * (1 - 2) = d / 2.
       return u < 1 ? d / 2 * std::pow(u, 4) + s : -d / 2 * (std::pow(u - 2, 4) - 2) + s;
     }},
    {E::easeInQuint, [](double s, double d, double t) { return d * std::pow(t, 5) + s; }},
    {E::easeOutQuint, [](double s, double d, double t) { return d * (std::pow(t - 1, 5) + 1) + s; }},
    {E::easeInOutQuint,
     [](double s, double d, double t) {
       double u = 2 * t;
       return u < 1 ? d / 2 * std::pow(u, 5) + s : d / 2 * (std::pow(u - 2, 5) + 2) + s;
     }},
    {E::easeInSine, [](double s, double d, double t) { return -d * std::cos(t * kPi / 2) + d + s; }},
    {E::easeOutSine, [](double s, double d, double t) { return d * std::sin(t * kPi / 2) + s; }},
    {E::easeInOutSine, [](double s, double d, double t) { return -d / 2 * (std::cos(kPi * t) - 1) + s; }},
    {E::easeInExpo, [](double s, double d, double t) { return d * std::pow(2, 10 * (t - 1)) + s; }},
    {E::easeOutExpo, [](double s, double d, double t) { return d * (1 - std::pow(2, -10 * t)) + s; }},
    {E::easeInOutExpo,
     [](double s, double d, double t) {
       double u = 2 * t;
       // The power never reaches 0, so the curve misses both ends by d / 2048. The end-value test
       // expects exactly that gap.
       return u < 1 ? d / 2 * std::pow(2, 10 * (u - 1)) + s : d / 2 * (2 - std::pow(2, -10 * (u - 1))) + s;
     }},
    {E::easeInCirc, [](double s, double d, double t) { return -d * (std::sqrt(1 - t * t) - 1) + s; }},
    {E::easeOutCirc, [](double s, double d, double t) { return d * std::sqrt(1 - (t - 1) * (t - 1)) + s; }},
    {E::easeInOutCirc,
     [](double s, double d, double t) {
       double u = 2 * t, w = u - 2;
       return u < 1 ? -d / 2 * (std::sqrt(1 - u * u) - 1) + s : d / 2 * (std::sqrt(1 - w * w) + 1) + s;
     }},
    {E::linear, [](double s, double d, double t) { return s + d * Clamp01(t); }},
    {E::spring,
     [](double s, double d, double t) {
       // The clamp must come before the power: for c above 1 the base 1 - c would be negative and
       // a fractional exponent would give NaN. At c = 1 the sine term vanishes and f is exactly 1.
       double c = Clamp01(t);
       double f = (std::sin(c * kPi * (0.2 + 2.5 * c * c * c)) * std::pow(1 - c, 2.2) + c) * (1 + 1.2 * (1 - c));
       return s + d * f;
     }},
    {E::easeInBounce, [](double s, double d, double t) { return d - d * Bounce(1 - t) + s; }},
    {E::easeOutBounce, [](double s, double d, double t) { return d * Bounce(t) + s; }},
    {E::easeInOutBounce,
     [](double s, double d, double t) {
       // The first half is the mirrored bounce at half height, the second the plain bounce lifted
       // by d / 2. Both give d / 2 at t = 0.5.
       return t < 0.5 ? (d - d * Bounce(1 - 2 * t)) * 0.5 + s : d * Bounce(2 * t - 1) * 0.5 + d * 0.5 + s;
     }},
    {E::easeInBack, [](double s, double d, double t) { return d * t * t * (2.70158 * t - 1.70158) + s; }},
    {E::easeOutBack,
     [](double s, double d, double t) {
       double v = t - 1;
       return d * (v * v * (2.70158 * v + 1.70158) + 1) + s;
     }},
    {E::easeInOutBack,
     [](double s, double d, double t) {
       // The overshoot constant is enlarged by 1.525 for the two-sided form. It cancels out at u =
       // 1, so the halves still meet at d / 2.
       double u = 2 * t, w = u - 2, k = 1.70158 * 1.525;
       return u < 1 ? d / 2 * u * u * ((k + 1) * u - k) + s : d / 2 * (w * w * ((k + 1) * w + k) + 2) + s;
     }},
    {E::easeInElastic,
     [](double s, double d, double t) {
       // The ends are returned directly because the formula does not land on the start: at t = 0
       // the wave is 0.5 and the power 1 / 1024, which would leave the value d / 2048 off.
       if (t == 0) return s;
       if (t == 1) return s + d;
       return -d * std::pow(2, 10 * (t - 1)) * ElasticWave(t - 1) + s;
     }},
    {E::easeOutElastic,
     [](double s, double d, double t) {
       if (t == 0) return s;
       if (t == 1) return s + d;
       return d * std::pow(2, -10 * t) * ElasticWave(t) + d + s;
     }},
    {E::easeInOutElastic,
     [](double s, double d, double t) {
       // Measuring from the middle puts the wave at -1 where the halves join, so both sides give d
       // / 2 there.
       double u = 2 * t, e = u - 1;
       if (t == 0) return s;
       if (u == 2) return s + d;
       return u < 1 ? -0.5 * d * std::pow(2, 10 * e) * ElasticWave(e) + s
                    : 0.5 * d * std::pow(2, -10 * e) * ElasticWave(e) + d + s;
     }},
    {E::bound, [](double s, double d, double t) { return d * std::sin(t * kPi) + s; }},
    {E::easeOutBounce2, [](double s, double d, double t) { return d * Bounce2(t) + s; }},
};

std::string Name(E e) { return std::to_string(static_cast<int>(e)); }

TEST(EasingCurvesTest, EveryCurveFollowsItsClosedForm) {
  // The loops can only check what the table lists, so this count guards against an entry lost from
  // it. A new curve needs an entry and a new count.
  ASSERT_EQ(std::size(kCurves), 34u);  // every member but punch
  // The second pair runs downwards, so d is negative and a sign mistake shows.
  const float starts[][2] = {{2, 7}, {10, -4}};
  // The times reach every bounce segment: 0.3 lies in the first, 0.6 in the second, 0.9 in the
  // third and 0.95 in the last.
  const float times[] = {0.0f, 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0.75f, 0.9f, 0.95f, 1.0f};
  for (const Curve& c : kCurves)
    for (auto [s, e] : starts)
      for (float t : times) {
        double want = c.closed(s, static_cast<double>(e) - s, t);
        float got = TremicMath::EasingCurves(s, e, t, c.type);
        // The tolerance grows with the value, and the added 1 keeps it usable near zero: for 7 it
        // is 0.00016.
        EXPECT_NEAR(got, want, 2e-5 * (1 + std::fabs(want))) << "curve " << Name(c.type) << " t " << t;
      }
}

TEST(EasingCurvesTest, EndValues) {
  const float s = 2, e = 7, d = 5;
  for (const Curve& c : kCurves) {
    float at0 = TremicMath::EasingCurves(s, e, 0, c.type);
    float at1 = TremicMath::EasingCurves(s, e, 1, c.type);
    switch (c.type) {
      case E::easeInExpo: EXPECT_FLOAT_EQ(at0, s + d / 1024); break;
      case E::easeInOutExpo: EXPECT_FLOAT_EQ(at0, s + d / 2048); break;
      case E::easeOutBounce2: EXPECT_FLOAT_EQ(at0, s + 5.9625f * d); break;
      default: EXPECT_FLOAT_EQ(at0, s) << "curve " << Name(c.type);
    }
    switch (c.type) {
      case E::easeOutExpo: EXPECT_FLOAT_EQ(at1, s + d * 1023 / 1024); break;
      case E::easeInOutExpo: EXPECT_FLOAT_EQ(at1, s + d * 2047 / 2048); break;
      // The sine of a rounded pi is not exactly 0, so bound returns to the start only within a
      // small error.
      case E::bound: EXPECT_NEAR(at1, s, 1e-6); break;
      default: EXPECT_FLOAT_EQ(at1, e) << "curve " << Name(c.type);
    }
  }
}

TEST(EasingCurvesTest, DispatchMatchesTheNamedOperations) {
  const float t = 0.37f;
  // Exact equality is right here, since the dispatcher and the named function should do the same
  // float arithmetic.
  EXPECT_EQ(TremicMath::EasingCurves(1, 3, t, E::easeOutBack), TremicMath::easeOutBack(1, 3, t));
  EXPECT_EQ(TremicMath::EasingCurves(1, 3, t, E::spring), TremicMath::spring(1, 3, t));
  EXPECT_EQ(TremicMath::EasingCurves(1, 3, t, E::easeInOutElastic), TremicMath::easeInOutElastic(1, 3, t));
  // punch and members outside the enumeration give the time itself.
  EXPECT_EQ(TremicMath::EasingCurves(1, 3, t, E::punch), t);
  EXPECT_EQ(TremicMath::EasingCurves(1, 3, t, static_cast<E>(35)), t);
  EXPECT_EQ(TremicMath::EasingCurves(1, 3, t, static_cast<E>(-1)), t);
}

TEST(EasingCurvesTest, ClampingAndExtrapolation) {
  EXPECT_EQ(TremicMath::linear(0, 10, 1.5f), 10.0f);
  EXPECT_EQ(TremicMath::linear(0, 10, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(TremicMath::spring(0, 10, 2.0f), 10.0f);
  // Not clamped: 10 * 2 * 2 = 40. The circular curve below takes the root of 1 - 2.25 and gives
  // NaN.
  EXPECT_FLOAT_EQ(TremicMath::easeInQuad(0, 10, 2.0f), 40.0f);
  EXPECT_TRUE(std::isnan(TremicMath::easeInCirc(0, 10, 1.5f)));
  // Back curves overshoot and dip.
  EXPECT_NEAR(TremicMath::easeOutBack(0, 1, 0.58f), 1.1f, 0.005f);
  EXPECT_NEAR(TremicMath::easeInBack(0, 1, 0.42f), -0.1f, 0.005f);
  // bound peaks half way.
  EXPECT_FLOAT_EQ(TremicMath::bound(2, 7, 0.5f), 7.0f);
}

TEST(EasingCurvesTest, BounceThresholdsInSinglePrecision) {
  // Just below and at the first two thresholds the segments meet (continuous shape).
  const float t1 = 1 / 2.75f, t2 = 2 / 2.75f;
  EXPECT_NEAR(TremicMath::easeOutBounce(0, 1, std::nextafter(t1, 0.0f)), TremicMath::easeOutBounce(0, 1, t1), 1e-5);
  EXPECT_NEAR(TremicMath::easeOutBounce(0, 1, std::nextafter(t2, 0.0f)), TremicMath::easeOutBounce(0, 1, t2), 1e-5);
  // The third threshold is the double 2.5 / 2.75: the first float at or above it takes the last segment,
  // the float before it the third.
  float above = static_cast<float>(2.5 / 2.75);
  // The cast rounds to the nearest float, which may lie just under the double threshold. In that
  // case one step up gives the first float that belongs to the last segment.
  if (static_cast<double>(above) < 2.5 / 2.75) above = std::nextafter(above, 1.0f);
  float below = std::nextafter(above, 0.0f);
  // Both segments are close to 1 here, so only an exact comparison shows which one was taken. The
  // expressions stay in single precision for that reason.
  float last = 7.5625f * (above - 2.625f / 2.75f) * (above - 2.625f / 2.75f) + 0.984375f;
  float third = 7.5625f * (below - 2.25f / 2.75f) * (below - 2.25f / 2.75f) + 0.9375f;
  EXPECT_EQ(TremicMath::easeOutBounce(0, 1, above), last);
  EXPECT_EQ(TremicMath::easeOutBounce(0, 1, below), third);
  // easeOutBounce2 has the 0.9 height below that threshold.
  EXPECT_FLOAT_EQ(TremicMath::easeOutBounce2(0, 1, 0.0f), 5.9625f);
  EXPECT_FLOAT_EQ(TremicMath::easeOutBounce2(0, 1, 2.25f / 2.75f), 0.9f);
}

TEST(EasingCurvesTest, PunchAndClerp) {
  EXPECT_EQ(TremicMath::punch(3, 0), 0.0f);
  EXPECT_EQ(TremicMath::punch(3, 1), 0.0f);
  double t = 0.05;
  // Unlike the elastic curves, the wave has no phase shift: 0.05 is a sixth of the period, so the
  // value is 3 * 0.7071 * 0.8660, about 1.837.
  EXPECT_NEAR(TremicMath::punch(3, 0.05f), 3 * std::pow(2, -10 * t) * std::sin(t * 2 * kPi / 0.3), 1e-5);
  // The angle takes the short way over 360: from 350 to 10 is +20, and half of that gives 360,
  // which is not wrapped to 0.
  EXPECT_FLOAT_EQ(TremicMath::clerp(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(TremicMath::clerp(10, 350, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(TremicMath::clerp(10, 50, 0.5f), 30.0f);
  // Exactly 180 apart takes the plain difference.
  EXPECT_FLOAT_EQ(TremicMath::clerp(0, 180, 0.5f), 90.0f);
  EXPECT_FLOAT_EQ(TremicMath::clerp(180, 0, 0.5f), 90.0f);
}

}  // namespace
