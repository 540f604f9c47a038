// The small action menus of the weapons tab, opened next to the tapped cell: a stored weapon (19), an
// equipped weapon (20) and a stored weapon while the weapon-enchant screen is open (21). A menu decides
// nothing: it shows each button live or greyed from the weapon's state, and a live button hands the weapon's
// uid to its callback and closes the menu; a greyed one does nothing.
//
//   auto* menu = PopUpManager::Instance()->OpenPopUpUI<UIInventoryWeaponMenu>(UI_INVENTORY_WEAPON_MENU);
//   menu->SetEvent(onEquip, onEnchant, onDecomposition, onDetail, onClose);
//   menu->SetInfo(weapon, count, anchorBits, cellPosition);
#pragma once

#include <cstdint>
#include <functional>

#include "engine/math.h"
#include "engine/resources.h"
#include "ui/UIPopUp.h"

class WeaponItemInfo;

// Bit numbers of a menu's anchor set: which side of the weapon area the tapped cell lies on.
enum MenuAnchorType : int32_t { MAT_Top = 0, MAT_Bottom = 1, MAT_Left = 2, MAT_Right = 3 };

class UIInventoryWeaponMenuBase : public UIPopUp {
 public:
  using UIDEvent = std::function<void(int64_t)>;

  int64_t m_lUID = 0;
  std::function<void()> OnCloseEvent;

  void OnClickClose();
  void OnDestroy() override;
  engine::Vector3 GetMenuPosition() const;

 protected:
  // The inner panel at the tapped cell's place moved by the anchor bits: sideways 122 either way; up and
  // down by the open size h as the two kinds of menu have it.
  void PlaceMenu(int nAnchor, engine::Vector3 vStartPos, bool bEnchantMenu);
  // A live button: the callback with the weapon's uid, then the menu closes.
  void Report(const UIDEvent& event);
  static void SetButton(engine::GameObject* objOn, engine::GameObject* objOff, bool bLive);
  static bool IsLive(const engine::GameObject* objOn);
  void SetTexts(std::initializer_list<const char*> keys);
};

class UIInventoryWeaponMenu : public UIInventoryWeaponMenuBase {
 public:
  engine::GameObject* m_objEquipOn = nullptr;
  engine::GameObject* m_objEquipOff = nullptr;
  engine::GameObject* m_objEnchantOn = nullptr;
  engine::GameObject* m_objEnchantOff = nullptr;
  UIDEvent OnEquipEvent, OnEnchantEvent, OnDecompositionEvent, OnDetailInfoEvent;

  UI_ID GetPopUIID() const override { return UI_INVENTORY_WEAPON_MENU; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(UIDEvent equipEvent, UIDEvent enchantEvent, UIDEvent decompositionEvent, UIDEvent detailInfoEvent,
                std::function<void()> closeEvent);
  void SetInfo(const WeaponItemInfo* itemInfo, double dItemCount, int nAnchor, engine::Vector3 vStartPos);
  void OnClickEquip();
  void OnClickEnchant();
  void OnClickDecomposition() { Report(OnDecompositionEvent); }
  void OnClickDetailInfo() { Report(OnDetailInfoEvent); }
};

class UIInventoryEquipWeaponMenu : public UIInventoryWeaponMenuBase {
 public:
  engine::GameObject* m_objUnEquipOn = nullptr;
  engine::GameObject* m_objUnEquipOff = nullptr;
  engine::GameObject* m_objEnchantOn = nullptr;
  engine::GameObject* m_objEnchantOff = nullptr;
  UIDEvent OnUnEquipEvent, OnEnchantEvent, OnDetailInfoEvent;

  UI_ID GetPopUIID() const override { return UI_INVENTORY_EQUIP_WEAPON_MENU; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(UIDEvent unEquipEvent, UIDEvent enchantEvent, UIDEvent detailInfoEvent, std::function<void()> closeEvent);
  void SetInfo(const WeaponItemInfo* itemInfo, double dItemCount, int nAnchor, engine::Vector3 vStartPos);
  void OnClickUnEquip();
  void OnClickEnchant();
  void OnClickDetailInfo() { Report(OnDetailInfoEvent); }
};

class UIInventoryWeaponEnchantMenu : public UIInventoryWeaponMenuBase {
 public:
  engine::GameObject* m_objEnchantUseOn = nullptr;
  engine::GameObject* m_objEnchantUseOff = nullptr;
  engine::GameObject* m_objCancleOn = nullptr;
  engine::GameObject* m_objCancleOff = nullptr;
  UIDEvent OnEnchantEvent, OnCancleEvent;

  UI_ID GetPopUIID() const override { return UI_INVENTORY_WEAPON_ENCHANT_MENU; }
  void SetLocalize() override;
  void OnDestroy() override;
  void SetEvent(UIDEvent enchantEvent, UIDEvent cancleEvent, std::function<void()> closeEvent);
  // leftItemInfo: the enchant screen's target; rightItemInfo: its material, or none.
  void SetInfo(const WeaponItemInfo* itemInfo, const WeaponItemInfo* leftItemInfo,
               const WeaponItemInfo* rightItemInfo, double dItemCount, int nAnchor, engine::Vector3 vStartPos);
  void OnClickEnchant();
  void OnClickCancle();
};

// Whether the weapon can be enchanted once more (an enchant row for the next level).
bool HasNextEnchant(const WeaponItemInfo* itemInfo);

// The templates of the weapons tab's popups: menus 19, 20, 21 and the detail popup 22.
void RegisterInventoryWeaponTemplates(engine::Resources& resources);
