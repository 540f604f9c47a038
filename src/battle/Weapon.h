// The base of every mounted weapon: its owner, the owned weapon item whose design row supplies every
// number, the base attack for its level and the fire callback that hands one shot (description, world
// position, direction) to whoever adds the projectile.
#pragma once

#include <functional>
#include <string>

#include "battle/Unit.h"
#include "data/CommDefine.h"

class ProjectileInfo;
class SkillInfo;
class WeaponItemInfo;
class rtDataWeapon;

using WeaponFireEvent = std::function<void(ProjectileInfo*, engine::Vector3, engine::Vector3)>;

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
  const std::string& GetWeaponModelName() const;
  float GetWeaponAttackDistance() const;
  float GetSplashDamage() const;

  engine::Transform* m_tran = nullptr;
  Unit* m_UnitOwner = nullptr;
  WeaponItemInfo* m_getWeaponItemInfo = nullptr;
  double m_dAttackValue = 0;
  bool m_bPause = false;
  WeaponFireEvent OnWeaponFireEvent;
};

// The pad's two turning buttons.
enum VRPadDirection : int32_t { VRPD_Left = 0, VRPD_Right = 1 };

// A weapon mounted on the player's ship, as the ship's behaviour drives it: turned by the stick or pad,
// fired by the trigger, told of skills, paused with the game (OnPause), its shot's attack with the owner's
// bonuses (GetAttackValue). The main weapon and the slot weapons implement it; the behaviour lends them
// through a weapon source.
class PlayerWeapon : public Weapon {
 public:
  using Weapon::SetInfo;
  // Owner, item and the level its attack follows (player level or slot level).
  virtual void SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo, int nSlotLevel) = 0;
  // A slot weapon's rest angle about z.
  virtual void SetOrgAngle(float fAngle) = 0;
  // Turns toward the stick's direction; true while still turning.
  virtual bool OnControlWeapon(engine::Vector2 vDir) = 0;
  virtual bool OnControlWeapon(VRPadDirection eDirection) = 0;
  virtual void OnFire() = 0;
  // The main weapon takes the player level; a slot weapon its slot's level.
  virtual void OnRefreshInfo(int nLevel) = 0;
  virtual void OnUseSkill(SkillInfo* skillInfo, PlayerWeapon* userWeapon) = 0;
  virtual void OnDoneSkill(SkillInfo* skillInfo) = 0;
  // The slot position of its item (-1 for the main weapon).
  virtual int GetSlotPos() const = 0;

  // The weapon's facing: its rotation applied to the up axis.
  engine::Vector3 GetDirection() const { return transform().rotation() * engine::Vector3::up(); }
};

// Lends a weapon of a kind and model under a parent (none when it cannot), and takes one back.
struct WeaponSource {
  std::function<PlayerWeapon*(WeaponType eType, const std::string& strModelName, engine::Transform* parent)> take;
  std::function<void(PlayerWeapon* weapon)> giveBack;
};
