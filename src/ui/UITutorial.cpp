/*
 * Turns one phase's guide into a series of button presses. SetInfo hides the steps of every guide,
 * picks the phase's own and makes the first advance itself; each later press adds a step, the last
 * step switches the button to its OK text, and the press after that completes and closes. The
 * popup must be open before SetInfo, because an advance on an unopened popup is ignored. Opening
 * and closing share one fader and one coroutine, which tells the popup base when the bars have
 * arrived.
 */
#include "ui/UITutorial.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr float kBarOffset = 80;
constexpr float kBarTime = 0.2f;
constexpr float kPopupShift = 10000;
constexpr const char* kNextText = "NEXT";
constexpr const char* kStepKeyPrefix = "$strKey_Tutorial_Step";

// The guides of the template: each phase's steps by the number of their text (1 to 43), one label a step.
struct GuideSteps {
  TutorialPhase phase;
  std::initializer_list<int> steps;
};
// The order of the rows is free, since SetInfo searches by phase. Each number from 1 to 43 appears
// exactly once: a label has a single position, so a number used by two guides would take the place
// given by the later one.
const GuideSteps kGuides[] = {
    {FTP_BaseControl, {1, 2, 3, 4, 5}},
    {FTP_5Gold, {6, 7, 8, 9}},
    {FTP_Level30, {14, 15, 16, 17, 18}},
    {FTP_Level10, {10, 11, 12, 13}},
    {FTP_Stage1Clear, {19, 20, 21, 41, 42, 43}},
    {FTP_QuestComplete, {26, 27}},
    {FTP_Inventory, {22, 23, 24, 25}},
    {FTP_Weapon, {28, 29}},
    {FTP_Rebirth, {30, 31, 32, 33}},
    {FTP_Artifact, {34, 35, 36, 37}},
    {FTP_Timewarp, {38, 39, 40}},
};
constexpr int kStepTextCount = 43;
constexpr float kStepTop = 150;
// Rows run downwards from kStepTop: a guide of six steps sits at y 150, 94, 38, -18, -74 and -130.
constexpr float kStepGap = 56;

}  // namespace

void TutorialStep::SetActive(bool bActive) {
  for (engine::GameObject* obj : m_obj) PimTools::SetActive(obj, bActive);
}

void TutorialLead::Init() {
  m_nIndexStep = 0;
  for (TutorialStep& step : m_arrayTutorial) step.SetActive(false);
}

// Steps shown earlier stay visible, so the guide grows line by line. With two steps the first call
// returns true and the second, which shows the last step, false; a call past the end or on an
// empty guide shows nothing and returns false.
bool TutorialLead::OnNextStep() {
  const int count = static_cast<int>(m_arrayTutorial.size());
  if (m_nIndexStep < count) m_arrayTutorial[static_cast<size_t>(m_nIndexStep++)].SetActive(true);
  return m_nIndexStep < count;
}

void UITutorial::SetLocalize() {
  // Label i takes text i + 1, so the first gets the key ending in Step1; the labels must stay in
  // the order of their numbers.
  for (size_t i = 0; i < m_labelLocalize.size(); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], OrbaltDataManager::ToLocalize(kStepKeyPrefix + std::to_string(i + 1)));
  SetButtonText();
}

void UITutorial::SetButtonText() {
  PimTools::SetLabelText(m_labelButton, m_bPhaseDone ? OrbaltDataManager::ToLocalize("$strKey_UI_OK") : kNextText);
}

// Replaces both callbacks. CloseWindow clears them, so they have to be set again for each opening.
void UITutorial::SetEvent(CompleteEvent tutorialCompleteEvent, std::function<void()> tutorialCloseEvent) {
  OnTutorialCompleteEvent = std::move(tutorialCompleteEvent);
  OnTutorialCloseEvent = std::move(tutorialCloseEvent);
}

