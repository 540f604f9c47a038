// The time-warp screens: the levels the list offers, taps while warping is not allowed, the question's YES
// starting the warp once, the selection mark through rebuilds, and the result's own close.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MenuFixture.h"
#include "core/ResourceManager.h"
#include "menus/UITimeWarpScreens.h"

namespace {

using menutest::kDt;

// Opens the time-warp popup over the shared menu fixture. OpenWarp routes the popup's event into
// started, so a test sees which levels were asked for and how often, with no warp being run.
struct TimeWarp : menutest::MenuFixture {
  std::vector<int> started;

  void RegisterMenus() override { RegisterTimeWarpTemplates(res); }

  UITimeWarp* OpenWarp(int usable, bool enable) {
    auto* warp = manager->OpenPopUpUI<UITimeWarp>(UI_TIMEWARP);
    EXPECT_NE(warp, nullptr);
    if (!warp) return nullptr;
    warp->SetEvent([this](int level) { started.push_back(level); });
    warp->SetInfo(state->GetEquipCharacterItem(), usable, enable);
    // These frames pass before the popup is handed back, so tests tap and read it after its
    // opening.
    Frames(20);
    return warp;
  }
  // The list keeps hidden rows among its items, so those are skipped. Sorting by m_Index makes
  // entry k of the result the k-th visible row, whatever order the items are stored in.
  static std::vector<UITimeWarpStageLevelListItem*> ActiveRows(UITimeWarp* warp) {
    std::vector<UITimeWarpStageLevelListItem*> rows;
    for (UIListItemBase* row : warp->m_UITimeWarpStageLevelList->items())
      if (row->gameObject().activeSelf()) rows.push_back(static_cast<UITimeWarpStageLevelListItem*>(row));
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->m_Index < b->m_Index; });
    return rows;
  }
};

// Up to 40 the levels run one by one. Above that the expected values equal (k + 1) * usable / 40
// rounded down: for 100 the step is 2.5, giving 2, 5, 7, 10, while row 39 lands on 100 itself.
TEST(TimeWarpLevels, UpToFortyLevelsSpreadEvenlyUpToTheUsableLevel) {
  struct Case {
    int usable;
    std::vector<int> first;  // the first levels
    int last;
    int count;
  };
  const Case cases[] = {
      {0, {}, 0, 0},
      {5, {1, 2, 3, 4, 5}, 5, 5},
      {40, {1, 2, 3}, 40, 40},
      {41, {1, 2, 38, 39}, 41, 40},  // 1 to 39, then 41
      {100, {2, 5, 7, 10, 12, 15}, 100, 40},
      {1000, {25, 50, 75}, 1000, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usable);
    const int n = UITimeWarpStageLevelList::GetRowCount(c.usable);
    // Stops the test on a wrong count, because the case for 41 indexes levels up to 38 below.
    ASSERT_EQ(n, c.count);
    std::vector<int> levels;
    for (int k = 0; k < n; ++k) levels.push_back(UITimeWarpStageLevelList::GetRowLevel(c.usable, k));
    // The first levels of 41 look like plain counting, so this case checks the rows just before
    // the jump instead: row 38 gives 39 * 41 / 40 = 39.975, so 39, and the next row is 41. Level
    // 40 is skipped.
    if (c.usable == 41) levels = {levels[0], levels[1], levels[37], levels[38]};
    else levels.resize(c.first.size());
    EXPECT_EQ(levels, c.first);
    // With a usable level of 0 there are no rows, so there is no last one to ask for.
    if (n > 0) {
      EXPECT_EQ(UITimeWarpStageLevelList::GetRowLevel(c.usable, n - 1), c.last);
    }
  }
}

