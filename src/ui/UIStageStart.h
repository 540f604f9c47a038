// The countdown banner (popup 2): counts 3, 2, 1 in real time, each number brought in by collapsing and
// growing the background, then shows the start sign, waits 1 s of game time and closes; its closing step
// reports true once and clears the callback. Not pausable; the back key is off while it is open.
//
//   PopUpManager::Instance()->OpenPopUpUI<UIStageStart>(UI_STAGE_START)->SetEvent([this](bool b) { OnPhase_Play(b); });
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class UIStageStart : public UIPopUp {
 public:
  using StageStartEvent = std::function<void(bool)>;

  // The size the background grows to behind the start sign, whatever the template's open size.
  static constexpr int kStartSignSize = 354;

  // ---- Set by the template ----
  engine::Label* m_labelCounting = nullptr;
  engine::GameObject* m_objStart = nullptr;  // the start sign

  int m_nCountingTime = 3;  // the number shown
  float m_fStartTime = 0;   // real seconds left; the count runs while it is above 1

  UI_ID GetPopUIID() const override { return UI_STAGE_START; }
  bool IsPausable() const override { return false; }
  void SetLocalize() override {}
  void OnDestroy() override;
  // Base Open; "3" from 4 s, the start sign hidden, sound "count_321", the back key off; a callback set
  // before the opening is called with false.
  void Open() override;
  // The callback with true, then it is cleared.
  void CloseAnimationComplete() override;
  void Update() override;

  void SetEvent(StageStartEvent stageStartEvent) { OnStageStartEvent = std::move(stageStartEvent); }

  static void RegisterTemplate(engine::Resources& resources);

 private:
  void StartCounting(engine::Routine routine);
  engine::Routine CountingNumber(int nNumber);
  engine::Routine CountingStart();

  StageStartEvent OnStageStartEvent;
  engine::RoutineHandle m_coCounting;
};
