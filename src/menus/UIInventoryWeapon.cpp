/*
 * Runs the weapons tab: mount cells for the equipped weapons, a grid of weapons filtered by the
 * selected tab, and the menus that open on a tapped cell. Create builds the cells once, SetInfo
 * binds the player's data, and UpdateEquipWeapon and RefillGrid redraw both halves from it.
 * Equipping takes two steps: the menu's equip action stores the chosen UID in m_lEquipWeaponUID
 * and marks the mounts that fit, then a tap on a mount checks the pair and sends the request. The
 * answers to equip and unequip requests are written to the player's data first, then reported to
 * the owner's callback, then drawn.
 */
#include "menus/UIInventoryWeapon.h"

#include <array>
#include <string>

#include "core/TremicFunction.h"
#include "core/TremicMath.h"
#include "data/OrbaltDataManager.h"
#include "menus/UIInventoryWeaponDetailInfo.h"
#include "menus/UIInventoryWeaponMenu.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"

using WeaponDetailType = CommDefine::WeaponDetailType;
using SizeType = CommDefine::WeaponType;

namespace {

constexpr float kScreenWidth = 1280, kScreenHeight = 720;

// The colour parts are on a scale of 0 to 255, as is the alpha that OnClickTab passes along with
// them.
struct TabTint {
  SizeType type;
  float r, g, b;
};
// A tab whose type has no entry here leaves the background in the colour of the tab before it.
constexpr std::array<TabTint, 4> kTabTints{{{SizeType::WT_None, 65, 184, 170},
                                            {SizeType::WT_Small, 185, 139, 65},
                                            {SizeType::WT_Medium, 184, 114, 65},
                                            {SizeType::WT_Larger, 182, 70, 64}}};

}  // namespace

// ---- creation ----

void UIInventoryWeapon::Awake() { Create(); }

// Awake, SetInfo and OnInitTab all call this, and whichever comes first does the work. The flag
// keeps a later call from adding a second set of cells.
void UIInventoryWeapon::Create() {
  if (m_bCreated) return;
  m_bCreated = true;
  SetLocalize();
  if (m_UIInventoryWeaponList) {
    m_UIInventoryWeaponList->Init();
    m_UIInventoryWeaponList->OnSelectWeaponItemEvent = [this](UIInventoryWeaponItem* cell) { OnSelectWeaponItem(cell); };
  }
  // The last place belongs to the user weapon and the ones before it to automatic weapons: five
  // places give mounts 0 to 3 and one user cell. The test also protects end() - 1 and back(),
  // which are undefined on an empty vector.
  if (!m_arrayTranWeaponSlot.empty()) {
    std::vector<engine::Transform*> basePlaces(m_arrayTranWeaponSlot.begin(), m_arrayTranWeaponSlot.end() - 1);
    CreateMountCells(basePlaces, m_objPrefabsWeapon);
  }
  // The rebirth mounts must follow the base mounts, because a cell's position in
  // m_listUIAutoWeaponItem is the slot position used for the player's data. With four base mounts
  // the first rebirth mount is slot 4.
  CreateMountCells(m_arrayTranWeaponRebirthSlot, m_objPrefabsWeaponForRebirth);
  if (!m_UIUserWeaponItem && !m_arrayTranWeaponSlot.empty())
    m_UIUserWeaponItem = CreateCell(m_objPrefabsWeapon, m_arrayTranWeaponSlot.back(), -1);
}

void UIInventoryWeapon::CreateMountCells(const std::vector<engine::Transform*>& places,
                                         const engine::Template* prefab) {
  // A place that gives no cell is left out of the list, so each place and the prefab have to be
  // set for list positions and slots to agree.
  for (size_t i = 0; i < places.size(); ++i)
    if (UIInventoryWeaponItem* cell = CreateCell(prefab, places[i], static_cast<int>(i)))
      m_listUIAutoWeaponItem.push_back(cell);
}

