// The ranking, quest and time-warp menus of the hub.
#include "ui/UIGameManager.h"

#include <nlohmann/json.hpp>

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "menus/UIQuestScreens.h"
#include "menus/UIRankRewardScreens.h"
#include "menus/UIRankScreens.h"
#include "menus/UITimeWarpScreens.h"
#include "net/SocialManager.h"
#include "net/NetworkReplies.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestInfo.h"
#include "player/QuestManager.h"
#include "ui/PopUpManager.h"
#include "ui/UILineMessage.h"

namespace {

// The usable time-warp stage: the whole part of the best stage times 0.2, in single precision.
int UsableTimeWarpStage(int nBestStage) { return static_cast<int>(static_cast<float>(nBestStage) * 0.2f); }

// Whether a reply's data carries the total of that currency (the key the merge reads as the balance).
bool ReplyHoldsTotal(const std::string& strData, CommDefine::GoodsType eType) {
  // A type other than gem or coin is looked up as "rebirth_point", so the caller has to tell the
  // types apart itself before it credits anything.
  const char* key = eType == CommDefine::GoodsType::GT_Gem    ? "gem"
                    : eType == CommDefine::GoodsType::GT_Coin ? "gold"
                                                              : "rebirth_point";
  // Parsing runs with exceptions off: malformed text gives a discarded value, which is no object,
  // so it counts as a reply without the total. A key whose value is null counts as missing too.
  const nlohmann::json data = nlohmann::json::parse(strData, nullptr, false);
  return data.is_object() && data.contains(key) && !data[key].is_null();
}

// Gives null when there is no popup manager, as well as when the popup does not open, so callers
// need only the one test before they fill the menu.
template <class T>
T* OpenMenu(UI_ID eID) {
  PopUpManager* popups = PopUpManager::Instance();
  return popups ? popups->OpenPopUpUI<T>(eID) : nullptr;
}

}  // namespace

// ---- ranking ----

void UIGameManager::OnClickRank() {
  PlayerGameInfo* state = m_getPlayerGameInfo;
  if (!state) return;
  // Before the first rebirth the button only shows a message; this test comes before the ranking
  // kind is looked at.
  if (state->GetRebirthCount() == 0) {
    PopUpManager::OnLineMessage(OrbaltDataManager::ToLocalize("$strKey_TimeWarp_After_Rebirth"), MsgT_Info, nullptr);
    return;
  }
  const Rank_Type kind = state->GetRankType();
  if (kind == RT_None) return;
  // An empty rank list leads to the UIRank screen, which gets the play event; with entries the
  // UIRankInfo board opens instead and gets the player's own rank as well.
  if (state->GetRankList().empty()) {
    if (auto* intro = OpenMenu<UIRank>(UI_RANK)) {
      intro->SetEvent(m_events.rankPlayEvent);
      intro->SetInfo(state->GetEquipCharacterItem(), state->GetRankRewardList(), kind);
    }
    return;
  }
  if (auto* board = OpenMenu<UIRankInfo>(UI_RANK_INFO))
    board->SetInfo(state->GetEquipCharacterItem(), state->GetMyRank(), state->GetRankList(),
                   state->GetRankRewardList(), kind);
}

void UIGameManager::OnClickGooglePlay() {
  if (SocialManager* social = SocialManager::Instance()) social->ShowLeaderBoardUI();
}

UIPopUp* UIGameManager::OpenRankAsk() {
  // The player state is tested before the popup is opened, so a popup that could not be filled
  // never appears. Null tells the caller that nothing was opened.
  auto* ask = m_getPlayerGameInfo ? OpenMenu<UIRankAsk>(UI_RANK_ASK) : nullptr;
  if (!ask) return nullptr;
  // The popup keeps the callback and may outlast this object, so the lambda holds an engine::Ref
  // and tests it before the call. The other callbacks given to popups here follow the same rule.
  engine::Ref<UIGameManager> self(this);
  ask->SetInfo(m_getPlayerGameInfo->GetRankType(), [self] {
    if (self) self->OnClickRank();
  });
  return ask;
}

UIPopUp* UIGameManager::OpenRankReward(const CRankRewardResult& result) {
  auto* reward = m_getPlayerGameInfo ? OpenMenu<UIRankReward>(UI_RANK_REWARD) : nullptr;
  if (!reward) return nullptr;
  engine::Ref<UIGameManager> self(this);
  // The icons go through OnShowRewardGoodsItem, which shows the flight, and not through
  // OnRewardGoodsItem, the path used for goods that are credited as they land. Swapping the two
  // would change what gets counted.
  reward->SetEvent([self](int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
    if (self) self->OnShowRewardGoodsItem(nItemIndex, dCount, camera, vPos);
  });
  reward->SetInfo(result, m_getPlayerGameInfo->GetNickName());
  return reward;
}

// ---- quests ----

