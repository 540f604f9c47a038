/*
 * Runs one skill's timers and derives its figures from the design row of its current level.
 * SetInfo binds row and record, and UpdateSkillAbilityInfo then works out the level row, cool-down
 * and ability totals that the other methods rely on. OnUseSkill starts the running time and stamps
 * the shared record, and OnUpdate moves both timers on each frame. Without a level row, use, reset
 * and shortening do nothing.
 */
#include "player/SkillInfo.h"

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"

float SkillInfo::FrameTime() {
  engine::Engine* e = engine::Engine::Current();
  // Without an engine the delta is 0, so the timers stand still.
  return e ? e->time().deltaTime() : 0.0f;
}

void SkillInfo::SetInfo(const rtDataSkill* dataSkill, CSkillInfoPtr skillInfo) {
  m_dataSkill = dataSkill;
  m_SkillInfo = std::move(skillInfo);
  // Cleared before the recompute, which writes the remaining time only when some is left; a
  // previous skill's value would otherwise stay.
  m_fSkillCoolTime = 0;
  m_fSkillCoolTimeRemain = 0;
  m_bActive = false;
  UpdateSkillAbilityInfo();
}

void SkillInfo::UpdateSkillAbilityInfo() {
  // Totals and level row are cleared first, so the early returns leave an unlearned skill without
  // bonuses.
  m_AbilityInfo.Init();
  m_dataSkillLevel = nullptr;
  if (!m_SkillInfo || m_SkillInfo->m_nSkillLevel < 1) return;
  m_dataSkillLevel = GetDataSkillLevel(m_SkillInfo->m_nSkillLevel);
  if (!m_dataSkillLevel) return;  // a learned level without its row: a defect of the design data
  // Restores the row's full cool-down, so a shortening by SetSkillCoolTimeDown has to be applied
  // again after this.
  m_fSkillCoolTime = m_dataSkillLevel->m_fCoolTime;
  // Measured by UTC clock, so time with the game closed counts: a 30-second cool-down last used 12
  // seconds ago has 18 left.
  const double elapsed = engine::DateTime::UtcNow().SecondsSince(m_SkillInfo->m_dateLastUseTime);
  const double left = static_cast<double>(m_fSkillCoolTime) - elapsed;
  if (left > 0) m_fSkillCoolTimeRemain = static_cast<float>(left);
  m_AbilityInfo.AddAbilityInfo(m_dataSkillLevel->m_arrayAbilityType, m_dataSkillLevel->m_arrayAbilityValue);
}

void SkillInfo::SetSkillLevel(int nLevel) {
  if (m_SkillInfo) m_SkillInfo->m_nSkillLevel = nLevel;
  UpdateSkillAbilityInfo();
}

const rtDataSkillLevel* SkillInfo::GetDataSkillLevel(int nLevel) const {
  if (!m_dataSkill) return nullptr;
  for (const rtDataSkillLevel* row : m_dataSkill->listSkillLevel)
    if (row && row->m_nLevel == nLevel) return row;
  return nullptr;
}

const std::vector<const rtDataSkillLevel*>& SkillInfo::GetDataSkillLevel() const {
  // An empty list that lives for the whole program, so the returned reference stays valid without
  // a skill row.
  static const std::vector<const rtDataSkillLevel*> none;
  return m_dataSkill ? m_dataSkill->listSkillLevel.ToList() : none;
}

void SkillInfo::OnUpdate() {
  const float dt = FrameTime();
  if (!m_bActive) {
    m_fSkillCoolTimeRemain -= dt;
    // The test is strictly below 0: a skill set up with 0 remaining becomes usable at the first
    // update with a positive delta.
    if (m_fSkillCoolTimeRemain < 0) {
      m_fSkillCoolTimeRemain = 0;
      m_bUsable = true;
    }
  }
  // Runs after the cool-down step, so the frame that ends the skill does not shorten the
  // cool-down; that starts with the next update.
  m_fSkillUseTime -= dt;
  if (m_fSkillUseTime < 0) {
    m_fSkillUseTime = 0;
    m_bActive = false;
  }
}

