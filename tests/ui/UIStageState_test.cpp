/*
 * Checks a strip of four stage badges that stand on a wheel: the angle and level of each, its icon
 * and scale, and which one answers a tap. The fixture creates the strip on the HUD and counts its
 * time warp callbacks. A test lays the wheel out with SetInfo, moves it with OnChangeStage, lets
 * time run so that the turn can end, and then reads the badges back. The current stage is expected
 * at 180 degrees, with neighbours 45 degrees apart.
 */
#include "ui/UIStageState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HudFixture.h"
#include "engine/input.h"

namespace hudtest {
namespace {

struct Strip : HudFixture {
  UIStageState* strip = nullptr;
  int timeWarps = 0;
  Strip() {
    strip = UIStageState::Create(hud);
    strip->SetEvent([this] { ++timeWarps; });
  }
  // Follows the list and not the angles: a badge keeps its slot when it wraps, so two moves from
  // stage 1 give 5, 2, 3, 4.
  std::vector<int> Levels() const {
    std::vector<int> out;
    for (auto* item : strip->m_listStageItem) out.push_back(item->m_nStageLevel);
    return out;
  }
  // Rounded to whole degrees, so a small float remainder of a turn cannot fail the exact
  // comparisons.
  std::vector<float> Angles() const {
    std::vector<float> out;
    for (auto* item : strip->m_listStageItem) out.push_back(std::round(item->m_fCurAngle));
    return out;
  }
  UIStageStateItem* Current() const {
    for (auto* item : strip->m_listStageItem)
      if (item->m_bCurStage) return item;
    return nullptr;
  }
  // The tests compare final angles right after this, so the 0.25 s must cover a whole turn.
  void Turn(int next) {
    strip->OnChangeStage(next);
    RunFor(0.25f);
  }
};

TEST_F(Strip, StageOneStandsAtTheBottomWithThreeBadgesToItsRight) {
  strip->SetInfo(1);
  EXPECT_EQ(Levels(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Angles(), (std::vector<float>{180, 225, 270, 315}));
  UIStageStateItem* cur = Current();
  ASSERT_EQ(cur, strip->m_listStageItem[0]);
  EXPECT_EQ(cur->m_spriteThemeIcon->spriteName, UIStageStateItem::GetThemeIconName(1) + "_Color");
  EXPECT_EQ(strip->m_listStageItem[1]->m_spriteThemeIcon->spriteName, UIStageStateItem::GetThemeIconName(2) + "_Mono");
  EXPECT_EQ(Text(cur->m_labelLevel), "1");
  EXPECT_FLOAT_EQ(cur->GetLocalScale().x, 1);
  EXPECT_FLOAT_EQ(strip->m_listStageItem[1]->GetLocalScale().x, 0.8f);
  // 180 degrees is straight below the centre (the tilts of one degree shift it a little), 270 to the right.
  engine::Vector3 bottom = cur->GetLocalPosition();
  EXPECT_NEAR(bottom.x, 0, 2);
  EXPECT_NEAR(bottom.y, -98, 1);
  EXPECT_GT(strip->m_listStageItem[2]->GetLocalPosition().x, 90);
}

TEST_F(Strip, EachMoveTurnsTheWheelAndTheBadgeAtNinetyComesBackAtTwoSeventy) {
  strip->SetInfo(1);
  Turn(2);
  EXPECT_EQ(Angles(), (std::vector<float>{135, 180, 225, 270}));
  EXPECT_EQ(Levels(), (std::vector<int>{1, 2, 3, 4})) << "no badge wraps";
  EXPECT_EQ(Current(), strip->m_listStageItem[1]);
  EXPECT_FLOAT_EQ(strip->m_listStageItem[1]->GetLocalScale().x, 1);
  EXPECT_FLOAT_EQ(strip->m_listStageItem[0]->GetLocalScale().x, 0.8f);
  EXPECT_EQ(strip->m_listStageItem[0]->m_spriteThemeIcon->spriteName, UIStageStateItem::GetThemeIconName(1) + "_Mono");
  EXPECT_EQ(strip->m_listStageItem[1]->m_spriteThemeIcon->spriteName, UIStageStateItem::GetThemeIconName(2) + "_Color");

  // The first badge would go from 135 to 90, so it jumps to 270 and takes the level after the
  // highest shown, 4 + 1 = 5.
  Turn(3);
  EXPECT_EQ(Angles(), (std::vector<float>{270, 135, 180, 225}));
  EXPECT_EQ(Levels(), (std::vector<int>{5, 2, 3, 4}));
  EXPECT_EQ(Text(strip->m_listStageItem[0]->m_labelLevel), "5");
  EXPECT_EQ(Current(), strip->m_listStageItem[2]);
}

TEST_F(Strip, ASecondMoveDuringATurnEndsTheFirstTurnBeforeItsOwn) {
  strip->SetInfo(1);
  strip->OnChangeStage(2);
  // Stops partway through the turn to 2. The angles below equal two full turns, so the interrupted
  // one must still count for its whole 45 degrees.
  Step(3);
  Turn(3);
  EXPECT_EQ(Angles(), (std::vector<float>{270, 135, 180, 225}));
  EXPECT_EQ(Levels(), (std::vector<int>{5, 2, 3, 4}));
  EXPECT_EQ(Current(), strip->m_listStageItem[2]);
}

TEST_F(Strip, ALaterStageAndALayoutAgainInTheMiddleOfATurn) {
  // From stage 2 on, the layout starts one stage back: 6 stands at 135 and 7 at 180. Stage 1 has
  // no predecessor and starts at 180.
  strip->SetInfo(7);
  EXPECT_EQ(Levels(), (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(Angles(), (std::vector<float>{135, 180, 225, 270}));
  strip->OnChangeStage(8);
  Step();
  strip->SetInfo(3);  // a time warp while the wheel turns
  // Long enough for a leftover turn to show itself: it would move the angles on from the fresh
  // layout.
  RunFor(0.5f);
  EXPECT_EQ(Levels(), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(Angles(), (std::vector<float>{135, 180, 225, 270}));
  EXPECT_EQ(strip->m_listStageItem.size(), 4u);
}

TEST_F(Strip, OnlyTheCurrentBadgeOpensTheTimeWarp) {
  strip->SetInfo(2);
  engine::Pointer::Tap(&strip->m_listStageItem[0]->m_spriteThemeIcon->gameObject());
  EXPECT_EQ(timeWarps, 0);
  engine::Pointer::Tap(&strip->m_listStageItem[1]->m_spriteThemeIcon->gameObject());
  EXPECT_EQ(timeWarps, 1);
}

}  // namespace
}  // namespace hudtest