UIInventoryWeaponItem* UIInventoryWeapon::CreateCell(const engine::Template* prefab, engine::Transform* place,
                                                     int nIndex) {
  if (!prefab || !place) return nullptr;
  engine::GameObject* obj = TremicFunction::CreateObject(prefab, place);
  UIInventoryWeaponItem* cell = obj ? obj->GetComponent<UIInventoryWeaponItem>() : nullptr;
  if (!cell) return nullptr;
  // Mount cells report two things: a tap on the cell, which opens the menu for the mounted weapon,
  // and a tap that confirms the change during equip-select.
  cell->SetEvent([this](UIInventoryWeaponItem* c) { OnSelectEquipWeaponItem(c); },
                 [this](int64_t lUID) { OnClickChangeWeapon(lUID); });
  // The qualified name selects the base class's SetInfo, which takes the index, instead of the
  // cell's own versions, which take a weapon. The user cell gets -1 as it has no slot number.
  cell->UIListItemBase::SetInfo(nIndex, nullptr, nullptr);
  return cell;
}

void UIInventoryWeapon::OnDestroy() {
  OnEquipWeaponEvent = nullptr;
  OnUnEquipWeaponEvent = nullptr;
  OnEnchantWeaponEvent = nullptr;
  OnDisassembleWeaponEvent = nullptr;
  // The grid is a component of its own and its handler captures this tab, so the handler has to go
  // before the tab does.
  if (m_UIInventoryWeaponList) m_UIInventoryWeaponList->OnSelectWeaponItemEvent = nullptr;
}

void UIInventoryWeapon::SetLocalize() {
  static constexpr std::array<const char*, 11> kKeys = {
      "$strKey_Inventory_UserWeapon",      "$strKey_Inventory_SmallWeapon",     "$strKey_Inventory_MediumWeapon",
      "$strKey_Inventory_LargeWeapon",     "$strKey_Inventory_SmallWeapon",     "$strKey_Inventory_MediumWeapon",
      "$strKey_Inventory_LargeWeapon",     "$strKey_Inventory_Weapon_BaseSlot", "$strKey_Inventory_Weapon_BaseSlot",
      "$strKey_Inventory_Weapon_RebirthSlot", "$strKey_Inventory_Weapon_RebirthSlot"};
  // Size tabs' captions: small, medium, large, user weapon, each in two looks.
  static constexpr std::array<const char*, 4> kStorage = {"$strKey_Inventory_SmallWeapon",
                                                          "$strKey_Inventory_MediumWeapon",
                                                          "$strKey_Inventory_LargeWeapon",
                                                          "$strKey_Inventory_UserWeapon"};
  // Labels are optional from the end: an index past the template's list is skipped.
  auto set = [this](size_t i, const std::string& text) {
    if (i < m_labelLocalize.size()) PimTools::SetLabelText(m_labelLocalize[i], text);
  };
  for (size_t i = 0; i < kKeys.size(); ++i) set(i, OrbaltDataManager::ToLocalize(kKeys[i]));
  const std::string storage = OrbaltDataManager::ToLocalize("$strKey_Inventory_Storage");
  // The size captions follow the 11 fixed ones in pairs: i = 0 fills 11 and 12, i = 3 fills 17 and
  // 18. The two texts are joined without a separator, so any space has to come from the localized
  // strings.
  for (size_t i = 0; i < kStorage.size(); ++i) {
    const std::string caption = OrbaltDataManager::ToLocalize(kStorage[i]) + storage;
    set(kKeys.size() + 2 * i, caption);
    set(kKeys.size() + 2 * i + 1, caption);
  }
}

void UIInventoryWeapon::SetEvent(EquipWeaponEvent weaponEquipEvent, UIDEvent weaponUnEquipEvent,
                                 EnchantWeaponEvent weaponEnchantEvent, UIDEvent weaponDisassembleEvent) {
  // Each call replaces the earlier callbacks. The equip and unequip ones may be empty, as they are
  // tested before use.
  OnEquipWeaponEvent = std::move(weaponEquipEvent);
  OnUnEquipWeaponEvent = std::move(weaponUnEquipEvent);
  OnEnchantWeaponEvent = std::move(weaponEnchantEvent);
  OnDisassembleWeaponEvent = std::move(weaponDisassembleEvent);
}

// ---- opening and tabs ----

