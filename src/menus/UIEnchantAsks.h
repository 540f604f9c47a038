// The screens before an enchantment or a disassembly: the weapon-enchant screen (23), where a material weapon
// of the same kind is chosen for the target, the enchant question (28) with its payment, used for characters,
// ships and weapons, and the disassembly question (29) with the gems it gives. The questions report only
// from their closing step and only after OK; a close by cancel, the exit control or the back key reports
// nothing.
//
//   auto* ask = PopUpManager::Instance()->OpenPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK);
//   ask->SetEvent([](ItemInfo* item) { ... });   // after OK: the item given (none for a weapon)
//   ask->SetInfo(item, enchantRow);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class ItemInfo;
class rtDataEnchant;
class UIInventoryWeaponItem;
class WeaponItemInfo;

class UIInventoryWeaponEnchant : public UIPopUp {
 public:
  using EnchantStartEvent = std::function<void(int64_t lUID_1, int64_t lUID_2)>;

  // ---- Set by the template ----
  UIInventoryWeaponItem* m_LeftWeaponItem = nullptr;   // the target
  UIInventoryWeaponItem* m_RightWeaponItem = nullptr;  // the material
  // m_labelLocalize: [0] title, [1] enchant button, [2] cancel button, [3] and [4] the descriptions.

  UI_ID GetPopUIID() const override { return UI_INVENTORY_WEAPON_ENCHANT; }
  void SetLocalize() override;
  void OnDestroy() override;
  // The back key takes the cancel road, so the markers on the weapons are cleared as by the cancel button.
  void UpdateAndroidKey(AndroidKeyReult keyState) override;

  void SetEvent(EnchantStartEvent enchantStart, std::function<void()> enchantCancle);
  // The target shows; the material cell is emptied.
  void SetInfo(WeaponItemInfo* weaponItemInfo);
  // A weapon of another kind is refused with a warning; the target itself is ignored; any other becomes
  // the material (the previous material's marker is cleared).
  void AddEnchantItem(WeaponItemInfo* weaponItemInfo);
  void SubEnchantItem();
  void OnClickEnchant();
  void OnClickCancle();
  // The question's OK (its argument is not used): the enchant start with target and material.
  void OnStartWeaponEnchant(ItemInfo* ignored);

  WeaponItemInfo* GetTarget() const;
  WeaponItemInfo* GetMaterial() const;

  static void RegisterTemplate(engine::Resources& resources);

 private:
  EnchantStartEvent OnEnchantStart;
  std::function<void()> OnEnchantCancle;
};

class UIInventoryEnchantAsk : public UIPopUp {
 public:
  using EnchantEvent = std::function<void(ItemInfo*)>;

  // ---- Set by the template ----
  engine::Label* m_labelPayCountDescription = nullptr;
  engine::Label* m_labelPayCount = nullptr;
  // m_labelLocalize: [0] OK, [1] cancel, [2] the question.

  UI_ID GetPopUIID() const override { return UI_ENCHANT_ASK; }
  void SetLocalize() override;
  void OnDestroy() override;
  // After OK only: the callback with the item given to SetInfo (none for a weapon, and none is reported for
  // an item that has gone meanwhile).
  void CloseAnimationComplete() override;

  void SetEvent(EnchantEvent enchantEvent) { OnEnchantEvent = std::move(enchantEvent); }
  // The payment of the enchant row: its item's name and count.
  void SetInfo(ItemInfo* itemInfo, const rtDataEnchant* dataEnchant);
  void OnClickEnchant();
  bool IsEnchantChosen() const { return m_bEnchant; }

  static void RegisterTemplate(engine::Resources& resources);

 private:
  std::weak_ptr<ItemInfo> m_ItemInfo;
  bool m_bHasItem = false;
  bool m_bEnchant = false;
  EnchantEvent OnEnchantEvent;
};

class UIInventoryDisassembleAsk : public UIPopUp {
 public:
  using DisassembleEvent = std::function<void(int64_t)>;

  // ---- Set by the template ----
  engine::Label* m_labelGetCount = nullptr;
  // m_labelLocalize: [0] OK, [1] cancel, [2] the question, [3] the gems line.

  UI_ID GetPopUIID() const override { return UI_DISASSEMBLE_ASK; }
  void SetLocalize() override;
  void OnDestroy() override;
  // After OK only: the callback with the weapon's uid.
  void CloseAnimationComplete() override;

  void SetEvent(DisassembleEvent disassembleEvent) { OnDisassembleEvent = std::move(disassembleEvent); }
  // The gems the design data gives for the weapon's grade.
  void SetInfo(WeaponItemInfo* weaponItemInfo);
  void OnDisassemble();

  static void RegisterTemplate(engine::Resources& resources);

 private:
  int64_t m_lWeaponUID = 0;
  bool m_bDisassemble = false;
  DisassembleEvent OnDisassembleEvent;
};

// The templates of popups 23, 28 and 29.
void RegisterEnchantAskTemplates(engine::Resources& resources);
