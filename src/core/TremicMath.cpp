/*
 * Provides stateless arithmetic for easing, geometry, percentages, colours, spline paths and
 * packed integers; results depend only on the arguments. EasingCurves picks a curve by enum value,
 * and the curves map a time, normally 0 to 1, onto the span from start to end; among them only
 * linear and spring clamp that time, so the others run on past the ends. The nearest-point
 * functions feed the point distances, which in turn serve the segment distance. Spline sampling
 * first pads the path with two control points and then evaluates it at evenly spaced times. The
 * packed colour functions share one bit layout, so they undo one another.
 */
#include "core/TremicMath.h"

#include <charconv>
#include <stdexcept>

#include "engine/widgets.h"

using engine::Mathf::Clamp01;
using engine::Mathf::Cos;
using engine::Mathf::Pow;
using engine::Mathf::Sin;
using engine::Mathf::Sqrt;

namespace {

constexpr float kTwoPi = 6.2831855f;
// Overshoot of the back curves and its in-out form.
constexpr float kBack = 1.70158f;
// About 2.595. The in-out form squeezes each half of the curve into half the time and half the
// range, and uses this larger factor for its overshoot.
constexpr float kBackInOut = kBack * 1.525f;
// Period and quarter-period shift of the elastic curves.
constexpr float kElasticPeriod = 0.3f;
// 0.075, a quarter of the period, which makes ElasticWave(0) equal to -1. The elastic curves rely
// on that value to meet start or end without a jump.
constexpr float kElasticShift = kElasticPeriod / 4;

float ElasticWave(float v) { return Sin((v - kElasticShift) * kTwoPi / kElasticPeriod); }

}  // namespace

// There is no default case, so a compiler that checks enum switches can point out a newly added
// EaseType without a case. punch takes an amplitude instead of a start and an end, so it does not
// fit this call and leaves the switch.
float TremicMath::EasingCurves(float fStart, float fEnd, float fValue, EaseType etype) {
  switch (etype) {
    case EaseType::easeInQuad: return easeInQuad(fStart, fEnd, fValue);
    case EaseType::easeOutQuad: return easeOutQuad(fStart, fEnd, fValue);
    case EaseType::easeInOutQuad: return easeInOutQuad(fStart, fEnd, fValue);
    case EaseType::easeInCubic: return easeInCubic(fStart, fEnd, fValue);
    case EaseType::easeOutCubic: return easeOutCubic(fStart, fEnd, fValue);
    case EaseType::easeInOutCubic: return easeInOutCubic(fStart, fEnd, fValue);
    case EaseType::easeInQuart: return easeInQuart(fStart, fEnd, fValue);
    case EaseType::easeOutQuart: return easeOutQuart(fStart, fEnd, fValue);
    case EaseType::easeInOutQuart: return easeInOutQuart(fStart, fEnd, fValue);
    case EaseType::easeInQuint: return easeInQuint(fStart, fEnd, fValue);
    case EaseType::easeOutQuint: return easeOutQuint(fStart, fEnd, fValue);
    case EaseType::easeInOutQuint: return easeInOutQuint(fStart, fEnd, fValue);
    case EaseType::easeInSine: return easeInSine(fStart, fEnd, fValue);
    case EaseType::easeOutSine: return easeOutSine(fStart, fEnd, fValue);
    case EaseType::easeInOutSine: return easeInOutSine(fStart, fEnd, fValue);
    case EaseType::easeInExpo: return easeInExpo(fStart, fEnd, fValue);
    case EaseType::easeOutExpo: return easeOutExpo(fStart, fEnd, fValue);
    case EaseType::easeInOutExpo: return easeInOutExpo(fStart, fEnd, fValue);
    case EaseType::easeInCirc: return easeInCirc(fStart, fEnd, fValue);
    case EaseType::easeOutCirc: return easeOutCirc(fStart, fEnd, fValue);
    case EaseType::easeInOutCirc: return easeInOutCirc(fStart, fEnd, fValue);
    case EaseType::linear: return linear(fStart, fEnd, fValue);
    case EaseType::spring: return spring(fStart, fEnd, fValue);
    case EaseType::easeInBounce: return easeInBounce(fStart, fEnd, fValue);
    case EaseType::easeOutBounce: return easeOutBounce(fStart, fEnd, fValue);
    case EaseType::easeInOutBounce: return easeInOutBounce(fStart, fEnd, fValue);
    case EaseType::easeInBack: return easeInBack(fStart, fEnd, fValue);
    case EaseType::easeOutBack: return easeOutBack(fStart, fEnd, fValue);
    case EaseType::easeInOutBack: return easeInOutBack(fStart, fEnd, fValue);
    case EaseType::easeInElastic: return easeInElastic(fStart, fEnd, fValue);
    case EaseType::easeOutElastic: return easeOutElastic(fStart, fEnd, fValue);
    case EaseType::easeInOutElastic: return easeInOutElastic(fStart, fEnd, fValue);
    case EaseType::bound: return bound(fStart, fEnd, fValue);
    case EaseType::easeOutBounce2: return easeOutBounce2(fStart, fEnd, fValue);
    case EaseType::punch: break;
  }
  return fValue;
}

