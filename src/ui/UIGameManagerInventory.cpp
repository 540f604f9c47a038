// The inventory's button and its refreshes after the game mode's replies.
#include "ui/UIGameManager.h"

void UIGameManager::OnClickInventory() {}
void UIGameManager::OnUpdateEnchant() {}
void UIGameManager::OnUpdateDisassemble() {}