void UIInventoryWeapon::SetInfo(PlayerGameInfo* gameInfo, Player* player, engine::Camera* popupCamera) {
  // The cells must exist before UpdateEquipWeapon fills them, and SetInfo may arrive before Awake.
  Create();
  m_getGameInfo = gameInfo;
  m_getPlayer = player;
  m_getPopupCamera = popupCamera;
  m_lEquipWeaponUID = 0;
  UpdateEquipWeapon();
  if (!m_UITap.empty()) OnClickTab(m_UITap.front());
  if (!m_UIEquipTap.empty()) OnClickEquipTab(m_UIEquipTap.front());
  // OnClickTab returns at once when the first tab is still selected from an earlier opening.
  // Without this call the grid would then keep the contents of that opening.
  RefillGrid();
}

void UIInventoryWeapon::OnInitTab() {
  Create();
  // A return to the starting state with the player data already bound: a pending equip choice is
  // dropped, the first tabs are chosen and the grid accepts taps again.
  m_lEquipWeaponUID = 0;
  UpdateEquipWeapon();
  if (!m_UITap.empty()) OnClickTab(m_UITap.front());
  if (!m_UIEquipTap.empty()) OnClickEquipTab(m_UIEquipTap.front());
  if (m_UIInventoryWeaponList) {
    m_UIInventoryWeaponList->OnEnableItemSelect(true);
    m_UIInventoryWeaponList->NonSelectItem();
  }
  // The new mark is taken off all weapons the player holds, not just those of the tab on show.
  if (m_getGameInfo)
    for (WeaponItemInfo* weapon : m_getGameInfo->GetWeaponItems()) weapon->SetNewItem(false);
}

void UIInventoryWeapon::UpdateWeaponList() { RefillGrid(); }

void UIInventoryWeapon::RefillGrid() {
  // The filter comes from the selected tab, so nothing is filled before one has been chosen.
  if (m_UIInventoryWeaponList && m_SelectUITab) m_UIInventoryWeaponList->SetInfo(m_getGameInfo, m_SelectUITab->m_eType);
}

void UIInventoryWeapon::OnClickTab(UIInventoryWeaponTab* tab) {
  // A second tap on the current tab changes nothing, so it also leaves a pending equip choice
  // alone.
  if (!tab || tab == m_SelectUITab) return;
  m_SelectUITab = tab;
  for (UIInventoryWeaponTab* each : m_UITap)
    if (each) each->SetSelect(each == tab);
  // Moving to another tab abandons equip-select: the chosen UID and the marks on the mounts go
  // together, otherwise a mount could still offer a change with no weapon chosen.
  m_lEquipWeaponUID = 0;
  InitEquipWeaponState();
  RefillGrid();
  for (const TabTint& tint : kTabTints)
    if (tint.type == tab->m_eType) PimTools::SetColor(m_spriteBG, TremicMath::GetColor(tint.r, tint.g, tint.b, 255));
}

void UIInventoryWeapon::OnClickEquipTab(UIInventoryWeaponEquipTab* tab) {
  // Unlike the storage tabs, these leave the pending choice and the marks as they are, so a weapon
  // chosen earlier can still go to a mount on another page.
  if (!tab || tab == m_SelectUIEquipTab) return;
  m_SelectUIEquipTab = tab;
  for (UIInventoryWeaponEquipTab* each : m_UIEquipTap)
    if (each) each->SetSelect(each == tab);
}

// ---- cell states ----

void UIInventoryWeapon::AllMountCells(const std::function<void(UIInventoryWeaponItem*)>& each) const {
  // Includes the user cell, which is not in the list, so a state set through here reaches all
  // mounts.
  for (UIInventoryWeaponItem* cell : m_listUIAutoWeaponItem) each(cell);
  if (m_UIUserWeaponItem) each(m_UIUserWeaponItem);
}

void UIInventoryWeapon::UpdateEquipWeapon() {
  // Without player data the mounts are emptied and the rebirth count is taken as 0.
  const int rebirths = m_getGameInfo ? m_getGameInfo->GetRebirthCount() : 0;
  for (size_t p = 0; p < m_listUIAutoWeaponItem.size(); ++p) {
    const int pos = static_cast<int>(p);
    m_listUIAutoWeaponItem[p]->SetInfo(m_getGameInfo ? m_getGameInfo->GetEquipAutoWeaponItem(pos) : nullptr, pos,
                                       rebirths);
  }
  if (m_UIUserWeaponItem) m_UIUserWeaponItem->SetInfo(m_getGameInfo ? m_getGameInfo->GetEquipUserWeaponItem() : nullptr);
  // A redraw also takes away the equip-select marks. The chosen UID is not touched here; clearing
  // it is up to the caller.
  InitEquipWeaponState();
}