void UIGameManager::OnClickQuest() {
  PlayerGameInfo* state = m_getPlayerGameInfo;
  QuestManager* quests = QuestManager::Instance();
  // Both the player state and the quest manager are needed by SetInfo below, so without either the
  // popup is not opened at all.
  auto* popup = state && quests ? OpenMenu<UIQuest>(UI_QUEST) : nullptr;
  if (!popup) return;
  engine::Ref<UIGameManager> self(this);
  popup->SetEvent(
      [self](QuestInfo* quest) {
        if (self) self->OnQuestReward(quest);
      },
      m_events.showAdsRewardEvent, m_events.checkCanShowAdsEvent,
      [self](int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
        if (self) self->OnRewardGoodsItem(nItemIndex, dCount, camera, vPos);
      });
  popup->SetInfo(quests->GetQuestInfoList(), state->GetNextShowAdsLastTime());
}

void UIGameManager::OnQuestReward(QuestInfo* questInfo) {
  // While one claim waits for the running report, further claims are dropped, so the wait has one
  // routine and one loading display to clean up.
  if (!questInfo || !m_getPlayerGameInfo || m_bQuestRewardWaiting) return;
  // The server pays on the counts it has stored, so the counts made since the last report go first. A
  // report already on its way may have been written before them: the claim waits for it to end.
  if (!WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_Quest)) {
    SendQuestReward(questInfo);
    return;
  }
  // The wait is begun only while the object is active, because OnDisable is what cleans up a wait
  // cut short. On an inactive object the claim is dropped and can be made again later.
  if (!gameObject().activeInHierarchy()) return;
  // The flag and the loading display are set before the coroutine starts. The routine clears both
  // when it ends, so setting them afterwards could leave them on for good if it ended at once.
  m_bQuestRewardWaiting = true;
  PopUpManager::ShowLoading();
  m_routineQuestReward = StartCoroutine(QuestRewardAfterReport(questInfo));
  // With no routine running, nothing would ever clear the flag or hide the loading display, so
  // both are undone here.
  if (!m_routineQuestReward) {
    m_bQuestRewardWaiting = false;
    PopUpManager::HideLoading();
  }
}

void UIGameManager::OnDisable() {
  // Only a pending wait is ended. Its claim is then not sent, and HideLoading answers the
  // ShowLoading made in OnQuestReward; without a wait, hiding could remove a loading display that
  // belongs to something else.
  if (!m_bQuestRewardWaiting) return;
  StopCoroutine(m_routineQuestReward);
  m_bQuestRewardWaiting = false;
  PopUpManager::HideLoading();
}

engine::Routine UIGameManager::QuestRewardAfterReport(QuestInfo* questInfo) {
  // Every request ends (its time-out included), so the wait does too.
  while (WebNetwork::Instance()->IsDoingNetworkDataPacket(NDPT_Quest)) co_await engine::NextFrame();
  // The wait's own state is cleared before the claim goes out: SendQuestReward shows the loading
  // display again if its request starts, and OnDisable must no longer treat this routine as
  // waiting.
  m_bQuestRewardWaiting = false;
  PopUpManager::HideLoading();
  SendQuestReward(questInfo);
}

