// The player's unit: a ship model with a pilot standing on it, its record (level, equipment and the ability
// totals that follow from them) and its reactions to hits and death. Created once per game scene by the
// unit manager, never pooled.
//
// The record counts the level, the ship, the pilot, the equipped weapons with their slots' bought skills,
// the artifacts, the running buffs and the damage-up and volley-fire skills in use. The unit mounts its
// weapons and runs its skills through its behaviour (PlayerAIManager).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "battle/ModelInfo.h"
#include "battle/Unit.h"
#include "battle/Weapon.h"
#include "player/PlayerGameInfoLinks.h"

class rtDataPlayer;
class CharacterItemInfo;
class SpaceShipItemInfo;
class WeaponItemInfo;
class ArtifactItemInfo;
class SkillInfo;
class ItemSkillInfo;
class PlayerAIManager;

class PlayerUnitInfo : public UnitInfo {
 public:
  static constexpr const char* kHpKey = "InGameSpaceShipHp";
  static constexpr const char* kHpRateKey = "InGameSpaceShipHpRateValue";
  static constexpr const char* kCriticalRateKey = "InGameCriticalUseRate";
  static constexpr const char* kCriticalDamageKey = "InGameCriticalDamageValue";

  // Reads the HP growth rate, then binds the row and the owner.
  void SetInfo(const rtDataPlayer* dataPlayerUnit, Unit* ownerUnit);
  void SetCharacterItemInfo(const CharacterItemInfo* itemInfo);
  void SetSpaceShipItemInfo(const SpaceShipItemInfo* itemInfo);
  // The player state's lists, shared (only the equipped weapons count).
  void SetWeaponItemInfo(const std::vector<WeaponItemInfo*>* list);
  void SetArtifactItemInfo(const std::vector<ArtifactItemInfo*>* list);
  // Also makes one item skill per special-item row, the first time.
  void SetActiveSkillInfo(const std::vector<SkillInfo*>* list);
  void UpdateWeaponItemInfo() { CalAbility(); }
  // The first active skill, or item skill, of that skill index; none when absent.
  SkillInfo* GetSkillInfo(int nIndex) const;
  SkillInfo* GetItemSkillInfo(int nIndex) const;
  const std::vector<std::unique_ptr<ItemSkillInfo>>& GetItemSkillList() const { return m_listItemSkillInfo; }
  // Per frame: the skills count down, then the result totals.
  void OnUpdate() override;
  // HP x (1 + rate)^(level - 1), then the totals.
  void CalHP() override;
  // Critical values from the tuning constants, then the ship's and the pilot's totals; then the result.
  void CalAbility() override;
  // Base plus buffs plus the damage-up and volley-fire skills in use; the skills' cool times shortened by the
  // cool-down bonus; then the ship HP bonus moves the maximum (the current HP follows a full bar, or is cut
  // to a lower maximum).
  void UpdateAbilityInfo() override;

  const rtDataPlayer* m_rtPlayerUnitData = nullptr;
  const CharacterItemInfo* m_CharacterItemInfo = nullptr;
  const SpaceShipItemInfo* m_SpaceShipItemInfo = nullptr;
  const std::vector<WeaponItemInfo*>* m_listWeaponItem = nullptr;
  const std::vector<SkillInfo*>* m_listActiveSkillInfo = nullptr;
  std::vector<std::unique_ptr<ItemSkillInfo>> m_listItemSkillInfo;
  const std::vector<ArtifactItemInfo*>* m_listArtifactItem = nullptr;
  double m_dSpaceShipHPRateVlaue = 1;

 private:
  void AddWeaponAbility(const WeaponItemInfo& weapon);
  void AddActiveSkills();
};

class Player : public Unit, public IPlayerUnit {
 public:
  static constexpr float kAttackAnimationMinDelay = 2;
  static constexpr float kAttackAnimationMaxDelay = 5;
  static constexpr float kDeadEventDelay = 2;

  UnitType GetUnitType() const override { return UT_Player; }
  void CreateManager() override;
  void SetEvent(GetUnitListEvent getMonserListEvent, UnitEvent deadEvent) override;
  void InitState() override;
  void OnUpdate() override;
  void OnPostUpdate() override;
  void OnHit(double dHitValue, bool bCritical) override;
  void OnDie() override;
  void OnPause(bool bPause) override;
  engine::SphereCollider* GetSphereCollider() override;

  void SetData(const rtDataPlayer* dataPlayer);
  // The record's level (HP refilled), then the UI event.
  void SetLevel(int nLevel) override;
  // The old ship goes back to the model pool; the new one (none: stop) is taken under the unit.
  void OnChangeSpaceShip(const SpaceShipItemInfo* itemInfo);
  // The old pilot goes back; the new one stands at the ship's pilot anchor and idles.
  void OnChangeCharacter(const CharacterItemInfo* itemInfo);
  void SetWeaponItemInfo(const std::vector<WeaponItemInfo*>& list);
  void SetArtifactItemInfo(const std::vector<ArtifactItemInfo*>& list);
  void SetActiveSkillInfo(const std::vector<SkillInfo*>& list);
  // Mounts the main weapon at the player level, or a slot weapon in its item's slot; then the totals.
  void OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo);
  void OnEquipAutoWeapon(WeaponItemInfo* weaponItemInfo, int nSlotLevel);
  bool IsEquipedSlotAutoWeapon(int nSlotPos) const;
  PlayerWeapon* GetUserWeapon() const;
  // The hub's stick, pad and trigger.
  void OnControlUserWeapon(engine::Vector2 vDir);
  void OnControlUserWeapon(VRPadDirection eDirection);
  void OnUserWeaponAttack(bool bPress);
  // The active skill of that index starts; the behaviour uses it, the pilot plays its skill animation and
  // the use counts for the quests. Nothing for an index without a skill.
  void OnUseSkill(int nIndex);
  // A special item's skill: it starts and the behaviour uses it.
  void OnUseItemSkill(int nIndex);
  void OnAddBuff(int nBuffIndex);
  // The totals, then the slot weapons' attack values.
  void OnRefreshInfo();

  // IPlayerUnit.
  void OnDeleteAutoWeapon(int nSlotPos) override;
  std::optional<double> GetUserWeaponAttackValue() const override;
  AbilityInfo GetAbilityInfo() const override { return Unit::GetAbilityInfo(); }

  SpaceShip* GetSpaceShip() const { return m_SpaceShip.get(); }
  CharacterModelInfo* GetCharacterModelInfo() const { return m_CharacterModelInfo.get(); }
  PlayerUnitInfo* GetPlayerUnitInfo() const { return m_PlayerUnitInfo; }
  PlayerAIManager* GetPlayerAIManager() const { return m_PlayerAIManager; }
  bool IsDeadEventPending() const { return m_bDeadEventPending; }

  engine::Ref<engine::GameObject> m_objSpaceShip;
  engine::Ref<CharacterModelInfo> m_CharacterModelInfo;
  engine::Ref<SpaceShip> m_SpaceShip;
  PlayerAIManager* m_PlayerAIManager = nullptr;  // the same object as m_AIManager
  PlayerUnitInfo* m_PlayerUnitInfo = nullptr;
  bool m_bUserWeaponAttackPress = false;
  float m_fAttackAnimationDelayTime = 0;

 private:
  engine::Routine RaiseDeadEvent();
  void UpdateSmog();

  engine::RoutineHandle m_deadRoutine;
  bool m_bDeadEventPending = false;
};