void UIInventoryWeapon::InitEquipWeaponState() {
  // The normal state: mounts can be selected and none offers a change.
  AllMountCells([](UIInventoryWeaponItem* cell) {
    cell->OnEnableItemSelect(true);
    cell->OnEnableEquipSelect(false);
  });
}

void UIInventoryWeapon::BlockEquipWeaponState() {
  // The first half of equip-select: mounts and grid stop taking selections. OnClickEquipWeapon
  // then marks the fitting mounts, so this has to run before it does.
  AllMountCells([](UIInventoryWeaponItem* cell) {
    cell->OnEnableItemSelect(false);
    cell->OnEnableEquipSelect(false);
  });
  if (m_UIInventoryWeaponList) m_UIInventoryWeaponList->OnEnableItemSelect(false);
}

UIInventoryWeaponItem* UIInventoryWeapon::GetMountCell(int nSlotPos) const {
  // Slot positions come from weapon data, so one outside the list, negative ones included, gives
  // no cell instead of a bad access.
  if (nSlotPos < 0 || nSlotPos >= static_cast<int>(m_listUIAutoWeaponItem.size())) return nullptr;
  return m_listUIAutoWeaponItem[static_cast<size_t>(nSlotPos)];
}

WeaponItemInfo* UIInventoryWeapon::Find(int64_t lUID) const {
  // UID 0 stands for no weapon. The handlers receive UIDs and look the weapon up again at each
  // step, so they do not hold a pointer across a menu or a request. A result that is not null also
  // proves that m_getGameInfo is set.
  return m_getGameInfo && lUID != 0 ? m_getGameInfo->GetWeaponItem(lUID) : nullptr;
}

WeaponItemInfo* UIInventoryWeapon::GetEquipWeaponItemInfo() const { return Find(m_lEquipWeaponUID); }

// ---- taps on cells ----

int UIInventoryWeapon::GetAnchor(const UIInventoryWeaponItem* cell) const {
  // Sets one vertical and one horizontal bit. A cell at (3, 2) with the centre at (0, 0) gives the
  // MAT_Top and MAT_Left bits. The comparisons are strict, so a cell exactly on the centre counts
  // as MAT_Bottom and MAT_Right.
  const engine::Vector3 pos = cell->GetPosition();
  const engine::Vector3 centre = m_tranItemListCenter ? m_tranItemListCenter->position() : engine::Vector3{};
  int bits = 1 << (pos.y - centre.y > 0 ? MAT_Top : MAT_Bottom);
  bits |= 1 << (pos.x - centre.x > 0 ? MAT_Left : MAT_Right);
  return bits;
}

engine::Vector3 UIInventoryWeapon::GetMenuStartPos(const UIInventoryWeaponItem* cell) const {
  if (!m_getPopupCamera) return {};
  // Turns the viewport position, 0 to 1 on both axes, into a 1280 x 720 space with its origin in
  // the middle: (0.75, 0.25) becomes (960 - 640, 180 - 360) = (320, -180). Without a camera the
  // menu starts at the origin.
  const engine::Vector3 v = m_getPopupCamera->WorldToViewportPoint(cell->GetPosition());
  return {v.x * kScreenWidth - kScreenWidth / 2, v.y * kScreenHeight - kScreenHeight / 2, v.z};
}

double UIInventoryWeapon::GetItemCount(const WeaponItemInfo* weapon) const {
  // Counts by item index, not by UID, so the number covers all weapons of the same kind.
  return m_getGameInfo && weapon ? m_getGameInfo->GetWeaponItemCount(weapon->GetItemIndex()) : 0;
}

