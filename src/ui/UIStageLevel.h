// The stage-level banner (popup 1): names the stage and its theme, closes itself 1 s (real time) after it
// opened and reports from its closing step. Not pausable; the back key is off while it is open.
//
//   auto* banner = PopUpManager::Instance()->OpenPopUpUI<UIStageLevel>(UI_STAGE_LEVEL);
//   banner->SetEvent([this] { OnPhase_Ready(); });
//   banner->SetInfo(dataStage, nStageLevel);
#pragma once

#include <functional>

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class rtDataStage;

class UIStageLevel : public UIPopUp {
 public:
  using ShowDoneEvent = std::function<void()>;

  // ---- Set by the template ----
  engine::Label* m_labelStageCount = nullptr;
  engine::Label* m_labelStageName = nullptr;

  float m_fShowTime = 0;  // real seconds left

  UI_ID GetPopUIID() const override { return UI_STAGE_LEVEL; }
  bool IsPausable() const override { return false; }
  void SetLocalize() override {}
  void OnDestroy() override;
  // Base Open, then the back key off; the show time starts at 1 s.
  void Open() override;
  // Sound "stage_alram".
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override;
  void Update() override;

  // Replaces the done callback of this opening.
  void SetEvent(ShowDoneEvent showDoneEvent) { OnShowDoneEvent = std::move(showDoneEvent); }
  // The stage number and the theme's name; the show time starts again at 1 s.
  void SetInfo(const rtDataStage* dataStage, int nLevel);

  static void RegisterTemplate(engine::Resources& resources);

 private:
  ShowDoneEvent OnShowDoneEvent;
};
