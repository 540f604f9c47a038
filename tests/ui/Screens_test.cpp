/*
 * Plays through the framework's own screens as a user would: message box, line message, waiting
 * screen, screen block, purchase question and screen fade. Popups are opened through PopUpManager,
 * buttons are pressed with Pointer::Tap on their objects, and frames are stepped by hand. The same
 * popup object serves again and again, so many checks are about what a new SetInfo resets. A
 * closing popup still counts as open until its animation ends, and input during that time must
 * have no effect. Times are multiples of 1/64 s, which lets several tests name the exact frame of
 * an event.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "ui/PopupFixture.h"
#include "ui/UIBuyAsk.h"
#include "ui/UILineMessage.h"
#include "ui/UILoading.h"
#include "ui/UIMessageBox.h"
#include "ui/UIScreenBlock.h"
#include "ui/UIScreenFade.h"

using uitest::PopupFixture;

namespace {

using engine::Pointer;

struct Screens : PopupFixture {
  engine::GameObject* Yes(UIMessageBox* box) { return &box->m_transYes->gameObject(); }
  static float X(const engine::Transform* t) { return t->localPosition().x; }
};

TEST_F(Screens, MessageBoxOneButtonThenTwoButtons) {
  // The C++ literal holds a backslash and an n as two characters, as text from a data table would;
  // the box turns them into a line break.
  UIMessageBox* box = PopUpManager::OnMessageBox("Title", "line\\nnext", MsgT_Info, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_labelTitle->text, "Title");
  EXPECT_EQ(box->m_labelDescription->text, "line\nnext");
  EXPECT_EQ(box->m_labelLocalize[0]->text, "OK");  // the text of "$strKey_UI_OK"
  EXPECT_EQ(X(box->m_transYes), 0);
  EXPECT_FALSE(box->m_objNo->activeSelf());
  EXPECT_TRUE(box->m_objExit->activeInHierarchy());
  // The box remembers the two-button place of the yes button while it shows that button centred,
  // and the next box below uses it again.
  EXPECT_EQ(box->GetYesX(), -150);

  box->Close();
  // The number of callbacks passed selects the form, not their values: a cancel callback of
  // nullptr still gives two buttons.
  box = PopUpManager::OnMessageBox("Title", "text", MsbT_Warning, nullptr, nullptr);
  EXPECT_EQ(X(box->m_transYes), -150);
  EXPECT_TRUE(box->m_objNo->activeInHierarchy());
  EXPECT_EQ(box->m_labelLocalize[0]->text, "OK");
  EXPECT_EQ(box->m_labelLocalize[1]->text, "No");
}

TEST_F(Screens, MessageTextColourByType) {
  struct Case {
    UIMessageType type;
    engine::Color color;
  } cases[] = {{MsgT_Info, {1, 1, 1, 1}}, {MsbT_Warning, {1, 0.7f, 0.27f, 1}}};
  for (const Case& c : cases) {
    UIMessageBox* box = PopUpManager::OnMessageBox("t", "d", c.type, nullptr);
    EXPECT_EQ(box->m_labelDescription->color, c.color) << c.type;
    // The line message must follow the same colours as the box, so both are checked against one
    // table.
    UILineMessage* line = PopUpManager::OnLineMessage("d", c.type, nullptr);
    EXPECT_EQ(line->m_labelDescription->color, c.color) << c.type;
  }
}

TEST_F(Screens, EmptyOkLabelAndLanguageChangeShowTheYesText) {
  auto* box = manager->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
  // The lock is set before SetInfo so that the check below can show it being cleared.
  box->SetDisableAndroidKey(true);
  box->SetInfo("t", "d", "", nullptr, nullptr, MsgT_Info);
  EXPECT_EQ(box->m_labelLocalize[0]->text, "Yes");
  EXPECT_FALSE(box->GetDisableAndroidKey());  // SetInfo clears the lock

  box = PopUpManager::OnMessageBox("t", "d", MsgT_Info, nullptr);
  EXPECT_EQ(box->m_labelLocalize[0]->text, "OK");
  // The relabelling always writes the yes text, so a box opened with the "OK" label loses it when
  // the language changes while it is open.
  box->OnLanguageChange();
  EXPECT_EQ(box->m_labelLocalize[0]->text, "Yes");
  EXPECT_TRUE(box->IsOpened());
}

TEST_F(Screens, ButtonsCallTheirCallbacksOrClose) {
  int oks = 0, cancels = 0;
  UIMessageBox* box = PopUpManager::OnMessageBox(
      "t", "d", MsgT_Info, [&](UIMessageBox*) { ++oks; }, nullptr);
  Pointer::Tap(Yes(box));
  EXPECT_EQ(oks, 1);
  EXPECT_TRUE(box->IsOpened());  // the caller closes it
  // The box is still open from the first tap, since an OK callback takes over the duty to close.
  Pointer::Tap(box->m_objNo);    // no cancel callback: closes
  EXPECT_TRUE(box->IsClosing());
  RunUntilClosed(box);
  EXPECT_FALSE(box->IsOpened());

  box = PopUpManager::OnMessageBox(
      "t", "d", MsgT_Info, nullptr, [&](UIMessageBox* b) {
        ++cancels;
        b->Close();
      });
  Pointer::Tap(box->m_objNo);
  EXPECT_EQ(cancels, 1);
  RunUntilClosed(box);
  EXPECT_FALSE(box->IsOpened());
  box = PopUpManager::OnMessageBox("t", "d", MsgT_Info, nullptr);
  Pointer::Tap(Yes(box));
  RunUntilClosed(box);
  EXPECT_FALSE(box->IsOpened());
  // The boxes opened since the first one were given no OK callback, so an unchanged count shows
  // that the earlier callback was not kept.
  EXPECT_EQ(oks, 1);

  // The line message: its callback, or a close without one.
  int lineOks = 0;
  UILineMessage* line = PopUpManager::OnLineMessage("x", MsgT_Info, [&](UILineMessage*) { ++lineOks; });
  Pointer::Tap(&line->m_transUIPopup->Find("OK")->gameObject());
  EXPECT_EQ(lineOks, 1);
  EXPECT_TRUE(line->IsOpened());
  // The line message is still open here. Showing it again replaces the callback with none, so this
  // tap closes it instead of counting.
  line = PopUpManager::OnLineMessage("x", MsgT_Info, nullptr);
  Pointer::Tap(&line->m_transUIPopup->Find("OK")->gameObject());
  RunUntilClosed(line);
  EXPECT_FALSE(line->IsOpened());
  // 120 frames are almost 2 s, time enough for a short automatic close or a late callback to show.
  Frames(120);  // no timer of its own
  EXPECT_EQ(lineOks, 1);
}

TEST_F(Screens, TapsWhileAMessageBoxClosesDoNothing) {
  // A box whose buttons close it; how it is closed first, then a second tap while it closes.
  int oks = 0, cancels = 0;
  // The actions are plain function pointers, which cannot capture, so the fixture is passed to
  // them as an argument.
  struct Case {
    const char* name;
    void (*first)(Screens&, UIMessageBox*);
    void (*second)(Screens&, UIMessageBox*);
    int oks, cancels;
  } cases[] = {
      {"OK twice", [](Screens& f, UIMessageBox* b) { Pointer::Tap(f.Yes(b)); },
       [](Screens& f, UIMessageBox* b) { Pointer::Tap(f.Yes(b)); }, 1, 0},
      {"cancel twice", [](Screens&, UIMessageBox* b) { Pointer::Tap(b->m_objNo); },
       [](Screens&, UIMessageBox* b) { Pointer::Tap(b->m_objNo); }, 0, 1},
      {"cancel then OK", [](Screens&, UIMessageBox* b) { Pointer::Tap(b->m_objNo); },
       [](Screens& f, UIMessageBox* b) { Pointer::Tap(f.Yes(b)); }, 0, 1},
      {"back key then OK", [](Screens& f, UIMessageBox*) { f.manager->UpdateAndroidKey(AKR_Back); },
       [](Screens& f, UIMessageBox* b) { Pointer::Tap(f.Yes(b)); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oks = cancels = 0;
    UIMessageBox* box = PopUpManager::OnMessageBox(
        "t", "d", MsgT_Info,
        [&](UIMessageBox* b) {
          ++oks;
          b->Close();
        },
        [&](UIMessageBox* b) {
          ++cancels;
          b->Close();
        });
    // Lets the opening animation end first, so that the first action meets a box at rest.
    Frames(20);
    c.first(*this, box);
    Frames(2);
    // Without this check the second tap could land on a box that is already hidden, and the case
    // would pass without testing anything.
    ASSERT_TRUE(box->IsOpened() && box->IsClosing());
    c.second(*this, box);
    RunUntilClosed(box);
    EXPECT_EQ(oks, c.oks);
    // The first action alone decides the result. The back key closes without either callback, so a
    // tap on OK after it must not confirm.
    EXPECT_EQ(cancels, c.cancels);
  }
}

TEST_F(Screens, AConfirmationWhileThePurchaseQuestionClosesBuysNothingMore) {
  // Kept outside the loop on purpose of the final check: the first round may add 1 once, and the
  // second, with uid 2, must add nothing.
  std::vector<int64_t> bought;
  for (bool refuseFirst : {false, true}) {
    SCOPED_TRACE(refuseFirst ? "refuse then buy" : "buy twice");
    auto* ask = manager->OpenPopUpUI<UIBuyAsk>(UI_BUY_ASK);
    ask->SetEvent([&](int64_t uid) { bought.push_back(uid); });
    ask->SetInfo(refuseFirst ? 2 : 1, "Buy?", "", "icon_gem", 10);
    Frames(20);
    Pointer::Tap(&ask->m_transUIPopup->Find(refuseFirst ? "Cancel" : "Buy")->gameObject());
    Frames(2);
    ASSERT_TRUE(ask->IsClosing());
    // The confirmation is reported only after the closing animation, so a buy accepted now would
    // still reach the callback and overrule the refusal.
    Pointer::Tap(&ask->m_transUIPopup->Find("Buy")->gameObject());
    RunUntilClosed(ask);
  }
  EXPECT_EQ(bought, std::vector<int64_t>{1});
}

TEST_F(Screens, BackKeyClosesEachFrameworkScreenWithoutCallbacks) {
  int calls = 0;
  auto count = [&](UIMessageBox*) { ++calls; };
  PopUpManager::OnMessageBox("t", "d", MsgT_Info, count, count);
  PopUpManager::OnLineMessage("d", MsgT_Info, [&](UILineMessage*) { ++calls; });
  PopUpManager::ShowLoading();
  PopUpManager::ShowScreenBlock();
  // The reverse of the opening order, because the key goes to the topmost popup. Each one has to
  // be fully closed before the next key press.
  for (UI_ID id : {UI_SCREENBLOCK, UI_LOADING, UI_LINE_MESSAGE, UI_MESSAGEBOX}) {
    EXPECT_EQ(manager->GetTopPopUpUI()->GetPopUIID(), id);
    EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
    RunUntilClosed(manager->GetPopUpUI(id));
    EXPECT_FALSE(manager->IsPopupUIOpened(id)) << id;
  }
  EXPECT_EQ(calls, 0);

  // The quit question locks the back key: the key is taken and nothing closes.
  auto* box = manager->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX);
  box->SetInfo("t", "d", "", count, count, MsgT_Info);
  // This must come after SetInfo, which clears the lock.
  box->SetDisableAndroidKey(true);
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
  Frames(20);
  EXPECT_TRUE(box->IsOpened());
}

TEST_F(Screens, WaitingScreenShownTwiceAndHidden) {
  PopUpManager::ShowLoading();
  auto* loading = manager->GetPopUpUI<UILoading>(UI_LOADING);
  ASSERT_NE(loading, nullptr);
  ASSERT_NE(loading->m_aniLoading, nullptr);
  engine::TrackEntry* track = loading->m_aniLoading->state().GetCurrent(0);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->animationName(), "animation");
  EXPECT_TRUE(track->loop);
  Frames(10);
  EXPECT_GT(loading->m_aniLoading->state().GetCurrent(0)->trackTime(), 0);

  PopUpManager::ShowLoading();  // restarts from the start
  // No frame was stepped since the call, so exactly 0 means that the animation was started anew;
  // otherwise the time of the 10 frames would remain.
  EXPECT_EQ(loading->m_aniLoading->state().GetCurrent(0)->trackTime(), 0);
  EXPECT_EQ(manager->openPopups().size(), 2u);
  PopUpManager::HideLoading();  // the first hide closes it, at once
  // The waiting screen has no closing animation to wait for, so it is hidden as soon as the call
  // returns, along with both of its entries.
  EXPECT_FALSE(loading->IsOpened());
  EXPECT_TRUE(manager->openPopups().empty());
}

TEST_F(Screens, ScreenBlockClosesItselfAfterItsTimeAndCallsBackOnce) {
  auto* block = manager->OpenPopUpUI<UIScreenBlock>(UI_SCREENBLOCK);
  int closes = 0;
  block->SetInfo(0.5f);
  block->SetEvent([&] { ++closes; });
  // 0.5 s is exactly 32 frames of 1/64 s. After 31 frames 1/64 s remains and the block must still
  // be up.
  Frames(31);
  EXPECT_TRUE(block->IsOpened());
  Frames(1);  // 32 x 1/64 s: the remaining time reaches 0
  EXPECT_FALSE(block->IsOpened());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(manager->openPopups().empty());

  // ShowScreenBlock stays until HideScreenBlock; the old callback is gone.
  PopUpManager::ShowScreenBlock();
  // About 3.1 s, far beyond the 0.5 s set earlier, so a time left over from the first use would
  // close the block here.
  Frames(200);
  EXPECT_TRUE(block->IsOpened());
  PopUpManager::HideScreenBlock();
  EXPECT_FALSE(block->IsOpened());
  EXPECT_EQ(closes, 1);
  PopUpManager::HideScreenBlock();  // nothing shown: nothing happens
}

TEST_F(Screens, PurchaseQuestionConfirmsAfterItsClosingAnimation) {
  auto* ask = manager->OpenPopUpUI<UIBuyAsk>(UI_BUY_ASK);
  std::vector<int64_t> bought;
  ask->SetEvent([&](int64_t uid) { bought.push_back(uid); });
  ask->SetInfo(77, "Buy?", "An artifact", "icon_gem", 1234);
  // The price is shown as a deduction, with a minus sign and in short form: 1234 becomes -1.23K,
  // while 10 below stays -10.
  EXPECT_EQ(ask->m_labelPayCount->text, "-1.23K");
  EXPECT_EQ(ask->m_spritePayIcon->spriteName, "icon_gem");
  EXPECT_EQ(ask->m_labelLocalize[0]->text, "Yes");
  EXPECT_EQ(ask->m_labelLocalize[1]->text, "No");

  Pointer::Tap(&ask->m_transUIPopup->Find("Buy")->gameObject());
  EXPECT_TRUE(bought.empty());  // not before the closing animation has ended
  RunUntilClosed(ask);
  EXPECT_EQ(bought, std::vector<int64_t>{77});

  // Refusing, or the back key, reports nothing; each SetInfo clears the confirmation.
  ask = manager->OpenPopUpUI<UIBuyAsk>(UI_BUY_ASK);
  ask->SetInfo(5, "Buy?", "", "icon_gem", 10);
  EXPECT_EQ(ask->m_labelPayCount->text, "-10");
  Pointer::Tap(&ask->m_transUIPopup->Find("Cancel")->gameObject());
  RunUntilClosed(ask);
  ask = manager->OpenPopUpUI<UIBuyAsk>(UI_BUY_ASK);
  ask->SetInfo(6, "Buy?", "", "icon_gem", 10);
  // No frame has passed since the opening, so this also covers a back key pressed while the
  // question is still growing.
  manager->UpdateAndroidKey(AKR_Back);
  RunUntilClosed(ask);
  EXPECT_EQ(bought, std::vector<int64_t>{77});
}

TEST_F(Screens, ScreenFadeRunsOnGameTimeAndCallsBackInItsLastFrame) {
  auto* sprite = e.Create("Fade")->AddComponent<engine::Sprite>();
  auto* fade = sprite->gameObject().AddComponent<UIScreenFade>();
  fade->m_spriteScreenFade = sprite;
  fade->OnInitScreenValue(1);
  EXPECT_EQ(fade->GetCurAlpha(), 1);

  int ends = 0;
  // The alpha goes straight from 1 to 0 over 32 frames: 16 frames give 0.5, frame 31 has not yet
  // called back, and frame 32 sets 0 and calls back.
  fade->OnStartScreenFade(1, 0, 0.5f, [&] { ++ends; });
  EXPECT_EQ(fade->GetCurAlpha(), 1);
  Frames(16);
  EXPECT_FLOAT_EQ(fade->GetCurAlpha(), 0.5f);
  Frames(15);
  EXPECT_EQ(ends, 0);
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(fade->GetCurAlpha(), 0);
  // Further frames must not call back again once the fade is over.
  Frames(10);
  EXPECT_EQ(ends, 1);

  e.time().SetTimeScale(0);  // game time
  // Starting sets the alpha to its first value at once, even with time stopped. The ten frames
  // then leave it at 0, and after the time scale returns the full 16 frames are still needed. The
  // missing callback is allowed.
  fade->OnStartScreenFade(0, 1, 0.25f, nullptr);
  Frames(10);
  EXPECT_EQ(fade->GetCurAlpha(), 0);
  e.time().SetTimeScale(1);
  Frames(16);
  EXPECT_EQ(fade->GetCurAlpha(), 1);
}

}  // namespace