void UIInventoryWeapon::OnSelectEquipWeaponItem(UIInventoryWeaponItem* cell) {
  WeaponItemInfo* weapon = cell ? cell->GetWeaponItemInfo() : nullptr;
  // An empty mount has no menu, so a tap on it ends here.
  if (!weapon) return;
  cell->SelectItem();
  // Mounts and grid share one visible selection, so picking in one clears the other.
  // OnSelectWeaponItem does the same the other way round.
  if (m_UIInventoryWeaponList) m_UIInventoryWeaponList->NonSelectItem();
  auto* menu = PopUpManager::Instance()->OpenPopUpUI<UIInventoryEquipWeaponMenu>(UI_INVENTORY_EQUIP_WEAPON_MENU);
  if (!menu) return;
  menu->SetEvent([this](int64_t lUID) { OnClickUnEquipWeapon(lUID); },
                 [this](int64_t lUID) { OnClickEnchantWeapon(lUID); },
                 [this](int64_t lUID) { OnClickDetailInfo(lUID); }, [this] { NonSelectEquipWeapon(); });
  menu->SetInfo(weapon, GetItemCount(weapon), GetAnchor(cell), GetMenuStartPos(cell));
}

void UIInventoryWeapon::OnSelectWeaponItem(UIInventoryWeaponItem* cell) {
  if (!cell || !cell->GetWeaponItemInfo()) return;
  AllMountCells([](UIInventoryWeaponItem* c) { c->NonSelectItem(); });
  // While the weapon-enchant screen is open, a tap in the grid goes to the enchant menu, and
  // otherwise to the usual equip, enchant, disassemble and details menu.
  if (PopUpManager::Instance()->IsPopupUIOpened(UI_INVENTORY_WEAPON_ENCHANT))
    OpenEnchantMenu(cell);
  else
    OpenWeaponMenu(cell);
}

void UIInventoryWeapon::OpenWeaponMenu(UIInventoryWeaponItem* cell) {
  WeaponItemInfo* weapon = cell->GetWeaponItemInfo();
  auto* menu = PopUpManager::Instance()->OpenPopUpUI<UIInventoryWeaponMenu>(UI_INVENTORY_WEAPON_MENU);
  if (!menu) return;
  UIInventoryWeaponList* grid = m_UIInventoryWeaponList;
  menu->SetEvent([this](int64_t lUID) { OnClickEquipWeapon(lUID); },
                 [this](int64_t lUID) { OnClickEnchantWeapon(lUID); },
                 [this](int64_t lUID) { OnClickDisassemble(lUID); }, [this](int64_t lUID) { OnClickDetailInfo(lUID); },
                 [grid] {
                   if (grid) grid->NonSelectItem();
                 });
  menu->SetInfo(weapon, GetItemCount(weapon), GetAnchor(cell), GetMenuStartPos(cell));
}

void UIInventoryWeapon::NonSelectEquipWeapon() {
  AllMountCells([](UIInventoryWeaponItem* cell) { cell->NonSelectItem(); });
}

// ---- equip-select ----

void UIInventoryWeapon::OnClickEquipWeapon(int64_t lUID) {
  WeaponItemInfo* chosen = Find(lUID);
  // Only a stored weapon can start equip-select. Nothing is sent yet; the request follows from
  // OnClickChangeWeapon.
  if (!chosen || chosen->IsEquiped()) return;
  m_lEquipWeaponUID = lUID;
  BlockEquipWeaponState();
  // There is a single mount for the user weapon, so it is marked without comparing weapon types.
  if (chosen->GetWeaponDetailType() == WeaponDetailType::WDT_User) {
    if (m_UIUserWeaponItem) m_UIUserWeaponItem->OnEnableEquipSelect(true);
    return;
  }
  // A mount is offered only if it is open and holds a weapon of the same type, since a change is
  // sent as a pair of UIDs. For a small weapon, an open mount with a small one is marked; an empty
  // mount, a closed one or one with a medium weapon is not.
  for (UIInventoryWeaponItem* cell : m_listUIAutoWeaponItem) {
    const WeaponItemInfo* mounted = cell->GetWeaponItemInfo();
    cell->OnEnableEquipSelect(mounted && mounted->GetWeaponType() == chosen->GetWeaponType() && cell->IsOpen());
  }
}

