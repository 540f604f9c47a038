// Static maths of the game: easing curves, segment and ray tests, growth and rates, colour packing,
// Catmull-Rom paths and flag sets. All curve arithmetic is single precision.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {
class Sprite;
}

class TremicMath {
 public:
  using Vector3 = engine::Vector3;
  using Color = engine::Color;
  using Color32 = engine::Color32;

  enum class EaseType : int32_t {
    easeInQuad = 0,
    easeOutQuad = 1,
    easeInOutQuad = 2,
    easeInCubic = 3,
    easeOutCubic = 4,
    easeInOutCubic = 5,
    easeInQuart = 6,
    easeOutQuart = 7,
    easeInOutQuart = 8,
    easeInQuint = 9,
    easeOutQuint = 10,
    easeInOutQuint = 11,
    easeInSine = 12,
    easeOutSine = 13,
    easeInOutSine = 14,
    easeInExpo = 15,
    easeOutExpo = 16,
    easeInOutExpo = 17,
    easeInCirc = 18,
    easeOutCirc = 19,
    easeInOutCirc = 20,
    linear = 21,
    spring = 22,
    easeInBounce = 23,
    easeOutBounce = 24,
    easeInOutBounce = 25,
    easeInBack = 26,
    easeOutBack = 27,
    easeInOutBack = 28,
    easeInElastic = 29,
    easeOutElastic = 30,
    easeInOutElastic = 31,
    punch = 32,
    bound = 33,
    easeOutBounce2 = 34,
  };

  static constexpr float PI = 3.1415927f;
  static constexpr float HALF_PI = 1.5707964f;

  // ---- Easing curves: (start, end, normalised time) -> value ----

  // The curve of etype; punch and values outside the enumeration give fValue itself.
  static float EasingCurves(float fStart, float fEnd, float fValue, EaseType etype);

  static float linear(float start, float end, float value);
  static float spring(float start, float end, float value);
  static float easeInQuad(float start, float end, float value);
  static float easeOutQuad(float start, float end, float value);
  static float easeInOutQuad(float start, float end, float value);
  static float easeInCubic(float start, float end, float value);
  static float easeOutCubic(float start, float end, float value);
  static float easeInOutCubic(float start, float end, float value);
  static float easeInQuart(float start, float end, float value);
  static float easeOutQuart(float start, float end, float value);
  static float easeInOutQuart(float start, float end, float value);
  static float easeInQuint(float start, float end, float value);
  static float easeOutQuint(float start, float end, float value);
  static float easeInOutQuint(float start, float end, float value);
  static float easeInSine(float start, float end, float value);
  static float easeOutSine(float start, float end, float value);
  static float easeInOutSine(float start, float end, float value);
  static float easeInExpo(float start, float end, float value);
  static float easeOutExpo(float start, float end, float value);
  static float easeInOutExpo(float start, float end, float value);
  static float easeInCirc(float start, float end, float value);
  static float easeOutCirc(float start, float end, float value);
  static float easeInOutCirc(float start, float end, float value);
  static float easeInBounce(float start, float end, float value);
  static float easeOutBounce(float start, float end, float value);
  static float easeInOutBounce(float start, float end, float value);
  static float easeInBack(float start, float end, float value);
  static float easeOutBack(float start, float end, float value);
  static float easeInOutBack(float start, float end, float value);
  static float easeInElastic(float start, float end, float value);
  static float easeOutElastic(float start, float end, float value);
  static float easeInOutElastic(float start, float end, float value);
  static float bound(float start, float end, float value);
  static float easeOutBounce2(float start, float end, float value);
  // A decaying shake: 0 at value 0 and 1.
  static float punch(float amplitude, float value);
  // Linear interpolation between two angles in degrees, the short way round.
  static float clerp(float start, float end, float value);

  // ---- Segments, rays and directions ----

