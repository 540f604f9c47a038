// The side-menu base: unrolls on show and rolls up on close by real time, closes once however often the
// close control is tapped, and leaves the clip height where the roll-up put it.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "menus/UISideMenu.h"
#include "ui/PimTools.h"

namespace {

// A power of two, so adding up frames gives exact times: 13 frames are 0.203125 s and 14 are
// 0.21875 s, both just past a slide of 0.2 s.
constexpr float kDt = 1.0f / 64;
constexpr int kOpenHeight = 640;
constexpr int kMinHeight = 40;

// Holds one menu on a bare engine, stepped by hand. The log is declared before the engine, which
// keeps a pointer to it, so it is built first and destroyed last.
struct SideMenu : ::testing::Test {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  engine::GameObject* go = nullptr;
  UISideMenu* menu = nullptr;
  UISideMenuFrame frame;

  SideMenu() {
    go = e.Create("Menu");
    // Switched off before the component is added, so the menu is first enabled by Show, when
    // MakeFrame has already set up its parts.
    go->SetActive(false);
    menu = go->AddComponent<UISideMenu>();
    // With clipFromBackground off, the clip does not follow the background, so a test can see what
    // the menu itself writes to it.
    frame = UISideMenu::MakeFrame(
        *go, *menu, {.width = 400, .height = kOpenHeight, .minValue = kMinHeight, .clipFromBackground = false});
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) e.Step(kDt);
  }
  int Height() const { return frame.background->height; }
  bool Shown() const { return go->activeInHierarchy(); }
  void Show() { PimTools::SetActive(go, true); }
};

TEST_F(SideMenu, UnrollsFromTheRolledUpHeightOnRealTimeAndMovesTheContentsBack) {
  e.time().SetTimeScale(0);  // a paused game does not hold the menu
  // Values away from zero show what opening resets: both parts of the clip offset, but only the y
  // of the position, so x stays 3 and z stays 1.
  menu->m_panelContents->clipOffset = {5, 70};
  menu->m_panelContents->transform().SetLocalPosition({3, 90, 1});
  Show();
  EXPECT_EQ(menu->GetMaxValue(), kOpenHeight);
  EXPECT_TRUE(menu->IsOpen());
  EXPECT_EQ(Height(), kMinHeight);  // written in the frame of enabling
  EXPECT_EQ(go->layer(), PimTools::NameToLayer("UI_SideMenu"));
  EXPECT_EQ(frame.background->gameObject().layer(), PimTools::NameToLayer("UI_SideMenu"));
  EXPECT_EQ(menu->m_panelContents->clipOffset, (engine::Vector2{0, 0}));
  EXPECT_EQ(menu->m_panelContents->transform().localPosition(), (engine::Vector3{3, 0, 1}));
  // 6 frames are about 0.09 s, near the middle of the slide, where the height must lie strictly
  // between its two ends.
  Step(6);
  EXPECT_GT(Height(), kMinHeight);
  EXPECT_LT(Height(), kOpenHeight);
  Step(8);  // 0.22 s
  EXPECT_EQ(Height(), kOpenHeight);
  EXPECT_FALSE(menu->IsSliding());
}

TEST_F(SideMenu, RollsUpOnceThenHidesWhateverTapsAndShowsComeDuringTheRollUp) {
  struct Case {
    const char* name;
    bool secondTap;
    bool showAgain;
  };
  // The cases share one menu, so each also proves that the one before left it able to open to full
  // height again.
  for (Case c : {Case{"one tap", false, false}, Case{"two taps", true, false}, Case{"shown again", false, true}}) {
    SCOPED_TRACE(c.name);
    Show();
    Step(20);
    ASSERT_EQ(Height(), kOpenHeight);
    menu->OnClickClose();
    EXPECT_FALSE(menu->IsOpen());
    Step(6);
    // Remembers the height in mid-slide. A second tap or show that restarted the roll-up would put
    // the next height above it.
    int nMid = Height();
    EXPECT_LT(nMid, kOpenHeight);
    if (c.secondTap) menu->OnClickClose();
    if (c.showAgain) Show();
    Step(1);
    EXPECT_LE(Height(), nMid);  // still rolling up, not restarted from the top
    Step(6);                    // 13 frames: past 0.2 s after the first tap
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Height(), kMinHeight);
  }
}

TEST_F(SideMenu, TheRollUpSetsTheClipHeightAndTheOpeningLeavesIt) {
  Show();
  Step(20);
  menu->OnClickClose();
  Step(20);
  ASSERT_FALSE(Shown());
  EXPECT_EQ(menu->m_panelContents->baseClipRegion.w, kMinHeight);
  Show();
  Step(20);
  EXPECT_EQ(Height(), kOpenHeight);
  // The clip keeps the 40 from the roll-up although the background is back at 640; only a frame
  // whose clip follows the background restores it.
  EXPECT_EQ(menu->m_panelContents->baseClipRegion.w, kMinHeight);
}

// Builds its own menu instead of using the fixture, because it needs clipFromBackground left at
// its default.
TEST(SideMenuFrame, TheFramesClipFollowsTheBackgroundSoAReopenedMenuShowsItsContents) {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  engine::GameObject* go = e.Create("Menu");
  go->SetActive(false);
  auto* menu = go->AddComponent<UISideMenu>();
  const UISideMenuFrame frame = UISideMenu::MakeFrame(*go, *menu, {.height = kOpenHeight, .minValue = kMinHeight});
  ASSERT_GT(frame.header, 0);
  // The second round is the one that matters: it opens with the clip still at the height the first
  // roll-up left.
  for (int round = 0; round < 2; ++round) {
    PimTools::SetActive(go, true);
    for (int i = 0; i < 20; ++i) e.Step(kDt);
    // The contents fill the background below the header that holds the close control.
    EXPECT_EQ(menu->m_panelContents->baseClipRegion.w, kOpenHeight - frame.header) << round;
    // The y of the clip is its centre, measured downwards from the top. With a header of 60, for
    // example, the contents are 580 high and centred at -60 - 290 = -350.
    EXPECT_EQ(menu->m_panelContents->baseClipRegion.y, -frame.header - (kOpenHeight - frame.header) / 2.0f) << round;
    menu->OnClickClose();
    for (int i = 0; i < 20; ++i) e.Step(kDt);
    EXPECT_EQ(menu->m_panelContents->baseClipRegion.w, kMinHeight) << round;
  }
}

TEST_F(SideMenu, TheCloseControlRollsTheMenuUpAndAClosedMenuIgnoresIt) {
  // Closing a menu that was never shown must not start a slide, or the later Show would meet a
  // roll-up already under way.
  menu->OnClickClose();  // never opened
  EXPECT_FALSE(menu->IsSliding());
  Show();
  Step(20);
  ASSERT_NE(frame.close, nullptr);
  engine::Pointer::Tap(frame.close);
  Step(20);
  EXPECT_FALSE(Shown());
}

}  // namespace
