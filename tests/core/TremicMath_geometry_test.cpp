/*
 * Checks the geometry, percentage, colour, spline and bit helpers of TremicMath with inputs small
 * enough to work out by hand. Most tests call static functions directly and compare the result,
 * exactly where the arithmetic allows it and with a tolerance where roots or angles are involved.
 * The sprite test alone needs an engine object and an atlas, because the size it scales comes from
 * an atlas entry. Edge cases such as zero-length segments, zero vectors, null sprites and
 * malformed colour text are pinned beside the normal ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/TremicMath.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/widgets.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;

TEST(TremicMathGeometryTest, NearestPointOnSegment) {
  const Vector3 a(0, 0, 0), aa(10, 0, 0);
  EXPECT_EQ(TremicMath::GetNearestPointOnLine({-3, 2, 0}, a, aa), a);
  EXPECT_EQ(TremicMath::GetNearestPointOnLine({13, -2, 0}, a, aa), aa);
  EXPECT_EQ(TremicMath::GetNearestPointOnLine({4, 5, 0}, a, aa), Vector3(4, 0, 0));
  // A segment of zero length gives its one point instead of dividing by its length.
  EXPECT_EQ(TremicMath::GetNearestPointOnLine({4, 5, 0}, a, a), a);
  // Battle's swept test: a centre exactly at the touching distance is a hit.
  float radius = 2;
  Vector3 centre(5, 2, 0);
  EXPECT_LE(Vector3::Distance(TremicMath::GetNearestPointOnLine(centre, a, aa), centre), radius);
  EXPECT_FLOAT_EQ(TremicMath::GetDistancePointLine({4, 5, 0}, a, aa), 5.0f);
  // The point lies past the end, so the distance goes to (10, 0, 0): sides 3 and 4 give 5.
  EXPECT_FLOAT_EQ(TremicMath::GetDistancePointLine({13, 4, 0}, a, aa), 5.0f);
}

TEST(TremicMathGeometryTest, RaysAndProjection) {
  EXPECT_EQ(TremicMath::GetNearestPointOnRay({-1, 1, 0}, {0, 0, 0}, {2, 0, 0}), Vector3(0, 0, 0));
  // A ray is limited only at its start. The third argument does not end it, so x = 100 is kept.
  EXPECT_EQ(TremicMath::GetNearestPointOnRay({100, 1, 0}, {0, 0, 0}, {2, 0, 0}), Vector3(100, 0, 0));
  EXPECT_FLOAT_EQ(TremicMath::GetDistancePointRay({100, 1, 0}, {0, 0, 0}, {2, 0, 0}), 1.0f);
  const Vector3 a(1, 1, 0), aa(1, 5, 0);
  EXPECT_TRUE(TremicMath::IsInTheLine(a, a, aa));
  EXPECT_TRUE(TremicMath::IsInTheLine(aa, a, aa));
  // Only the position along the segment counts, not the distance to it: this point is 6 to the
  // side, but its y of 3 lies between 1 and 5.
  EXPECT_TRUE(TremicMath::IsInTheLine({7, 3, 0}, a, aa));
  EXPECT_FALSE(TremicMath::IsInTheLine({1, 5.01f, 0}, a, aa));
  EXPECT_FALSE(TremicMath::IsInTheLine({1, 0.99f, 0}, a, aa));
  EXPECT_TRUE(TremicMath::IsInTheLine({42, -7, 3}, a, a));
}

TEST(TremicMathGeometryTest, SegmentDistance) {
  // Crossing at right angles, 3 apart in z.
  EXPECT_NEAR(TremicMath::GetDistanceSegment({-1, 0, 0}, {1, 0, 0}, {0, -1, 3}, {0, 1, 3}), 3.0f, 1e-5f);
  // Parallel segments: only the ends of the first are measured, so a shorter second one reads farther.
  EXPECT_NEAR(TremicMath::GetDistanceSegment({0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}), 2.0f, 1e-5f);
  // The gap between the lines is 2, but from (0, 0, 0) the nearest point of the second segment is
  // (1, 2, 0), hence the root of 1 + 4.
  EXPECT_NEAR(TremicMath::GetDistanceSegment({0, 0, 0}, {4, 0, 0}, {1, 2, 0}, {3, 2, 0}), std::sqrt(5.0f), 1e-5f);
  // Closest at the ends.
  EXPECT_NEAR(TremicMath::GetDistanceSegment({0, 0, 0}, {1, 0, 0}, {4, -1, 0}, {4, 1, 0}), 3.0f, 1e-5f);
}

TEST(TremicMathGeometryTest, Directions) {
  EXPECT_TRUE(TremicMath::IsEqualDirection({1, 0, 0}, {1, 0, 0}, 0));
  // The true angle is 45 degrees; the small margin absorbs rounding in the angle calculation.
  EXPECT_TRUE(TremicMath::IsEqualDirection({1, 0, 0}, {1, 1, 0}, 45.001f));
  EXPECT_FALSE(TremicMath::IsEqualDirection({1, 0, 0}, {1, 1, 0}, 44.9f));
  // The directions are about 78.7 degrees apart and still count as equal, while 90 degrees below
  // does not.
  EXPECT_TRUE(TremicMath::IsEqualMoveDirection({1, 0, 0}, {1, 5, 0}));
  EXPECT_FALSE(TremicMath::IsEqualMoveDirection({1, 0, 0}, {0, 5, 0}));
  // The z part is removed before the length is taken: (3, 4) has length 5, giving 0.6 and 0.8.
  EXPECT_EQ(TremicMath::NomalizeZZero({3, 4, 9}), Vector3(0.6f, 0.8f, 0));
  EXPECT_EQ(TremicMath::NomalizeZZero({0, 0, 5}), Vector3::zero());
  EXPECT_EQ(TremicMath::NomalizeYZero({3, 9, 4}), Vector3(0.6f, 0, 0.8f));
}

TEST(TremicMathGeometryTest, GrowthAndRates) {
  EXPECT_EQ(TremicMath::CalCompounding(100, 1.1, 0), 100.0);
  EXPECT_DOUBLE_EQ(TremicMath::CalCompounding(100, 1.1, 2), 121.0);
  // A negative count divides the growth out again: 121 / 1.21 = 100.
  EXPECT_DOUBLE_EQ(TremicMath::CalCompounding(121, 1.1, -2), 100.0);
  EXPECT_FLOAT_EQ(TremicMath::AddRate(200, 10), 220.0f);
  EXPECT_FLOAT_EQ(TremicMath::CalRate(200.0f, 10.0f), 20.0f);
  EXPECT_EQ(TremicMath::CalRate(int64_t{2000}, 15.0f), 300);
  EXPECT_FLOAT_EQ(TremicMath::GetRate(200.0f, 50.0f), 25.0f);
  EXPECT_FLOAT_EQ(TremicMath::GetRate(200.0, 50.0), 25.0f);
  // The value is placed between the two limits: (150 - 100) / (300 - 100) is 25 percent.
  EXPECT_FLOAT_EQ(TremicMath::GetRate(100.0f, 300.0f, 150.0f), 25.0f);
  EXPECT_FLOAT_EQ(TremicMath::GetRate(int64_t{100}, int64_t{300}, int64_t{150}), 25.0f);
  // A zero first length gives 0 and avoids the division; otherwise the result is 10 / 4 * 1 = 2.5,
  // as below.
  EXPECT_EQ(TremicMath::LengthScale(0, 0, 10), 0.0f);
  EXPECT_FLOAT_EQ(TremicMath::LengthScale(4, 1, 10), 2.5f);
  float w, h;
  // The longer side becomes the limit and the other keeps the ratio: 100 * 50 / 200 = 25.
  TremicMath::CalWidthHeightMaxValueRate(200, 100, 50, w, h);
  EXPECT_EQ(w, 50.0f);
  EXPECT_EQ(h, 25.0f);
  TremicMath::CalWidthHeightMaxValueRate(100, 100, 50, w, h);
  EXPECT_EQ(w, 50.0f);
  EXPECT_EQ(h, 50.0f);
}

TEST(TremicMathGeometryTest, FitsASpriteIntoASquare) {
  engine::Engine e;
  engine::Atlas atlas("UI/Atlas", {{"Icon", 90, 40}});
  auto* sprite = e.Create("icon")->AddComponent<engine::Sprite>();
  sprite->atlas = &atlas;
  sprite->spriteName = "Icon";
  TremicMath::CalWidthHeightMaxValueRate(sprite, 50);
  EXPECT_EQ(sprite->width, 50);
  EXPECT_EQ(sprite->height, 22);  // 40 / 90 x 50 = 22.2, truncated
  // A null sprite is ignored; there is nothing to compare, so returning normally is the check.
  TremicMath::CalWidthHeightMaxValueRate(nullptr, 50);
}

TEST(TremicMathGeometryTest, ColourPacking) {
  EXPECT_EQ(TremicMath::GetColor(255, 0, 51, 128), Color(1, 0, 0.2f, 128 / 255.0f));
  const uint32_t packed = 0xFF102030u;  // alpha, red, green, blue
  Color32 c = TremicMath::IntToColor32(static_cast<int32_t>(packed));
  EXPECT_EQ(c, Color32(0x10, 0x20, 0x30, 0xFF));
  // With alpha 0xFF the top bit is set and the signed value is negative, so the comparison is made
  // unsigned.
  EXPECT_EQ(static_cast<uint32_t>(TremicMath::Color32ToInt(c)), packed);
  EXPECT_EQ(TremicMath::IntToColor(static_cast<int32_t>(packed)).a, 1.0f);
  EXPECT_EQ(TremicMath::UIntToColor(packed), Color(16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1));
  EXPECT_EQ(TremicMath::ColorConvert("FF8000"), Color(1, 128 / 255.0f, 0, 1));
  // Alpha is always 1, whatever the high byte says.
  EXPECT_EQ(TremicMath::ColorConvert("00ff8000").a, 1.0f);
  // The text must consist of hex digits alone: a prefix, a leading space or an empty text is
  // refused, and more than 32 bits is reported as out of range.
  EXPECT_THROW(TremicMath::ColorConvert("0xFF"), std::invalid_argument);
  EXPECT_THROW(TremicMath::ColorConvert(" FF"), std::invalid_argument);
  EXPECT_THROW(TremicMath::ColorConvert(""), std::invalid_argument);
  EXPECT_THROW(TremicMath::ColorConvert("1FFFFFFFF"), std::out_of_range);
}

TEST(TremicMathGeometryTest, CatmullRomPaths) {
  std::vector<Vector3> path = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
  auto pts = TremicMath::PathControlPointGenerator_CatmullRom(path);
  ASSERT_EQ(pts.size(), 5u);
  // Each end of an open path gets an extra point mirrored from its neighbour: 2 * (0, 0, 0) - (1,
  // 0, 0) here, and 2 * (2, 1, 0) - (1, 0, 0) = (3, 2, 0) at the far end.
  EXPECT_EQ(pts[0], Vector3(-1, 0, 0));
  EXPECT_EQ(pts[4], Vector3(3, 2, 0));
  // The spline passes through the path's points.
  EXPECT_EQ(TremicMath::Interp_CatmullRom(pts, 0), path[0]);
  // Three points make two equal shares of the time, so 0.5 falls on the middle point.
  EXPECT_TRUE(Vector3::ApproxEqual(TremicMath::Interp_CatmullRom(pts, 0.5f), path[1]));
  EXPECT_TRUE(Vector3::ApproxEqual(TremicMath::Interp_CatmullRom(pts, 1), path[2]));
  // A closed path wraps its ends.
  std::vector<Vector3> loop = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  auto lp = TremicMath::PathControlPointGenerator_CatmullRom(loop);
  // First and last point are equal, so the extra points come from the other side of the loop: the
  // last but one in front and the second behind.
  EXPECT_EQ(lp.front(), loop[2]);
  EXPECT_EQ(lp.back(), loop[1]);
  auto spline = TremicMath::GetSpline_CatmullRom(path, Color::white(), 2, false);
  // Three points times 2 steps gives 6 intervals, and so 7 samples with the start.
  ASSERT_EQ(spline.size(), 7u);
  EXPECT_EQ(spline.front(), path[0]);
  EXPECT_TRUE(Vector3::ApproxEqual(spline.back(), path[2]));
  EXPECT_TRUE(TremicMath::PathControlPointGenerator_CatmullRom({{1, 1, 1}}).empty());
}

TEST(TremicMathGeometryTest, FlagSetsAndPacking) {
  int32_t set = 0;
  TremicMath::SetBitSet(set, 31);
  EXPECT_TRUE(TremicMath::CheckBitSet(set, 31));
  EXPECT_EQ(static_cast<uint32_t>(set), 0x80000000u);
  // The bit number wraps at 32, so 33 addresses bit 1. With bit 31 cleared again the set holds
  // just that bit, the value 2.
  TremicMath::SetBitSet(set, 33);
  EXPECT_TRUE(TremicMath::CheckBitSet(set, 1));
  EXPECT_FALSE(TremicMath::CheckBitSet(set, 0));
  TremicMath::ClearBitSet(set, 31);
  EXPECT_EQ(set, 2);
  int64_t l = 0;
  // The first number goes into the high 32 bits and the second into the low 32; MakeParam does the
  // same with 16-bit halves.
  TremicMath::MakeLong(l, 3, 5);
  EXPECT_EQ(l, (int64_t{3} << 32) | 5);
  int32_t p = 0;
  TremicMath::MakeParam(p, 2, 7);
  EXPECT_EQ(p, (2 << 16) | 7);
  int x = 1, y = 2;
  TremicMath::Swap(x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 1);
}

}  // namespace