void UITutorial::SetInfo(TutorialPhase ePhase, double dGoldCount, double dGemCount) {
  engine::Vector3 pos = transform().localPosition();
  // Added to the present x, so every call moves the popup a further 10000 units. The popup's
  // camera is on the same root and moves along.
  pos.x += kPopupShift;
  transform().SetLocalPosition(pos);
  m_curTutorialLead = nullptr;
  m_bPhaseDone = false;
  m_eTutorialPhase = ePhase;
  for (TutorialLead& lead : m_arrayTutorialLead) {
    lead.Init();
    // Points into m_arrayTutorialLead, which must not grow or be reordered while a guide is
    // running.
    if (lead.m_eTutorialPhase == ePhase) m_curTutorialLead = &lead;
  }
  // The title counts phases from 1, while the enum value is used as it is elsewhere.
  PimTools::SetLabelText(m_labelTutorialTitle, TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Tutorial_Title"),
                                                                  static_cast<int>(ePhase) + 1));
  // Fractions are dropped before formatting, so 99.9 is passed on as 99 and the player never sees
  // more than is owned.
  PimTools::SetLabelText(m_labelGoldCount, UIFunction::GetMeasureString(std::floor(dGoldCount)));
  PimTools::SetLabelText(m_labelGemCount, TremicFunction::PositionalNumber(std::floor(dGemCount)));
  // Without a guide nothing is shown and the button completes at once.
  if (!m_curTutorialLead) m_bPhaseDone = true;
  SetButtonText();
  // Shows the first step. It is skipped without a guide because the phase is then already done,
  // and the call would complete and close the popup before the player had seen it.
  if (m_curTutorialLead) OnClickNextStep();
}

void UITutorial::OnClickNextStep() {
  // A press while closing (the phase is being completed already) does nothing.
  if (!IsOpened() || IsClosing()) return;
  if (m_bPhaseDone) {
    if (OnTutorialCompleteEvent) {
      // Runs a copy, since the callback may close the popup or set new events, and either would
      // replace the function object while it is still executing.
      CompleteEvent complete = OnTutorialCompleteEvent;
      complete(m_curTutorialLead ? m_curTutorialLead->m_eTutorialPhase : m_eTutorialPhase);
    }
    Close();
    return;
  }
  // While steps remain the button keeps its text. When the last one has just appeared, the phase
  // is marked done and only the next press completes it, which leaves the player time to read.
  if (!m_curTutorialLead || m_curTutorialLead->OnNextStep()) return;
  m_bPhaseDone = true;
  SetButtonText();
}

void UITutorial::OpenAnimation() {
  if (m_coUpdateOpenAni) StopCoroutine(m_coUpdateOpenAni);
  m_coUpdateOpenAni = {};
  // An object inactive in the hierarchy gets no slide: the bars jump to their end position and the
  // completion runs at once, so the popup does not wait for an animation.
  if (!gameObject().activeInHierarchy()) {
    SetBarOffset(0);
    OpenAnimationComplete();
    return;
  }
  m_coUpdateOpenAni = StartCoroutine(SlideBars(kBarOffset, 0, TremicMath::EaseType::easeOutCubic, true));
}

void UITutorial::CloseAnimation() {
  if (m_coUpdateCloseAni) StopCoroutine(m_coUpdateCloseAni);
  m_coUpdateCloseAni = {};
  if (!gameObject().activeInHierarchy()) {
    SetBarOffset(kBarOffset);
    OnCloseAnimationComplete();
    return;
  }
  m_coUpdateCloseAni = StartCoroutine(SlideBars(0, kBarOffset, TremicMath::EaseType::easeInCubic, false));
}

engine::Routine UITutorial::SlideBars(float fFrom, float fTo, TremicMath::EaseType eEase, bool bOpening) {
  m_fader.Start(fFrom, fTo, kBarTime, eEase);
  for (;;) {
    m_fader.Update(engine().time().deltaTime());
    // The value is applied before the test for the end, so the fader's final value reaches the
    // bars too.
    SetBarOffset(m_fader.GetCurValue());
    if (!m_fader.IsDoing()) break;
    co_await engine::NextFrame();
  }
  // The handle is cleared before the completion call, so that an animation started from within
  // that call keeps its own handle.
  if (bOpening) {
    m_coUpdateOpenAni = {};
    OpenAnimationComplete();
  } else {
    m_coUpdateCloseAni = {};
    OnCloseAnimationComplete();
  }
}

// The offset is the distance outwards from the resting place: 80 puts the top transform at y 80
// and the bottom one at -80, and 0 brings both home. The strips keep their own 280 and -280
// beneath these transforms.
void UITutorial::SetBarOffset(float fValue) {
  for (auto [bar, y] : {std::pair{m_tranTop, fValue}, std::pair{m_tranBottom, -fValue}}) {
    if (!bar) continue;
    engine::Vector3 pos = bar->localPosition();
    pos.y = y;
    bar->SetLocalPosition(pos);
  }
}