float TremicMath::linear(float start, float end, float value) { return start + (end - start) * Clamp01(value); }

float TremicMath::spring(float start, float end, float value) {
  // The clamp also protects the power below: 1 - value would be negative beyond 1, and a negative
  // base with the exponent 2.2 has no real result. At 0 the whole expression is 0 and at 1 it is
  // 1, so both ends are met exactly.
  value = Clamp01(value);
  value = (Sin(value * PI * (0.2f + 2.5f * value * value * value)) * Pow(1.0f - value, 2.2f) + value) *
          (1.0f + (1.2f * (1.0f - value)));
  return start + (end - start) * value;
}

float TremicMath::easeInQuad(float start, float end, float value) {
  // From here on end holds the range and no longer the target; the other ease curves use the same
  // step, which is why start is added back last.
  end -= start;
  return end * value * value + start;
}

float TremicMath::easeOutQuad(float start, float end, float value) {
  end -= start;
  return -end * value * (value - 2) + start;
}

float TremicMath::easeInOutQuad(float start, float end, float value) {
  // Time is doubled so that each half of the curve runs over one unit: below 1 the accelerating
  // half covers the first half of the range, and above it the mirrored half covers the rest. From
  // 0 to 10 at 0.75, value becomes 1.5, then 0.5 after the decrement, and the result is -5 * (0.5
  // * -1.5 - 1) = 8.75.
  value /= 0.5f;
  end -= start;
  if (value < 1) return end / 2 * value * value + start;
  value--;
  return -end / 2 * (value * (value - 2) - 1) + start;
}

float TremicMath::easeInCubic(float start, float end, float value) {
  end -= start;
  return end * value * value * value + start;
}

float TremicMath::easeOutCubic(float start, float end, float value) {
  // Shifts time to -1..0, where the cube rises from -1 to 0; adding 1 makes it a curve that slows
  // down towards end.
  value--;
  end -= start;
  return end * (value * value * value + 1) + start;
}

float TremicMath::easeInOutCubic(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1) return end / 2 * value * value * value + start;
  // Moves the second half to -1..0, so the cube plus 2 runs from 1 to 2 and joins the first half
  // at the middle of the range. From 0 to 10 at 0.75, value is -0.5 and the result is 5 * (-0.125
  // + 2) = 9.375.
  value -= 2;
  return end / 2 * (value * value * value + 2) + start;
}

float TremicMath::easeInQuart(float start, float end, float value) {
  end -= start;
  return end * value * value * value * value + start;
}

float TremicMath::easeOutQuart(float start, float end, float value) {
  value--;
  end -= start;
  // An even power loses the sign of the shifted time, so this is written as 1 minus the power,
  // unlike the cubic and quintic forms, which add 1 to it.
  return -end * (value * value * value * value - 1) + start;
}

float TremicMath::easeInOutQuart(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1) return end / 2 * value * value * value * value + start;
  value -= 2;
  return -end / 2 * (value * value * value * value - 2) + start;
}

float TremicMath::easeInQuint(float start, float end, float value) {
  end -= start;
  return end * value * value * value * value * value + start;
}

float TremicMath::easeOutQuint(float start, float end, float value) {
  value--;
  end -= start;
  return end * (value * value * value * value * value + 1) + start;
}

