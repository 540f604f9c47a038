// The bombs of the item skills: effect objects of the effect pool that hit the units of an enemy list with
// a fixed attack, never critical and without the size and boss bonuses. The blast radius is the radius of
// the object's sphere collider. An ElectricBomb is a shock ring that grows from 1 to 7 times that radius
// in 0.5 s and hits each unit once on its way; an ExplosionBomb hits everything within its radius at once.
// Both give their object back to the pool when their effect's animation completes.
#pragma once

#include <string_view>
#include <vector>

#include "battle/BonelEffect.h"
#include "battle/Unit.h"
#include "core/Fader.h"
#include "engine/colliders.h"

class Bomb : public engine::Component {
 public:
  void Awake() override;
  // The projectiles' hit effect: none for a special item.
  virtual void StartHitEffect(Unit* colUnit, engine::Vector3 vPos);

  // The bomb of an effect-pool object of that name; none when the pool has no such template, or (logged,
  // the object given back) when the template carries no effect player or no such bomb.
  template <class T>
  static T* Take(std::string_view strName);
  static void GiveBack(engine::GameObject* obj);
  // The bomb's effect while it is lent (null once the object has gone back).
  EffectHandle GetEffect() const { return EffectHandle(m_effect.get()); }

  engine::Transform* m_tran = nullptr;
  engine::Ref<BonelEffect> m_effect;
  engine::Ref<engine::SphereCollider> m_col;
  double m_dAttackValue = 0;

 protected:
  float BlastRadius() const;
  // Each unit of the list that is active and alive and lies within its radius + fRange of the centre
  // (z = 0), in list order (the list may grow meanwhile), and for which pick(unit) is true, takes one hit
  // with the rim hit effect.
  template <class Pick>
  void HitInRange(const UnitList& list, engine::Vector3 vCentre, float fRange, Pick pick);
};

class ElectricBomb : public Bomb {
 public:
  static constexpr float kStartScale = 1;
  static constexpr float kEndScale = 7;
  static constexpr float kGrowTime = 0.5f;

  // The enemy list; with an owner, the ring stops and goes back once the owner's object is gone (the list's
  // giver goes with it).
  void SetEvent(GetUnitListEvent getEnemyListEvent, Unit* owner = nullptr) {
    OnGetEnemyListEvent = std::move(getEnemyListEvent);
    m_owner = owner;
    m_bOwned = owner != nullptr;
  }
  // The attack, the looping effect and its sound; the ring starts to grow with an empty hit list.
  void SetInfo(double dAttackValue);
  // While the ring grows (also while the game is paused): scale, then the units it reaches; when it has
  // grown, the effect's loop is released and the object goes back after the current pass.
  void Update() override;

  std::vector<UnitHandle> m_listHitUnit;
  Fader m_fader;
  GetUnitListEvent OnGetEnemyListEvent;

 private:
  bool WasHit(const Unit* unit) const;
  void Finish();

  engine::Ref<Unit> m_owner;
  bool m_bOwned = false;
};

class ExplosionBomb : public Bomb {
 public:
  // The attack, the stored animation and its sound, then every unit of the list within the blast radius
  // takes one hit at once. A template whose stored animation cannot end goes back at once (logged).
  void SetInfo(double dAttackValue, const GetUnitListEvent& getEnemyListEvent);
};
