// The tutorial popup (67) as its openers use it: a completion callback with the phase and a close callback,
// then the phase and the gold and gem values it shows. It calls the close callback when it has closed; the
// guide's steps, whose last one completes the phase, belong to the screen.
#pragma once

#include <functional>

#include "player/GameData.h"
#include "ui/UIPopUp.h"

class UITutorial : public UIPopUp {
 public:
  using CompleteEvent = std::function<void(TutorialPhase)>;

  UI_ID GetPopUIID() const override { return UI_TUTORIAL; }
  void SetLocalize() override {}
  void SetEvent(CompleteEvent tutorialCompleteEvent, std::function<void()> tutorialCloseEvent) {
    OnTutorialCompleteEvent = std::move(tutorialCompleteEvent);
    OnTutorialCloseEvent = std::move(tutorialCloseEvent);
  }
  void SetInfo(TutorialPhase ePhase, double dGoldCount, double dGemCount) {
    m_eTutorialPhase = ePhase;
    m_dGoldCount = dGoldCount;
    m_dGemCount = dGemCount;
  }
  void CloseAnimationComplete() override {
    if (OnTutorialCloseEvent) OnTutorialCloseEvent();
  }
  void OnDestroy() override {
    OnTutorialCompleteEvent = nullptr;
    OnTutorialCloseEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  TutorialPhase m_eTutorialPhase = FTP_BaseControl;
  double m_dGoldCount = 0;
  double m_dGemCount = 0;
  CompleteEvent OnTutorialCompleteEvent;
  std::function<void()> OnTutorialCloseEvent;
};
