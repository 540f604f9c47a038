// The next-stage banner (popup 4): shows for 2 s of real time and reports from its closing step. Pausable,
// so it is the top popup while open and the back key closes it early.
//
//   PopUpManager::Instance()->OpenPopUpUI<UIStageNext>(UI_STAGE_NEXT)->SetEvent([this] { OnPhase_StageLevel(); });
#pragma once

#include <functional>

#include "engine/resources.h"
#include "ui/UIPopUp.h"

class UIStageNext : public UIPopUp {
 public:
  using EndEvent = std::function<void()>;

  float m_fShowTime = 0;  // real seconds left

  UI_ID GetPopUIID() const override { return UI_STAGE_NEXT; }
  void SetLocalize() override {}
  void OnDestroy() override;
  // Base Open; 2 s to show; sound "voice_next_stage".
  void Open() override;
  void CloseAnimationComplete() override;
  void Update() override;

  void SetEvent(EndEvent endEvent) { OnEndEvent = std::move(endEvent); }

  static void RegisterTemplate(engine::Resources& resources);

 private:
  EndEvent OnEndEvent;
};
