/*
 * Runs a skill on values from a special item instead of a saved record, by overriding how
 * SkillInfo starts, counts down and reads its value.
 */
#include "player/ItemSkillInfo.h"

#include "data/rtDataRows.h"

void ItemSkillInfo::SetInfo(const rtDataSpecialItem* dataItem) {
  m_dataSpecialItem = dataItem;
  SkillInfo::SetInfo(dataItem ? dataItem->linkSkill.GetData() : nullptr, nullptr);
}

void ItemSkillInfo::OnUpdate() {
  if (m_dataSpecialItem && m_dataSpecialItem->m_eSpecialItemType == CommDefine::SpecialItemType::SIT_Electric)
    return;
  SkillInfo::OnUpdate();
}

void ItemSkillInfo::OnUseSkill() {
  m_fSkillMaxUseTime = GetItemValue();
  // Remaining and maximum time start equal: an item value of 8 sets both to 8.
  m_fSkillUseTime = m_fSkillMaxUseTime;
  m_bUsable = false;
  m_bActive = true;
}

float ItemSkillInfo::GetItemValue() const {
  return m_dataSpecialItem ? static_cast<float>(m_dataSpecialItem->m_nItemValue) : 0.0f;
}

float ItemSkillInfo::GetDamageRate() const { return m_dataSpecialItem ? m_dataSpecialItem->m_fDamageRate : 0.0f; }
