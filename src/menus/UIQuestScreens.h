// The quest screens: the quest list (37) with a rewarded-video row on top that counts down to the next
// video, one row per quest chain (progress, grade stars, the claim button), and the quest reward (38) whose
// OK flies a currency reward to its counter.
//
//   auto* quests = PopUpManager::Instance()->OpenPopUpUI<UIQuest>(UI_QUEST);
//   quests->SetEvent(onClaim, onShowVideo, canShowVideo, goodsFlight);
//   quests->SetInfo(QuestManager::Instance()->GetQuestInfoList(), nextVideoTime);
//
// A player presses a row's m_btnReward (on its claimable look) and the video row's m_btnShowAds; on the
// reward, m_btnOK. The reward popup reports once however it closes (its OK, its reward control, the back key):
// the hub's claim road has credited the reward already, so the flight is only a show.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "player/AbilityInfo.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIRewardGoodsEffect.h"

class QuestInfo;
class rtDataItem;
class UIStar;

// The remaining time of the video row's countdown: its minutes and seconds, two digits each, joined by ":".
// Hours are not shown (the designed cool-downs stay below one).
std::string QuestRemainTimeText(double dSeconds);

class UIQuestListItem : public UIListItemBase {
 public:
  static constexpr float kStarSpacing = 42;
  static constexpr const char* kStarTemplate = "UI_Star";

  // ---- Set by the template ----
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelQuestTitleName = nullptr;
  engine::Label* m_labelQuestDescription = nullptr;
  engine::Label* m_labelQuestConditionCount = nullptr;
  engine::Sprite* m_spriteQuestProgress = nullptr;
  engine::Label* m_labelRewardCount = nullptr;
  engine::Label* m_labelRewardCount2 = nullptr;
  engine::Sprite* m_spriteRewardIcon = nullptr;
  engine::Sprite* m_spriteRewardIcon2 = nullptr;
  engine::GameObject* m_objOn = nullptr;        // claimable
  engine::GameObject* m_objOff = nullptr;       // unfinished
  engine::GameObject* m_objComplete = nullptr;  // claimed
  engine::Button* m_btnReward = nullptr;        // on m_objOn
  engine::Transform* m_tranStar = nullptr;

  QuestInfo* m_QuestInfo = nullptr;
  std::vector<UIStar*> m_listUIStar;
  std::function<void(QuestInfo*)> OnRewardEvent;

  void SetLocalize() override;
  void SetEvent(std::function<void(QuestInfo*)> rewardEvent) { OnRewardEvent = std::move(rewardEvent); }
  void SetInfo(QuestInfo* questInfo);
  void OnClickReward();
  void OnDestroy() override;

 private:
  void SetStars(int nMaxGrade, int nGrade);
};

class UIAdsRewardItem : public UIListItemBase {
 public:
  // ---- Set by the template ----
  engine::GameObject* m_objOn = nullptr;   // ready
  engine::GameObject* m_objOff = nullptr;  // waiting
  engine::Label* m_labelShowADS1 = nullptr;
  engine::Label* m_labelShowADS2 = nullptr;
  engine::Button* m_btnShowAds = nullptr;

  engine::DateTime m_dateNextShowAdsTime;  // UTC
  std::function<void()> OnShowAdsEvent;
  std::function<bool()> OnCheckCanShowAdsEvent;

  void SetLocalize() override;
  void SetEvent(std::function<void()> showAdsEvent, std::function<bool()> checkCanShowAdsEvent);
  void SetInfo(engine::DateTime dateNextShowAds);
  void Update() override;
  void OnClickShowAds();
  engine::Vector3 GetShowAdsRewardEffectPosition() const;
  void OnDestroy() override;
};

class UIQuestList : public UIListBase {
 public:
  static constexpr int kBoundsOffset = 40;

  UIScrollViewOptimize* m_ScrollViewOptimize = nullptr;
  const engine::Template* m_ADSItemPrefab = nullptr;
  UIAdsRewardItem* m_UIAdsRewardItem = nullptr;  // made on first need
  std::vector<QuestInfo*> m_listQuestInfo;
  engine::DateTime m_dateNextShowAdsTime;
  std::function<void(QuestInfo*)> OnRewardEvent;
  std::function<void()> OnShowAdsEvent;
  std::function<bool()> OnCheckCanShowAdsEvent;

  void Init() override;
  void SetEvent(std::function<void(QuestInfo*)> rewardEvent, std::function<void()> showAdsEvent,
                std::function<bool()> checkCanShowAdsEvent);
  void SetInfo(const std::vector<QuestInfo*>& listQuestInfo, engine::DateTime dateNextShowAds);
  // Virtual index 0 is the video row, k >= 1 is quest k - 1; the video row keeps slot 0.
  void UpdateDragList(int nStartIndex) override;
  engine::Vector3 GetShowAdsRewardEffectPosition() const;
  void OnUpdateRewardShowAds(engine::DateTime dateNextShowAds);
  void OnDestroy() override;

 private:
  void PlaceVideoRow(int& nSlot, float& fX, float& fY);
  void PlaceQuestRow(int& nSlot, float& fX, float& fY, QuestInfo* quest);
};

class UIQuest : public UIPopUp {
 public:
  using RewardGoodsEffectEvent = UIRewardGoodsEffect::RewardGoodsEffectEvent;

  UIQuestList* m_UIQuestList = nullptr;  // set by the template
  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;

  UI_ID GetPopUIID() const override { return UI_QUEST; }
  void Awake() override;
  void SetLocalize() override;
  void OnLanguageChange() override;
  void OnDestroy() override;

  void SetEvent(std::function<void(QuestInfo*)> rewardEvent, std::function<void()> showAdsEvent,
                std::function<bool()> checkCanShowAdsEvent, RewardGoodsEffectEvent rewardGoodsEffectEvnet);
  void SetInfo(const std::vector<QuestInfo*>& listQuestInfo, engine::DateTime dateNextShowAds);
  // The visible rows again at the current scroll position, from the live list.
  void OnRefreshInfo();
  // A watched video's goods fly from the video row; the row counts down to the next one.
  void OnRewardShowAds(stItemInfo rewardGemInfo, stItemInfo rewardGoldInfo, engine::DateTime dateNextShowAds);

 private:
  const std::vector<QuestInfo*>* m_pLiveList = nullptr;
};

class UIQuestRewrad : public UIRewardGoodsEffect {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteRewardIcon = nullptr;
  engine::Label* m_labelRewardCount = nullptr;
  engine::Button* m_btnOK = nullptr;

  const rtDataItem* m_dataRewardItem = nullptr;
  std::function<void()> OnRewardOKEvent;

  UI_ID GetPopUIID() const override { return UI_QUEST_REWARD; }
  void SetLocalize() override;
  void OnDestroy() override;
  // The report, once per SetInfo, after the closing animation or a close without one.
  void CloseAnimationComplete() override;
  void CloseWindow() override;

  void SetEvent(std::function<void()> rewardOkEvent) { OnRewardOKEvent = std::move(rewardOkEvent); }
  using UIRewardGoodsEffect::SetEvent;
  using UIRewardGoodsEffect::SetInfo;
  void SetInfo(const rtDataItem* dataRewardItem, double dRewardCount);
  // OK: a currency flies (once), then the popup closes 1.5 s later; any other item closes at once.
  void OnOkReward() override;
  void OnCloseForGoodsEffect() override { Close(); }
  void OnClickReward() { Close(); }

 private:
  void Report();
  bool m_bReported = true;
};

// The two templates, the quest row, the video row and the star.
void RegisterQuestTemplates(engine::Resources& resources);