void UITutorial::CloseAnimationComplete() {
  if (OnTutorialCloseEvent) {
    // Copied for the same reason as the completion callback: CloseWindow clears the member,
    // possibly during the call.
    std::function<void()> closed = OnTutorialCloseEvent;
    closed();
  }
}

void UITutorial::CloseWindow() {
  UIPopUp::CloseWindow();
  OnTutorialCompleteEvent = nullptr;
  OnTutorialCloseEvent = nullptr;
}

void UITutorial::OnDestroy() {
  OnTutorialCompleteEvent = nullptr;
  OnTutorialCloseEvent = nullptr;
  UIPopUp::OnDestroy();
}

namespace {

// A bar at the edge: a strip under a transform that the slide moves.
engine::GameObject* MakeBar(engine::GameObject* parent, const char* name, float y) {
  engine::GameObject* tran = UITemplateTools::MakeChild(parent, name);
  engine::Sprite* strip = UITemplateTools::MakeSprite(tran, "Bar", "tutorial_bar", 1280, 160);
  strip->transform().SetLocalPosition({0, y, 0});
  // Returns the strip and not the moving transform, so that labels and buttons made under it ride
  // along; the caller reaches the moving transform as its parent.
  return &strip->gameObject();
}

void BuildSteps(UITutorial& tutorial, engine::GameObject* panel) {
  std::vector<engine::Label*> labels;
  for (int n = 1; n <= kStepTextCount; ++n) {
    engine::Label* label = UITemplateTools::MakeLabel(panel, "Step" + std::to_string(n), 1000, 50);
    label->fontSize = 28;
    PimTools::SetActive(label, false);
    labels.push_back(label);
  }
  for (const GuideSteps& guide : kGuides) {
    TutorialLead lead;
    lead.m_eTutorialPhase = guide.phase;
    float y = kStepTop;
    for (int n : guide.steps) {
      // Step numbers start at 1 and the vector at 0. A number outside 1 to kStepTextCount would
      // read past the labels.
      engine::Label* label = labels[static_cast<size_t>(n - 1)];
      label->transform().SetLocalPosition({0, y, 0});
      y -= kStepGap;
      lead.m_arrayTutorial.push_back(TutorialStep{{&label->gameObject()}});
    }
    tutorial.m_arrayTutorialLead.push_back(std::move(lead));
  }
  // Moved only now, because the loop above still looks labels up by number.
  tutorial.m_labelLocalize = std::move(labels);
}

}  // namespace

void UITutorial::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_TUTORIAL, "UITutorial", [](engine::GameObject& root) {
    auto* tutorial = root.AddComponent<UITutorial>();
    // No background is needed, as this popup overrides both animations and slides its bars
    // instead.
    UIPopUpFrame frame =
        UITemplateTools::MakeFrame(root, *tutorial, {.width = 1280, .height = 720, .background = false, .exit = false});
    engine::GameObject* top = MakeBar(frame.content, "Top", 280);
    engine::GameObject* bottom = MakeBar(frame.content, "Bottom", -280);
    tutorial->m_tranTop = top->transform().parent();
    tutorial->m_tranBottom = bottom->transform().parent();
    tutorial->m_labelTutorialTitle = UITemplateTools::MakeLabel(top, "Title", 600, 60);
    tutorial->m_labelTutorialTitle->fontSize = 36;
    tutorial->m_labelGoldCount = UITemplateTools::MakeLabel(top, "GoldCount", 200, 40);
    tutorial->m_labelGoldCount->transform().SetLocalPosition({-480, 0, 0});
    tutorial->m_labelGemCount = UITemplateTools::MakeLabel(top, "GemCount", 200, 40);
    tutorial->m_labelGemCount->transform().SetLocalPosition({480, 0, 0});
    UITutorial* self = tutorial;
    tutorial->m_btnNextStep = UITemplateTools::MakeLabelButton(
        bottom, "NextStep", [self] { self->OnClickNextStep(); }, &tutorial->m_labelButton, 240, 90);
    BuildSteps(*tutorial, UITemplateTools::MakeChild(frame.content, "Steps"));
  });
}
