// Monsters and the boss: pooled units spawned by the waves with HP and attack from the stage's balance.
// They carry their record, their model view, their behaviour (approach and attack; the boss's moves between
// its anchors) and their reactions to hits and death.
#pragma once

#include <memory>
#include <vector>

#include "battle/ModelInfo.h"
#include "battle/Unit.h"
#include "data/CommDefine.h"

class MonsterAIManager;
class BossAIManager;

class rtDataMonster;
class rtDataWeapon;

class MonsterUnitInfo : public UnitInfo {
 public:
  // The row, then maximum and current HP := dHP.
  void SetInfo(const rtDataMonster* dataEnemyUnit, double dHP, Unit* ownerUnit);
  CommDefine::MonsterType GetMonsterType() const;
  int GetFeverPoint() const;

  const rtDataMonster* m_rtMonsterUnitData = nullptr;
};

class Monster : public Unit {
 public:
  static constexpr const char* kDieSound = "die_sound";
  static constexpr const char* kExplosionEffect = "Effect_Explosion";
  // World effects placed by battle code sit in front of the units.
  static constexpr float kEffectZ = -0.12f;

  UnitType GetUnitType() const override { return UT_Monster; }
  // Finds its model view and hit flash, then the base creation step.
  void Awake() override;
  void CreateManager() override;
  // The behaviour of the kind.
  virtual void CreateMonsterAIManager();
  void InitState() override;
  void OnHit(double dHitValue, bool bCritical) override;
  // Dead, dead event, sound, explosion; its HUD hears no more.
  void OnDie() override;

  // Monster list for the movement, the allies as the behaviour's enemies.
  void SetEvent(GetUnitListEvent getMonserListEvent, GetUnitListEvent getEnemyListEvent, UnitEvent deadEvent);
  using Unit::SetEvent;
  void SetData(const rtDataMonster* dataEnemy, double dHP, double dAttack);

  CommDefine::MonsterType GetMonsterType() const;
  int GetFeverPoint() const;
  double GetAttackValue() const;
  MonsterAIManager* GetMonsterAIManager() const { return m_MonsterAIManager; }
  // The row of the normal attack.
  const rtDataWeapon* GetNormalWeapon() const;
  MonsterModelInfo* GetModelInfo() const { return m_MonsterModelnfo.get(); }
  engine::HitFlash* GetFlashEffect() const { return m_FlashEffect.get(); }

  MonsterAIManager* m_MonsterAIManager = nullptr;  // the same object as m_AIManager
  engine::Ref<MonsterModelInfo> m_MonsterModelnfo;
  MonsterUnitInfo* m_MonsterUnitInfo = nullptr;
  engine::Ref<engine::HitFlash> m_FlashEffect;

 protected:
  // The behaviour, given the skeleton among the unit's children.
  void AttachAIManager(std::unique_ptr<MonsterAIManager> ai);
};

class Boss : public Monster {
 public:
  UnitType GetUnitType() const override { return UT_Boss; }
  void CreateMonsterAIManager() override;
  // The scene's boss anchors, for the boss behaviour (it heads for the nearest).
  void SetBossPos(std::vector<engine::Ref<engine::Transform>> tranPos);
  BossAIManager* GetBossAIManager() const { return m_BossAIManager; }

  BossAIManager* m_BossAIManager = nullptr;  // the same object as m_AIManager
};
