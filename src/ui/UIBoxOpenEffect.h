// The box-opening popup (45) as the rebirth sequence opens it: it hands the reward record back when it has
// closed. The box animation belongs to the screen.
#pragma once

#include <functional>
#include <memory>

#include "net/NetworkReplies.h"
#include "ui/UIPopUp.h"

class UIBoxOpenEffect : public UIPopUp {
 public:
  using DoneEvent2 = std::function<void(std::shared_ptr<GDReceiveReawrdInfo>)>;

  UI_ID GetPopUIID() const override { return UI_BOX_OPEN_EFFECT; }
  void SetLocalize() override {}
  void SetEvent(DoneEvent2 doneEvent2) { OnDoneEvent2 = std::move(doneEvent2); }
  void SetInfo(std::shared_ptr<GDReceiveReawrdInfo> rewardInfo) { m_RewardInfo = std::move(rewardInfo); }
  void CloseAnimationComplete() override {
    if (OnDoneEvent2) OnDoneEvent2(m_RewardInfo);
  }
  void OnDestroy() override {
    OnDoneEvent2 = nullptr;
    UIPopUp::OnDestroy();
  }

  std::shared_ptr<GDReceiveReawrdInfo> m_RewardInfo;
  DoneEvent2 OnDoneEvent2;
};
