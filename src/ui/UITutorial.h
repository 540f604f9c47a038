// The tutorial popup (67): the guide of one tutorial phase shown step by step between two bars that slide
// in from the top and the bottom edge. The advance button (m_btnNextStep, the object "NextStep") shows the
// next step; after the last it runs the completion callback with the phase and closes. The close callback
// runs after every animated close, completed or not (the back key skips the completion). A phase without a
// guide shows no step and its button completes at once, so the player always has a way on.
//
//   auto* tutorial = PopUpManager::Instance()->OpenPopUpUI<UITutorial>(UI_TUTORIAL);
//   tutorial->SetEvent([](TutorialPhase p) { PlayerGameInfo::Instance()->SetTutorialComplete(p); }, onClosed);
//   tutorial->SetInfo(FTP_Stage1Clear, gold, gems);
#pragma once

#include <functional>
#include <vector>

#include "core/Fader.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "player/GameData.h"
#include "ui/UIPopUp.h"

// The objects one step shows together.
struct TutorialStep {
  std::vector<engine::GameObject*> m_obj;
  void SetActive(bool bActive);
};

// The guide of one phase.
struct TutorialLead {
  TutorialPhase m_eTutorialPhase = FTP_BaseControl;
  std::vector<TutorialStep> m_arrayTutorial;
  int m_nIndexStep = 0;  // steps shown so far

  // No step shown.
  void Init();
  // Shows the next step; true while steps remain after it.
  bool OnNextStep();
};

class UITutorial : public UIPopUp {
 public:
  using CompleteEvent = std::function<void(TutorialPhase)>;

  // ---- Set by the template ----
  std::vector<TutorialLead> m_arrayTutorialLead;
  engine::Label* m_labelTutorialTitle = nullptr;
  engine::Label* m_labelButton = nullptr;
  engine::Label* m_labelGoldCount = nullptr;
  engine::Label* m_labelGemCount = nullptr;
  engine::Transform* m_tranTop = nullptr;
  engine::Transform* m_tranBottom = nullptr;
  engine::Button* m_btnNextStep = nullptr;  // the advance button

  TutorialLead* m_curTutorialLead = nullptr;
  TutorialPhase m_eTutorialPhase = FTP_BaseControl;  // the phase of the last SetInfo
  bool m_bPhaseDone = false;
  CompleteEvent OnTutorialCompleteEvent;
  std::function<void()> OnTutorialCloseEvent;

  UI_ID GetPopUIID() const override { return UI_TUTORIAL; }
  // The step labels, in order, and the button's text.
  void SetLocalize() override;
  void OpenAnimation() override;
  void CloseAnimation() override;
  void CloseAnimationComplete() override;
  // Also drops both callbacks, so that a close without its closing step (all popups closed at once)
  // leaves none for a later opening.
  void CloseWindow() override;
  void OnDestroy() override;

  // Either may be none.
  void SetEvent(CompleteEvent tutorialCompleteEvent, std::function<void()> tutorialCloseEvent);
  // Shows the phase's title, the amounts and the first step.
  void SetInfo(TutorialPhase ePhase, double dGoldCount, double dGemCount);
  void OnClickNextStep();

  static void RegisterTemplate(engine::Resources& resources);

 private:
  Fader m_fader;
  engine::Routine SlideBars(float fFrom, float fTo, TremicMath::EaseType eEase, bool bOpening);
  void SetBarOffset(float fValue);
  void SetButtonText();
};
