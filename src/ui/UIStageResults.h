// The popups that close a stage, as the stage controller opens them: the stage and theme success (5, 6),
// the stage fail (7), the clear reward (9) and the two video offers (8, 10). Each keeps the callbacks and
// data it is handed; its template (registered by whoever builds the screen) presents them and reports
// through the callbacks after its closing step.
//
//   auto* fail = PopUpManager::Instance()->OpenPopUpUI<UIStageFail>(UI_STAGE_FAIL);
//   if (fail) fail->SetEvent([this] { OnPhase_Fail(); });   // no template: nothing opens (logged)
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/camera.h"
#include "engine/math.h"
#include "net/NetworkReplies.h"
#include "player/AbilityInfo.h"
#include "ui/UIPopUp.h"

class rtDataItem;
class PlayerGameInfo;

// Which result screen closed a cleared stage.
enum StageSuccessType : int32_t { SST_StageClear = 0, SST_ThemeClear = 1 };

// The goods flight of a result screen: item index, amount, the screen's camera, the widget's world position.
using RewardGoodsEffectEvent = std::function<void(int, double, engine::Camera*, engine::Vector3)>;

class UIStageSuccess : public UIPopUp {
 public:
  using OKEvent = std::function<void(StageSuccessType, const packetRecvStageClear&)>;
  using StageClearRewardEvent =
      std::function<void(const rtDataItem*, UI_ID, StageSuccessType, const packetRecvStageClear&)>;

  UI_ID GetPopUIID() const override { return UI_STAGE_SUCCESS; }
  virtual StageSuccessType GetSuccessType() const { return SST_StageClear; }
  void SetLocalize() override {}
  void OnDestroy() override {
    OnRewardGoodsEffectEvent = nullptr;
    OnOKEvent = nullptr;
    OnStageClearReward = nullptr;
    UIPopUp::OnDestroy();
  }

  void SetEvent(RewardGoodsEffectEvent rewardGoodsEffectEvent, OKEvent okEvent, StageClearRewardEvent stageClearReward) {
    OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvent);
    OnOKEvent = std::move(okEvent);
    OnStageClearReward = std::move(stageClearReward);
  }
  // The reply is copied: the request hub's shared record is decoded again by later stage requests.
  void SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo, const rtDataItem* dataStageClearRewardItem,
               const packetRecvStageClear& resultData) {
    m_rewardGoldInfo = rewardGoldInfo;
    m_rewardGemInfo = rewardGemInfo;
    m_dataStageClearRewardItem = dataStageClearRewardItem;
    m_StageClearResultData = resultData;
  }

  stItemInfo m_rewardGoldInfo;
  stItemInfo m_rewardGemInfo;
  const rtDataItem* m_dataStageClearRewardItem = nullptr;
  packetRecvStageClear m_StageClearResultData;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;
  OKEvent OnOKEvent;
  StageClearRewardEvent OnStageClearReward;
};

class UIThemeSuccess : public UIStageSuccess {
 public:
  UI_ID GetPopUIID() const override { return UI_THEME_SUCCESS; }
  StageSuccessType GetSuccessType() const override { return SST_ThemeClear; }
  using UIStageSuccess::SetInfo;
  void SetInfo(std::string strThemeName, stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo,
               const rtDataItem* dataStageClearRewardItem, const packetRecvStageClear& resultData) {
    m_strThemeName = std::move(strThemeName);
    UIStageSuccess::SetInfo(rewardGoldInfo, rewardGemInfo, dataStageClearRewardItem, resultData);
  }

  std::string m_strThemeName;
};

class UIStageFail : public UIPopUp {
 public:
  UI_ID GetPopUIID() const override { return UI_STAGE_FAIL; }
  void SetLocalize() override {}
  void OnDestroy() override {
    OnOKEvent = nullptr;
    UIPopUp::OnDestroy();
  }
  void SetEvent(std::function<void()> okEvent) { OnOKEvent = std::move(okEvent); }

  std::function<void()> OnOKEvent;
};

class UIStageClearReward : public UIPopUp {
 public:
  using OKEvent = UIStageSuccess::OKEvent;

  UI_ID GetPopUIID() const override { return UI_STAGE_CLEAR_REWARD; }
  void SetLocalize() override {}
  void OnDestroy() override {
    OnOKEvent = nullptr;
    UIPopUp::OnDestroy();
  }
  void SetEvent(OKEvent okEvent) { OnOKEvent = std::move(okEvent); }
  void SetInfo(const rtDataItem* dataItem, PlayerGameInfo* gameInfo, StageSuccessType successType,
               const packetRecvStageClear& resultData) {
    m_dataStageClearRewardItem = dataItem;
    m_getPlayerGameInfo = gameInfo;
    m_SuccessType = successType;
    m_StageClearResultData = resultData;
  }

  PlayerGameInfo* m_getPlayerGameInfo = nullptr;
  const rtDataItem* m_dataStageClearRewardItem = nullptr;
  packetRecvStageClear m_StageClearResultData;
  StageSuccessType m_SuccessType = SST_StageClear;
  OKEvent OnOKEvent;
};

// Base of the two video offers: the goods flight and the one way on (cancel, time-out, video done).
class UIStageADBase : public UIPopUp {
 public:
  void SetLocalize() override {}
  void OnDestroy() override {
    OnRewardGoodsEffectEvent = nullptr;
    OnCancleEvent = nullptr;
    UIPopUp::OnDestroy();
  }
  void SetEvent(RewardGoodsEffectEvent rewradEvent, std::function<void()> cancleEvent) {
    OnRewardGoodsEffectEvent = std::move(rewradEvent);
    OnCancleEvent = std::move(cancleEvent);
  }

  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;
  std::function<void()> OnCancleEvent;
};

class UIStageFailAD : public UIStageADBase {
 public:
  UI_ID GetPopUIID() const override { return UI_STAGE_FAIL_AD; }
  void SetInfo(PlayerGameInfo* gameInfo, double dBossGold) {
    m_getPlayerGameInfo = gameInfo;
    m_dBossGold = dBossGold;
  }

  PlayerGameInfo* m_getPlayerGameInfo = nullptr;
  double m_dBossGold = 0;
};

class UIStageClearAD : public UIStageADBase {
 public:
  UI_ID GetPopUIID() const override { return UI_STAGE_CLEAR_AD; }
  void SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo) {
    m_rewardGoldInfo = rewardGoldInfo;
    m_rewardGemInfo = rewardGemInfo;
  }

  stItemInfo m_rewardGoldInfo;
  stItemInfo m_rewardGemInfo;
};
