// The weapon-slot side panel's button.
#include "ui/UIGameManager.h"

void UIGameManager::OnClickWeapon() {}