  // The point of segment a-aa nearest to p (a for a zero-length segment).
  static Vector3 GetNearestPointOnLine(Vector3 p, Vector3 a, Vector3 aa);
  static Vector3 GetNearestPointOnRay(Vector3 p, Vector3 o, Vector3 dir);
  static float GetDistancePointLine(Vector3 p, Vector3 a, Vector3 aa);
  static float GetDistancePointRay(Vector3 p, Vector3 o, Vector3 dir);
  // Whether p projects onto the segment a-aa, both ends included.
  static bool IsInTheLine(Vector3 p, Vector3 a, Vector3 aa);
  // Approximate shortest distance between segments a-b and c-d.
  static float GetDistanceSegment(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
  static bool IsEqualDirection(Vector3 vTarDir, Vector3 vCurDir, float fTrolerRad);
  static bool IsEqualMoveDirection(Vector3 vTarDir, Vector3 vCurDir);
  // (x, y, 0) normalised.
  static Vector3 NomalizeZZero(Vector3 vnor);
  // (x, 0, z) normalised.
  static Vector3 NomalizeYZero(Vector3 vnor);

  // ---- Growth and rates ----

  // dInitValue * dRateValue ^ nCount, in double precision.
  static double CalCompounding(double dInitValue, double dRateValue, int nCount);
  static float AddRate(float fValue, float fRate);
  static float CalRate(float fValue, float fRate);
  // The percentage of a 64-bit value, computed in double and truncated toward zero.
  static int64_t CalRate(int64_t biValue, float fRate);
  static float GetRate(float fMax, float fValue);
  static float GetRate(double dMax, double dValue);
  static float GetRate(float fMin, float fMax, float fValue);
  static float GetRate(int64_t biMin, int64_t biMax, int64_t biValue);
  static float LengthScale(float xMax, float xCur, float getMax);
  // Fits a size into a square of side fMaxValue, keeping its proportions.
  static void CalWidthHeightMaxValueRate(float fWidgetWidth, float fWidgeHeight, float fMaxValue, float& outWidth,
                                         float& outHeight);
  // The sprite set to its native pixel size, then fitted as above, truncated to whole pixels. Nothing
  // for no sprite.
  static void CalWidthHeightMaxValueRate(engine::Sprite* sprite, float fMaxValue);

  // ---- Colours (packed integers: alpha 24-31, red 16-23, green 8-15, blue 0-7) ----

  // A colour from four values on the 0 to 255 scale.
  static Color GetColor(float r, float g, float b, float a);
  static Color32 IntToColor32(int32_t color);
  static int32_t Color32ToInt(Color32 color);
  static Color IntToColor(int32_t color);
  static Color UIntToColor(uint32_t color);
  // Red, green and blue of a hexadecimal text (digits only), alpha 1. Throws std::invalid_argument for a
  // text that is not hexadecimal and std::out_of_range beyond 32 bits.
  static Color ColorConvert(std::string_view strColor);

  // ---- Paths ----

  // The path with each end extended by its last step (or wrapped, for a closed path). Fewer than two
  // points give an empty array.
  static std::vector<Vector3> PathControlPointGenerator_CatmullRom(const std::vector<Vector3>& path);
  // The point at t (0 to 1) of the spline through the control points; fewer than four give (0, 0, 0).
  static Vector3 Interp_CatmullRom(const std::vector<Vector3>& pts, float t);
  // nSmoothAmout * path length + 1 points along the spline through the path (color and bDebugDraw unused).
  static std::vector<Vector3> GetSpline_CatmullRom(const std::vector<Vector3>& path, Color color, int nSmoothAmout,
                                                   bool bDebugDraw);

  // ---- Flag sets and packing ----

  static void SetBitSet(int32_t& nSet, int nItem);
  static void ClearBitSet(int32_t& nSet, int nItem);
  static bool CheckBitSet(int32_t nSet, int nItem);
  static void MakeLong(int64_t& biSet, int64_t biHi, int64_t biLow);
  static void MakeParam(int32_t& nSet, int32_t nHi, int32_t nLow);
  template <class T>
  static void Swap(T& a, T& b) {
    std::swap(a, b);
  }
};