TEST_F(TimeWarp, TheListShowsItsLevelsWithTheirThemeIconsAndTheUsableLevel) {
  UITimeWarp* warp = OpenWarp(41, true);
  ASSERT_NE(warp, nullptr);
  std::vector<UITimeWarpStageLevelListItem*> rows = ActiveRows(warp);
  ASSERT_FALSE(rows.empty());
  ASSERT_LE(rows.size(), 40u);
  // Rows 0 to 38 carry level k + 1, but row 39 carries 41, so this loop holds as long as the last
  // row is not among the active ones.
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k]->GetStageLevel(), static_cast<int>(k) + 1);
  EXPECT_EQ(rows[0]->m_labelLevel->text, "1");
  EXPECT_TRUE(rows[0]->m_spriteIcon->spriteName.ends_with("_Color")) << rows[0]->m_spriteIcon->spriteName;
  // The suffix alone would satisfy the check above; a longer name proves that a theme part stands
  // before it.
  EXPECT_GT(rows[0]->m_spriteIcon->spriteName.size(), std::string("_Color").size());
  EXPECT_FALSE(warp->m_objAfterRebirth->activeSelf());
  EXPECT_NE(warp->m_labelTimeWarpUsableStageLevel->text.find("41"), std::string::npos);
  EXPECT_NE(warp->m_preview.m_texModel->mainTexture, nullptr);
  EXPECT_EQ(ModelsLent(), 1u);
}

TEST_F(TimeWarp, WithoutARebirthTheRowsAreGreyTheNoticeShowsAndTapsDoNothing) {
  UITimeWarp* warp = OpenWarp(5, false);
  ASSERT_NE(warp, nullptr);
  std::vector<UITimeWarpStageLevelListItem*> rows = ActiveRows(warp);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[2]->m_spriteIcon->spriteName.ends_with("_Mono"));
  EXPECT_TRUE(warp->m_objAfterRebirth->activeSelf());
  // Row 2 is level 3, well within the usable 5, so it is the false enable flag that must keep this
  // tap from selecting or asking.
  Tap(rows[2]);
  Frames(20);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_TIMEWARP_ASK));
  EXPECT_FALSE(rows[2]->IsSelectItem());
  EXPECT_EQ(warp->m_UITimeWarpStageLevelList->m_nSelectStageLevel, 0);
}

TEST_F(TimeWarp, YesStartsTheWarpOnceAndClosesBothScreensGivingTheTextureBack) {
  UITimeWarp* warp = OpenWarp(20, true);
  ASSERT_NE(warp, nullptr);
  std::vector<UITimeWarpStageLevelListItem*> rows = ActiveRows(warp);
  ASSERT_GE(rows.size(), 5u);
  // With 20 usable levels the rows count up by one, so row 4 is level 5, the number looked for in
  // the question and in started.
  Tap(rows[4]);
  Frames(20);
  auto* ask = manager->GetPopUpUI<UITimeWarpAsk>(UI_TIMEWARP_ASK);
  ASSERT_TRUE(ask && ask->IsOpened());
  EXPECT_NE(ask->m_labelDescription->text.find("5"), std::string::npos) << ask->m_labelDescription->text;
  // No frame runs between the two taps, so the second comes before the popup has had time to
  // close. The warp event must still fire just once.
  Tap(ask->m_btnYes);
  Tap(ask->m_btnYes);
  RunUntilClosed(ask);
  RunUntilClosed(warp);
  EXPECT_EQ(started, (std::vector<int>{5}));
  EXPECT_EQ(warp->m_preview.m_texModel->mainTexture, nullptr);
  EXPECT_FALSE(warp->m_preview.HoldsTexture());
}

TEST_F(TimeWarp, ALevelAboveTheUsableOneAsksNothingAndSaysWhy) {
  UITimeWarp* warp = OpenWarp(20, true);
  ASSERT_NE(warp, nullptr);
  // Called directly because the list offers nothing above the usable level: its last row is 20, so
  // no tap could ask for 21.
  warp->OnTimeWarpAsk(21);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_TIMEWARP_ASK));
  EXPECT_TRUE(manager->IsPopupUIOpened(UI_LINE_MESSAGE));
  EXPECT_TRUE(started.empty());
}