void SkillInfo::OnUseSkill() {
  if (!m_dataSkillLevel) return;
  m_fSkillCoolTimeRemain = m_fSkillCoolTime;
  if (m_SkillInfo) m_SkillInfo->m_dateLastUseTime = engine::DateTime::UtcNow();
  // A virtual call, so a derived class can set its own running time.
  m_fSkillMaxUseTime = GetItemValue();
  m_fSkillUseTime = m_fSkillMaxUseTime;
  m_bUsable = false;
  m_bActive = true;
}

float SkillInfo::GetItemValue() const { return m_dataSkillLevel ? m_dataSkillLevel->m_fSkillTime : 0.0f; }

void SkillInfo::InitSkillCoolTime() {
  if (!m_dataSkillLevel) return;
  m_fSkillCoolTimeRemain = 0;
  m_bUsable = true;
  if (m_SkillInfo) {
    // Moving the saved use back keeps a later recompute from restoring the cool-down. The cast
    // drops the fraction: 12.5 seconds moves it back 12.
    const auto whole = static_cast<int64_t>(m_dataSkillLevel->m_fCoolTime);
    m_SkillInfo->m_dateLastUseTime = engine::DateTime::UtcNow().AddTicks(-whole * engine::DateTime::TicksPerSecond);
  }
}

void SkillInfo::SetSkillCoolTimeDown(float fRate) {
  if (!m_dataSkillLevel) return;
  // Starts from the row's value, so repeated calls do not add up: 20 seconds at rate 0.25 gives 15
  // each time. A rate above 1 ends at 0.
  float cool = m_dataSkillLevel->m_fCoolTime - m_dataSkillLevel->m_fCoolTime * fRate;
  if (cool < 0) cool = 0;
  m_fSkillCoolTime = cool;
  if (m_fSkillCoolTimeRemain > cool) m_fSkillCoolTimeRemain = cool;
}

int32_t SkillInfo::GetSkillIndex() const { return m_dataSkill ? m_dataSkill->Index : 0; }

CommDefine::SkillType SkillInfo::GetSkillType() const {
  return m_dataSkill ? m_dataSkill->m_eSkillType : CommDefine::SkillType::ST_None;
}

std::string SkillInfo::GetSkillViewName() const {
  return m_dataSkill ? OrbaltDataManager::ToLocalize(m_dataSkill->m_strViewName) : std::string();
}

std::string SkillInfo::GetSkillViewDescription() const {
  return m_dataSkill ? OrbaltDataManager::ToLocalize(m_dataSkill->m_strViewDescription) : std::string();
}

std::string SkillInfo::GetSkillIconName() const { return m_dataSkill ? m_dataSkill->m_strIconName : std::string(); }

std::string SkillInfo::GetSkillEffectName() const {
  return m_dataSkill ? m_dataSkill->m_strSkillEffectName : std::string();
}

std::string SkillInfo::GetSkillSoundName() const {
  return m_dataSkill ? m_dataSkill->m_strSkillSoundName : std::string();
}

const rtDataWeapon* SkillInfo::GetDataLaserSkillWeapon() const {
  return m_dataSkill ? m_dataSkill->linkLaserWeapon.GetData() : nullptr;
}

float SkillInfo::GetSkillTimeRemainRate() const {
  return m_fSkillMaxUseTime > 0 ? m_fSkillUseTime / m_fSkillMaxUseTime : 0.0f;
}

float SkillInfo::GetSkillCoolTimeRemainRate() const {
  // Avoids dividing by 0. Otherwise 5 seconds left of 20 reads 0.75, and a running skill reads 0
  // while its full cool-down is held.
  if (m_fSkillCoolTime <= 0) return m_dataSkillLevel ? 1.0f : 0.0f;
  return (m_fSkillCoolTime - m_fSkillCoolTimeRemain) / m_fSkillCoolTime;
}
