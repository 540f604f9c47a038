/*
 * Shows the player's HP and a fever gauge that has two sources. Fever points move the gauge
 * through m_faderFever, while an active buff has its remaining time written to the sprite in each
 * Update. The buff takes precedence: OnFever returns early while m_FeverBuff is set, and Update
 * draws the buff after the fader.
 */
#include "ui/UIPlayerInfo.h"

#include <cmath>

#include "battle/BuffManager.h"
#include "battle/Unit.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIHudTools.h"

void UIPlayerInfo::SetInfo(Unit* unit) {
  if (unit && unit->GetUnitType() == UT_Player) OnHP(unit->GetMaxHP(), unit->GetCurHP());
}

void UIPlayerInfo::OnHP(double dMaxHP, double dHP) {
  PimTools::SetFillAmount(m_spriteHPGage, UIHudTools::Rate(dHP, dMaxHP));
  // The number is cut, not rounded, and stops at zero: 99.9 is passed on as 99, and -5 as 0.
  PimTools::SetLabelText(m_labelHP, UIFunction::GetMeasureString(std::trunc(dHP > 0 ? dHP : 0)));
}

void UIPlayerInfo::SetFever(float fMaxFever, float fFever) {
  const float rate = UIHudTools::Rate(fFever, fMaxFever);
  PimTools::SetFillAmount(m_spriteFever, rate);
  // Keeps the fader in step with the sprite, because the next OnFever starts its move from the
  // fader's value.
  m_faderFever.SetCurValue(rate);
}

void UIPlayerInfo::OnFever(float fMaxFever, float fFever) {
  if (m_FeverBuff) return;
  m_faderFever.Start(m_faderFever.GetCurValue(), UIHudTools::Rate(fFever, fMaxFever), kFeverTime,
                     TremicMath::EaseType::linear);
}

void UIPlayerInfo::SetSpaceShipName(std::string_view strName) { PimTools::SetLabelText(m_labelSpaceShipName, strName); }

void UIPlayerInfo::Update() {
  if (m_faderFever.IsDoing()) {
    m_faderFever.Update(engine().time().deltaTime());
    PimTools::SetFillAmount(m_spriteFever, m_faderFever.GetCurValue());
  }
  if (!m_FeverBuff) return;
  if (m_FeverBuff->GetRemainTime() > 0) {
    PimTools::SetFillAmount(m_spriteFever, UIHudTools::Rate(m_FeverBuff->GetRemainTime(), m_FeverBuff->GetBuffTime()));
    return;
  }
  // Fader and sprite are both emptied, so the next fever points rise from zero and not from the
  // level before the buff.
  m_faderFever.SetCurValue(0);
  PimTools::SetFillAmount(m_spriteFever, 0.0f);
  m_FeverBuff = nullptr;
}

void UIPlayerInfo::BuildTemplate(engine::GameObject& root) {
  auto* panel = root.AddComponent<UIPlayerInfo>();
  UIHudTools::MakeSprite(&root, "BG", "player_panel_bg", 360, 100, 10);
  panel->m_labelSpaceShipName = UIHudTools::MakeLabel(&root, "SpaceShipName", 320, 30, 12, {0, 30, 0});
  panel->m_spriteHPGage = UIHudTools::MakeBar(&root, "HPGage", "player_hp", 320, 22, 11);
  panel->m_labelHP = UIHudTools::MakeLabel(&root, "HP", 200, 22, 12);
  panel->m_spriteFever = UIHudTools::MakeBar(&root, "Fever", "player_fever", 320, 14, 11, {0, -30, 0});
}

UIPlayerInfo* UIPlayerInfo::Create(engine::GameObject* parent) {
  auto* panel = UIHudTools::Create<UIPlayerInfo>("UIPlayerInfo", BuildTemplate, parent);
  if (panel) panel->gameObject().SetName("PlayerInfo");
  return panel;
}
