// The two screens of a time warp that the game mode opens: the waiting animation (53) while the request
// runs and the sequence resets the stage, and the result (54) with the stage entered, which calls its close
// callback when it has closed. Their presentation (the animation, the label, the result's own 2 s close)
// belongs to the screens.
#pragma once

#include <functional>

#include "ui/UIPopUp.h"

class UITimeWarpLoading : public UIPopUp {
 public:
  UI_ID GetPopUIID() const override { return UI_TIMEWARP_LOADING; }
  void SetLocalize() override {}
};

class UITimeWarpSuccess : public UIPopUp {
 public:
  UI_ID GetPopUIID() const override { return UI_TIMEWARP_SUCCESS; }
  void SetLocalize() override {}
  void SetEvent(std::function<void()> closeEvent) { OnCloseEvent = std::move(closeEvent); }
  void SetInfo(int nLevel) { m_nStageLevel = nLevel; }
  void CloseAnimationComplete() override {
    if (OnCloseEvent) OnCloseEvent();
  }
  void OnDestroy() override {
    OnCloseEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  int m_nStageLevel = 0;
  std::function<void()> OnCloseEvent;
};