bool UIInventoryWeapon::CanEquip(const WeaponItemInfo* equip, const WeaponItemInfo* unequip) const {
  // The pair has to be two different weapons, the first in storage and the second mounted. This is
  // tested again at the confirming tap because the data may have changed since the marks were set.
  if (!m_getGameInfo || !equip || !unequip || equip == unequip || equip->IsEquiped() || !unequip->IsEquiped())
    return false;
  if (equip->GetWeaponDetailType() == WeaponDetailType::WDT_User)
    return unequip == m_getGameInfo->GetEquipUserWeaponItem() && m_UIUserWeaponItem &&
           m_UIUserWeaponItem->GetWeaponItemInfo() == unequip;
  if (equip->GetWeaponDetailType() != WeaponDetailType::WDT_Auto ||
      unequip->GetWeaponDetailType() != WeaponDetailType::WDT_Auto ||
      equip->GetWeaponType() != unequip->GetWeaponType())
    return false;
  // Data and display must agree: the slot the weapon claims has to be the cell that shows it, and
  // that cell has to be open.
  const UIInventoryWeaponItem* mount = GetMountCell(unequip->GetSlotPos());
  return mount && mount->GetWeaponItemInfo() == unequip && mount->IsOpen();
}

void UIInventoryWeapon::OnClickChangeWeapon(int64_t lUID) {
  WeaponItemInfo* equip = GetEquipWeaponItemInfo();
  WeaponItemInfo* unequip = Find(lUID);
  if (!CanEquip(equip, unequip)) {
    // The choice is given up only when one of the two weapons can no longer be found. If the mount
    // merely does not fit, the choice stays and another mount can be tapped.
    if (!equip || !unequip) m_lEquipWeaponUID = 0;
    return;
  }
  // The answer arrives later, when the tab may be gone. The callback therefore holds this
  // reference and tests it before use, not a bare this.
  engine::Ref<UIInventoryWeapon> self(this);
  const int64_t equipUID = equip->GetItemUID();
  // CanEquip has already ruled out a null m_getGameInfo. The loading cover goes up only if the
  // send call returns true, so a refused request does not leave it standing.
  if (WebNetwork::Instance()->OnSendEquipWeapon(
          m_getGameInfo->GetAccessToken(), m_getGameInfo->GetGoldCount(), equipUID, lUID,
          [self](int64_t lEquip, int64_t lUnequip, const std::string& strData) {
            if (self) self->OnChangeWeaponSuccess(lEquip, lUnequip, strData);
          },
          &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

void UIInventoryWeapon::OnChangeWeaponSuccess(int64_t lEquipUID, int64_t lUnequipUID, const std::string& strData) {
  // The player's data is updated before the callback and the redraw, since both may read it and
  // would otherwise work with the old mounting.
  if (m_getGameInfo) m_getGameInfo->EditItemInfo(strData);
  m_lEquipWeaponUID = 0;
  if (OnEquipWeaponEvent) OnEquipWeaponEvent(lEquipUID, lUnequipUID);
  UpdateEquipWeapon();
  RefillGrid();
}

// ---- unequip, disassembly, details ----

void UIInventoryWeapon::OnClickUnEquipWeapon(int64_t lUID) {
  WeaponItemInfo* weapon = Find(lUID);
  // A base weapon cannot be taken off by itself. It leaves its mount only through a change, where
  // CanEquip has no such test.
  if (!weapon || weapon->IsBaseWeapon() || !weapon->IsEquiped()) return;
  engine::Ref<UIInventoryWeapon> self(this);
  if (WebNetwork::Instance()->OnSendUnEquipWeapon(
          m_getGameInfo->GetAccessToken(), m_getGameInfo->GetGoldCount(), lUID,
          [self](int64_t uid, const std::string& strData) {
            if (self) self->OnUnEquipWeaponSuccess(uid, strData);
          },
          &PopUpManager::HideLoading))
    PopUpManager::ShowLoading();
}

void UIInventoryWeapon::OnUnEquipWeaponSuccess(int64_t lUID, const std::string& strData) {
  // The same order as after a change: data, callback, redraw.
  if (m_getGameInfo) m_getGameInfo->EditItemInfo(strData);
  if (OnUnEquipWeaponEvent) OnUnEquipWeaponEvent(lUID);
  UpdateEquipWeapon();
  RefillGrid();
}

void UIInventoryWeapon::OnClickDetailInfo(int64_t lUID) {
  // Details need no request and no owner callback, so the popup gets the weapon directly.
  WeaponItemInfo* weapon = Find(lUID);
  if (!weapon) return;
  if (auto* detail =
          PopUpManager::Instance()->OpenPopUpUI<UIInventoryWeaponDetailInfo>(UI_INVENTORY_WEAPON_DETAIL_INFO))
    detail->SetInfo(weapon);
}

