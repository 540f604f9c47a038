/*
 * Turns a stage level and the tuning constants into monster attack, HP and gold. Init loads the
 * lists and must come before the first OnCalMonsterBalance, which overwrites the stored values for
 * the new level. The getters then only pick a stored value by monster type, except that gold for
 * normal monsters is worked out from their HP on request. Until a stage has been calculated, HP
 * and attack read 0 for the known types and gold reads 1.
 */
#include "battle/UnitBalanceInfo.h"

#include <algorithm>
#include <string_view>

#include "battle/Unit.h"
#include "core/TremicFunction.h"
#include "core/TremicMath.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"

namespace {

using MT = CommDefine::MonsterType;

// The constant names for one monster type's attack, with a member pointer telling CalAttack where
// to store the result.
struct AttackKeys {
  std::string_view start, rate, rate100;
  double UnitBalanceInfo::*value;
};

// CalAttack fills just the members named here, so a new monster type needs its own row.
constexpr AttackKeys kAttack[] = {
    {"InGameBossMonsterAttackStartValue", "InGameBossMonsterAttackUpRateValue",
     "InGameBossMonsterAttackUpRateValue100", &UnitBalanceInfo::m_dBossAttackValaue},
    {"InGameSmallMonsterAttackStartValue", "InGameSmallMonsterAttackUpRateValue",
     "InGameSmallMonsterAttackUpRateValue100", &UnitBalanceInfo::m_dSmallAttackValue},
    {"InGameMediumMonsterAttackStartValue", "InGameMediumMonsterAttackUpRateValue",
     "InGameMediumMonsterAttackUpRateValue100", &UnitBalanceInfo::m_dMediumAttackValue},
    {"InGameLargeMonsterAttackStartValue", "InGameLargeMonsterAttackUpRateValue",
     "InGameLargeMonsterAttackUpRateValue100", &UnitBalanceInfo::m_dLargeAttckValue},
};

std::vector<float> ReadList(std::string_view key) {
  rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* kv = method ? method->GetKeyValue(key) : nullptr;
  if (!kv) {
    engine::LogError("Battle: no tuning constant \"" + std::string(key) + "\"");
    return {};
  }
  // The list is kept as text in the constant, with colons between entries. A constant that is
  // absent gives an empty list, which Cycled turns into 0.
  return TremicFunction::ParsingBracketSplitToFloat(kv->m_strValue, ':');
}

// The list entry, 0 outside the list (constants the content check refuses).
double At(const std::vector<float>& list, int i) {
  // The sign is checked before the cast, since a negative index would become a huge unsigned one.
  return i >= 0 && static_cast<size_t>(i) < list.size() ? static_cast<double>(list[static_cast<size_t>(i)]) : 0;
}

// The stage index a (level - 1) on a list of n entries: a itself before the divisor, then repeating the
// list's last cycle before it.
int CycleIndex(int a, int div, int n) { return a < div ? a : div - n + a % n; }

// A list that repeats with growth: entry (i - skip) mod n, grown by rate1 per full cycle, and beyond the
// divisor by rate2 per cycle past it. 0 for an index outside the list.
double Cycled(const std::vector<float>& list, int a, int div, int skip, double rate1, double rate2) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return 0;
  // With 10 entries, a divisor of 100 and no skip, a = 37 stays 37, while a = 123 becomes 100 - 10
  // + 3 = 93.
  const int k = CycleIndex(a, div, n) - skip;
  if (k < 0) return 0;
  // The remainder picks the entry and the quotient counts the full cycles: 37 uses entry 7 grown 3
  // times, 93 uses entry 3 grown 9 times.
  double v = TremicMath::CalCompounding(At(list, k % n), rate1, k / n);
  // True from a = div onward. In the same example a = 100 gets one step of rate2, and a = 123 gets
  // 23 / 10 + 1 = 3.
  if (div < a + 1) v = TremicMath::CalCompounding(v, rate2, (a - div) / n + 1);
  return v;
}

double Key(std::string_view key) { return static_cast<double>(GetKeyValueFloat(key)); }
// The fraction is cut off, not rounded.
int KeyInt(std::string_view key) { return static_cast<int>(GetKeyValueFloat(key)); }

}  // namespace

void UnitBalanceInfo::Init() {
  m_arrayBossHPInitValue = ReadList("InGameBossMonsterHPStage");
  m_arrayBossGoldInitValue = ReadList("InGameBossMonsterGoldStage");
  m_arrayBossGoldInitValue1_5 = ReadList("InGameBossMonsterGoldStage1_5");
}

void UnitBalanceInfo::OnCalMonsterBalance(int nStageLevel) {
  // The three steps do not read each other's results, so their order is free, but all need the
  // same level for the getters to agree.
  CalAttack(nStageLevel);
  CalHP(nStageLevel);
  CalGold(nStageLevel);
}

