// The ranking, quest and time-warp menus of the hub.
#include "ui/UIGameManager.h"

#include "data/OrbaltDataManager.h"
#include "menus/UIRankRewardScreens.h"
#include "menus/UIRankScreens.h"
#include "menus/UITimeWarpScreens.h"
#include "net/SocialManager.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopUpManager.h"
#include "ui/UILineMessage.h"

namespace {

// The usable time-warp stage: the whole part of the best stage times 0.2, in single precision.
int UsableTimeWarpStage(int nBestStage) { return static_cast<int>(static_cast<float>(nBestStage) * 0.2f); }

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
  if (state->GetRebirthCount() == 0) {
    PopUpManager::OnLineMessage(OrbaltDataManager::ToLocalize("$strKey_TimeWarp_After_Rebirth"), MsgT_Info, nullptr);
    return;
  }
  const Rank_Type kind = state->GetRankType();
  if (kind == RT_None) return;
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
  auto* ask = m_getPlayerGameInfo ? OpenMenu<UIRankAsk>(UI_RANK_ASK) : nullptr;
  if (!ask) return nullptr;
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
  reward->SetEvent([self](int nItemIndex, double dCount, engine::Camera* camera, engine::Vector3 vPos) {
    if (self) self->OnShowRewardGoodsItem(nItemIndex, dCount, camera, vPos);
  });
  reward->SetInfo(result, m_getPlayerGameInfo->GetNickName());
  return reward;
}

// ---- quests ----

void UIGameManager::OnClickQuest() {}
void UIGameManager::OnRewardShowAds(stItemInfo, stItemInfo) {}

// ---- time warp ----

void UIGameManager::OnTimeWarp() {
  PlayerGameInfo* state = m_getPlayerGameInfo;
  auto* warp = state ? OpenMenu<UITimeWarp>(UI_TIMEWARP) : nullptr;
  if (!warp) return;
  warp->SetEvent(m_events.selectTimeWarpEvent);
  warp->SetInfo(state->GetEquipCharacterItem(), UsableTimeWarpStage(state->GetBestStageLevel()),
                state->GetRebirthCount() > 0);
}
