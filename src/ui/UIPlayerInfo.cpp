#include "ui/UIPlayerInfo.h"

#include <cmath>

#include "battle/BuffManager.h"
#include "battle/Unit.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIHudTools.h"
#include "ui/UITemplateTools.h"

void UIPlayerInfo::SetInfo(Unit* unit) {
  if (unit && unit->GetUnitType() == UT_Player) OnHP(unit->GetMaxHP(), unit->GetCurHP());
}

void UIPlayerInfo::OnHP(double dMaxHP, double dHP) {
  PimTools::SetFillAmount(m_spriteHPGage, UIHudTools::Rate(dHP, dMaxHP));
  PimTools::SetLabelText(m_labelHP, UIFunction::GetMeasureString(std::trunc(dHP > 0 ? dHP : 0)));
}

void UIPlayerInfo::SetFever(float fMaxFever, float fFever) {
  const float rate = UIHudTools::Rate(fFever, fMaxFever);
  PimTools::SetFillAmount(m_spriteFever, rate);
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
  m_faderFever.SetCurValue(0);
  PimTools::SetFillAmount(m_spriteFever, 0.0f);
  m_FeverBuff = nullptr;
}

void UIPlayerInfo::BuildTemplate(engine::GameObject& root) {
  auto* panel = root.AddComponent<UIPlayerInfo>();
  engine::Sprite* bg = UITemplateTools::MakeSprite(&root, "BG", "player_panel_bg", 360, 100);
  bg->depth = 10;
  panel->m_labelSpaceShipName = UITemplateTools::MakeLabel(&root, "SpaceShipName", 320, 30);
  panel->m_labelSpaceShipName->transform().SetLocalPosition({0, 30, 0});
  panel->m_spriteHPGage = UITemplateTools::MakeSprite(&root, "HPGage", "player_hp", 320, 22);
  panel->m_spriteHPGage->transform().SetLocalPosition({0, 0, 0});
  panel->m_labelHP = UITemplateTools::MakeLabel(&root, "HP", 200, 22);
  panel->m_spriteFever = UITemplateTools::MakeSprite(&root, "Fever", "player_fever", 320, 14);
  panel->m_spriteFever->transform().SetLocalPosition({0, -30, 0});
  for (engine::Sprite* s : {panel->m_spriteHPGage, panel->m_spriteFever}) {
    s->type = engine::SpriteType::Filled;
    s->depth = 11;
  }
  for (engine::Label* l : {panel->m_labelSpaceShipName, panel->m_labelHP}) l->depth = 12;
}

UIPlayerInfo* UIPlayerInfo::Create(engine::GameObject* parent) {
  auto* panel = UIHudTools::Create<UIPlayerInfo>("UIPlayerInfo", BuildTemplate, parent);
  if (panel) panel->gameObject().SetName("PlayerInfo");
  return panel;
}
