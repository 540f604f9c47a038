// The tutorial overlay: steps shown one press at a time, completion and close callbacks, the back key, a
// phase without a guide, the sliding bars, and callbacks that must not outlive their opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "engine/input.h"
#include "ui/PopupFixture.h"
#include "ui/UIFunction.h"
#include "ui/UITutorial.h"

using uitest::kDt;
using uitest::PopupFixture;

namespace {

// Counts completions and closes separately, because a guide can close without being completed.
// Completion is expected at the press itself, the close report only once the popup has closed.
struct Tutorial : PopupFixture {
  std::vector<TutorialPhase> completed;
  int closed = 0;

  void RegisterOwnPopUps() override { UITutorial::RegisterTemplate(res); }

  // Callbacks go in before SetInfo starts the guide. With withEvents false none are set, which is
  // how the tests open a replay. The popup is returned with its first step showing and its opening
  // slide still running.
  UITutorial* OpenTutorial(TutorialPhase phase, bool withEvents = true, double gold = 0, double gems = 0) {
    auto* t = manager->OpenPopUpUI<UITutorial>(UI_TUTORIAL);
    EXPECT_NE(t, nullptr);
    if (!t) return nullptr;
    if (withEvents)
      t->SetEvent([this](TutorialPhase p) { completed.push_back(p); }, [this] { ++closed; });
    t->SetInfo(phase, gold, gems);
    return t;
  }
  // The pointer leads into the popup's own array, so a test can edit the guide through it. Erasing
  // or adding guides would invalidate it.
  static TutorialLead* Lead(UITutorial* t, TutorialPhase phase) {
    for (TutorialLead& lead : t->m_arrayTutorialLead)
      if (lead.m_eTutorialPhase == phase) return &lead;
    return nullptr;
  }
  // The objects of each step: whether shown, in order.
  static std::vector<bool> Shown(const TutorialLead& lead) {
    // The first object of a step stands for the whole step, so each step needs at least one
    // object.
    std::vector<bool> shown;
    for (const TutorialStep& step : lead.m_arrayTutorial) shown.push_back(step.m_obj.front()->activeSelf());
    return shown;
  }
  void Press(UITutorial* t) { engine::Pointer::Tap(&t->m_btnNextStep->gameObject()); }
  std::string OK() const { return OrbaltDataManager::ToLocalize("$strKey_UI_OK"); }
};

TEST_F(Tutorial, EveryPhaseHasAGuideAndTheStepTextsAreInOrder) {
  auto* t = OpenTutorial(FTP_BaseControl);
  // Relies on the phases being consecutive values, with FTP_Max one past the last.
  for (int p = FTP_BaseControl; p < FTP_Max; ++p) {
    TutorialLead* lead = Lead(t, static_cast<TutorialPhase>(p));
    ASSERT_NE(lead, nullptr) << p;
    EXPECT_FALSE(lead->m_arrayTutorial.empty()) << p;
  }
  // Labels count from 0 and text keys from 1, so label 42 carries Step43. Checking both ends and
  // the size catches a label that is missing or shifted.
  ASSERT_EQ(t->m_labelLocalize.size(), 43u);
  EXPECT_EQ(t->m_labelLocalize[0]->text, OrbaltDataManager::ToLocalize("$strKey_Tutorial_Step1"));
  EXPECT_EQ(t->m_labelLocalize[42]->text, OrbaltDataManager::ToLocalize("$strKey_Tutorial_Step43"));
}

TEST_F(Tutorial, EachPressShowsOneMoreStepAndThePressAfterTheLastCompletes) {
  auto* t = OpenTutorial(FTP_Stage1Clear, true, 1234, 0);
  TutorialLead* lead = Lead(t, FTP_Stage1Clear);
  const size_t n = lead->m_arrayTutorial.size();
  ASSERT_GE(n, 2u);
  EXPECT_EQ(t->m_labelTutorialTitle->text,
            TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Tutorial_Title"), 5));
  EXPECT_EQ(t->m_labelGoldCount->text, UIFunction::GetMeasureString(1234.0));
  EXPECT_EQ(t->m_labelGemCount->text, "0");
  Frames(20);  // opened
  // Steps add up and do not replace each other: with n = 3 the loop expects one, then two shown,
  // and presses twice. The third step then turns the button to OK, and one more press completes,
  // so n presses are needed in all.
  for (size_t shown = 1; shown < n; ++shown) {
    std::vector<bool> expect(n, false);
    std::fill(expect.begin(), expect.begin() + static_cast<long>(shown), true);
    EXPECT_EQ(Shown(*lead), expect) << shown;
    EXPECT_EQ(t->m_labelButton->text, "NEXT");
    Press(t);
  }
  EXPECT_EQ(Shown(*lead), std::vector<bool>(n, true));
  EXPECT_EQ(t->m_labelButton->text, OK());
  EXPECT_TRUE(completed.empty());
  Press(t);
  Press(t);  // while closing: nothing more
  EXPECT_EQ(completed, std::vector<TutorialPhase>{FTP_Stage1Clear});
  // Completion has been reported by now, but the close callback waits until the closing has run
  // its course.
  EXPECT_EQ(closed, 0);
  RunUntilClosed(t);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(Tutorial, AOneStepGuideIsCompletedByOnePress) {
  auto* t = manager->OpenPopUpUI<UITutorial>(UI_TUTORIAL);
  // The guide is cut to one step before SetInfo reads it, which is why OpenTutorial, which calls
  // SetInfo at once, is not used. The only step is also the last, so the button says OK from the
  // start.
  Lead(t, FTP_Weapon)->m_arrayTutorial.resize(1);
  t->SetEvent([this](TutorialPhase p) { completed.push_back(p); }, [this] { ++closed; });
  t->SetInfo(FTP_Weapon, 0, 0);
  EXPECT_EQ(t->m_labelButton->text, OK());
  Press(t);
  RunUntilClosed(t);
  EXPECT_EQ(completed, std::vector<TutorialPhase>{FTP_Weapon});
  EXPECT_EQ(closed, 1);
}

TEST_F(Tutorial, ABackKeyCloseSkipsTheCompletionButStillReportsTheClose) {
  auto* t = OpenTutorial(FTP_Artifact);
  // 20 frames of 1/64 s are about 0.31 s, past the 0.2 s opening slide.
  Frames(20);
  EXPECT_TRUE(manager->UpdateAndroidKey(AKR_Back));
  RunUntilClosed(t);
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(closed, 1);
}

TEST_F(Tutorial, APhaseWithoutAGuideStillHasAWayOn) {
  auto* t = manager->OpenPopUpUI<UITutorial>(UI_TUTORIAL);
  // Takes the guide away before SetInfo looks for it. The phase reported below must therefore come
  // from SetInfo's argument, as there is no guide to read it from.
  std::erase_if(t->m_arrayTutorialLead, [](const TutorialLead& l) { return l.m_eTutorialPhase == FTP_Stage1Clear; });
  t->SetEvent([this](TutorialPhase p) { completed.push_back(p); }, [this] { ++closed; });
  t->SetInfo(FTP_Stage1Clear, 10, 5);
  EXPECT_EQ(t->m_curTutorialLead, nullptr);
  EXPECT_EQ(t->m_labelButton->text, OK());
  Press(t);
  RunUntilClosed(t);
  EXPECT_EQ(completed, std::vector<TutorialPhase>{FTP_Stage1Clear});
  EXPECT_EQ(closed, 1);
}

TEST_F(Tutorial, AReplayWithoutCallbacksShowsAllAndRecordsNothing) {
  auto* t = OpenTutorial(FTP_Rebirth, false);
  // The limit of 10 presses keeps a guide that never ends from hanging the test. The popup still
  // counts as opened while it closes, so surplus presses may land then and must do nothing.
  for (int i = 0; i < 10 && t->IsOpened(); ++i) Press(t);
  RunUntilClosed(t);
  EXPECT_FALSE(t->IsOpened());
  EXPECT_EQ(Shown(*Lead(t, FTP_Rebirth)), std::vector<bool>(Lead(t, FTP_Rebirth)->m_arrayTutorial.size(), true));
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(closed, 0);
}

TEST_F(Tutorial, ASecondSetInfoStartsOverWithEarlierStepsHidden) {
  auto* t = OpenTutorial(FTP_BaseControl);
  Press(t);
  Press(t);
  // Called on the open popup without closing it: the steps already shown for the old phase must be
  // hidden, or both guides would be visible together.
  t->SetInfo(FTP_Inventory, 0, 0);
  EXPECT_EQ(Shown(*Lead(t, FTP_BaseControl)), std::vector<bool>(Lead(t, FTP_BaseControl)->m_arrayTutorial.size(), false));
  std::vector<bool> first(Lead(t, FTP_Inventory)->m_arrayTutorial.size(), false);
  first[0] = true;
  EXPECT_EQ(Shown(*Lead(t, FTP_Inventory)), first);
  EXPECT_EQ(t->m_labelButton->text, "NEXT");
}

TEST_F(Tutorial, TheBarsSlideInAndOutOverAFifthOfASecond) {
  auto* t = OpenTutorial(FTP_Level10);
  EXPECT_FLOAT_EQ(t->m_tranBottom->localPosition().y, -t->m_tranTop->localPosition().y);
  // The bars start 80 units out and mirror each other, so a value above 40 means less than half
  // the way is done.
  EXPECT_GT(t->m_tranTop->localPosition().y, 40);  // the first frame of the slide
  // 14 frames of 1/64 s are about 0.22 s, just past the 0.2 s slide.
  Frames(14);
  EXPECT_FLOAT_EQ(t->m_tranTop->localPosition().y, 0);
  EXPECT_FLOAT_EQ(t->m_tranBottom->localPosition().y, 0);
  t->Close();
  // 6 frames are about 0.09 s, so the popup must still be open; with the next 10 it comes to 0.25
  // s and the slide out is over.
  Frames(6);
  EXPECT_TRUE(t->IsOpened());
  Frames(10);
  EXPECT_FALSE(t->IsOpened());
  EXPECT_FLOAT_EQ(t->m_tranTop->localPosition().y, 80);
  EXPECT_FLOAT_EQ(t->m_tranBottom->localPosition().y, -80);
}

TEST_F(Tutorial, CallbacksOfAnOpeningClosedAllAtOnceDoNotReachTheNextOpening) {
  auto* t = OpenTutorial(FTP_Weapon);
  // This way of closing runs neither callback, so they are still unspent when the popup is opened
  // again. If they survived, the replay below would add FTP_Weapon to completed and raise closed
  // to 1.
  manager->AllOpenPopUpUIClose();
  EXPECT_EQ(closed, 0);
  t = OpenTutorial(FTP_Weapon, false);  // a replay
  for (int i = 0; i < 10 && t->IsOpened(); ++i) Press(t);
  RunUntilClosed(t);
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(closed, 0);
}

}  // namespace
