// The hub's queued notices, automatic tutorials and the options button.
#include "ui/UIGameManager.h"

void UIGameManager::CheckTutorialPhase() {}
void UIGameManager::StartTutorialBaseControl() {}
void UIGameManager::StartRankInfo() {}
void UIGameManager::StartRankRewardResult() {}
void UIGameManager::StartEventInfo() {}
void UIGameManager::OnClickOption() {}
