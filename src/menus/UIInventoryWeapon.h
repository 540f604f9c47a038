// The inventory's weapons tab: the equipped weapons in cells laid out like the ship's mounts (base mounts,
// rebirth mounts, the user-weapon cell) and the stored weapons in a grid filtered by size. Equip and unequip
// requests are sent from here; enchantment and disassembly go out through the callbacks. Three modes, held in
// the cells' states: browse, equip-select (only the mounts that can take the chosen weapon blink and answer)
// and enchant (while the weapon-enchant screen is open, stored taps open the material menu).
//
//   UIInventoryWeapon* tab = UIInventoryWeapon::Build(weaponPage);   // inside the inventory's template
//   tab->SetEvent(onEquip, onUnEquip, onEnchant, onDisassemble);      // once, at the inventory's creation
//   tab->SetInfo(gameInfo, player, popupCamera);                      // at each opening
//   tab->OnInitTab();                                                 // when the inventory's tab changes
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "menus/UIInventoryWeaponItem.h"

class PlayerGameInfo;
class Player;
class WeaponItemInfo;

class UIInventoryWeapon : public engine::Component {
 public:
  using EquipWeaponEvent = std::function<void(int64_t lUIDEquip, int64_t lUIDUnEquip)>;
  using UIDEvent = std::function<void(int64_t lUID)>;
  using EnchantWeaponEvent = std::function<void(int64_t lUID_1, int64_t lUID_2)>;

  // ---- Set by the template ----
  engine::Transform* m_tranItemListCenter = nullptr;
  std::vector<engine::Transform*> m_arrayTranWeaponSlot;         // base mounts, then the user-weapon cell
  std::vector<engine::Transform*> m_arrayTranWeaponRebirthSlot;  // rebirth mounts
  UIInventoryWeaponList* m_UIInventoryWeaponList = nullptr;
  engine::Sprite* m_spriteBG = nullptr;
  std::vector<UIInventoryWeaponEquipTab*> m_UIEquipTap;
  std::vector<UIInventoryWeaponTab*> m_UITap;
  std::vector<engine::Label*> m_labelLocalize;
  const engine::Template* m_objPrefabsWeapon = nullptr;
  const engine::Template* m_objPrefabsWeaponForRebirth = nullptr;

  // ---- Made at creation ----
  std::vector<UIInventoryWeaponItem*> m_listUIAutoWeaponItem;  // position in the list = slot position
  UIInventoryWeaponItem* m_UIUserWeaponItem = nullptr;

  // Creation step (once; also run by SetInfo when the page has not woken yet): texts, the grid, the mount
  // cells and the user-weapon cell.
  void Awake() override;
  void Create();
  void OnDestroy() override;

  void SetEvent(EquipWeaponEvent weaponEquipEvent, UIDEvent weaponUnEquipEvent, EnchantWeaponEvent weaponEnchantEvent,
                UIDEvent weaponDisassembleEvent);
  void SetInfo(PlayerGameInfo* gameInfo, Player* player, engine::Camera* popupCamera);
  // The inventory's main tab changed: back to browse, first size and mount tabs, new flags cleared.
  void OnInitTab();
  // The grid again for the selected size tab (after a disassembly).
  void UpdateWeaponList();
  // After a finished enchantment: every marker cleared, grid and mounts filled again.
  void OnUpdateEnchant();
  void SetLocalize();
  void OnLanguageChange() { SetLocalize(); }

  // ---- Tabs and cells ----
  void OnClickTab(UIInventoryWeaponTab* tab);
  void OnClickEquipTab(UIInventoryWeaponEquipTab* tab);
  void OnSelectEquipWeaponItem(UIInventoryWeaponItem* cell);
  void OnSelectWeaponItem(UIInventoryWeaponItem* cell);

  // ---- Menu handlers ----
  void OnClickEquipWeapon(int64_t lUID);
  void OnClickUnEquipWeapon(int64_t lUID);
  void OnClickEnchantWeapon(int64_t lUID);
  void OnClickDisassemble(int64_t lUID);
  void OnClickDetailInfo(int64_t lUID);
  void OnAddEnchantWeaponUse(int64_t lUID);
  void OnEnchantCancle(int64_t lUID);
  void NonSelectEquipWeapon();
  // A mount tapped in equip-select: the equip request.
  void OnClickChangeWeapon(int64_t lUID);
  // The weapon-enchant screen's cancel.
  void OnEnchantCancle();

  // ---- Replies ----
  void OnChangeWeaponSuccess(int64_t lEquipUID, int64_t lUnequipUID, const std::string& strData);
  void OnUnEquipWeaponSuccess(int64_t lUID, const std::string& strData);

  // ---- Cell states ----
  void UpdateEquipWeapon();
  void InitEquipWeaponState();
  void BlockEquipWeaponState();

  UIInventoryWeaponTab* GetSelectTab() const { return m_SelectUITab; }
  UIInventoryWeaponEquipTab* GetSelectEquipTab() const { return m_SelectUIEquipTab; }
  // The stored weapon chosen for equip-select, looked up again by its uid (none once it is gone).
  WeaponItemInfo* GetEquipWeaponItemInfo() const;
  // The mount cell of a slot position, none outside the mounts.
  UIInventoryWeaponItem* GetMountCell(int nSlotPos) const;
  // Whether the mount that holds lUnEquipUID can take the stored weapon lUIDEquip; both must be the
  // player's, the first stored, the second in an open mount (or the user-weapon cell) of the same kind.
  bool CanEquip(const WeaponItemInfo* equip, const WeaponItemInfo* unequip) const;

  // The tab's widgets under parent (the inventory's weapon page); the component wakes with its template.
  static UIInventoryWeapon* Build(engine::GameObject* parent);

 private:
  void CreateMountCells(const std::vector<engine::Transform*>& places, const engine::Template* prefab);
  UIInventoryWeaponItem* CreateCell(const engine::Template* prefab, engine::Transform* place, int nIndex);
  void AllMountCells(const std::function<void(UIInventoryWeaponItem*)>& each) const;
  // Anchor bits and the 1280 x 720 popup-space position of a tapped cell.
  int GetAnchor(const UIInventoryWeaponItem* cell) const;
  engine::Vector3 GetMenuStartPos(const UIInventoryWeaponItem* cell) const;
  double GetItemCount(const WeaponItemInfo* weapon) const;
  void RefillGrid();
  void ClearEnchantChoices();
  void OpenWeaponMenu(UIInventoryWeaponItem* cell);
  void OpenEnchantMenu(UIInventoryWeaponItem* cell);
  WeaponItemInfo* Find(int64_t lUID) const;

  PlayerGameInfo* m_getGameInfo = nullptr;
  Player* m_getPlayer = nullptr;
  engine::Camera* m_getPopupCamera = nullptr;
  UIInventoryWeaponEquipTab* m_SelectUIEquipTab = nullptr;
  UIInventoryWeaponTab* m_SelectUITab = nullptr;
  int64_t m_lEquipWeaponUID = 0;  // equip-select's chosen weapon (0: none)
  bool m_bCreated = false;
  EquipWeaponEvent OnEquipWeaponEvent;
  UIDEvent OnUnEquipWeaponEvent;
  EnchantWeaponEvent OnEnchantWeaponEvent;
  UIDEvent OnDisassembleWeaponEvent;
};
