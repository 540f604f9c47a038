// The attack button of the main weapon: reports the trigger held (true) and let go (false) through the
// callback it was given; a tap gives true on press, false on release and false again on the click. The
// window's fire key works it the same way.
#pragma once

#include <functional>

#include "engine/input.h"
#include "ui/UISkillBase.h"

class WeaponItemInfo;

class UINormalAttack : public UISkillBase, public engine::PointerHandler {
 public:
  void SetEvent(std::function<void(bool)> attackEvent) { OnAttackEvent = std::move(attackEvent); }
  void SetInfo(WeaponItemInfo* weaponItemInfo) { m_getWeaponItemInfo = weaponItemInfo; }
  // The fire key's press and release go through OnPress, then the base step.
  void Update() override;
  void OnPress(bool bPressed);
  void OnClick() override;

  void OnPointerPress(const engine::PointerEvent&, bool pressed) override { OnPress(pressed); }
  void OnPointerClick(const engine::PointerEvent&) override { OnClick(); }

  bool IsPressAttack() const { return m_bPressAttack; }
  WeaponItemInfo* GetWeaponItemInfo() const { return m_getWeaponItemInfo; }

 private:
  WeaponItemInfo* m_getWeaponItemInfo = nullptr;
  bool m_bPressAttack = false;
  bool m_bKeyHeld = false;
  std::function<void(bool)> OnAttackEvent;
};
