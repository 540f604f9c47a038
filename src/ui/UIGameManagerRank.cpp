// The ranking, quest and time-warp menus of the hub.
#include "ui/UIGameManager.h"

#include "menus/UITimeWarpScreens.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopUpManager.h"

namespace {

// The usable time-warp stage: the whole part of the best stage times 0.2, in single precision.
int UsableTimeWarpStage(int nBestStage) { return static_cast<int>(static_cast<float>(nBestStage) * 0.2f); }

}  // namespace

void UIGameManager::OnClickRank() {}
void UIGameManager::OnClickGooglePlay() {}
void UIGameManager::OnClickQuest() {}
void UIGameManager::OnRewardShowAds(stItemInfo, stItemInfo) {}

void UIGameManager::OnTimeWarp() {
  PopUpManager* popups = PopUpManager::Instance();
  PlayerGameInfo* state = m_getPlayerGameInfo;
  auto* warp = popups && state ? popups->OpenPopUpUI<UITimeWarp>(UI_TIMEWARP) : nullptr;
  if (!warp) return;
  warp->SetEvent(m_events.selectTimeWarpEvent);
  warp->SetInfo(state->GetEquipCharacterItem(), UsableTimeWarpStage(state->GetBestStageLevel()),
                state->GetRebirthCount() > 0);
}
