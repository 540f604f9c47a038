// Mounted weapons. Weapon is the base: its owner, the owned weapon item whose design row supplies every
// number, the base attack for its level and the fire callback that hands one shot (description, world
// position, direction) to whoever adds the projectile. A PlayerWeapon turns about the screen axis, plays
// its attack animation when its wait allows and fires at the animation's "Effect_Fire" events from the
// muzzle groups of its model view; the UserWeapon is the hand-aimed main weapon, an AutoWeapon finds,
// follows and fires at the nearest enemy by itself.
//
// Calling order of the mounting code: take the weapon from the weapon pool, SetEvent, SetInfo (3 args),
// SetOrgAngle (auto weapons), OnPause.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/ProjectileInfo.h"
#include "battle/Unit.h"
#include "data/CommDefine.h"
#include "engine/animation.h"

class ProjectileInfo;
class SkillInfo;
class UnitGrid;
class WeaponItemInfo;
class rtDataWeapon;

// The pad's two turning keys.
enum VRPadDirection : int32_t { VRPD_Left = 0, VRPD_Right = 1 };

enum WeaponFireType : int32_t {
  WFT_All = 0,
  WFT_FirePosOrder = 1,
  WFT_Order = 2,
  WFT_Random = 3,
  WFT_FirePosRandom = 4
};

// The weapon template's view: the moving part and the muzzle groups, with how they take turns.
class WeaponModelInfo : public engine::Component {
 public:
  struct stFirePos {
    std::vector<engine::Ref<engine::Transform>> m_arrayTranFire;
  };

  // The next group, cycling (unchanged without groups).
  int OnNextFireOrder();
  // A uniform group; -1 without groups.
  int OnRandomFireOrder();
  int GetFireOrder() const { return m_nFireOrder; }
  int GroupCount() const { return static_cast<int>(m_arrayFire.size()); }
  size_t MuzzleCount() const;

  float m_fOverlapMinAngle = 0;
  engine::Ref<engine::Transform> m_tranMove;
  std::vector<stFirePos> m_arrayFire;
  WeaponFireType m_eFireType = WFT_All;
  bool m_bUseEffectIndex = false;
  int m_nFireOrder = -1;
};

using WeaponFireEvent = std::function<void(ProjectileInfo*, engine::Vector3, engine::Vector3)>;
class PlayerWeapon;
// The ship's mounted slot weapons, in mounting order.
using GetWeaponListEvent = std::function<std::vector<PlayerWeapon*>()>;

class Weapon : public engine::Component {
 public:
  void Awake() override;

  virtual WeaponType GetWeaponType() const { return WT_None; }
  virtual void SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo);
  virtual void OnPause(bool bPause) { m_bPause = bPause; }
  // The attack of one shot; the kinds add the owner's bonuses.
  virtual double GetAttackValue() const { return m_dAttackValue; }

  void SetEvent(WeaponFireEvent fireEvent) { OnWeaponFireEvent = std::move(fireEvent); }
  // The item's design row; none before SetInfo.
  const rtDataWeapon* GetDataWeapon() const;
  CommDefine::WeaponType GetDataWeaponType() const;
  CommDefine::WeaponDetailType GetWeaponDetailType() const;
  const rtDataText& GetWeaponModelName() const;
  float GetWeaponAttackDistance() const;
  float GetSplashDamage() const;

  engine::Transform* m_tran = nullptr;
  Unit* m_UnitOwner = nullptr;
  WeaponItemInfo* m_getWeaponItemInfo = nullptr;
  double m_dAttackValue = 0;
  bool m_bPause = false;
  WeaponFireEvent OnWeaponFireEvent;
};

class PlayerWeapon : public Weapon {
 public:
  static constexpr const char* kFireEvent = "Effect_Fire";

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  using Weapon::SetEvent;
  // The fire callback; weapons that aim by themselves also keep the enemy list and the ship's other slot
  // weapons.
  virtual void SetEvent(GetUnitListEvent /*getMonserListEvent*/, GetWeaponListEvent /*getWeaponListEvent*/,
                        WeaponFireEvent fireEvent) {
    Weapon::SetEvent(std::move(fireEvent));
  }
  using Weapon::SetInfo;
  // Turns toward the stick's direction; true while still turning.
  virtual bool OnControlWeapon(engine::Vector2 vDir);
  virtual bool OnControlWeapon(VRPadDirection eDirection);
  virtual void OnFire();
  void OnPause(bool bPause) override;
  // Owner, item, the shot description, the moving part's placement, the level and the attack.
  virtual void SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo, int nSlotLevel);
  // A slot weapon's rest angle about z (nothing for the main weapon).
  virtual void SetOrgAngle(float /*fAngle*/) {}
  // The main weapon takes the player level; a slot weapon its slot's level.
  virtual void OnRefreshInfo(int /*nLevel*/) {}
  // The slot position of its item (-1 for the main weapon).
  virtual int GetSlotPos() const { return -1; }
  virtual float ColTest(float fCurEuler, float fNextEuler, float fMoveEuler, bool bLeft);
  virtual float GetMoveSpeed() const;
  // Laser and dark-bomb skills fire one laser through this weapon from the centre of its muzzles; a skill
  // whose row links no laser weapon is skipped (logged).
  virtual void OnUseSkill(SkillInfo* skillInfo, PlayerWeapon* userWeapon);
  virtual void OnDoneSkill(SkillInfo* skillInfo);
  virtual void HandleEvent(engine::TrackEntry& trackEntry, const engine::AnimationEventData& e);
  virtual CommDefine::WeaponDetailType GetOwnerWeaponDetailType() const {
    return CommDefine::WeaponDetailType::WDT_Normal;
  }

  void CalAttackValue();
  engine::Vector3 GetDirection() const;
  engine::Quaternion GetRotation() const;
  WeaponModelInfo* GetWeaponModelInfo() const { return m_ModelInfo.get(); }
  void OnIdle();
  void OnAnimationComplete(engine::TrackEntry& trackEntry);
  // The attack animation's time scale for its duration: it lasts the attack delay, never more than 1 s;
  // 1 when the delay is 0 or the figure is not a positive number.
  static float AttackTimeScale(float fDuration, float fAttackDelay);

  engine::Ref<engine::SkeletonAnimation> m_bonelAni;
  engine::Ref<WeaponModelInfo> m_ModelInfo;
  int m_nSlotLevel = 0;
  float m_fAttackWaitTime = 0;
  float m_fLaserFireTime = 0;
  PlayerProjectileInfo m_ProjectileInfo;
  LaserSkillProjectileInfo m_LaserSkillProjectileInfo;
  DarkBombProjectileInfo m_DarkBombProjectileInfo;
  float m_fAnimationTimeScale = 1;
  bool m_bLaseSkillFire = false;

 protected:
  float FrameTime() const;
  bool OwnerAlive() const { return m_UnitOwner && !m_UnitOwner->IsDead(); }
  // The per-frame count-down of both timers.
  void CountDown();
  void TurnBy(float fAngle);
  // The attack delay over the owner's fire-speed bonus.
  float AttackWait() const;

 private:
  void FireGroup(int nGroup);
  void Shoot(ProjectileInfo* info, engine::Vector3 vPos);
  engine::Vector3 MuzzleCentre() const;
  void DetachAnimation();

  engine::AnimationState::ListenerId m_nEventListener = 0, m_nCompleteListener = 0;
  std::string m_strAniName;
};

