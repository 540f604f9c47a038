// The popups that close a stage, as the stage controller opens them: the stage and theme success (5, 6),
// the stage fail (7), the clear reward (9) and the two video offers (8, 10). Each reports through the
// callbacks it is handed, after its closing step.
//
//   auto* fail = PopUpManager::Instance()->OpenPopUpUI<UIStageFail>(UI_STAGE_FAIL);
//   if (fail) fail->SetEvent([this] { OnPhase_Fail(); });   // no template: nothing opens (logged)
//
// The button a player presses on each: m_UIBtnOK on the success, theme success and fail screens (live once
// the count-up has ended); m_UIBtnOK (watch the video) and m_UIBtnCancle on the offers. The clear reward
// has none: it goes on by itself through the box opening (45) and the reward reveal (46).
//
// Whatever way a screen closes (its button, its time limit, the back key, all popups closed at once), the
// goods the server was told of are flown once and the clear's reward item is added once.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "net/NetworkReplies.h"
#include "player/AbilityInfo.h"
#include "ui/UIPopUp.h"

class BonelEffect;
class rtDataItem;
class PlayerGameInfo;

// Which result screen closed a cleared stage.
enum StageSuccessType : int32_t { SST_StageClear = 0, SST_ThemeClear = 1 };

// Where a result screen's goods stand: a group's origin is its icon, where the flight starts, with the amount
// to its right; the gold stands beside the gems when there are gems, else in the middle.
inline constexpr float kStageGoldWithGemsX = 90, kStageGoldAloneX = -86, kStageGemX = -190;

// The goods flight of a result screen: item index, amount, the screen's camera, the widget's world position.
using RewardGoodsEffectEvent = std::function<void(int, double, engine::Camera*, engine::Vector3)>;

// One goods flight from a widget; nothing for an amount of 0 (or less) or without a callback.
void FlyStageGoods(const RewardGoodsEffectEvent& flight, int nItemIndex, double dCount, engine::Camera* camera,
                   const engine::Transform* from);

class UIStageSuccess : public UIPopUp {
 public:
  using OKEvent = std::function<void(StageSuccessType, const packetRecvStageClear&)>;
  using StageClearRewardEvent =
      std::function<void(const rtDataItem*, UI_ID, StageSuccessType, const packetRecvStageClear&)>;

  static constexpr float m_fGoldEffectTime = 1.0f;

  // ---- Set by the template ----
  BonelEffect* m_effectSuccess = nullptr;
  engine::GameObject* m_objGemReward = nullptr;
  engine::Label* m_labelGemRewardCount = nullptr;
  engine::Transform* m_tranReward = nullptr;
  engine::Sprite* m_spriteRewardIcon = nullptr;
  engine::Label* m_labelRewardCount = nullptr;
  engine::Button* m_UIBtnOK = nullptr;

  UI_ID GetPopUIID() const override { return UI_STAGE_SUCCESS; }
  virtual StageSuccessType GetSuccessType() const { return SST_StageClear; }
  void SetLocalize() override;
  void OnDestroy() override;
  void Open() override;
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override;
  // Closed without its closing step: the goods still fly.
  void CloseWindow() override;
  // The back key takes the OK road, even during the count-up.
  void UpdateAndroidKey(AndroidKeyReult keyState) override;
  void Update() override;

  void SetEvent(RewardGoodsEffectEvent rewardGoodsEffectEvent, OKEvent okEvent, StageClearRewardEvent stageClearReward);
  // The reply is copied: the request hub's shared record is decoded again by later stage requests.
  virtual void SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo, const rtDataItem* dataStageClearRewardItem,
                       const packetRecvStageClear& resultData);
  void OnClickOk();
  bool IsOKEnabled() const { return m_bOKEnabled; }

  stItemInfo m_rewardGoldInfo;
  stItemInfo m_rewardGemInfo;
  const rtDataItem* m_dataStageClearRewardItem = nullptr;
  packetRecvStageClear m_StageClearResultData;
  float m_fAutoCloseTime = 0;
  bool m_bAutoClose = false;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;
  OKEvent OnOKEvent;
  StageClearRewardEvent OnStageClearReward;

 protected:
  // The opening's presentation before the count-up (the theme success adds its banner).
  virtual engine::Routine PresentIntro();
  engine::Routine Present();
  engine::Routine CountUp();
  void ShowSuccessEffect();
  void SetCountLabels(double t);
  void EnableOK(bool bEnable);

 private:
  void TakeOK();
  void FlyRewards();
  bool OpenFirstClearTutorial();
  void Report();
  engine::Routine CloseLater();

  bool m_bOKEnabled = false;
  bool m_bFlown = false;
};

class UIThemeSuccess : public UIStageSuccess {
 public:
  // ---- Set by the template ----
  engine::Widget* m_widgetVictory = nullptr;
  engine::GameObject* m_objLabelVictory = nullptr;
  engine::Label* m_labelSuccessDescription = nullptr;
  engine::Label* m_labelSuccess = nullptr;

  UI_ID GetPopUIID() const override { return UI_THEME_SUCCESS; }
  StageSuccessType GetSuccessType() const override { return SST_ThemeClear; }
  void SetLocalize() override;
  void Open() override;
  // The description names m_strThemeName.
  void SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo, const rtDataItem* dataStageClearRewardItem,
               const packetRecvStageClear& resultData) override;
  void SetInfo(std::string strThemeName, stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo,
               const rtDataItem* dataStageClearRewardItem, const packetRecvStageClear& resultData);

  std::string m_strThemeName;

 protected:
  engine::Routine PresentIntro() override;
};

