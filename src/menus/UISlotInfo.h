// The slot info popup (14): one auto-weapon slot, the weapon in it (if any) with its enchant effect, the
// slot level, and the skills the slot unlocks by slot level.
//
//   auto* info = PopUpManager::Instance()->OpenPopUpUI<UISlotInfo>(UI_SLOT_INFO);
//   info->SetInfo(dataSlot, weaponOrNull, nSlotLevel);
#pragma once

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class WeaponItemInfo;
class rtDataAutoWeaponSlot;
class rtDataAutoWeaponSlotAbility;

class UISlotLevelInfoListItem : public UIListItemBase {
 public:
  engine::Label* m_labelLevel = nullptr;
  engine::Label* m_labelDescription = nullptr;

  void SetLocalize() override;
  // The skill's active slot level with two digits and what the skill gives.
  void SetInfo(const rtDataAutoWeaponSlot* dataSlot, const rtDataAutoWeaponSlotAbility* dataAbility);
};

class UISlotLevelInfoList : public UIListBase {
 public:
  // One row per skill of the slot, in order.
  void SetInfo(const rtDataAutoWeaponSlot* dataSlot);
};

class UISlotInfo : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteWeaponIcon = nullptr;
  engine::Label* m_labelWeaponName = nullptr;
  engine::Label* m_labelEnchant = nullptr;
  engine::GameObject* m_objEnchant = nullptr;  // the enchant badge
  engine::Label* m_labelSlotLevel = nullptr;
  engine::Label* m_labelWeaponEffectDescription = nullptr;
  UISlotLevelInfoList* m_UISlotLevelList = nullptr;

  UI_ID GetPopUIID() const override { return UI_SLOT_INFO; }
  void SetLocalize() override;
  void OnLanguageChange() override;
  // itemInfo may be none: no icon, name or effect then.
  void SetInfo(const rtDataAutoWeaponSlot* dataSlot, const WeaponItemInfo* itemInfo, int nSlotLevel);
  // The weapon icon and badge hidden, the weapon name and effect emptied.
  void InitInfo();

  static void RegisterTemplate(engine::Resources& resources);
};