void UIGameManager::SendQuestReward(QuestInfo* questInfo) {
  // Checked again because frames may have passed since OnQuestReward made the same test.
  if (!m_getPlayerGameInfo) return;
  // The counts are reported before the claim is sent, since the claim is paid on what the server
  // has stored.
  WebNetwork::Instance()->OnSendUpdateQuestInfo(m_getPlayerGameInfo->GetAccessToken());
  engine::Ref<UIGameManager> self(this);
  std::function<void(QuestInfo*, const std::string&)> onSuccess = [self](QuestInfo* quest, const std::string& data) {
    if (self) self->OnQuestRewardSuccess(quest, data);
  };
  // Loading is shown only when the send reports success. HideLoading is handed over with the
  // request, so a request that never started would leave the display without anything to hide it.
  if (WebNetwork::Instance()->OnSendQuestReward(m_getPlayerGameInfo->GetAccessToken(),
                                                m_getPlayerGameInfo->GetGoldCount(), questInfo, std::move(onSuccess),
                                                &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

void UIGameManager::OnQuestRewardSuccess(QuestInfo* questInfo, const std::string& strData) {
  PlayerGameInfo* state = m_getPlayerGameInfo;
  if (!state) return;
  // The merge into the player state comes first and its result is kept: a currency is credited
  // separately below only if the merge succeeded.
  const bool merged = state->EditItemInfo(strData);
  GDReceiveOneReawrdInfo reward;
  const bool read = reward.StartJsonDecode(strData) && reward.rewardItem;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  // Stays null when the reply cannot be decoded, holds no reward item, or names an index without a
  // row. The quest is still marked and the list refreshed in that case; only the credit and the
  // reward popup are left out.
  const rtDataItem* row = read && method ? method->GetItem(reward.rewardItem->m_nDataIndex) : nullptr;
  if (!row) {
    engine::LogWarning("UIGameManager: the quest reward reply names no reward item; only its merge counts");
  } else {
    // The credit does not depend on the popup, so the amount is counted even if the reward screen
    // fails to open.
    if (merged) CreditQuestCurrency(row, reward.rewardItem->m_dCount, strData);
    if (auto* popup = OpenMenu<UIQuestRewrad>(UI_QUEST_REWARD)) {
      engine::Ref<UIGameManager> self(this);
      popup->SetEvent([self] {
        if (self) self->OnQuestRewardDone();
      });
      // The call names its class to reach the SetEvent that takes the icon flight; the call above
      // sets the callback for when the reward screen is done.
      popup->UIRewardGoodsEffect::SetEvent(
          [self](int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
            if (self) self->OnShowRewardGoodsItem(nItemIndex, dCount, camera, vPos);
          });
      popup->SetInfo(row, reward.rewardItem->m_dCount);
    }
  }
  // The quest is marked as paid before the sort, and the list is redrawn after it, so the open
  // popup shows the new state in the new order. The last step reports the quest state again.
  if (questInfo) questInfo->OnGetedReward();
  if (QuestManager* quests = QuestManager::Instance()) quests->SortQuest();
  RefreshQuestList();
  WebNetwork::Instance()->OnSendUpdateQuestInfo(state->GetAccessToken());
}

void UIGameManager::OnQuestRewardDone() {
  RefreshQuestList();
  OnInitGoods();
}

void UIGameManager::OnRewardShowAds(stItemInfo rewardGemInfo, stItemInfo rewardGoldInfo) {
  PopUpManager* popups = PopUpManager::Instance();
  // The popup is fetched only if it is open, so a quest list closed during the video counts as
  // absent.
  auto* quests = popups && popups->IsPopupUIOpened(UI_QUEST) ? popups->GetPopUpUI<UIQuest>(UI_QUEST) : nullptr;
  if (!quests) {
    // The video's goods are credited as their icons land: they fly even without the list.
    OnRewardGoodsItem(rewardGemInfo.nItemIndex, rewardGemInfo.dItemCount, engine::Vector3::zero());
    OnRewardGoodsItem(rewardGoldInfo.nItemIndex, rewardGoldInfo.dItemCount, engine::Vector3::zero());
    return;
  }
  // Without a player state a default DateTime is passed on as the next time for a video.
  const engine::DateTime next = m_getPlayerGameInfo ? m_getPlayerGameInfo->GetNextShowAdsLastTime() : engine::DateTime();
  quests->OnRewardShowAds(rewardGemInfo, rewardGoldInfo, next);
  quests->OnRefreshInfo();
}

// A currency reward the reply does not carry as a total is credited here, once; the flight only shows it.
void UIGameManager::CreditQuestCurrency(const rtDataItem* row, double dCount, const std::string& strData) {
  // The cast gives null for a missing row and for an item that is not a goods row, so neither is
  // credited. For a gem reward of 50, a reply with a "gem" total adds nothing here, while one
  // without it calls AddDia(50).
  const auto* goods = dynamic_cast<const rtDataGoods*>(row);
  if (!goods || !m_getPlayerGameInfo || ReplyHoldsTotal(strData, goods->m_eGoodsType)) return;
  if (goods->m_eGoodsType == CommDefine::GoodsType::GT_Gem)
    m_getPlayerGameInfo->AddDia(dCount);
  else if (goods->m_eGoodsType == CommDefine::GoodsType::GT_Coin)
    m_getPlayerGameInfo->AddGold(dCount);
  else if (goods->m_eGoodsType == CommDefine::GoodsType::GT_RebirthPoint)
    m_getPlayerGameInfo->AddRebirthPoint(dCount);
}

void UIGameManager::RefreshQuestList() {
  PopUpManager* popups = PopUpManager::Instance();
  // A closed quest popup needs no refresh, since OnClickQuest fills it from the quest manager each
  // time it opens.
  if (popups && popups->IsPopupUIOpened(UI_QUEST))
    if (auto* quests = popups->GetPopUpUI<UIQuest>(UI_QUEST)) quests->OnRefreshInfo();
}

// ---- time warp ----

void UIGameManager::OnTimeWarp() {
  PlayerGameInfo* state = m_getPlayerGameInfo;
  auto* warp = state ? OpenMenu<UITimeWarp>(UI_TIMEWARP) : nullptr;
  if (!warp) return;
  warp->SetEvent(m_events.selectTimeWarpEvent);
  // The stage offered is a fifth of the best one, cut to a whole number: a best stage of 57 gives
  // 11, and one of 4 gives 0. The last argument tells whether the player has been reborn at least
  // once.
  warp->SetInfo(state->GetEquipCharacterItem(), UsableTimeWarpStage(state->GetBestStageLevel()),
                state->GetRebirthCount() > 0);
}