class UserWeapon : public PlayerWeapon {
 public:
  WeaponType GetWeaponType() const override { return WT_User; }
  CommDefine::WeaponDetailType GetOwnerWeaponDetailType() const override {
    return CommDefine::WeaponDetailType::WDT_User;
  }
  // Base attack × (1 + all damage + user damage).
  double GetAttackValue() const override;
  // Fire events, then one weapon-fire quest step for every event of the main weapon.
  void HandleEvent(engine::TrackEntry& trackEntry, const engine::AnimationEventData& e) override;
  void OnRefreshInfo(int nPlayerLevel) override;
};

class AutoWeapon : public PlayerWeapon {
 public:
  void Awake() override;
  void Update() override;

  WeaponType GetWeaponType() const override { return WT_Auto; }
  CommDefine::WeaponDetailType GetOwnerWeaponDetailType() const override {
    return CommDefine::WeaponDetailType::WDT_Auto;
  }
  // Base attack × (1 + all damage + auto damage + the size class's bonus).
  double GetAttackValue() const override;
  void SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo, int nSlotLevel) override;
  float ColTest(float fCurEuler, float fNextEuler, float fMoveEuler, bool bLeft) override;
  float GetMoveSpeed() const override;
  void OnUseSkill(SkillInfo* skillInfo, PlayerWeapon* userWeapon) override;
  void OnDoneSkill(SkillInfo* skillInfo) override;

  using Weapon::SetEvent;
  void SetEvent(GetUnitListEvent getMonserListEvent, GetWeaponListEvent getWeaponListEvent,
                WeaponFireEvent fireEvent) override;
  void OnRefreshInfo();
  // The slot's level, whatever the argument.
  void OnRefreshInfo(int /*nLevel*/) override { OnRefreshInfo(); }
  void SetOrgAngle(float fAngle) override;
  int GetSlotPos() const override { return m_nSlotPos; }
  void UpdateAutoTarget();
  void UpdateMoveAttack();
  bool UpdateMove();
  void UpdateUserWeapon();
  // The nearest unit of the list that is not a special item, active and alive, whose distance plus the
  // owner's radius is below the find distance (ties keep the earlier).
  Unit* GetFindNearEnemy(const UnitList& list) const;
  Unit* GetTarget() const { return m_unitTarget.get(); }
  // The broad phase over the enemy list that the target search may use (none: it walks the list); set after
  // SetEvent, which forgets it.
  void SetUnitGrid(UnitGrid* grid) { m_pGrid = grid; }

  UnitHandle m_unitTarget;
  PlayerWeapon* m_UserWeapon = nullptr;
  UnitList m_listTargetMonsterTemp;
  engine::Vector3 m_vOrgDir{0, 1, 0};
  float m_fOrgAngle = 0;
  int m_nSlotPos = -1;
  float m_fTargetCatchAngle = 40;
  bool m_bVolleyFire = false;
  GetUnitListEvent OnGetMonserListEvent;
  GetWeaponListEvent OnGetWeaponListEvent;

 private:
  static bool IsCandidate(const Unit* u);
  float FindDistance() const;
  float CosCatchAngle() const;
  // The target by the cone list, then the whole list.
  Unit* FindTargetInList(const UnitList& list);
  // The same target through the grid's distance order; false when the grid cannot answer.
  bool FindTargetByDistance(UnitGrid& grid, const UnitList& list, Unit*& target) const;

  UnitGrid* m_pGrid = nullptr;
};

// Lends a weapon of a kind and model under a parent (none when it cannot), and takes one back.
struct WeaponSource {
  std::function<PlayerWeapon*(WeaponType eType, const std::string& strModelName, engine::Transform* parent)> take;
  std::function<void(PlayerWeapon* weapon)> giveBack;
};