float TremicMath::easeInOutQuint(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1) return end / 2 * value * value * value * value * value + start;
  value -= 2;
  return end / 2 * (value * value * value * value * value + 2) + start;
}

float TremicMath::easeInSine(float start, float end, float value) {
  end -= start;
  return -end * Cos(value * HALF_PI) + end + start;
}

float TremicMath::easeOutSine(float start, float end, float value) {
  end -= start;
  return end * Sin(value * HALF_PI) + start;
}

float TremicMath::easeInOutSine(float start, float end, float value) {
  end -= start;
  return -end / 2 * (Cos(PI * value) - 1) + start;
}

float TremicMath::easeInExpo(float start, float end, float value) {
  end -= start;
  // At time 0 the factor is 2^-10, so the curve begins about a thousandth of the range away from
  // start; only time 1 is exact.
  return end * Pow(2, 10 * (value - 1)) + start;
}

float TremicMath::easeOutExpo(float start, float end, float value) {
  end -= start;
  // The mirror case: exact at time 0, but at time 1 still 1/1024 of the range short of end. A
  // caller that needs the exact target must set it itself when the time is up.
  return end * (-Pow(2, -10 * value) + 1) + start;
}

float TremicMath::easeInOutExpo(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1) return end / 2 * Pow(2, 10 * (value - 1)) + start;
  value--;
  return end / 2 * (-Pow(2, -10 * value) + 2) + start;
}

float TremicMath::easeInCirc(float start, float end, float value) {
  end -= start;
  // The root needs value within -1 to 1; past that its argument is negative. The other circular
  // curves have the same kind of limit, so time must not overrun 1 here.
  return -end * (Sqrt(1 - value * value) - 1) + start;
}

float TremicMath::easeOutCirc(float start, float end, float value) {
  value--;
  end -= start;
  return end * Sqrt(1 - value * value) + start;
}

float TremicMath::easeInOutCirc(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1) return -end / 2 * (Sqrt(1 - value * value) - 1) + start;
  value -= 2;
  return end / 2 * (Sqrt(1 - value * value) + 1) + start;
}

float TremicMath::easeInBounce(float start, float end, float value) {
  end -= start;
  // The out curve played backwards and subtracted from the range. At 0.5 the out curve gives
  // 0.765625 of the range, so this one gives 0.234375.
  return end - easeOutBounce(0, end, 1 - value) + start;
}

float TremicMath::easeOutBounce(float start, float end, float value) {
  end -= start;
  // Four parabolas of the same steepness, each shifted to its own centre and raised so that
  // neighbours meet at the full range. At 0.5 the second applies: value becomes about -0.0455, and
  // 7.5625 * 0.002066 + 0.75 gives 0.765625. At 1 the last gives 0.015625 + 0.984375 = 1.
  if (value < 1 / 2.75f) return end * (7.5625f * value * value) + start;
  if (value < 2 / 2.75f) {
    value -= 1.5f / 2.75f;
    return end * (7.5625f * value * value + 0.75f) + start;
  }
  // The third threshold is compared in double precision.
  if (static_cast<double>(value) < 2.5 / 2.75) {
    value -= 2.25f / 2.75f;
    return end * (7.5625f * value * value + 0.9375f) + start;
  }
  value -= 2.625f / 2.75f;
  return end * (7.5625f * value * value + 0.984375f) + start;
}

float TremicMath::easeInOutBounce(float start, float end, float value) {
  end -= start;
  // Each half plays a complete bounce at double speed and half height, starting from 0; start is
  // added only once, at the end.
  if (value < 0.5f) return easeInBounce(0, end, value * 2) * 0.5f + start;
  return easeOutBounce(0, end, value * 2 - 1) * 0.5f + end * 0.5f + start;
}

float TremicMath::easeInBack(float start, float end, float value) {
  end -= start;
  // The bracket is negative until value passes kBack / (kBack + 1), about 0.63, so the curve first
  // runs backwards past start, by about a tenth of the range near 0.42. Results outside start..end
  // are therefore normal for the back curves.
  return end * value * value * ((kBack + 1) * value - kBack) + start;
}

float TremicMath::easeOutBack(float start, float end, float value) {
  end -= start;
  value = value - 1;
  return end * (value * value * ((kBack + 1) * value + kBack) + 1) + start;
}

