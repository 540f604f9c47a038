// The ship side panel's button.
#include "ui/UIGameManager.h"

void UIGameManager::OnClickSpaceShip() {}
