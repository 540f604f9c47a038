/*
 * Ties a pooled unit to its row, its behaviour and its reactions to hits and death. CreateManager
 * builds the unit info and the behaviour, and keeps typed raw pointers to objects that the base
 * class members own. SetData then hands both of them the values for one life, and SetEvent passes
 * one unit list to the base and the other to the behaviour. The boss differs in the behaviour it
 * builds and in the anchors it passes on to it.
 */
#include "battle/Monster.h"

#include "battle/AIManager.h"
#include "battle/BonelEffect.h"
#include "battle/MonsterAIManager.h"
#include "core/AudioManager.h"
#include "data/rtDataRows.h"

// ---- MonsterUnitInfo ----

void MonsterUnitInfo::SetInfo(const rtDataMonster* dataEnemyUnit, double dHP, Unit* ownerUnit) {
  m_rtMonsterUnitData = dataEnemyUnit;
  m_dOrgMaxHp = m_dMaxHp = m_dCurHp = dHP;
  UnitInfo::SetInfo(dataEnemyUnit, ownerUnit);
}

CommDefine::MonsterType MonsterUnitInfo::GetMonsterType() const {
  // Until SetInfo has stored a row, the unit counts as small.
  return m_rtMonsterUnitData ? m_rtMonsterUnitData->m_eMonsterType : CommDefine::MonsterType::MT_Small;
}

int MonsterUnitInfo::GetFeverPoint() const { return m_rtMonsterUnitData ? m_rtMonsterUnitData->m_nFeverPoint : 0; }

// ---- Monster ----

void Monster::Awake() {
  // The behaviour is built with the raw pointer of this view, so it must be found before
  // CreateMonsterAIManager runs.
  m_MonsterModelnfo = gameObject().GetComponent<MonsterModelInfo>();
  m_FlashEffect = gameObject().GetComponentInChildren<engine::HitFlash>(true);
  Unit::Awake();
}

void Monster::CreateManager() {
  auto info = std::make_unique<MonsterUnitInfo>();
  // Taken before the move, which leaves info empty; m_UnitInfo owns the object from then on.
  m_MonsterUnitInfo = info.get();
  m_UnitInfo = std::move(info);
  CreateMonsterAIManager();
  Unit::CreateManager();
}

void Monster::AttachAIManager(std::unique_ptr<MonsterAIManager> ai) {
  ai->SetBonelAni(gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true));
  m_MonsterAIManager = ai.get();
  m_AIManager = std::move(ai);
}

void Monster::CreateMonsterAIManager() {
  AttachAIManager(std::make_unique<MonsterAIManager>(this, m_MonsterModelnfo.get()));
}

void Monster::SetEvent(GetUnitListEvent getMonserListEvent, GetUnitListEvent getEnemyListEvent,
                       UnitEvent deadEvent) {
  Unit::SetEvent(std::move(getMonserListEvent), std::move(deadEvent));
  // Takes effect only once CreateManager has built the behaviour; before that the enemy list is
  // dropped.
  if (m_AIManager) m_AIManager->SetEvent(std::move(getEnemyListEvent));
}

void Monster::SetData(const rtDataMonster* dataEnemy, double dHP, double dAttack) {
  if (m_MonsterUnitInfo) m_MonsterUnitInfo->SetInfo(dataEnemy, dHP, this);
  // A null row leaves the behaviour without a weapon, which means a reach of 0 and no projectile.
  if (m_MonsterAIManager)
    m_MonsterAIManager->SetInfo(dataEnemy ? dataEnemy->linkWeaponNormal.GetData() : nullptr, dAttack,
                                m_MoveManager.get());
}

double Monster::GetAttackValue() const { return m_MonsterAIManager ? m_MonsterAIManager->m_dAttack : 0; }

void Monster::InitState() {
  Unit::InitState();
  if (engine::HitFlash* flash = m_FlashEffect.get()) flash->ResetFlash();
}

void Monster::OnHit(double dHitValue, bool bCritical) {
  // Read before the base handles the hit, so the blow that kills still flashes while later hits on
  // the dead unit do not.
  bool wasDead = IsDead();
  Unit::OnHit(dHitValue, bCritical);
  if (wasDead) return;
  if (engine::HitFlash* flash = m_FlashEffect.get()) flash->Flash();
}

void Monster::OnDie() {
  Unit::OnDie();
  if (OnDeadEvent) OnDeadEvent(this);
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kDieSound, false, false);
  // The HUD gauge hears no more of it, with or without an explosion to show.
  OnUIEvent = nullptr;
  BonelEffect* boom = BonelEffect::Take(kExplosionEffect);
  if (!boom) return;
  engine::Vector3 p = GetPosition();
  boom->transform().SetPosition({p.x, p.y, kEffectZ});
  boom->OnEffectAnimationPlay();
}

CommDefine::MonsterType Monster::GetMonsterType() const {
  return m_MonsterUnitInfo ? m_MonsterUnitInfo->GetMonsterType() : CommDefine::MonsterType::MT_Small;
}

int Monster::GetFeverPoint() const { return m_MonsterUnitInfo ? m_MonsterUnitInfo->GetFeverPoint() : 0; }

const rtDataWeapon* Monster::GetNormalWeapon() const {
  const rtDataMonster* row = m_MonsterUnitInfo ? m_MonsterUnitInfo->m_rtMonsterUnitData : nullptr;
  return row ? row->linkWeaponNormal.GetData() : nullptr;
}

// ---- Boss ----

void Boss::CreateMonsterAIManager() {
  auto ai = std::make_unique<BossAIManager>(this, m_MonsterModelnfo.get());
  // Kept under its boss type before the move, since AttachAIManager stores it as a plain
  // MonsterAIManager.
  m_BossAIManager = ai.get();
  AttachAIManager(std::move(ai));
}

void Boss::SetBossPos(std::vector<engine::Ref<engine::Transform>> tranPos) {
  if (m_BossAIManager) m_BossAIManager->SetBossPos(std::move(tranPos));
}