class UIStageFail : public UIPopUp {
 public:
  engine::Button* m_UIBtnOK = nullptr;  // set by the template

  UI_ID GetPopUIID() const override { return UI_STAGE_FAIL; }
  void SetLocalize() override;
  void OnDestroy() override;
  void Open() override;
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override;
  // The back key is the OK.
  void UpdateAndroidKey(AndroidKeyReult keyState) override;
  void Update() override;
  void SetEvent(std::function<void()> okEvent) { OnOKEvent = std::move(okEvent); }
  void OnClickOK();

  float m_fAutoCloseTime = 0;
  bool m_bAutoClose = false;
  std::function<void()> OnOKEvent;

 private:
  engine::Routine PlaySounds();
};

class UIStageClearReward : public UIPopUp {
 public:
  using OKEvent = UIStageSuccess::OKEvent;

  UI_ID GetPopUIID() const override { return UI_STAGE_CLEAR_REWARD; }
  void SetLocalize() override {}
  void OnDestroy() override;
  // Adds the reward item (once); then the first-weapon tutorial after the closing step, or the OK at once.
  void Close() override;
  void CloseAnimationComplete() override;
  // Closed without its closing step: the item is still added.
  void CloseWindow() override;
  void SetEvent(OKEvent okEvent) { OnOKEvent = std::move(okEvent); }
  // Starts the presentation: the line message, the box opening, the reveal.
  void SetInfo(const rtDataItem* dataItem, PlayerGameInfo* gameInfo, StageSuccessType successType,
               const packetRecvStageClear& resultData);
  // The box has opened: the item is added and the reveal shows what the server gave.
  void OnGetReward(const rtDataItem* dataRewardItem);
  void OnTutorialDone();

  PlayerGameInfo* m_getPlayerGameInfo = nullptr;
  const rtDataItem* m_dataStageClearRewardItem = nullptr;
  packetRecvStageClear m_StageClearResultData;
  bool m_bTutorialWeapon = false;
  StageSuccessType m_SuccessType = SST_StageClear;
  OKEvent OnOKEvent;

 private:
  engine::Routine Present();
  void AddRewardItem();
  void ReportOK();

  bool m_bItemAdded = true;  // nothing to add before SetInfo
  bool m_bReported = false;
};

// Base of the two video offers: the goods flight and the one way on (cancel, time-out, video done or
// failed), run once per opening.
class UIStageADBase : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Button* m_UIBtnOK = nullptr;  // watch the video
  engine::Button* m_UIBtnCancle = nullptr;

  void SetLocalize() override;
  void OnDestroy() override;
  void Open() override;
  // The back key is the cancel (nothing while the video shows).
  void UpdateAndroidKey(AndroidKeyReult keyState) override;
  void Update() override;
  void SetEvent(RewardGoodsEffectEvent rewradEvent, std::function<void()> cancleEvent) {
    OnRewardGoodsEffectEvent = std::move(rewradEvent);
    OnCancleEvent = std::move(cancleEvent);
  }
  void OnClickOK();
  void OnClickCancle();
  void OnAdsDone();
  void OnAdsFail();
  // Runs the cancel callback and closes, once per opening.
  void End();

  float m_fAutoCloseTime = 0;
  bool m_bAutoClose = false;
  bool m_bADSShow = false;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;
  std::function<void()> OnCancleEvent;

 protected:
  // The video has earned its reward.
  virtual void Reward() = 0;
  void ResetOffer();
  void Fly(int nItemIndex, double dCount, engine::Transform* from);
  // 1 s for the icons, then the way on.
  engine::Routine EndLater();
  bool IsWaiting() const;

 private:
  bool m_bRewarded = false;
  bool m_bEnded = false;
};

class UIStageFailAD : public UIStageADBase {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteRewardIcon = nullptr;
  engine::Label* m_labelRewardCount = nullptr;

  UI_ID GetPopUIID() const override { return UI_STAGE_FAIL_AD; }
  // Draws the bonus: gems or gold of the boss.
  void SetInfo(PlayerGameInfo* gameInfo, double dBossGold);

  PlayerGameInfo* m_getPlayerGameInfo = nullptr;
  double m_dBossGold = 0;
  int m_nRewardItemIndex = 0;
  double m_dCount = 0;

 protected:
  // Flown and credited on the device: no request grants it.
  void Reward() override;
};

class UIStageClearAD : public UIStageADBase {
 public:
  // ---- Set by the template ----
  engine::Transform* m_tranReward = nullptr;
  engine::Sprite* m_spriteRewardIcon = nullptr;
  engine::Label* m_labelRewardCount = nullptr;
  engine::GameObject* m_objGemReward = nullptr;
  engine::Label* m_labelGemRewardCount = nullptr;

  UI_ID GetPopUIID() const override { return UI_STAGE_CLEAR_AD; }
  void SetInfo(stItemInfo rewardGoldInfo, stItemInfo rewardGemInfo);
  // The server's grant: its amounts fly, then the way on.
  void OnAdsReward(packetRecvStageClear* rewardInfo);

  stItemInfo m_rewardGoldInfo;
  stItemInfo m_rewardGemInfo;

 protected:
  // Asks the server for the bonus; a refused or failed request goes on without it.
  void Reward() override;

 private:
  void OnRewardRequestDone();
  engine::Routine EndAfterErrorBox();

  bool m_bRewardReplied = false;
};

// The templates of popups 5 to 10 and of the box opening (45).
void RegisterStageResultTemplates(engine::Resources& resources);
