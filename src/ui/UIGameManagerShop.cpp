// The shop's and the artifact panel's buttons.
#include "ui/UIGameManager.h"

void UIGameManager::OnClickShop() {}
void UIGameManager::OnClickArtifact() {}
