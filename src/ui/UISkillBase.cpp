/*
 * Shows a click effect and hides it again: OnClick activates the object and plays the animation,
 * and Update deactivates it once playing stops. Without an animation, all of this does nothing.
 */
#include "ui/UISkillBase.h"

#include "ui/PimTools.h"

void UISkillBase::Awake() { PimTools::SetActive(m_aniClickEffect, false); }

void UISkillBase::Update() {
  if (IsClickEffectShown() && !m_aniClickEffect->isPlaying()) PimTools::SetActive(m_aniClickEffect, false);
}

void UISkillBase::OnClick() { PlayAttackEffect(); }

bool UISkillBase::IsClickEffectShown() const { return m_aniClickEffect && PimTools::GetActive(m_aniClickEffect); }

void UISkillBase::PlayAttackEffect() {
  if (!m_aniClickEffect) return;
  PimTools::SetActive(m_aniClickEffect, true);
  m_aniClickEffect->Play();
}
