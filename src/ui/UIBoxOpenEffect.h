// The box-opening popup (45): once its opening has ended it plays the box animation ("Intro", then "Loop"
// and "Open") with its sound, closes when the animation completes, and hands the box's contents back from
// its closing step, however it was closed. Either a design item (the stage-clear reward box) or a reward
// record (the rebirth box), with the matching callback; SetEvent comes before SetInfo.
//
//   auto* box = PopUpManager::Instance()->OpenPopUpUI<UIBoxOpenEffect>(UI_BOX_OPEN_EFFECT);
//   box->SetEvent([this](const rtDataItem* item) { ShowItem(item); });
//   box->SetInfo(dataItem);
#pragma once

#include <functional>
#include <memory>

#include "engine/resources.h"
#include "net/NetworkReplies.h"
#include "ui/UIPopUp.h"

class BonelEffect;
class rtDataItem;

class UIBoxOpenEffect : public UIPopUp {
 public:
  using DoneEvent = std::function<void(const rtDataItem*)>;
  using DoneEvent2 = std::function<void(std::shared_ptr<GDReceiveReawrdInfo>)>;

  // ---- Set by the template ----
  BonelEffect* m_EffectBoxOpen = nullptr;

  const rtDataItem* m_dataReardItem = nullptr;
  std::shared_ptr<GDReceiveReawrdInfo> m_RewardInfo;

  UI_ID GetPopUIID() const override { return UI_BOX_OPEN_EFFECT; }
  void SetLocalize() override {}
  // Listens to the box animation already, so that a box opened without SetEvent still closes.
  void Awake() override;
  void OnDestroy() override;
  // Plays the box; without a box animation the popup closes at once.
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override;

  // Each keeps one callback and drops the other.
  void SetEvent(DoneEvent doneEvent);
  void SetEvent(DoneEvent2 doneEvent2);
  // Keep the contents and hide the box until the opening has ended.
  void SetInfo(const rtDataItem* dataItem);
  void SetInfo(std::shared_ptr<GDReceiveReawrdInfo> rewardInfo);
  // The box animation has completed.
  void OnAniDone();

  static void RegisterTemplate(engine::Resources& resources);

 private:
  void ListenToBox();
  void HideBox();

  DoneEvent OnDoneEvent;
  DoneEvent2 OnDoneEvent2;
};
