// The player ship's behaviour: it carries the mounted weapons (the main weapon and one per open slot),
// routes the stick, pad and trigger to them, and runs the skills in use: a heal at once, the others listed
// until their run time ends, each weapon told when one starts and ends.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "battle/AIManager.h"
#include "battle/BonelEffect.h"
#include "battle/Skill.h"
#include "battle/Weapon.h"

class SkillInfo;
class WeaponItemInfo;

class PlayerAIManager : public AIManager {
 public:
  // The mounting angle of each slot position, degrees about z.
  static constexpr std::array<int, 15> kAutoWeaponAngle{135, -135, 45, -45, 90, -90, 180, 113,
                                                        -113, 68, -68, 158, -158, 23, -23};

  struct stUseSkillInfo {
    SkillInfo* m_SkillInfo = nullptr;
    EffectHandle m_BonelEffect;
    std::unique_ptr<Skill> m_Skill;  // the running bomb, or none
  };

  using AIManager::AIManager;

  // Where weapons are lent from; without one no weapon can be mounted. The game's is the weapon pool's
  // (WeaponPoolManager::GetWeaponSource()).
  void SetWeaponSource(WeaponSource source) { m_WeaponSource = std::move(source); }

  // The skills in use, then the trigger while it is held.
  void OnUpdate() override;
  void OnPause(bool bPause) override;

  // After the skill has started: its effect, a heal at once, the others listed with their bomb and told to
  // the weapons. A skill already in use restarts its bomb, nothing more.
  void OnUseSkill(SkillInfo* skillInfo);
  // Bombs of skills in use step; skills whose run time has ended (or that were forced off) leave the list
  // and the weapons are told.
  void UpdateSkill();
  bool IsVolleyFire() const;
  const std::vector<stUseSkillInfo>& GetUseSkillList() const { return m_listUseSkillInfo; }

  // Mounting: the previous weapon's rotation is kept; a new slot weapon starts at its slot's angle. A slot
  // position outside the angle table is refused with a log line.
  void OnCreateUserWeapon(WeaponItemInfo* weaponItemInfo, int nPlayerLevel);
  void OnCreateAutoWeapon(WeaponItemInfo* weaponItemInfo, int nSlotLevel);
  void OnDeleteAutoWeapon(int nSlotPos);
  bool IsEquipedSlotAutoWeapon(int nSlotPos) const;
  // The weapons back to their start rotations (nothing without a main weapon).
  void OnInitWeaponPosition();

  // Stick, pad and trigger; in volley fire the slot weapons follow the main one.
  void OnControlUserWeapon(engine::Vector2 vDir);
  void OnControlUserWeapon(VRPadDirection eDirection);
  void OnUserWeaponAttack(bool bPress);
  void OnUserWeaponRefreshInfo(int nPlayerLevel);
  void OnAutoWeaponRefreshInfo();

  // The fire callback of every mounted weapon: the projectile, then the muzzle effect.
  void OnWeaponFire(ProjectileInfo* info, engine::Vector3 vPos, engine::Vector3 vDir);

  PlayerWeapon* GetUserWeapon() const { return m_UserWeapon.get(); }
  std::vector<PlayerWeapon*> GetAutoWeaponList() const;
  bool IsPressed() const { return m_bPressed; }

  engine::Ref<PlayerWeapon> m_UserWeapon;
  std::vector<engine::Ref<PlayerWeapon>> m_listAutoWeapon;
  std::vector<stUseSkillInfo> m_listUseSkillInfo;
  bool m_bPressed = false;

 private:
  // Each mounted weapon, main weapon first.
  template <class F>
  void ForEachWeapon(F f) const;
  template <class F>
  void ForEachAutoWeapon(F f) const;
  PlayerWeapon* TakeWeapon(WeaponType eType, const std::string& strModelName);
  void GiveBack(PlayerWeapon* weapon);
  // Rotation, callbacks (fire; a slot weapon also gets the enemy list and the slot weapons), owner and item,
  // pause state.
  void Mount(PlayerWeapon* weapon, engine::Quaternion rotation, WeaponItemInfo* item, int nLevel);
  void StartSkillEffect(SkillInfo* skillInfo, stUseSkillInfo& entry);
  // The bomb of a fire, ice or electric item skill; none (logged) without a main weapon or a shard row.
  std::unique_ptr<Skill> CreateBomb(SkillInfo* skillInfo);
  void EndSkill(stUseSkillInfo& entry);
  // Ended bombs whose shots still fly keep the description those shots read until the last is gone.
  void DropEndedSkills();
  static engine::Quaternion SlotRotation(int nSlotPos);

  WeaponSource m_WeaponSource;
  std::vector<std::unique_ptr<Skill>> m_listEndedSkill;
};
