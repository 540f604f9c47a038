// The two screens the game mode's rebirth sequence opens after the server has accepted a rebirth: the
// completion message (49), which hands the reply's reward record on when it has closed, and the result
// (50) with the points gained, which calls its done callback when it has closed. The presentation of both
// (labels, effects, the message's own 2 s close, the first-time time-warp tutorial) belongs to the screens.
#pragma once

#include <functional>
#include <memory>

#include "net/NetworkReplies.h"
#include "ui/UIPopUp.h"

class UIRebirthCompleteMessageBox : public UIPopUp {
 public:
  using CloseEvent = std::function<void(std::shared_ptr<GDReceiveReawrdInfo>)>;

  UI_ID GetPopUIID() const override { return UI_REBIRTH_COMPLETE_MESSAGE_BOX; }
  void SetLocalize() override {}
  void SetEvent(CloseEvent closeEvent) { OnCloseEvent = std::move(closeEvent); }
  void SetInfo(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo) {
    m_RebirthRewardItemInfo = std::move(rebirthRewardItemInfo);
  }
  void CloseAnimationComplete() override {
    if (OnCloseEvent) OnCloseEvent(m_RebirthRewardItemInfo);
  }
  void OnDestroy() override {
    OnCloseEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  std::shared_ptr<GDReceiveReawrdInfo> m_RebirthRewardItemInfo;
  CloseEvent OnCloseEvent;
};

class UIRebirthSuccess : public UIPopUp {
 public:
  UI_ID GetPopUIID() const override { return UI_REBIRTH_SUCCESS; }
  void SetLocalize() override {}
  void SetEvent(std::function<void()> rebirhDoneEvent) { OnRebirthDoneEvent = std::move(rebirhDoneEvent); }
  void SetInfo(double dRebirthPoint) { m_dRebirthPoint = dRebirthPoint; }
  void CloseAnimationComplete() override {
    if (OnRebirthDoneEvent) OnRebirthDoneEvent();
  }
  void OnDestroy() override {
    OnRebirthDoneEvent = nullptr;
    UIPopUp::OnDestroy();
  }

  double m_dRebirthPoint = 0;
  std::function<void()> OnRebirthDoneEvent;
};
