// The weapons tab's enchant mode and disassembly: the target and material markers live in the weapons
// themselves, the weapon-enchant screen (23) and the disassembly ask (29) are opened by identity.
#include "menus/UIEnchantAsks.h"
#include "menus/UIInventoryWeapon.h"
#include "menus/UIInventoryWeaponMenu.h"
#include "player/PlayerGameInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PopUpManager.h"

namespace {

// The weapon-enchant screen while it is open, else none.
UIInventoryWeaponEnchant* OpenEnchantScreen() {
  PopUpManager* popups = PopUpManager::Instance();
  // The manager is tested as well, so callers get a plain null both without a manager and with the
  // screen closed.
  if (!popups || !popups->IsPopupUIOpened(UI_INVENTORY_WEAPON_ENCHANT)) return nullptr;
  return popups->GetPopUpUI<UIInventoryWeaponEnchant>(UI_INVENTORY_WEAPON_ENCHANT);
}

}  // namespace

// Makes a weapon the enchantment target: its marker is set and the grid redrawn before the screen
// opens, then the screen gets its callbacks and finally the weapon.
void UIInventoryWeapon::OnClickEnchantWeapon(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon || !HasNextEnchant(weapon)) return;
  // Runs after the checks, so a refused weapon leaves earlier choices alone, and before the new
  // marker, so just one weapon is marked as the left one.
  ClearEnchantChoices();
  weapon->SetEnchantChoiceType(ECT_Left);
  RefillGrid();
  auto* screen = PopUpManager::Instance()->OpenPopUpUI<UIInventoryWeaponEnchant>(UI_INVENTORY_WEAPON_ENCHANT);
  if (!screen) return;
  // The callbacks are kept by the screen, so they test this reference in case the tab is gone when
  // they run.
  engine::Ref<UIInventoryWeapon> self(this);
  screen->SetEvent(
      [self](int64_t lUID_1, int64_t lUID_2) {
        if (self && self->OnEnchantWeaponEvent) self->OnEnchantWeaponEvent(lUID_1, lUID_2);
      },
      [self] {
        if (self) self->OnEnchantCancle();
      });
  screen->SetInfo(weapon);
}

void UIInventoryWeapon::OpenEnchantMenu(UIInventoryWeaponItem* cell) {
  WeaponItemInfo* weapon = cell->GetWeaponItemInfo();
  auto* menu = PopUpManager::Instance()->OpenPopUpUI<UIInventoryWeaponEnchantMenu>(UI_INVENTORY_WEAPON_ENCHANT_MENU);
  if (!menu) return;
  UIInventoryWeaponEnchant* screen = OpenEnchantScreen();
  if (!screen) return;
  // Copied to a local so that the closure below holds the grid itself and does not go through the
  // tab.
  UIInventoryWeaponList* grid = m_UIInventoryWeaponList;
  menu->SetEvent([this](int64_t lUID) { OnAddEnchantWeaponUse(lUID); },
                 [this](int64_t lUID) { OnEnchantCancle(lUID); },
                 [grid] {
                   if (grid) grid->NonSelectItem();
                 });
  // Target and material come from the open screen, not from the markers in the weapons.
  menu->SetInfo(weapon, screen->GetTarget(), screen->GetMaterial(), GetItemCount(weapon), GetAnchor(cell),
                GetMenuStartPos(cell));
}

// Works from the uid, so a weapon that has left the inventory since the menu opened is not found
// and nothing happens.
void UIInventoryWeapon::OnAddEnchantWeaponUse(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  UIInventoryWeaponEnchant* screen = OpenEnchantScreen();
  // The server takes no mounted or base weapon as a material: such a choice would only fail there.
  if (!weapon || !screen || weapon->IsEquiped() || weapon->IsBaseWeapon()) return;
  screen->AddEnchantItem(weapon);
  RefillGrid();
}

// Withdraws one material, unlike the overload without a uid, which clears every choice.
void UIInventoryWeapon::OnEnchantCancle(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon) return;
  UIInventoryWeaponEnchant* screen = OpenEnchantScreen();
  // The screen gives up its material only if it is this very weapon; another material stays in
  // place.
  if (screen && screen->GetMaterial() == weapon) screen->SubEnchantItem();
  // Only the right marker is removed, so calling this for the target leaves its left marker
  // standing.
  if (weapon->GetEnchantChoiceType() == ECT_Right) weapon->SetEnchantChoiceType(ECT_None);
  RefillGrid();
}

// Changes the weapons, not the cells: a marker already drawn stays visible until the cell is
// refreshed, so callers refill the grid afterwards.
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

// The cancel step redraws the grid but not the mounts, so the filled mount cells are refreshed
// here to show the weapon's new level and cleared marker.
void UIInventoryWeapon::OnUpdateEnchant() {
  OnEnchantCancle();
  AllMountCells([](UIInventoryWeaponItem* cell) {
    if (cell->GetWeaponItemInfo()) cell->OnUpdateInfo();
  });
}

// Sends nothing itself: the request leaves through the event of the ask. The ask reports a uid, so
// the closure holds no weapon pointer that could go stale.
void UIInventoryWeapon::OnClickDisassemble(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon || weapon->IsBaseWeapon() || weapon->IsEquiped()) return;
  auto* ask = PopUpManager::Instance()->OpenPopUpUI<UIInventoryDisassembleAsk>(UI_DISASSEMBLE_ASK);
  if (!ask) return;
  engine::Ref<UIInventoryWeapon> self(this);
  ask->SetEvent([self](int64_t uid) {
    if (self && self->OnDisassembleWeaponEvent) self->OnDisassembleWeaponEvent(uid);
  });
  ask->SetInfo(weapon);
}
