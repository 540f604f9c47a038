/*
 * Binds one skill to a button and keeps the icon's fill in step with that skill's times. SetInfo
 * stores the skill and draws it once, after which Update recomputes the fill and the cool-down
 * overlay every frame. The fill is more than display: OnClick reads it back from the sprite to
 * decide whether the skill may be used, so whatever writes the fill also changes when clicks
 * count.
 */
#include "ui/UIActiveSkill.h"

#include <string>

#include "core/AudioManager.h"
#include "core/TremicFunction.h"
#include "engine/log.h"
#include "player/GlobalFunction.h"
#include "player/SkillInfo.h"
#include "ui/PimTools.h"
#include "ui/UIHudTools.h"

void UIActiveSkill::SetInfo(SkillInfo* skillInfo) {
  m_SkillInfo = skillInfo;
  OnRefreshInfo();
}

// Without a skill the button keeps the pictures it had.
void UIActiveSkill::OnRefreshInfo() {
  if (!m_SkillInfo) return;
  std::string icon = m_SkillInfo->GetSkillIconName();
  PimTools::SetSprite(m_spriteSkill, icon, false);
  // The buffer is shared, so it is cleared first and its text used at once; an icon "fire" gives
  // the background "fire_M".
  std::string& sb = GlobalFunction::strLocal;
  sb.clear();
  sb += icon;
  sb += "_M";
  PimTools::SetSprite(m_spriteSkillBG, sb, false);
  // At level 0 only the background stays visible.
  PimTools::SetActive(m_spriteSkill, m_SkillInfo->GetSkillLevel() > 0);
}

void UIActiveSkill::Update() {
  UISkillBase::Update();
  UpdateSkillTime();
}

void UIActiveSkill::UpdateSkillTime() {
  // The overlay is hidden first and shown again only at the end, so each early return leaves it
  // hidden.
  PimTools::SetActive(m_objCoolTime, false);
  if (!m_SkillInfo) return;
  if (m_SkillInfo->IsActive()) {
    PimTools::SetFillAmount(m_spriteSkill, m_SkillInfo->GetSkillTimeRemainRate());
    return;
  }
  // A cool-down rate of 0.4 fills 40% of the icon and shows the time; at 1 the overlay stays
  // hidden and clicks pass.
  PimTools::SetFillAmount(m_spriteSkill, m_SkillInfo->GetSkillCoolTimeRemainRate());
  // A skill not learned has no cool-down to show.
  if (PimTools::GetFillAmount(m_spriteSkill) >= 1 || m_SkillInfo->GetSkillLevel() <= 0) return;
  PimTools::SetActive(m_objCoolTime, true);
  PimTools::SetLabelText(m_labelCoolTime, TremicFunction::FormatRemainTime(m_SkillInfo->GetSkillCoolTimeRemain(),
                                                                           false, false, true, true, false, true,
                                                                           false));
}

void UIActiveSkill::OnClick() {
  if (!OnAttackEvent || !m_SkillInfo || m_SkillInfo->GetSkillLevel() <= 0) return;
  UpdateSkillTime();  // a click in the frame of SetInfo sees the time too
  if (PimTools::GetFillAmount(m_spriteSkill) < 1) return;
  UISkillBase::OnClick();
  OnAttackEvent(m_SkillInfo->GetSkillIndex());
  AudioManager::Instance()->SoundPlay(m_SkillInfo->GetSkillSoundName(), false, false);
}

void UIActiveSkill::SetSkillInfos(std::span<UIActiveSkill* const> buttons, const std::vector<SkillInfo*>& skills) {
  // With 5 skills and 3 buttons, i = 3 logs 2 skills beyond the 3 buttons and ends the loop.
  for (size_t i = 0; i < skills.size(); ++i) {
    if (i >= buttons.size()) {
      engine::LogWarning("UIActiveSkill::SetSkillInfos: " + std::to_string(skills.size() - buttons.size()) +
                         " active skill(s) beyond the " + std::to_string(buttons.size()) +
                         " skill buttons are not shown");
      return;
    }
    // A null button uses up its skill; later skills do not move forward to fill the place.
    if (buttons[i]) buttons[i]->SetInfo(skills[i]);
  }
}

void UIActiveSkill::BuildTemplate(engine::GameObject& root) {
  auto* button = root.AddComponent<UIActiveSkill>();
  root.AddComponent<engine::Sprite>()->SetDimensions(kSize, kSize);  // the touch area
  root.GetComponent<engine::Sprite>()->SetAlpha(0);
  root.AddComponent<engine::Button>()->onClick.push_back([button] { button->OnClick(); });
  button->m_spriteSkillBG = UIHudTools::MakeSprite(&root, "SkillBG", "", kSize, kSize, 10);
  button->m_spriteSkill =
      UIHudTools::MakeBar(&root, "Skill", "", kSize, kSize, 11, {}, engine::FillDirection::Radial360);
  // The label is created under this object, so switching the object hides picture and text
  // together.
  button->m_objCoolTime = &UIHudTools::MakeSprite(&root, "CoolTime", "skill_cooltime", kSize, kSize, 12)->gameObject();
  button->m_labelCoolTime = UIHudTools::MakeLabel(button->m_objCoolTime, "Label", kSize, 40, 13);
  button->m_aniClickEffect = UIHudTools::MakeClickEffect(&root, kSize);
}

UIActiveSkill* UIActiveSkill::Create(engine::GameObject* parent, int nIndex) {
  auto* button = UIHudTools::Create<UIActiveSkill>("UIActiveSkill", BuildTemplate, parent);
  if (button) button->gameObject().SetName("ActiveSkill" + std::to_string(nIndex));
  return button;
}
