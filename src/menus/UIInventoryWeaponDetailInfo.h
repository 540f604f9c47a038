// One weapon's details (popup 22): name, icon, "+N" badge, description, the equip effect of its current
// enchantment and four information lines (grade, kind, feature, attack speed).
#pragma once

#include <string>

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class WeaponItemInfo;

class UIInventoryWeaponDetailInfo : public UIPopUp {
 public:
  engine::Label* m_labelWeaponName = nullptr;
  engine::Label* m_labelWeaponDescription = nullptr;
  engine::Label* m_labelWeaponEquipEffectDescription = nullptr;
  engine::Label* m_labelWeaponInfoDescription = nullptr;
  engine::Label* m_labelEnchant = nullptr;
  engine::Sprite* m_spriteWeaponIcon = nullptr;
  engine::GameObject* m_objEnchant = nullptr;

  UI_ID GetPopUIID() const override { return UI_INVENTORY_WEAPON_DETAIL_INFO; }
  void SetLocalize() override;
  void SetInfo(const WeaponItemInfo* itemInfo);
  void ShowEnchant(const WeaponItemInfo* itemInfo);

  // "key : value" lines; the attack speed is the attack delay in "0.##" followed by the seconds text.
  static std::string GetInfoText(const WeaponItemInfo& itemInfo);
  static void RegisterTemplate(engine::Resources& resources);
};
