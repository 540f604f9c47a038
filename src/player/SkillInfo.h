// An active skill of the player's ship at run time: its design rows, its saved record, the ability totals of
// its level, the cool-down and the running time. The record keeps the UTC time of the last use, so the
// remaining cool-down is worked out again from it whenever the skill is set up.
//
// States of a learned skill: cooling (remaining > 0) -> ready (usable) -> active (running, cool-down frozen
// at its full value) -> cooling again once the running time is over. Battle calls OnUpdate every frame;
// frame time is the engine's scaled delta.
#pragma once

#include <string>
#include <vector>

#include "data/CommDefine.h"
#include "player/AbilityInfo.h"
#include "player/GameData.h"

class rtDataSkill;
class rtDataSkillLevel;
class rtDataWeapon;

class SkillInfo {
 public:
  virtual ~SkillInfo() = default;

  // Binds row and record (none for item skills); cool-down and remaining 0, not active; then recomputes.
  void SetInfo(const rtDataSkill* dataSkill, CSkillInfoPtr skillInfo);
  // Level row, cool-down and totals from the record's level; an unlearned skill has no level row. While
  // some of the cool-down is left since the saved last use, that is the remaining cool-down; otherwise the
  // remaining cool-down stays as it was.
  void UpdateSkillAbilityInfo();
  // Writes the record's level, then recomputes.
  void SetSkillLevel(int nLevel);
  // The first level row (link order) of that level, or none.
  const rtDataSkillLevel* GetDataSkillLevel(int nLevel) const;
  // Every level row in link order.
  const std::vector<const rtDataSkillLevel*>& GetDataSkillLevel() const;

  // Per frame: the cool-down counts down while not active and marks the skill usable once it falls below
  // 0; the running time counts down and ends the skill below 0.
  virtual void OnUpdate();
  // Starts a learned skill: full cool-down, last use = now, running time = GetItemValue().
  virtual void OnUseSkill();
  // The running time of one use (the level row's skill time).
  virtual float GetItemValue() const;

  // Ready at once; the saved last use moves back by the cool-down's whole seconds.
  void InitSkillCoolTime();
  // The cool-down shortened by the rate (at least 0); the remaining cool-down no longer than it.
  void SetSkillCoolTimeDown(float fRate);
  void ForceSkillDeActive() { m_bActive = false; }

  int32_t GetSkillIndex() const;
  CommDefine::SkillType GetSkillType() const;
  std::string GetSkillViewName() const;         // localised
  std::string GetSkillViewDescription() const;  // localised
  std::string GetSkillIconName() const;
  std::string GetSkillEffectName() const;
  std::string GetSkillSoundName() const;
  const rtDataWeapon* GetDataLaserSkillWeapon() const;
  int32_t GetSkillLevel() const { return m_SkillInfo ? m_SkillInfo->m_nSkillLevel : 0; }
  AbilityInfo GetSkillAbilityInfo() const { return m_AbilityInfo; }
  float GetSkillMaxTime() const { return m_fSkillMaxUseTime; }
  float GetSkillCoolTimeRemain() const { return m_fSkillCoolTimeRemain; }
  // Running time left over the running time of the last use; 0 before any use.
  float GetSkillTimeRemainRate() const;
  // (cool-down − remaining) / cool-down, 1 when ready. A skill without cool-down reads 1 when learned and 0
  // when not.
  float GetSkillCoolTimeRemainRate() const;
  bool IsActive() const { return m_bActive; }
  bool IsUsable() const { return m_bUsable; }

  const rtDataSkill* m_dataSkill = nullptr;            // owned by the design store
  const rtDataSkillLevel* m_dataSkillLevel = nullptr;  // the current level's row, none while not learned
  CSkillInfoPtr m_SkillInfo;                           // shared with the player record; none for item skills
  AbilityInfo m_AbilityInfo;
  float m_fSkillCoolTime = 0;
  float m_fSkillCoolTimeRemain = 0;
  float m_fSkillMaxUseTime = 0;
  float m_fSkillUseTime = 0;
  bool m_bUsable = false;
  bool m_bActive = false;

 protected:
  static float FrameTime();
};