float TremicMath::easeInOutBack(float start, float end, float value) {
  end -= start;
  value /= 0.5f;
  if (value < 1) return end / 2 * (value * value * ((kBackInOut + 1) * value - kBackInOut)) + start;
  value -= 2;
  return end / 2 * (value * value * ((kBackInOut + 1) * value + kBackInOut) + 2) + start;
}

float TremicMath::easeInElastic(float start, float end, float value) {
  end -= start;
  // The wave has not fully died out at time 0, where its factor is still 2^-10, so the first end
  // is returned exactly. At time 1 the formula would give the same target up to rounding.
  if (value == 0) return start;
  if (value == 1) return start + end;
  value -= 1;
  return -(end * Pow(2, 10 * value) * ElasticWave(value)) + start;
}

float TremicMath::easeOutElastic(float start, float end, float value) {
  end -= start;
  if (value == 0) return start;
  // Without this test the curve would stop slightly off the target, since the decaying wave is
  // still scaled by 2^-10 here.
  if (value == 1) return start + end;
  return end * Pow(2, -10 * value) * ElasticWave(value) + end + start;
}

float TremicMath::easeInOutElastic(float start, float end, float value) {
  end -= start;
  if (value == 0) return start;
  value /= 0.5f;
  // Time has been doubled by now, so 2 stands for the end of the curve. At the middle both
  // branches give half the range, because ElasticWave(0) is -1.
  if (value == 2) return start + end;
  if (value < 1) {
    value -= 1;
    return -0.5f * (end * Pow(2, 10 * value) * ElasticWave(value)) + start;
  }
  value -= 1;
  return end * Pow(2, -10 * value) * ElasticWave(value) * 0.5f + end + start;
}

float TremicMath::bound(float start, float end, float value) {
  end -= start;
  // A half sine wave: it reaches end at 0.5 and is back at start at time 1, so it does not finish
  // on end as the ease curves do.
  return end * Sin(value * PI) + start;
}

float TremicMath::easeOutBounce2(float start, float end, float value) {
  end -= start;
  if (static_cast<double>(value) < 2.5 / 2.75) {
    value -= 2.25f / 2.75f;
    return end * (7.5625f * value * value + 0.9f) + start;
  }
  value -= 2.625f / 2.75f;
  return end * (7.5625f * value * value + 0.984375f) + start;
}

float TremicMath::punch(float amplitude, float value) {
  // The sine would not come out as zero at time 1, so both ends are forced to 0. Between them the
  // swing repeats every 0.3 and shrinks to an eighth with each repeat; the first peak, near 0.075,
  // is about 0.59 of the amplitude.
  if (value == 0 || value == 1) return 0;
  return amplitude * Pow(2, -10 * value) * Sin(value * kTwoPi / kElasticPeriod);
}

float TremicMath::clerp(float start, float end, float value) {
  float d = end - start;
  // Expects both angles within one 0 to 360 turn. The result is not wrapped back: from 350 to 10,
  // d is -340, the step is 10 + 10 = 20, and the halfway value is 360, ending at 370. From 10 to
  // 350 it runs down to -10.
  if (d < -180.0f) return start + ((360.0f - start) + end) * value;
  if (d > 180.0f) return start + -((360.0f - end) + start) * value;
  return start + d * value;
}

// ---- Segments, rays and directions ----

TremicMath::Vector3 TremicMath::GetNearestPointOnLine(Vector3 p, Vector3 a, Vector3 aa) {
  Vector3 n = (aa - a).normalized();
  float len = Vector3::Distance(a, aa);
  // Because n has unit length, k is the distance from a to the projection of p, directly
  // comparable with len. Outside 0..len the nearest point is one of the ends.
  float k = Vector3::Dot(n, p - a);
  if (k < 0) return a;
  if (k > len) return aa;
  return a + n * k;
}

TremicMath::Vector3 TremicMath::GetNearestPointOnRay(Vector3 p, Vector3 o, Vector3 dir) {
  Vector3 n = dir.normalized();
  float k = Vector3::Dot(n, p - o);
  // A ray has no far end, so only points behind the origin are cut off.
  if (k < 0) return o;
  return o + n * k;
}

