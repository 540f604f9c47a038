/*
 * Merges the fire key and the pointer into one press state; OnPress reports only its changes, so
 * pressing both together sends true just once.
 */
#include "ui/UINormalAttack.h"

#include "engine/engine.h"

void UINormalAttack::Update() {
  bool bKey = engine().platform().input.GetKey(engine::KeyCode::Fire);
  if (bKey != m_bKeyHeld) {
    m_bKeyHeld = bKey;
    OnPress(bKey);
  }
  UISkillBase::Update();
}

void UINormalAttack::OnPress(bool bPressed) {
  if (bPressed != m_bPressAttack && OnAttackEvent) OnAttackEvent(bPressed);
  if (bPressed) PlayAttackEffect();
  m_bPressAttack = bPressed;
}

void UINormalAttack::OnClick() {
  UISkillBase::OnClick();
  if (OnAttackEvent) OnAttackEvent(false);
}
