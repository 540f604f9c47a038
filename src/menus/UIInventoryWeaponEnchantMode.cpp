// The weapons tab's enchant mode and disassembly: the target and material markers live in the weapons
// themselves, the weapon-enchant screen (23) and the disassembly ask (29) are opened by identity.
#include "menus/UIInventoryWeapon.h"
#include "menus/UIInventoryWeaponMenu.h"
#include "player/PlayerGameInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PopUpManager.h"

namespace {

WeaponItemInfo* FindChoice(const PlayerGameInfo* gameInfo, EnchantChoiceType eChoice) {
  if (!gameInfo) return nullptr;
  for (WeaponItemInfo* weapon : gameInfo->GetWeaponItems())
    if (weapon->GetEnchantChoiceType() == eChoice) return weapon;
  return nullptr;
}

}  // namespace

void UIInventoryWeapon::OnClickEnchantWeapon(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon || !HasNextEnchant(weapon)) return;
  ClearEnchantChoices();
  weapon->SetEnchantChoiceType(ECT_Left);
  RefillGrid();
  PopUpManager::Instance()->OpenPopUpUI(UI_INVENTORY_WEAPON_ENCHANT);
}

void UIInventoryWeapon::OpenEnchantMenu(UIInventoryWeaponItem* cell) {
  WeaponItemInfo* weapon = cell->GetWeaponItemInfo();
  auto* menu = PopUpManager::Instance()->OpenPopUpUI<UIInventoryWeaponEnchantMenu>(UI_INVENTORY_WEAPON_ENCHANT_MENU);
  if (!menu) return;
  UIInventoryWeaponList* grid = m_UIInventoryWeaponList;
  menu->SetEvent([this](int64_t lUID) { OnAddEnchantWeaponUse(lUID); },
                 [this](int64_t lUID) { OnEnchantCancle(lUID); },
                 [grid] {
                   if (grid) grid->NonSelectItem();
                 });
  menu->SetInfo(weapon, FindChoice(m_getGameInfo, ECT_Left), FindChoice(m_getGameInfo, ECT_Right),
                GetItemCount(weapon), GetAnchor(cell), GetMenuStartPos(cell));
}

void UIInventoryWeapon::OnAddEnchantWeaponUse(int64_t lUID) {
  if (!Find(lUID)) return;
  RefillGrid();
}

void UIInventoryWeapon::OnEnchantCancle(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon) return;
  weapon->SetEnchantChoiceType(ECT_None);
  RefillGrid();
}

void UIInventoryWeapon::ClearEnchantChoices() {
  AllMountCells([](UIInventoryWeaponItem* cell) {
    if (WeaponItemInfo* weapon = cell->GetWeaponItemInfo()) weapon->SetEnchantChoiceType(ECT_None);
  });
  if (m_UIInventoryWeaponList) m_UIInventoryWeaponList->OnInitDoEnchant();
  // A target chosen under another size tab is not in the grid's source: every weapon is cleared.
  if (m_getGameInfo)
    for (WeaponItemInfo* weapon : m_getGameInfo->GetWeaponItems()) weapon->SetEnchantChoiceType(ECT_None);
}

void UIInventoryWeapon::OnEnchantCancle() {
  ClearEnchantChoices();
  RefillGrid();
}

void UIInventoryWeapon::OnUpdateEnchant() {
  OnEnchantCancle();
  AllMountCells([](UIInventoryWeaponItem* cell) {
    if (cell->GetWeaponItemInfo()) cell->OnUpdateInfo();
  });
}

void UIInventoryWeapon::OnClickDisassemble(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon || weapon->IsBaseWeapon() || weapon->IsEquiped()) return;
  PopUpManager::Instance()->OpenPopUpUI(UI_DISASSEMBLE_ASK);
}