void UnitBalanceInfo::CalAttack(int L) {
  // The stage limit is compared in single precision, then truncated.
  const float fS = GetKeyValueFloat("InGameMonsterAttackUpRateStage100");
  const bool beyond = fS < static_cast<float>(L);
  const int S = static_cast<int>(fS);
  // Level 1 has no growth steps. With a limit of 100, level 100 takes 99 steps at the normal rate;
  // level 103 takes the same 99, then 3 at the second rate.
  const int k = (beyond ? S : L) - 1;
  for (const AttackKeys& a : kAttack) {
    double v = TremicMath::CalCompounding(Key(a.start), Key(a.rate), k);
    if (beyond) v = TremicMath::CalCompounding(v, Key(a.rate100), L - S);
    this->*a.value = v;
  }
}

void UnitBalanceInfo::CalHP(int L) {
  // The list index is the level minus one. The other three types are multiples of this boss value,
  // so a change to the boss list moves them all.
  const double hp = Cycled(m_arrayBossHPInitValue, L - 1, KeyInt("InGameBossMonsterHPStageDiv"), 0,
                           Key("InGameBossMonsterHPUpRate105"), Key("InGameBossMonsterHPUpRate106"));
  m_dBossHP = hp;
  m_dSmallMonsterHP = hp * Key("InGameSmallMonsterHPUpRate");
  m_dMediumMonsterHP = hp * Key("InGameMediumMonsterHPUpRate");
  m_dLargeMonsterHP = hp * Key("InGameLargeMonsterHPUpRate");
}

void UnitBalanceInfo::CalGold(int L) {
  const int E = KeyInt("InGameBossMonsterGoldStageDiv");
  // This length also sets the cycle for the separate list of stages 1 to 5, so an empty main list
  // makes boss gold 0 there too.
  const int m = static_cast<int>(m_arrayBossGoldInitValue.size());
  // Stages 1 to 5 have their own list; from stage 6 the list starts at its first entry.
  m_dBossMonsterGold =
      L <= 5 ? (m > 0 ? At(m_arrayBossGoldInitValue1_5, CycleIndex(L - 1, E, m)) : 0)
             : Cycled(m_arrayBossGoldInitValue, L - 1, E, 5, Key("InGameBossMonsterGoldRate105"),
                      Key("InGameBossMonsterGoldRate106"));
  // The threshold stage itself still uses the first factor; the second starts one stage later.
  const int T = KeyInt("InGameNormalMonsterGoldStep1StageLevel");
  m_fNormalMonsterGoldPercent =
      GetKeyValueFloat(T < L ? "InGameNormalMonsterGoldStep2" : "InGameNormalMonsterGoldStep1");
}

double UnitBalanceInfo::TypeValue(const rtDataMonster* row, double boss, double small, double medium,
                                  double large) const {
  // A null row becomes a value that matches no case and so ends at the 1 below. The four amounts
  // are all doubles, so callers must keep the order boss, small, medium, large.
  switch (row ? row->m_eMonsterType : static_cast<MT>(-1)) {
    case MT::MT_Small: return small;
    case MT::MT_Medium: return medium;
    case MT::MT_Large: return large;
    case MT::MT_Boss: return boss;
  }
  return 1;
}

double UnitBalanceInfo::GetMonsterHP(const rtDataMonster* row) const {
  return TypeValue(row, m_dBossHP, m_dSmallMonsterHP, m_dMediumMonsterHP, m_dLargeMonsterHP);
}

double UnitBalanceInfo::GetMonsterAttackValue(const rtDataMonster* row) const {
  return TypeValue(row, m_dBossAttackValaue, m_dSmallAttackValue, m_dMediumAttackValue, m_dLargeAttckValue);
}

double UnitBalanceInfo::GetMonsterGoldValue(const rtDataMonster* row) const {
  return row ? GetMonsterGoldValue(row->m_eMonsterType) : 1;
}

double UnitBalanceInfo::GetMonsterGoldValue(CommDefine::MonsterType eType) const {
  const double percent = static_cast<double>(m_fNormalMonsterGoldPercent);
  switch (eType) {
    // With a factor of 0.25, 40 HP gives 10 gold, while 2 HP gives 0.5 and is raised to 1.
    case MT::MT_Small: return std::max(m_dSmallMonsterHP * percent, 1.0);
    case MT::MT_Medium: return std::max(m_dMediumMonsterHP * percent, 1.0);
    case MT::MT_Large: return std::max(m_dLargeMonsterHP * percent, 1.0);
    case MT::MT_Boss: return std::max(m_dBossMonsterGold, 1.0);
  }
  return 1;
}
