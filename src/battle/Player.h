// The player's unit: a ship model with a pilot standing on it, its record (level, equipment and the ability
// totals that follow from them) and its reactions to hits and death. Created once per game scene by the
// unit manager, never pooled.
//
// Its weapons, skills and the equipment's weapon and slot bonuses come with the weapons layer; until then
// the record counts the level, the ship, the pilot and the running buffs.
#pragma once

#include <optional>
#include <vector>

#include "battle/ModelInfo.h"
#include "battle/Unit.h"
#include "player/PlayerGameInfoLinks.h"

class rtDataPlayer;
class CharacterItemInfo;
class SpaceShipItemInfo;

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
  // Per frame: the result totals.
  void OnUpdate() override { UpdateAbilityInfo(); }
  // HP x (1 + rate)^(level - 1), then the totals.
  void CalHP() override;
  // Critical values from the tuning constants, then the ship's and the pilot's totals; then the result.
  void CalAbility() override;
  // Base plus buffs; then the ship HP bonus moves the maximum (the current HP follows a full bar, or is cut
  // to a lower maximum).
  void UpdateAbilityInfo() override;

  const rtDataPlayer* m_rtPlayerUnitData = nullptr;
  const CharacterItemInfo* m_CharacterItemInfo = nullptr;
  const SpaceShipItemInfo* m_SpaceShipItemInfo = nullptr;
  double m_dSpaceShipHPRateVlaue = 1;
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
  void OnUserWeaponAttack(bool bPress);
  void OnAddBuff(int nBuffIndex);
  void OnRefreshInfo();

  // IPlayerUnit.
  void OnDeleteAutoWeapon(int nSlotPos) override;
  std::optional<double> GetUserWeaponAttackValue() const override { return std::nullopt; }
  AbilityInfo GetAbilityInfo() const override { return Unit::GetAbilityInfo(); }

  SpaceShip* GetSpaceShip() const { return m_SpaceShip.get(); }
  CharacterModelInfo* GetCharacterModelInfo() const { return m_CharacterModelInfo.get(); }
  PlayerUnitInfo* GetPlayerUnitInfo() const { return m_PlayerUnitInfo; }
  bool IsDeadEventPending() const { return m_bDeadEventPending; }

  engine::Ref<engine::GameObject> m_objSpaceShip;
  engine::Ref<CharacterModelInfo> m_CharacterModelInfo;
  engine::Ref<SpaceShip> m_SpaceShip;
  PlayerUnitInfo* m_PlayerUnitInfo = nullptr;
  bool m_bUserWeaponAttackPress = false;
  float m_fAttackAnimationDelayTime = 0;

 private:
  engine::Routine RaiseDeadEvent();
  void UpdateSmog();

  engine::RoutineHandle m_deadRoutine;
  bool m_bDeadEventPending = false;
};
