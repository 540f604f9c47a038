// Monster HP, attack and gold of the stage being played. Monsters have none of their own in the design
// data: every value grows with the stage level from the balance constants, recomputed at each stage start.
//
//   UnitBalanceInfo balance;
//   balance.Init();                       // the three lists, once
//   balance.OnCalMonsterBalance(37);      // at every stage start
//   double hp = balance.GetMonsterHP(row);
//
// Constants the content check refuses (a list shorter than its stage divisor, an empty list) give 0 here
// instead of reading outside a list.
#pragma once

#include <vector>

#include "data/CommDefine.h"

class rtDataMonster;

class UnitBalanceInfo {
 public:
  // Reads the boss HP and gold lists.
  void Init();
  // Every value for a stage level.
  void OnCalMonsterBalance(int nStageLevel);

  // By the row's monster type; 1 for any other type (or no row).
  double GetMonsterHP(const rtDataMonster* dataMonster) const;
  double GetMonsterAttackValue(const rtDataMonster* dataMonster) const;
  double GetMonsterGoldValue(const rtDataMonster* dataMonster) const;
  // Normal monsters: their HP × the gold factor; the boss: its gold; each at least 1. Other types: 1.
  double GetMonsterGoldValue(CommDefine::MonsterType eType) const;

  double GetBossMonsterHP() const { return m_dBossHP; }
  double GetSmallMonsterHP() const { return m_dSmallMonsterHP; }
  double GetMediumMonsterHP() const { return m_dMediumMonsterHP; }
  double GetLargeMonsterHP() const { return m_dLargeMonsterHP; }
  double GetBossAttackValue() const { return m_dBossAttackValaue; }
  double GetSmallMonsterAttackValue() const { return m_dSmallAttackValue; }
  double GetMediumMonsterAttackValue() const { return m_dMediumAttackValue; }
  double GetLargeMonsterAttackValue() const { return m_dLargeAttckValue; }
  double GetBossMonsterGold() const { return m_dBossMonsterGold; }
  float GetNormalMonsterGoldPercent() const { return m_fNormalMonsterGoldPercent; }

  double m_dBossHP = 0;
  double m_dSmallMonsterHP = 0;
  double m_dMediumMonsterHP = 0;
  double m_dLargeMonsterHP = 0;
  double m_dBossAttackValaue = 0;
  double m_dSmallAttackValue = 0;
  double m_dMediumAttackValue = 0;
  double m_dLargeAttckValue = 0;
  float m_fNormalMonsterGoldPercent = 0;
  double m_dBossMonsterGold = 0;
  std::vector<float> m_arrayBossHPInitValue;       // "InGameBossMonsterHPStage"
  std::vector<float> m_arrayBossGoldInitValue1_5;  // "InGameBossMonsterGoldStage1_5"
  std::vector<float> m_arrayBossGoldInitValue;     // "InGameBossMonsterGoldStage"

 private:
  void CalAttack(int nStageLevel);
  void CalHP(int nStageLevel);
  void CalGold(int nStageLevel);
  double TypeValue(const rtDataMonster* row, double boss, double small, double medium, double large) const;
};
