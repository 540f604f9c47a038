/*
 * Animates the wave bar with two tweens run in turn. A counted death sends the main tween to the
 * new share of the stage's monsters, which drives gauge and icon together; when it ends at 1, the
 * second tween fills the rest of the gauge. Init has to run at each stage start, since it sums the
 * total behind those shares.
 */
#include "ui/UIWave.h"

#include <algorithm>

#include "battle/Unit.h"
#include "data/rtDataRows.h"
#include "ui/PimTools.h"
#include "ui/UIHudTools.h"

void UIWave::Awake() {
  UIBase::Awake();
  m_tranIcon = m_spriteIcon ? &m_spriteIcon->transform() : nullptr;
}

void UIWave::Init(const rtDataStage* dataStage) {
  m_fader.ForceEnd();
  m_faderLast.ForceEnd();
  m_fader.SetCurValue(0);
  SetIconPosition(cStartPosX);
  m_fMonsterCount = 0;
  m_fMonsterFullCount = 0;
  if (dataStage)
    for (const rtDataMonsterGroup* group : dataStage->linkWaveMonsterGroup)
      for (int32_t n : group->m_arrayMonsterCount) m_fMonsterFullCount += static_cast<float>(n);
  PimTools::SetFillAmount(m_spriteGage, 0.0f);
}

void UIWave::OnMonsterDead(Unit* unit) {
  // Deaths during the final fill are ignored, or the main tween would pull the gauge back.
  if (!unit || unit->GetUnitType() != UT_Monster || m_faderLast.IsDoing()) return;
  m_fMonsterCount += 1;
  // A stage without counted monsters is complete at its first death; the bar never runs past its end.
  float target = UIHudTools::Rate(m_fMonsterCount, m_fMonsterFullCount);
  // Starts from the value now shown, so a death in the middle of a tween causes no jump.
  m_fader.Start(m_fader.GetCurValue(), target, kTweenTime, TremicMath::EaseType::linear);
}

void UIWave::SetIcon(std::string_view strName) { PimTools::SetSprite(m_spriteIcon, strName, false); }

void UIWave::SetIconPosition(float fX) {
  // Covers a sprite assigned after Awake.
  if (!m_tranIcon && m_spriteIcon) m_tranIcon = &m_spriteIcon->transform();
  if (!m_tranIcon) return;
  engine::Vector3 p = m_tranIcon->localPosition();
  p.x = fX;
  m_tranIcon->SetLocalPosition(p);
}

void UIWave::Update() {
  const float dt = engine().time().deltaTime();
  if (m_faderLast.IsDoing()) {
    m_faderLast.Update(dt);
    PimTools::SetFillAmount(m_spriteGage, m_faderLast.GetCurValue());
  }
  if (!m_fader.IsDoing()) return;
  m_fader.Update(dt);
  const float value = m_fader.GetCurValue();
  // Half the monsters give a fill of 0.454 and an icon x of -21; all of them give only 0.888,
  // which leaves the rest to the last tween.
  PimTools::SetFillAmount(m_spriteGage, value * kGageScale + kGageOffset);
  SetIconPosition(value * (cEndPosX - cStartPosX) + cStartPosX);
  if (!m_fader.IsDoing() && value >= 1)
    m_faderLast.Start(PimTools::GetFillAmount(m_spriteGage), 1, kTweenTime, TremicMath::EaseType::linear);
}

void UIWave::BuildTemplate(engine::GameObject& root) {
  auto* wave = root.AddComponent<UIWave>();
  UIHudTools::MakeSprite(&root, "BG", "wave_bar_bg", 440, 40, 10);
  wave->m_spriteGage = UIHudTools::MakeBar(&root, "Gage", "wave_bar", 430, 24, 11);
  wave->m_spriteIcon = UIHudTools::MakeSprite(&root, "Icon", "", 48, 48, 12, {cStartPosX, 0, 0});
}

UIWave* UIWave::Create(engine::GameObject* parent) {
  auto* wave = UIHudTools::Create<UIWave>("UIWave", BuildTemplate, parent);
  if (wave) wave->gameObject().SetName("Wave");
  return wave;
}
