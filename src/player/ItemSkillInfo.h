// The skill of a picked-up special item (fire, ice, electric or dark bombs): no level, no cool-down, no saved
// record; its running time (or, for the electric item, its number of bombs) comes from the special item.
#pragma once

#include "player/SkillInfo.h"

class rtDataSpecialItem;

class ItemSkillInfo : public SkillInfo {
 public:
  // Keeps the special-item row, then binds its linked skill row without a record.
  void SetInfo(const rtDataSpecialItem* dataItem);
  // The electric item does not count down: its bomb sequence ends the skill.
  void OnUpdate() override;
  // Running time = GetItemValue(); not usable, active; no cool-down and no time stamp.
  void OnUseSkill() override;
  // The special item's m_nItemValue: seconds of running time, or the electric item's number of bombs.
  float GetItemValue() const override;
  // The special item's damage rate (used by the bombs).
  float GetDamageRate() const;

  const rtDataSpecialItem* m_dataSpecialItem = nullptr;  // owned by the design store
};
