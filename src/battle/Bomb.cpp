/*
 * Turns a pooled effect object into an area attack: Take fetches it, and SetInfo stores the
 * attack, starts animation and sound, and relies on the transform cached in Awake. Both kinds of
 * bomb deal their damage through HitInRange, which measures on the z = 0 plane and leaves the
 * final choice of units to a pick function. The explosion makes that pass once inside SetInfo,
 * while the ring repeats it from Update with a growing range.
 */
#include "battle/Bomb.h"

#include <string>

#include "battle/Projectile.h"
#include "core/AudioManager.h"
#include "core/EffectPoolManager.h"

using engine::Vector3;

namespace {

constexpr const char* kElectricAnimation = "animation";
constexpr const char* kElectricSound = "item_electric";
constexpr const char* kExplosionSound = "item_firebomb";

Vector3 Flat(Vector3 v) { return {v.x, v.y, 0}; }

void PlaySound(std::string_view name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(name, false, false);
}

}  // namespace

// ---- Bomb ----

void Bomb::Awake() {
  m_tran = &transform();
  m_effect = gameObject().GetComponent<BonelEffect>();
  m_col = gameObject().GetComponent<engine::SphereCollider>();
}

void Bomb::StartHitEffect(Unit* colUnit, Vector3 vPos) { Projectile::PlayHitEffect(colUnit, vPos); }

template <class T>
T* Bomb::Take(std::string_view strName) {
  BonelEffect* effect = BonelEffect::Take(strName);
  T* bomb = effect ? effect->gameObject().GetComponent<T>() : nullptr;
  if (effect && !bomb) {
    engine::LogError("Bomb: the effect '" + std::string(strName) + "' carries no bomb of its kind");
    GiveBack(&effect->gameObject());
  }
  return bomb;
}
template ElectricBomb* Bomb::Take<ElectricBomb>(std::string_view);
template ExplosionBomb* Bomb::Take<ExplosionBomb>(std::string_view);

void Bomb::GiveBack(engine::GameObject* obj) {
  if (EffectPoolManager::IsInited()) EffectPoolManager::Instance()->SubResource(obj);
}

float Bomb::BlastRadius() const {
  const engine::SphereCollider* col = m_col.get();
  return col ? col->radius : 0;
}

template <class Pick>
void Bomb::HitInRange(const UnitList& list, Vector3 vCentre, float fRange, Pick pick) {
  Vector3 centre = Flat(vCentre);
  // Indexed, with the size read again each step, because a hit may append to the list and
  // invalidate iterators.
  for (size_t i = 0; i < list.size(); ++i) {
    Unit* unit = list[i].get();
    if (!unit || !unit->IsActive() || unit->IsDead()) continue;
    // Touching edges count: a unit of radius 0.6 is hit by a range of 3 up to 3.6 away. pick runs
    // last, so the ring remembers only units it has really reached.
    if (Vector3::Distance(Flat(unit->GetPosition()), centre) > unit->GetColRadius() + fRange || !pick(unit)) continue;
    unit->OnHit(m_dAttackValue, false);
    StartHitEffect(unit, Projectile::RimPoint(unit, centre));
  }
}

// ---- ElectricBomb ----

void ElectricBomb::SetInfo(double dAttackValue) {
  m_dAttackValue = dAttackValue;
  if (BonelEffect* effect = m_effect.get()) effect->OnEffectAnimationPlay(kElectricAnimation, true);
  PlaySound(kElectricSound);
  m_tran->SetLocalScale({kStartScale, kStartScale, 0});
  // Growth is fastest at the start: after 0.25 s the scale is 1 + 6 * 0.75 = 5.5, so a collider
  // radius of 0.5 reaches 2.75.
  m_fader.Start(kStartScale, kEndScale, kGrowTime, TremicMath::EaseType::easeOutQuad);
  // The pool lends the same object again, so the units of its previous use must be forgotten.
  m_listHitUnit.clear();
}

bool ElectricBomb::WasHit(const Unit* unit) const {
  for (const UnitHandle& h : m_listHitUnit)
    if (h.get() == unit) return true;
  return false;
}

void ElectricBomb::Update() {
  if (!m_fader.IsDoing()) return;
  // m_bOwned tells an owner that is gone from one that was never set. The test comes before the
  // list is requested, since its giver goes with the owner.
  if (m_bOwned && !m_owner) {
    m_fader.ForceEnd();
    GiveBack(&gameObject());
    return;
  }
  m_fader.Update(engine().time().deltaTime());
  float v = m_fader.GetCurValue();
  m_tran->SetLocalScale({v, v, 0});
  if (OnGetEnemyListEvent)
    HitInRange(OnGetEnemyListEvent(), m_tran->position(), BlastRadius() * v, [this](Unit* unit) {
      if (WasHit(unit)) return false;
      m_listHitUnit.emplace_back(unit);
      return true;
    });
  if (!m_fader.IsDoing()) Finish();
}

// Stopping only clears the loop flag; the effect then returns the object itself when its pass
// completes. Without an effect player that has to happen here.
void ElectricBomb::Finish() {
  if (BonelEffect* effect = m_effect.get())
    effect->OnEffectAnimationStop();
  else
    GiveBack(&gameObject());
}

// ---- ExplosionBomb ----

void ExplosionBomb::SetInfo(double dAttackValue, const GetUnitListEvent& getEnemyListEvent) {
  m_dAttackValue = dAttackValue;
  // Taken first: an animation shorter than its first step gives the object back (parked) at once.
  Vector3 centre = m_tran->position();
  BonelEffect* effect = m_effect.get();
  // A looping or unnamed animation would never complete and return the object, so that case is
  // given back below, after the hits.
  bool ends = effect && !effect->m_strAniName.empty() && !effect->m_bLoop;
  if (ends) effect->OnEffectAnimationPlay();
  PlaySound(kExplosionSound);
  if (getEnemyListEvent) HitInRange(getEnemyListEvent(), centre, BlastRadius(), [](Unit*) { return true; });
  if (ends) return;
  engine::LogError("ExplosionBomb.SetInfo() - the effect has no animation that ends. name = " + gameObject().name());
  GiveBack(&gameObject());
}
