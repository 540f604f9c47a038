/*
 * Shows running buffs as a row of icons and reuses the icons of ended ones. AddBuffInfo gives a
 * buff an icon from the stack, or a new copy of the template; the icon then drains its own gauge
 * and lets go of the buff when its time is up. The row's Update moves such icons from the shown
 * list back to the stack and closes the gaps.
 */
#include "ui/UIBuffInfo.h"

#include "battle/BuffManager.h"
#include "core/TremicFunction.h"
#include "ui/PimTools.h"
#include "ui/UIHudTools.h"

void UIBuff::SetInfo(Buff* buff) {
  m_Buff = buff;
  PimTools::SetSprite(m_spriteIcon, buff ? buff->GetBuffInfoImageName() : std::string(), false);
  PimTools::SetFillAmount(m_spriteGage, 1.0f);
}

void UIBuff::Update() {
  if (!m_Buff) return;
  if (m_Buff->GetRemainTime() > 0) {
    // With 3 s left of 12 s the gauge stands at a quarter.
    PimTools::SetFillAmount(m_spriteGage, UIHudTools::Rate(m_Buff->GetRemainTime(), m_Buff->GetBuffTime()));
    return;
  }
  PimTools::SetFillAmount(m_spriteGage, 0.0f);
  // Letting go of the buff here means it is not read again after its end.
  m_Buff = nullptr;
}

void UIBuff::BuildTemplate(engine::GameObject& root) {
  auto* icon = root.AddComponent<UIBuff>();
  icon->m_spriteIcon = UIHudTools::MakeSprite(&root, "Icon", "", 56, 56, 10);
  icon->m_spriteGage = UIHudTools::MakeBar(&root, "Gage", "buff_gage", 56, 56, 11, {}, engine::FillDirection::Radial360);
}

void UIBuffInfo::AddBuffInfo(Buff* buff) {
  if (!buff || buff->GetBuffInfoImageName().empty()) return;
  // A buff already in the row keeps its icon and place, and only its display is set again.
  for (UIBuff* shown : m_listUIBuff)
    if (shown->m_Buff == buff) {
      shown->SetInfo(buff);
      return;
    }
  UIBuff* icon = GetNonUseUIBuff();
  // When no icon can be had, the buff is simply not shown.
  if (!icon) return;
  icon->SetInfo(buff);
  m_listUIBuff.push_back(icon);
  PimTools::SetActive(icon, true);
}

UIBuff* UIBuffInfo::GetNonUseUIBuff() {
  if (!m_stackUIBuff.empty()) {
    UIBuff* icon = m_stackUIBuff.top();
    m_stackUIBuff.pop();
    return icon;
  }
  engine::GameObject* go = TremicFunction::CreateObject(m_objPrefabs, m_trans ? m_trans : &transform());
  return go ? go->GetComponent<UIBuff>() : nullptr;
}

void UIBuffInfo::Update() {
  // Walking backwards keeps the erase from skipping an icon: removing index 1 of 3 moves index 2
  // down to 1, and index 2 was already checked.
  for (size_t i = m_listUIBuff.size(); i-- > 0;) {
    UIBuff* icon = m_listUIBuff[i];
    if (icon->IsActive()) continue;
    PimTools::SetActive(icon, false);
    m_stackUIBuff.push(icon);
    m_listUIBuff.erase(m_listUIBuff.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Positions follow the list order each frame, so a new icon gets its place here too: 0, then one
  // spacing, then two.
  for (size_t i = 0; i < m_listUIBuff.size(); ++i)
    m_listUIBuff[i]->transform().SetLocalPosition({kIconSpacing * static_cast<float>(i), 0, 0});
}

void UIBuffInfo::BuildTemplate(engine::GameObject& root) {
  auto* row = root.AddComponent<UIBuffInfo>();
  row->m_objPrefabs = UIHudTools::GetTemplate("UIBuff", UIBuff::BuildTemplate);
}

UIBuffInfo* UIBuffInfo::Create(engine::GameObject* parent) {
  UIHudTools::GetTemplate("UIBuff", UIBuff::BuildTemplate);  // registered before the row's copy is built
  auto* row = UIHudTools::Create<UIBuffInfo>("UIBuffInfo", BuildTemplate, parent);
  if (row) row->gameObject().SetName("BuffInfo");
  return row;
}
