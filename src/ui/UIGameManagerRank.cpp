// The ranking, quest and time-warp menus of the hub.
#include "ui/UIGameManager.h"

void UIGameManager::OnClickRank() {}
void UIGameManager::OnClickGooglePlay() {}
void UIGameManager::OnClickQuest() {}
void UIGameManager::OnRewardShowAds(stItemInfo, stItemInfo) {}
void UIGameManager::OnTimeWarp() {}
