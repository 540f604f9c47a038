/*
 * Drives a PopUpManager frame by frame in a headless scene and checks its bookkeeping: stack
 * places and depths, the queue, the back key, the pause hooks, relabelling and the look-up of
 * templates. The fixture gives each test a new engine and manager. Hooks arrive as strings such as
 * "first:37", but only after HookPause was called, so a test that checks them calls it before
 * opening anything. Test popups with a background animate, so their close needs RunUntilClosed
 * before its effects can be checked; those without one finish closing inside the call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/PimTools.h"
#include "ui/PopupFixture.h"
#include "ui/UILoading.h"
#include "ui/UIMessageBox.h"

using uitest::PopupFixture;
using uitest::TestPopUp;

namespace {

engine::Vector3 Pos(const UIPopUp* p) { return p->GetUIPos(); }
// The open list can hold the same popup more than once, so the stacking tests count its entries
// instead of asking whether it is there.
size_t Count(const std::vector<UIPopUp*>& list, const UIPopUp* p) {
  return static_cast<size_t>(std::count(list.begin(), list.end(), p));
}

// A popup's place follows from the pausable entries already open: the first gets y -2000 and depth
// 100, the next gets y -4000 and depth 110.
TEST_F(PopupFixture, StackPositionsDepthsAndPauseHooks) {
  HookPause();
  TestPopUp* quest = Open(UI_QUEST);
  ASSERT_NE(quest, nullptr);
  EXPECT_TRUE(quest->IsOpened());
  EXPECT_EQ(hooks, std::vector<std::string>{"first:37"});
  EXPECT_EQ(Pos(quest), (engine::Vector3{0, -2000, 0}));
  EXPECT_EQ(quest->GetDepth(), 100);
  EXPECT_EQ(manager->GetTopPopUpUI(), quest);

  TestPopUp* shop = Open(UI_SHOP);
  EXPECT_EQ(hooks.size(), 1u);  // a popup over a pausable one calls nothing
  EXPECT_EQ(Pos(shop), (engine::Vector3{0, -4000, 0}));
  EXPECT_EQ(shop->GetDepth(), 110);
  // The effect camera draws one above its own popup, 110 + 1, which stays inside the step of 10
  // between two popups.
  EXPECT_EQ(shop->m_PopupEffectCamera->depth, 111);
  EXPECT_EQ(manager->GetTopPopUpUI(), shop);

  manager->ClosePopUpUI(UI_SHOP);
  RunUntilClosed(shop);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_SHOP));
  EXPECT_EQ(hooks.size(), 1u);
  EXPECT_EQ(manager->GetTopPopUpUI(), quest);

  manager->ClosePopUpUI(UI_QUEST);
  RunUntilClosed(quest);
  // The "all" hook waits for the last pausable popup and carries the identity of the one that
  // closed, so closing the shop over the quest added nothing.
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:37", "all:37"}));
  EXPECT_EQ(manager->GetTopPopUpUI(), nullptr);
  EXPECT_TRUE(manager->openPopups().empty());

  // Created once, reused afterwards.
  EXPECT_EQ(Open(UI_QUEST), quest);
  EXPECT_EQ(manager->createdPopups().size(), 2u);
}

TEST_F(PopupFixture, BannersDoNotPauseButTheirCloseReportsAllClosed) {
  HookPause();
  TestPopUp* banner = Open(UI_STAGE_LEVEL);
  EXPECT_TRUE(hooks.empty());
  EXPECT_EQ(manager->GetTopPopUpUI(), nullptr);
  // The banner stands where a first popup would, yet it takes no place in the count: the option
  // popup below gets the same y and depth 100.
  EXPECT_EQ(Pos(banner), (engine::Vector3{0, -2000, 0}));

  // A pausable popup over the banner takes the first place and pauses.
  TestPopUp* option = Open(UI_OPTION);
  EXPECT_EQ(hooks, std::vector<std::string>{"first:40"});
  EXPECT_EQ(Pos(option), (engine::Vector3{0, -2000, 0}));
  EXPECT_EQ(option->GetDepth(), 100);
  manager->ClosePopUpUI(UI_OPTION);
  // No frame is stepped here because UI_OPTION has no background and closes at once. The banner is
  // still open, but it does not hold back the "all" hook.
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:40", "all:40"}));

  // The banner alone: no back key for it, and its close reports all closed.
  EXPECT_FALSE(manager->UpdateAndroidKey(AKR_Back));
  EXPECT_TRUE(banner->IsOpened());
  banner->Close();
  // No "first:1" came before this, so whatever is attached to the hooks has to accept an "all"
  // that has no matching pause.
  EXPECT_EQ(hooks.back(), "all:1");
}

TEST_F(PopupFixture, QueuedPopupsOpenOnePerFrameWhenNothingIsOpen) {
  HookPause();
  TestPopUp* banner = Open(UI_STAGE_LEVEL);
  // With true as second argument the popup object is returned right away but stays hidden in the
  // reserved list until its turn.
  TestPopUp* quest = dynamic_cast<TestPopUp*>(manager->OpenPopUpUI(UI_QUEST, true));
  TestPopUp* option = dynamic_cast<TestPopUp*>(manager->OpenPopUpUI(UI_OPTION, true));
  ASSERT_NE(quest, nullptr);
  EXPECT_FALSE(quest->IsOpened());
  EXPECT_EQ(manager->reservedPopups().size(), 2u);

  Frames(3);  // a banner counts as open
  EXPECT_FALSE(quest->IsOpened());
  banner->Close();
  Frames(1);
  EXPECT_TRUE(quest->IsOpened());
  EXPECT_FALSE(option->IsOpened());
  Frames(3);
  // The option waits behind the open quest however many frames pass; only one reserved popup is
  // released, and only when nothing is open.
  EXPECT_FALSE(option->IsOpened());

  manager->ClosePopUpUI(UI_QUEST);
  RunUntilClosed(quest);
  Frames(1);
  EXPECT_TRUE(option->IsOpened());
  EXPECT_TRUE(manager->reservedPopups().empty());
  EXPECT_EQ(hooks, (std::vector<std::string>{"all:1", "first:37", "all:37", "first:40"}));
}

TEST_F(PopupFixture, BackKeyGoesToTheTopPopupOnly) {
  EXPECT_FALSE(manager->UpdateAndroidKey(AKR_Back));  // nothing open

  TestPopUp* option = Open(UI_OPTION);
  TestPopUp* info = Open(UI_RANK_INFO);
  info->SetDisableAndroidKey(true);
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));  // consumed, but the locked top stays
  EXPECT_TRUE(info->IsOpened());
  EXPECT_TRUE(option->IsOpened());

  // The return value tells whether a pausable popup was there to take the key, not whether
  // something closed. That is why a locked top and an unhandled key both give true, and a lone
  // banner gives false.
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Menu));  // other keys do nothing
  info->SetDisableAndroidKey(false);
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
  EXPECT_FALSE(info->IsOpened());
  EXPECT_TRUE(option->IsOpened());
  // Closing by the back key runs the closing step just as Close does, so a popup still delivers
  // its result.
  EXPECT_EQ(info->m_nCloseComplete, 1);

  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
  EXPECT_FALSE(option->IsOpened());
  EXPECT_FALSE(manager->UpdateAndroidKey(AKR_Back));

  // Each opening clears the lock.
  info = Open(UI_RANK_INFO);
  EXPECT_FALSE(info->GetDisableAndroidKey());
}

TEST_F(PopupFixture, ResultPopupOpenedFromClosingStepKeepsThePause) {
  HookPause();
  TestPopUp* quest = Open(UI_QUEST);
  TestPopUp* next = nullptr;
  // Place and depth are read while the quest is open, because the expected values of the next
  // popup are relative to them.
  engine::Vector3 questPos = Pos(quest);
  int questDepth = quest->GetDepth();
  // The callback runs inside the quest's closing step, while the quest still holds its place. The
  // new popup therefore goes second, at y -4000 and depth 110, and the quest's removal finds
  // another pausable popup open, so no "all" hook fires.
  quest->OnResult = [&](TestPopUp*) { next = Open(UI_OPTION); };
  quest->Close();
  RunUntilClosed(quest);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->IsOpened());
  EXPECT_EQ(Pos(next), (questPos - engine::Vector3{0, 2000, 0}));
  EXPECT_EQ(next->GetDepth(), questDepth + 10);
  EXPECT_EQ(hooks, std::vector<std::string>{"first:37"});  // no resume in between
  EXPECT_EQ(manager->GetTopPopUpUI(), next);
  next->Close();
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:37", "all:40"}));
}

TEST_F(PopupFixture, OpeningAnOpenPopupStacksItAgainAndOneCloseRemovesBoth) {
  HookPause();
  PopUpManager::ShowLoading();
  UIPopUp* loading = manager->GetPopUpUI(UI_LOADING);
  ASSERT_NE(loading, nullptr);
  PopUpManager::ShowLoading();
  // The same object moves to the place of its second entry, as if another popup had been opened
  // above the first.
  EXPECT_EQ(Pos(loading), (engine::Vector3{0, -4000, 0}));
  EXPECT_EQ(loading->GetDepth(), 110);
  EXPECT_EQ(Count(manager->openPopups(), loading), 2u);

  PopUpManager::HideLoading();
  EXPECT_FALSE(loading->IsOpened());
  EXPECT_TRUE(manager->openPopups().empty());
  // Two openings and one close give one hook of each kind, so show and hide calls are not counted
  // against each other.
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:62", "all:62"}));
  PopUpManager::HideLoading();  // nothing shown: nothing happens
  EXPECT_EQ(hooks.size(), 2u);
}

TEST_F(PopupFixture, AnimatedOpenAndCloseAndTheirInterruptions) {
  HookPause();
  TestPopUp* shop = Open(UI_SHOP);
  engine::Widget* bg = shop->m_widgetBackGround;
  EXPECT_EQ(shop->m_nMaxValue, 800);
  EXPECT_LT(bg->width, 800);
  EXPECT_EQ(shop->m_nOpenComplete, 0);  // runs after the caller's SetEvent and SetInfo
  // The opening lasts 0.2 s: 12 frames are 0.1875 s and not enough, 13 are about 0.203 s.
  Frames(13);                           // 0.2 s
  EXPECT_EQ(bg->width, 800);
  EXPECT_EQ(shop->m_nOpenComplete, 1);

  // Opened again during its closing animation: it stays open, without closing step or close hook.
  shop->Close();
  Frames(5);
  int shrunk = bg->width;
  EXPECT_LT(shrunk, 800);
  EXPECT_TRUE(shop->IsClosing());
  // Opening again cancels the closing animation and adds a second entry. The 20 frames that
  // follow, about 0.31 s, are longer than either animation, so a closing that was still running
  // would show up in the counters.
  Open(UI_SHOP);
  EXPECT_FALSE(shop->IsClosing());
  Frames(20);
  EXPECT_TRUE(shop->IsOpened());
  EXPECT_EQ(shop->m_nCloseComplete, 0);
  EXPECT_EQ(Count(manager->openPopups(), shop), 2u);
  EXPECT_EQ(bg->width, 800);
  EXPECT_EQ(hooks.size(), 1u);

  // A second Close before the next opening is ignored; the close removes both entries.
  shop->Close();
  shop->Close();
  RunUntilClosed(shop);
  EXPECT_EQ(shop->m_nCloseComplete, 1);
  EXPECT_TRUE(manager->openPopups().empty());
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:30", "all:30"}));

  // Closed during its opening: it shrinks from where it was and never completes that opening.
  int opened = shop->m_nOpenComplete;
  Open(UI_SHOP);
  // 4 frames are 0.0625 s, well inside the 0.2 s opening, so the width is somewhere between 0 and
  // 800 when the close begins.
  Frames(4);
  int grown = bg->width;
  EXPECT_GT(grown, 0);
  EXPECT_LT(grown, 800);
  shop->Close();
  Frames(1);
  EXPECT_LE(bg->width, grown);
  RunUntilClosed(shop);
  // The interrupted opening must not report itself complete later, so the counter still has the
  // value from before it.
  EXPECT_EQ(shop->m_nOpenComplete, opened);
  EXPECT_EQ(bg->width, 0);
}

TEST_F(PopupFixture, CloseAllDeliversNoResultAndHidesEverything) {
  HookPause();
  TestPopUp* quest = Open(UI_QUEST);
  TestPopUp* shop = Open(UI_SHOP);
  TestPopUp* banner = Open(UI_STAGE_LEVEL);
  Open(UI_SHOP);  // listed twice
  shop->Close();  // mid closing animation
  Frames(2);
  // Unlike Close, this skips the animation and the closing step. It has to cope with a popup
  // listed twice, one in mid animation and a banner, and it still reports "all" just once.
  manager->AllOpenPopUpUIClose();
  for (TestPopUp* p : {quest, shop, banner}) {
    EXPECT_FALSE(p->IsOpened());
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(p->m_nCloseComplete, 0);
  }
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_SHOP));
  EXPECT_TRUE(manager->openPopups().empty());
  EXPECT_EQ(manager->GetTopPopUpUI(), nullptr);
  EXPECT_EQ(hooks, (std::vector<std::string>{"first:37", "all:37"}));
  Frames(20);  // the stopped animation does not come back
  EXPECT_EQ(shop->m_nCloseComplete, 0);
}

TEST_F(PopupFixture, LanguageChangeRelabelsEveryCreatedPopupOnePerFrame) {
  UIMessageBox* box = PopUpManager::OnMessageBox("t", "d", MsgT_Info, nullptr);
  box->Close();
  TestPopUp* quest = Open(UI_QUEST);
  TestPopUp* option = Open(UI_OPTION);
  // The counters are compared with their values before the change, since labels may already have
  // been set when the popups opened.
  int questBefore = quest->m_nLocalize, optionBefore = option->m_nLocalize;

  ASSERT_EQ(OrbaltDataManager::LoadLanguageData(rtDataEnum::TABLE::LanguageKorean), LL_ERR_SUCCESS);
  // The routine runs up to its first wait inside StartCoroutine, so the message box, created
  // first, is relabelled before any frame. The quest and the option follow in order of creation,
  // one frame each.
  manager->StartCoroutine(manager->LanguageChange());
  EXPECT_EQ(box->m_labelLocalize[0]->text, OrbaltDataManager::ToLocalize("$strKey_UI_YES"));  // closed, still done
  EXPECT_NE(box->m_labelLocalize[0]->text, "Yes");
  EXPECT_EQ(quest->m_nLocalize, questBefore);
  Frames(1);
  EXPECT_EQ(quest->m_nLocalize, questBefore + 1);
  EXPECT_EQ(option->m_nLocalize, optionBefore);
  Frames(1);
  EXPECT_EQ(option->m_nLocalize, optionBefore + 1);
  // After the last popup the routine still waits one frame, so it takes a third frame to end.
  EXPECT_EQ(manager->runningRoutineCount(), 1u);
  Frames(1);
  EXPECT_EQ(manager->runningRoutineCount(), 0u);
}

TEST_F(PopupFixture, MissingTemplateCreatesNothingAndTheStartUpCheckNamesIt) {
  EXPECT_EQ(manager->OpenPopUpUI(UI_RANK, false), nullptr);
  EXPECT_TRUE(manager->createdPopups().empty());
  EXPECT_TRUE(log.Contains("no popup template for UI_RANK (55)"));

  const UI_ID framework[] = {UI_LOADING, UI_SCREENBLOCK, UI_MESSAGEBOX, UI_LINE_MESSAGE, UI_BUY_ASK};
  // The text starts out filled to show that a successful check empties it instead of leaving an
  // old message behind.
  std::string message = "stale";
  EXPECT_TRUE(UIPopUpTemplate::CheckAtStartUp(framework, &message));
  EXPECT_EQ(message, "");

  const UI_ID some[] = {UI_MESSAGEBOX, UI_RANK, UI_TUTORIAL};
  EXPECT_FALSE(UIPopUpTemplate::CheckAtStartUp(some, &message));
  EXPECT_EQ(message,
            "Popup templates missing for 2 identities: UI_RANK (55), UI_TUTORIAL (67). Every popup that the game "
            "opens needs a template registered with UIPopUpTemplate::Register.");
  EXPECT_TRUE(log.Contains(message));

  // The whole game's list: every identity but 0, 32 and 33.
  std::span<const UI_ID> used = UIPopUpTemplate::GetUsedIds();
  // The identities run from 0 to 67, which makes 68; without 0, 32 and 33 there are 65.
  EXPECT_EQ(used.size(), 65u);
  EXPECT_EQ(used.front(), UI_STAGE_LEVEL);
  EXPECT_EQ(used.back(), UI_TUTORIAL);
  EXPECT_EQ(std::count(used.begin(), used.end(), static_cast<UI_ID>(32)), 0);
  EXPECT_FALSE(UIPopUpTemplate::CheckAtStartUp(&message));
  EXPECT_NE(message.find("UI_STAGE_START (2)"), std::string::npos);
  EXPECT_EQ(message.find("UI_MESSAGEBOX"), std::string::npos);
  // The number is part of the search because "UI_QUEST" alone is also the beginning of
  // UI_QUEST_REWARD.
  EXPECT_EQ(message.find("UI_QUEST (37)"), std::string::npos);  // a test template is registered
}

TEST_F(PopupFixture, FrameworkTemplatesCarryTheirOwnPopups) {
  for (UI_ID id : {UI_LOADING, UI_SCREENBLOCK, UI_MESSAGEBOX, UI_LINE_MESSAGE, UI_BUY_ASK}) {
    UIPopUp* p = manager->OpenPopUpUI(id, false);
    ASSERT_NE(p, nullptr) << id;
    EXPECT_EQ(p->GetPopUIID(), id);
    EXPECT_TRUE(p->IsPausable());
    EXPECT_EQ(p->transform().parent(), &manager->transform());
    EXPECT_EQ(p->gameObject().layer(), PimTools::NameToLayer("UI"));
    // The layer is checked on the inner popup transform as well as on the root, since a layer set
    // on the root alone would leave the content outside the UI layer.
    EXPECT_EQ(p->m_transUIPopup->gameObject().layer(), PimTools::NameToLayer("UI"));
  }
  EXPECT_EQ(manager->createdPopups().size(), 5u);
}

TEST_F(PopupFixture, TemplateOfAnotherPopupIsRefused) {
  UIPopUpTemplate::Register(res, UI_RANK, "Wrong", [](engine::GameObject& root) {
    // The template is filed under UI_RANK while its component answers UI_EVENT. The manager
    // compares the two and creates nothing when they differ.
    root.AddComponent<TestPopUp>()->m_eId = UI_EVENT;
  });
  // The popup index was built in SetUp, so a template registered now is not found until the index
  // is built again.
  ReindexPopUps();
  EXPECT_EQ(manager->OpenPopUpUI(UI_RANK, false), nullptr);
  EXPECT_TRUE(manager->createdPopups().empty());
  EXPECT_TRUE(log.Contains("does not carry the popup UI_RANK"));
}

TEST_F(PopupFixture, InstanceFollowsTheLoadedScene) {
  EXPECT_EQ(PopUpManager::Instance(), manager);
  e.Destroy(&manager->gameObject());
  // The destroyed manager is gone from Instance only after a step. The fixture's own pointer is
  // not updated, so Open and HookPause cannot be used in the rest of this test.
  e.Step(uitest::kDt);
  EXPECT_EQ(PopUpManager::Instance(), nullptr);
  EXPECT_EQ(PopUpManager::OnMessageBox("t", "d", MsgT_Info, nullptr), nullptr);
  PopUpManager::ShowLoading();  // no manager: nothing
  // A manager added later takes over Instance by itself, as it does when another scene brings its
  // own.
  PopUpManager* next = e.Create("PopUpManager")->AddComponent<PopUpManager>();
  EXPECT_EQ(PopUpManager::Instance(), next);
}

}  // namespace
