// The weapon-slot side panel's button.
#include "menus/UIWeapon.h"
#include "ui/PimTools.h"
#include "ui/UIGameManager.h"

// Opening an open panel only fills it again.
void UIGameManager::OnClickWeapon() {
  if (!m_UIWeapon) return;
  ShowSideMenu(m_UIWeapon);
  m_UIWeapon->OnOpen();
}
