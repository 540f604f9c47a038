// The running item skills that make bombs, owned by the player's behaviour while their item skill is
// active. Each is stepped once per frame (not while the game is paused); a second use of the same item
// while it runs restarts it (InitData). The bomb damage is fixed at the start: the special item's damage
// rate x the main weapon's per-shot attack.
//
// Electric: a shock ring at the ship every second, as many as the item's value, then the item skill ends.
// Fire: an explosion every 0.3 s at a spot drawn uniformly in one of four areas around the ship, each area
// once in every run of four, for the item's time. Ice: a shard every 0.05 s from a spray direction that
// turns clockwise at 180 degrees a second; the shards are ordinary projectiles of the skill's linked
// weapon row, and start at the direction x the ship's radius measured from the world origin.
#pragma once

#include <array>
#include <stack>
#include <vector>

#include "battle/ProjectileInfo.h"
#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "data/CommDefine.h"

class ItemSkillInfo;

class Skill {
 public:
  Skill(Unit* unitOwner, ItemSkillInfo* info) : m_OwnerUnit(unitOwner), m_SkillInfo(info) {}
  virtual ~Skill() = default;
  Skill(const Skill&) = delete;
  Skill& operator=(const Skill&) = delete;

  virtual CommDefine::SkillType GetSkillType() const { return CommDefine::SkillType::ST_None; }
  // A second use while running.
  virtual void InitData() {}
  virtual void OnUpdate() {}
  // The shot description its projectiles read at every hit, or none; it must outlive them.
  virtual const ProjectileInfo* GetProjectileInfo() const { return nullptr; }

  Unit* m_OwnerUnit;
  ItemSkillInfo* m_SkillInfo;

 protected:
  static float FrameTime();
  // The item's damage rate x the attack handed in.
  double BombAttack(double dAttackValue) const;
};

class SkillElectricBomb : public Skill {
 public:
  static constexpr const char* kEffectName = "Effect_Special";
  static constexpr float kFireWait = 1;

  SkillElectricBomb(Unit* unitOwner, ItemSkillInfo* info, double dAttackValue, GetUnitListEvent getEnemyListEvent);
  CommDefine::SkillType GetSkillType() const override { return CommDefine::SkillType::ST_ElectricBomb; }
  // The count back at the item's value; the next step releases a ring.
  void InitData() override;
  void OnUpdate() override;

  int m_nBombCount = 0;
  float m_fFireWait = 0;
  double m_dAttackValue = 0;
  GetUnitListEvent OnGetEnemyListEvent;
};

class SkillFireBomb : public Skill {
 public:
  static constexpr const char* kEffectName = "Effect_Special2";
  static constexpr float kFireWait = 0.3f;

  // Offsets from the ship; each range is written nearer bound first.
  struct stExplosionPos {
    float fMinX, fMaxX, fMinY, fMaxY;
    friend bool operator==(const stExplosionPos&, const stExplosionPos&) = default;
  };
  static constexpr std::array<stExplosionPos, 4> kAreas{{{-3, -7, 3, 5}, {3, 7, 3, 5}, {-3, -7, -3, -5}, {3, 7, -3, -5}}};

  SkillFireBomb(Unit* unitOwner, ItemSkillInfo* info, double dAttackValue, GetUnitListEvent getEnemyListEvent);
  CommDefine::SkillType GetSkillType() const override { return CommDefine::SkillType::ST_FireBomb; }
  void OnUpdate() override;

  float m_fFireWait = 0;
  double m_dAttackValue = 0;
  std::vector<stExplosionPos> m_arrPos;
  std::stack<stExplosionPos> m_stackPos;
  GetUnitListEvent OnGetEnemyListEvent;

 private:
  // The four areas in a new random order.
  void Refill();
};

class SkillIceBomb : public Skill {
 public:
  static constexpr float kFireWait = 0.05f;
  static constexpr float kTurnSpeed = 180;

  // The shard description: the skill row's linked weapon row (none: IsReady is false), the bomb attack.
  SkillIceBomb(Unit* unitOwner, ItemSkillInfo* info, double dAttackValue);
  void SetEvent(WeaponFireEvent fireEffectEvent) { OnFireEffectEvent = std::move(fireEffectEvent); }
  CommDefine::SkillType GetSkillType() const override { return CommDefine::SkillType::ST_IceBomb; }
  void OnUpdate() override;
  const ProjectileInfo* GetProjectileInfo() const override { return &m_ProjectileInfo; }
  bool IsReady() const { return m_ProjectileInfo.m_dataWeapon != nullptr; }

  engine::Quaternion m_qtRot = engine::Quaternion::identity();
  SkillProjectileInfo m_ProjectileInfo;
  float m_fFireWait = 0;
  WeaponFireEvent OnFireEffectEvent;
};