float TremicMath::GetDistancePointLine(Vector3 p, Vector3 a, Vector3 aa) {
  return Vector3::Distance(p, GetNearestPointOnLine(p, a, aa));
}

float TremicMath::GetDistancePointRay(Vector3 p, Vector3 o, Vector3 dir) {
  return Vector3::Distance(p, GetNearestPointOnRay(p, o, dir));
}

bool TremicMath::IsInTheLine(Vector3 p, Vector3 a, Vector3 aa) {
  Vector3 n = (aa - a).normalized();
  float k = Vector3::Dot(n, p - a);
  float len = (aa - a).magnitude();
  // Only the position along the segment is tested; p may lie any distance to the side and still
  // count.
  return k >= 0 && k <= len;
}

float TremicMath::GetDistanceSegment(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  Vector3 u = b - a;
  Vector3 w = d - c;
  // m is perpendicular to u and to the common perpendicular of both segments, so the plane through
  // a with this normal cuts line c-d at its point nearest to line a-b. For a (0,0,0), b (2,0,0), c
  // (1,1,-1), d (1,1,1): m = (0,0,-8), q = -16, k = 0.5, r = (1,1,0), j = 0.5 and the distance is
  // 1.
  Vector3 m = Vector3::Cross(u, Vector3::Cross(u, w));
  float q = Vector3::Dot(w, m);
  // q is near zero when the segments are parallel or one has almost no length; dividing by it
  // would be meaningless, so the ends of a-b are measured against c-d instead. Past this test u
  // cannot be zero, which keeps the division by Dot(u, u) valid.
  if (engine::Mathf::Abs(q) < 0.000001f)
    return engine::Mathf::Min(GetDistancePointLine(a, c, d), GetDistancePointLine(b, c, d));
  float k = engine::Mathf::Clamp01(Vector3::Dot(a - c, m) / q);
  Vector3 r = c + w * k;
  float j = engine::Mathf::Clamp01(Vector3::Dot(r - a, u) / Vector3::Dot(u, u));
  return Vector3::Distance(a + u * j, r);
}

bool TremicMath::IsEqualDirection(Vector3 vTarDir, Vector3 vCurDir, float fTrolerRad) {
  if (Vector3::ApproxEqual(vTarDir, vCurDir)) return true;
  return Vector3::Angle(vTarDir, vCurDir) <= fTrolerRad;
}

// True for any angle below 90 degrees; perpendicular or zero vectors give false.
bool TremicMath::IsEqualMoveDirection(Vector3 vTarDir, Vector3 vCurDir) { return Vector3::Dot(vTarDir, vCurDir) > 0; }

TremicMath::Vector3 TremicMath::NomalizeZZero(Vector3 vnor) { return Vector3(vnor.x, vnor.y, 0).normalized(); }

TremicMath::Vector3 TremicMath::NomalizeYZero(Vector3 vnor) { return Vector3(vnor.x, 0, vnor.z).normalized(); }

// ---- Growth and rates ----

double TremicMath::CalCompounding(double dInitValue, double dRateValue, int nCount) {
  return dInitValue * std::pow(dRateValue, static_cast<double>(nCount));
}

// fRate is a percentage to add: 200 with a rate of 15 gives 230, where CalRate gives only the 30.
float TremicMath::AddRate(float fValue, float fRate) { return fValue * fRate * 0.01f + fValue; }

float TremicMath::CalRate(float fValue, float fRate) { return fValue * fRate * 0.01f; }

int64_t TremicMath::CalRate(int64_t biValue, float fRate) {
  // Double holds whole numbers exactly only up to 2^53, so larger amounts may lose their last
  // digits. For -15 at 10 percent, v is -1.5 and the result is -1.
  double v = static_cast<double>(biValue) * static_cast<double>(fRate) * 0.01;
  // Out of range (or not a number): 0 rather than an undefined conversion.
  if (!(v > -9.2e18 && v < 9.2e18)) return 0;
  return static_cast<int64_t>(v);
}

float TremicMath::GetRate(float fMax, float fValue) { return 100 / fMax * fValue; }

float TremicMath::GetRate(double dMax, double dValue) { return static_cast<float>(100 / dMax * dValue); }

