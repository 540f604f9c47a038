/*
 * Steps two title-scene animations by hand: a start panel that widens its background and a loading
 * count that fades between percentages. Both components are added to inactive objects, so the
 * panel's fields can be set before it wakes, and the title manager never wakes at all. The panel
 * moves with engine frames, the count with direct Update calls.
 */
#include "scenes/TitleManager.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "scenes/UIStart.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;

TEST(UIStart, OpensToItsFullWidthInAThirdOfASecondEvenWithTimeStopped) {
  engine::Engine e;
  engine::GameObject* go = e.Create("StartPanel");
  go->SetActive(false);
  auto* back = e.Create("BackGround", go)->AddComponent<engine::Sprite>();
  back->SetDimensions(1000, 100);
  auto* panel = go->AddComponent<UIStart>();
  panel->m_widgetBackGround = back;
  panel->m_nMinValue = 200;
  // Waking takes the background's present width, 1000, as the maximum, so the widget must be
  // assigned before this.
  go->SetActive(true);
  EXPECT_EQ(panel->m_nMaxValue, 1000);
  e.time().SetTimeScale(0);
  panel->SetInfo();
  EXPECT_EQ(back->width, 200);
  // 8 frames are 0.125 s, part of the way; the 20 in all, 0.3125 s, reach the full width.
  for (int i = 0; i < 8; ++i) e.Step(kDt);
  EXPECT_GT(back->width, 200);
  EXPECT_LT(back->width, 1000);
  for (int i = 0; i < 12; ++i) e.Step(kDt);
  EXPECT_EQ(back->width, 1000);
}

TEST(TitleManager, LoadingCountRunsOnFromThePreviousTargetAndStopsAtAHundred) {
  engine::Engine e;
  engine::GameObject* go = e.Create("Title");
  go->SetActive(false);  // not woken: only the count is under test
  auto* t = go->AddComponent<TitleManager>();
  t->SetLoadingPercent(30);
  EXPECT_EQ(t->m_nLoadingPercent, 30);
  t->m_faderCount.Update(0.5f);
  EXPECT_FLOAT_EQ(t->m_faderCount.GetCurValue(), 15);
  t->SetLoadingPercent(70);
  EXPECT_FLOAT_EQ(t->m_faderCount.GetCurValue(), 30);  // from the previous target, not from 15
  t->m_faderCount.Update(1.0f);
  EXPECT_FLOAT_EQ(t->m_faderCount.GetCurValue(), 70);
  EXPECT_FALSE(t->m_faderCount.IsDoing());
  t->SetLoadingPercent(150);
  EXPECT_EQ(t->m_nLoadingPercent, 100);
  t->m_faderCount.Update(2.0f);
  EXPECT_FLOAT_EQ(t->m_faderCount.GetCurValue(), 100);
}

}  // namespace