TEST_F(TimeWarp, TheSelectedLevelKeepsItsMarkWhenTheRowsAreRebuilt) {
  UITimeWarp* warp = OpenWarp(100, true);
  ASSERT_NE(warp, nullptr);
  UITimeWarpStageLevelList* list = warp->m_UITimeWarpStageLevelList;
  ASSERT_GE(ActiveRows(warp).size(), 4u);
  Tap(ActiveRows(warp)[3]);  // level 10
  ASSERT_EQ(list->m_nSelectStageLevel, 10);
  // Closing the question without an answer must leave the list's selection alone, since the
  // rebuilds below still expect level 10 to be marked.
  manager->ClosePopUpUI(UI_TIMEWARP_ASK);
  // Each start puts other levels into the reused rows. The mark has to follow the level and not
  // the row object, so the check works both ways: level 10 shows it, and a row that now holds
  // another level has dropped it.
  for (int start : {2, 0, 3}) {
    SCOPED_TRACE(start);
    list->UpdateDragList(start);
    for (UITimeWarpStageLevelListItem* row : ActiveRows(warp))
      EXPECT_EQ(row->m_objSelect->activeSelf(), row->GetStageLevel() == 10) << row->GetStageLevel();
  }
  // A new opening starts without a selection.
  list->SetInfo(100, true);
  EXPECT_EQ(list->m_nSelectStageLevel, 0);
  for (UITimeWarpStageLevelListItem* row : ActiveRows(warp)) EXPECT_FALSE(row->m_objSelect->activeSelf());
}

TEST_F(TimeWarp, TheResultClosesItselfAfterTwoSecondsAndCallsBackOnceHoweverItCloses) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas can't capture anything and get the fixture as their
    // argument.
    void (*close)(TimeWarp&);  // null: it closes by itself
  } cases[] = {
      {"by itself", nullptr},
      {"back key", [](TimeWarp& f) {
         f.Back();
         f.Back();
       }},
      // Without the closing animation, where the callback would otherwise come from.
      {"all at once", [](TimeWarp& f) { f.manager->AllOpenPopUpUIClose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* result = manager->OpenPopUpUI<UITimeWarpSuccess>(UI_TIMEWARP_SUCCESS);
    ASSERT_NE(result, nullptr);
    int closes = 0;
    // The callback refers to a counter that lives for one pass, so the popup has to be closed
    // before the pass ends.
    result->SetEvent([&] { ++closes; });
    result->SetInfo(12);
    EXPECT_NE(result->m_labelDescription->text.find("12"), std::string::npos);
    if (c.close) {
      Frames(10);
      c.close(*this);
    } else {
      // Stops just short of the two seconds to show that the popup neither closes early nor has
      // begun to close.
      Frames(static_cast<int>(1.9f / kDt));
      EXPECT_TRUE(result->IsOpened());
      EXPECT_FALSE(result->IsClosing());
    }
    // For the popups closed by hand this wait runs past the two-second mark, so a timer that still
    // fired after the close would show up as a second callback. For the first case it covers the
    // remaining 0.1 s and the closing animation.
    Frames(static_cast<int>(2.5f / kDt));
    EXPECT_FALSE(result->IsOpened());
    EXPECT_EQ(closes, 1);
  }
}

TEST_F(TimeWarp, TheWaitingScreenLoopsItsAnimation) {
  auto* loading = manager->OpenPopUpUI<UITimeWarpLoading>(UI_TIMEWARP_LOADING);
  ASSERT_NE(loading, nullptr);
  // Runs the screen for a while before looking, so the animation has to be still set on track 0,
  // not just started there.
  Frames(100);
  const engine::TrackEntry* entry = loading->m_aniLoading->state().GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->animationName(), UITimeWarpLoading::kAnimation);
  EXPECT_TRUE(entry->loop);
}

}  // namespace