// The position of fValue inside the range as a percentage, not limited to 0..100: 30 between 20
// and 60 gives 25. fMin and fMax must differ, as their difference is the divisor.
float TremicMath::GetRate(float fMin, float fMax, float fValue) { return 100 / (fMax - fMin) * (fValue - fMin); }

float TremicMath::GetRate(int64_t biMin, int64_t biMax, int64_t biValue) {
  // The differences are taken as integers before the conversion, so large values lying close
  // together keep their exact distance.
  return static_cast<float>(100 / static_cast<double>(biMax - biMin) * static_cast<double>(biValue - biMin));
}

float TremicMath::LengthScale(float xMax, float xCur, float getMax) {
  // With nothing to scale the answer is 0 even when xMax is 0 too, which avoids 0 / 0.
  if (xCur == 0) return 0;
  return xCur * getMax / xMax;
}

void TremicMath::CalWidthHeightMaxValueRate(float fWidgetWidth, float fWidgeHeight, float fMaxValue, float& outWidth,
                                            float& outHeight) {
  // The longer side takes fMaxValue and the other follows in proportion, enlarging small sizes as
  // well: 100x50 with a limit of 200 gives 200x100. Equal sides go to the else branch, and the
  // longer side must not be zero.
  if (fWidgetWidth > fWidgeHeight) {
    outWidth = fMaxValue;
    outHeight = fWidgeHeight / fWidgetWidth * fMaxValue;
  } else {
    outHeight = fMaxValue;
    outWidth = fWidgetWidth / fWidgeHeight * fMaxValue;
  }
}

void TremicMath::CalWidthHeightMaxValueRate(engine::Sprite* sprite, float fMaxValue) {
  if (!sprite) return;
  // Must run before width and height are read, so that the proportions come from the native size
  // and not from an earlier fit.
  sprite->MakePixelPerfect();
  float w = 0, h = 0;
  CalWidthHeightMaxValueRate(static_cast<float>(sprite->width), static_cast<float>(sprite->height), fMaxValue, w, h);
  sprite->SetDimensions(static_cast<int>(w), static_cast<int>(h));
}

// ---- Colours ----

TremicMath::Color TremicMath::GetColor(float r, float g, float b, float a) {
  return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

TremicMath::Color32 TremicMath::IntToColor32(int32_t color) {
  // Working on unsigned bits keeps a set top alpha bit from being treated as a sign, and each cast
  // to uint8_t keeps just the lowest byte. 0x80FF4000 gives alpha 128, red 255, green 64, blue 0.
  uint32_t u = static_cast<uint32_t>(color);
  return Color32(static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u),
                 static_cast<uint8_t>(u >> 24));
}

int32_t TremicMath::Color32ToInt(Color32 color) {
  uint32_t u = (static_cast<uint32_t>(color.a) << 24) | (static_cast<uint32_t>(color.r) << 16) |
               (static_cast<uint32_t>(color.g) << 8) | static_cast<uint32_t>(color.b);
  return static_cast<int32_t>(u);
}

TremicMath::Color TremicMath::IntToColor(int32_t color) { return UIntToColor(static_cast<uint32_t>(color)); }

TremicMath::Color TremicMath::UIntToColor(uint32_t color) {
  return Color::FromColor32(IntToColor32(static_cast<int32_t>(color)));
}

TremicMath::Color TremicMath::ColorConvert(std::string_view strColor) {
  uint32_t value = 0;
  const char* first = strColor.data();
  const char* last = first + strColor.size();
  // Hexadecimal digits only: no prefix, sign or blanks (from_chars takes none of them for unsigned types).
  auto [ptr, ec] = std::from_chars(first, last, value, 16);
  // Tested first because an overlong number is also reported through ec and would otherwise be
  // thrown as invalid_argument. The ptr test after it rejects trailing characters, and an empty
  // text fails through ec.
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("ColorConvert: beyond 32 bits");
  if (ec != std::errc() || ptr != last) throw std::invalid_argument("ColorConvert: not a hexadecimal number");
  // Bits 24 to 31 are read but ignored, so a text of eight digits is accepted and its first two
  // have no effect. "FF8000" gives red 1, green about 0.502, blue 0.
  return Color(static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
               static_cast<float>(value & 0xFF) / 255.0f, 1.0f);
}

// ---- Paths ----

