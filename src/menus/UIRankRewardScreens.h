// What the weekly ranking pays: the reward table (59) of every bracket, and one finished ranking's result
// (60) whose OK claims it ("rank/rewardRankResult"): the reply is merged into the player state (its "gem" is
// the balance after the claim), the first reward flies to its counter only as a show, and each inner list of
// the reply's "add_item" is revealed (46), one after another; then the result closes.
//
//   auto* result = PopUpManager::Instance()->OpenPopUpUI<UIRankReward>(UI_RANK_REWARD);
//   result->SetEvent([hub](int item, double n, engine::Camera* cam, engine::Vector3 pos) {
//     hub->OnShowRewardGoodsItem(item, n, cam, pos);     // shows, never credits: the merge has
//   });
//   result->SetInfo(pendingResult, nickName);
// (UIGameManager::OpenRankReward does exactly that.) A player presses m_btnOK.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "net/NetworkReplies.h"
#include "player/CRankManager.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class UIRankRewardInfoListItem : public UIListItemBase {
 public:
  engine::Label* m_labelRank = nullptr;
  engine::Label* m_labelRewardCount_1 = nullptr;
  engine::Sprite* m_spriteRewardIcon_2 = nullptr;
  engine::Label* m_labelRewardCount_2 = nullptr;

  void SetInfo(const CRankRewardInfo& rewardInfo);
};

class UIRankRewardInfoList : public UIListBase {
 public:
  // Every bracket, in order, on the rows by position; rows beyond the last are hidden.
  void OnListInfo(const std::vector<CRankRewardInfo>& list);
  void SetInfo(const std::vector<CRankRewardInfo>& list);
};

class UIRankRewardInfo : public UIPopUp {
 public:
  UIRankRewardInfoList* m_UIRankRewardList = nullptr;  // set by the template

  UI_ID GetPopUIID() const override { return UI_RANK_REWARD_INFO; }
  void Awake() override;
  void SetLocalize() override {}
  void SetInfo(const std::vector<CRankRewardInfo>& listRewardInfo);
};

class UIRankReward : public UIPopUp {
 public:
  using RewardGoodsEffectEvent =
      std::function<void(int nItemIndex, double dRewardCount, engine::Camera* camera, engine::Vector3 vPos)>;
  static constexpr float kFlightWait = 1.0f;

  // ---- Set by the template ----
  engine::Label* m_labelRank = nullptr;
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelNickName = nullptr;
  engine::Label* m_labelLevel = nullptr;
  engine::Sprite* m_spriteRewardItemIcon1 = nullptr;
  engine::Label* m_labelRewardItemCount1 = nullptr;
  engine::Sprite* m_spriteRweardItemIcon2 = nullptr;
  engine::Label* m_labelRewardItemCount2 = nullptr;
  engine::Button* m_btnOK = nullptr;

  CRankRewardResult m_RewardResult;
  GDRankReawrdInfo m_RewardInfo;
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;

  UI_ID GetPopUIID() const override { return UI_RANK_REWARD; }
  void SetLocalize() override;
  void OnDestroy() override;
  // Closed without its closing step while the sequence runs: the overlay goes too.
  void CloseWindow() override;

  void SetEvent(RewardGoodsEffectEvent rewardGoodsEffectEvent) { OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvent); }
  void SetInfo(const CRankRewardResult& rewardResult, const std::string& strNickName);
  // The claim behind the waiting screen; the popup stays open. Nothing while a claim or its sequence runs.
  void OnClickOK();
  // The claim's reply: merged, read, then the reward sequence.
  void OnRankRewardSuccess(const std::string& strData);
  bool IsRewarding() const { return m_bRewarding; }

 private:
  engine::Routine RewardSequence();
  void EndSequence();

  bool m_bRewarding = false;
  bool m_bBlocking = false;
};

// The two templates and the table's row.
void RegisterRankRewardTemplates(engine::Resources& resources);
