// The rule of every hit (declared with the balance formulas in player/GlobalFunction.h).
#include "battle/Monster.h"
#include "core/TremicFunction.h"
#include "player/GlobalFunction.h"
#include "player/QuestManager.h"

namespace {

using MT = CommDefine::MonsterType;

// 1 + the attacker's bonus against the target's size; 1 for the boss type and anything else.
float SizePart(const AbilityInfo& a, MT eType) {
  switch (eType) {
    case MT::MT_Small: return 1 + a.m_fSmallMonsterDamage;
    case MT::MT_Medium: return 1 + a.m_fMediumMonsterDamage;
    case MT::MT_Large: return 1 + a.m_fLargeMonsterDamage;
    case MT::MT_Boss: break;
  }
  return 1;
}

}  // namespace

double GlobalFunction::CalMonsterAttackDamage(const Unit* unitAttacker, const Unit* unitTarget, double dAtkValue,
                                             bool& bCritical) {
  if (unitTarget && unitTarget->GetUnitType() == UT_Player) return dAtkValue;
  const AbilityInfo a = unitAttacker ? unitAttacker->GetAbilityInfo() : AbilityInfo{};
  const UnitType target = unitTarget ? unitTarget->GetUnitType() : UT_SpecialItem;
  if (target == UT_Monster || target == UT_Boss) {
    const float size = SizePart(a, static_cast<const Monster*>(unitTarget)->GetMonsterType());
    const float kind = target == UT_Boss ? a.m_fBossDamage : a.m_fNormalMonsterDamage;
    dAtkValue = static_cast<double>(size + kind) * dAtkValue;
  }
  // At or above: a rate of 0 still gives one critical hit in 100.
  const int r = TremicFunction::RandomSource().Range(0, 100);
  if (!(a.m_fCriticalRate * 100.0f >= static_cast<float>(r))) return dAtkValue;
  if (unitAttacker && unitAttacker->GetUnitType() == UT_Player)
    if (QuestManager* quests = QuestManager::Instance()) quests->OnQuestFill(1, 0, CommDefine::QuestType::QT_CriticalDamage);
  bCritical = true;
  return dAtkValue * static_cast<double>(a.m_fCriticalDamage);
}