std::vector<TremicMath::Vector3> TremicMath::PathControlPointGenerator_CatmullRom(const std::vector<Vector3>& path) {
  size_t n = path.size();
  if (n < 2) return {};
  // One extra slot at each end, because a Catmull-Rom section needs a neighbour on both sides. For
  // points at 0 and 10 the controls become -10, 0, 10, 20.
  std::vector<Vector3> pts(n + 2);
  for (size_t i = 0; i < n; ++i) pts[i + 1] = path[i];
  pts[0] = pts[1] + (pts[1] - pts[2]);
  pts[n + 1] = pts[n] + (pts[n] - pts[n - 1]);
  if (Vector3::ApproxEqual(pts[1], pts[n])) {
    // A closed path: continue through the closing point.
    pts[0] = pts[n - 1];
    pts[n + 1] = pts[2];
  }
  return pts;
}

TremicMath::Vector3 TremicMath::Interp_CatmullRom(const std::vector<Vector3>& pts, float t) {
  if (pts.size() < 4) return Vector3::zero();
  int sections = static_cast<int>(pts.size()) - 3;
  // Each section uses four consecutive controls, so there are three fewer sections than points. At
  // t = 1 the floor would give one section too many; the limit keeps the last one with u = 1. With
  // five points and t = 0.75 the scaled time is 1.5, so cur = 1 and u = 0.5.
  int cur = engine::Mathf::Min(engine::Mathf::FloorToInt(t * static_cast<float>(sections)), sections - 1);
  if (cur < 0) cur = 0;
  float u = t * static_cast<float>(sections) - static_cast<float>(cur);
  Vector3 a = pts[cur], b = pts[cur + 1], c = pts[cur + 2], d = pts[cur + 3];
  // The weights give exactly b at u = 0 and c at u = 1, so the curve passes through the inner
  // points and adjoining sections meet.
  return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                 (-a + c) * u + 2.0f * b);
}

std::vector<TremicMath::Vector3> TremicMath::GetSpline_CatmullRom(const std::vector<Vector3>& path, Color /*color*/,
                                                                   int nSmoothAmout, bool /*bDebugDraw*/) {
  std::vector<Vector3> pts = PathControlPointGenerator_CatmullRom(path);
  // Counts intervals, not points: three path points with an amount of 4 give 12 intervals and 13
  // samples. A count of zero must not reach the loop, where it is the divisor.
  int count = nSmoothAmout * static_cast<int>(path.size());
  if (pts.empty() || count <= 0) return {};
  std::vector<Vector3> out;
  out.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i <= count; ++i) out.push_back(Interp_CatmullRom(pts, static_cast<float>(i) / static_cast<float>(count)));
  return out;
}

// ---- Flag sets and packing ----

void TremicMath::SetBitSet(int32_t& nSet, int nItem) {
  // The mask keeps the shift within 0 to 31, so item 32 addresses bit 0 again; clearing and
  // checking use the same mask and agree on the bit. The unsigned type lets bit 31 be used as an
  // ordinary flag.
  nSet = static_cast<int32_t>(static_cast<uint32_t>(nSet) | (1u << (nItem & 31)));
}

void TremicMath::ClearBitSet(int32_t& nSet, int nItem) {
  nSet = static_cast<int32_t>(static_cast<uint32_t>(nSet) & ~(1u << (nItem & 31)));
}

bool TremicMath::CheckBitSet(int32_t nSet, int nItem) {
  return (static_cast<uint32_t>(nSet) & (1u << (nItem & 31))) != 0;
}

void TremicMath::MakeLong(int64_t& biSet, int64_t biHi, int64_t biLow) {
  // biLow is merged whole, so it must lie within 0 to 2^32 - 1 or its upper bits mix into the high
  // half. High 1 and low 2 give 4294967298.
  biSet = static_cast<int64_t>((static_cast<uint64_t>(biHi) << 32) | static_cast<uint64_t>(biLow));
}

void TremicMath::MakeParam(int32_t& nSet, int32_t nHi, int32_t nLow) {
  // The same rule with 16-bit halves: nLow must be 0 to 65535, and only the lower 16 bits of nHi
  // survive the shift. High 1 and low 2 give 65538.
  nSet = static_cast<int32_t>((static_cast<uint32_t>(nHi) << 16) | static_cast<uint32_t>(nLow));
}
