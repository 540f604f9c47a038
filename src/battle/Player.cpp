#include "battle/Player.h"

#include "battle/AIManager.h"
#include "battle/BuffManager.h"
#include "battle/MoveManager.h"
#include "core/AudioManager.h"
#include "core/PlayerPoolManager.h"
#include "data/rtDataRows.h"
#include "player/ItemInfo.h"

namespace {

constexpr const char* kHitSound = "userhit_";
constexpr const char* kDieSound = "user_die";
constexpr int kHitSoundCount = 3;

void PlaySound(std::string_view name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(name, false, false);
}

void GiveBackModel(engine::GameObject* obj) {
  if (obj && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(obj);
}

}  // namespace

// ---- PlayerUnitInfo ----

void PlayerUnitInfo::SetInfo(const rtDataPlayer* dataPlayerUnit, Unit* ownerUnit) {
  m_dSpaceShipHPRateVlaue = GetKeyValueFloat(kHpRateKey);
  m_rtPlayerUnitData = dataPlayerUnit;
  UnitInfo::SetInfo(dataPlayerUnit, ownerUnit);
}

void PlayerUnitInfo::SetCharacterItemInfo(const CharacterItemInfo* itemInfo) {
  m_CharacterItemInfo = itemInfo;
  CalAbility();
}

void PlayerUnitInfo::SetSpaceShipItemInfo(const SpaceShipItemInfo* itemInfo) {
  m_SpaceShipItemInfo = itemInfo;
  CalAbility();
}

void PlayerUnitInfo::CalHP() {
  double max = static_cast<double>(GetKeyValueFloat(kHpKey));
  for (int level = 2; level <= m_nLevel; ++level) max += max * m_dSpaceShipHPRateVlaue;
  m_dOrgMaxHp = m_dMaxHp = max;
  CalAbility();
}

void PlayerUnitInfo::CalAbility() {
  m_AbilityInfo.Init();
  m_AbilityInfo.m_fCriticalRate = GetKeyValueFloat(kCriticalRateKey);
  m_AbilityInfo.m_fCriticalDamage = GetKeyValueFloat(kCriticalDamageKey);
  if (m_SpaceShipItemInfo) m_AbilityInfo = m_AbilityInfo + m_SpaceShipItemInfo->GetAbilityInfo();
  if (m_CharacterItemInfo) m_AbilityInfo = m_AbilityInfo + m_CharacterItemInfo->GetAbilityInfo();
  UpdateAbilityInfo();
}

void PlayerUnitInfo::UpdateAbilityInfo() {
  UnitInfo::UpdateAbilityInfo();
  double newMax = m_dOrgMaxHp * static_cast<double>(1.0f + m_ResultAbilityInfo.m_fSpaceShipUpHp);
  if (newMax == m_dMaxHp) return;
  if (m_dCurHp == m_dMaxHp || m_dCurHp > newMax) m_dCurHp = newMax;
  m_dMaxHp = newMax;
}

// ---- Player ----

void Player::CreateManager() {
  auto info = std::make_unique<PlayerUnitInfo>();
  m_PlayerUnitInfo = info.get();
  m_UnitInfo = std::move(info);
  m_AIManager = std::make_unique<AIManager>(this);
  Unit::CreateManager();
}

void Player::SetEvent(GetUnitListEvent getMonserListEvent, UnitEvent deadEvent) {
  if (m_AIManager) m_AIManager->SetEvent(getMonserListEvent);
  Unit::SetEvent(std::move(getMonserListEvent), std::move(deadEvent));
}

void Player::SetData(const rtDataPlayer* dataPlayer) {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetInfo(dataPlayer, this);
}

void Player::SetLevel(int nLevel) {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetLevel(nLevel);
  UpdateUI();
}

void Player::InitState() {
  // A death still waiting to be reported belongs to the life that ends here.
  if (m_bDeadEventPending) {
    StopCoroutine(m_deadRoutine);
    m_bDeadEventPending = false;
  }
  Unit::InitState();
  m_bUserWeaponAttackPress = false;
  m_fAttackAnimationDelayTime = 0;
  UpdateSmog();
}

void Player::OnUpdate() {
  Unit::OnUpdate();
  m_fAttackAnimationDelayTime -= FrameTime();
  if (m_fAttackAnimationDelayTime >= 0) return;
  m_fAttackAnimationDelayTime = 0;
  if (!m_bUserWeaponAttackPress) return;
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnAttack();
  m_fAttackAnimationDelayTime = engine().platform().random.Range(kAttackAnimationMinDelay, kAttackAnimationMaxDelay);
}

void Player::OnUserWeaponAttack(bool bPress) {
  m_bUserWeaponAttackPress = bPress;
  if (!bPress) m_fAttackAnimationDelayTime = 0;
}

void Player::OnPostUpdate() {
  Unit::OnPostUpdate();
  UpdateSmog();
}

void Player::UpdateSmog() {
  SpaceShip* ship = m_SpaceShip.get();
  if (!ship) return;
  double max = GetMaxHP();
  ship->UpdateSmog(max > 0 ? static_cast<float>(GetCurHP() / max) : 1.0f);
}

void Player::OnHit(double dHitValue, bool bCritical) {
  Unit::OnHit(dHitValue, bCritical);
  CharacterModelInfo* pilot = m_CharacterModelInfo.get();
  if (IsDead() || (pilot && pilot->IsPlayDamage())) return;
  if (pilot) pilot->OnDamage();
  if (SpaceShip* ship = m_SpaceShip.get()) ship->StartFlasEffect();
  int n = engine().platform().random.Range(1, kHitSoundCount + 1);
  PlaySound(kHitSound + std::to_string(n));
}

void Player::OnDie() {
  Unit::OnDie();
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnDie();
  m_bDeadEventPending = true;
  m_deadRoutine = StartCoroutine(RaiseDeadEvent());
}

engine::Routine Player::RaiseDeadEvent() {
  PlaySound(kDieSound);
  co_await engine::WaitForSeconds(kDeadEventDelay);
  m_bDeadEventPending = false;
  if (OnDeadEvent) OnDeadEvent(this);
}

void Player::OnPause(bool bPause) {
  Unit::OnPause(bPause);
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnPause(bPause);
}

engine::SphereCollider* Player::GetSphereCollider() {
  SpaceShip* ship = m_SpaceShip.get();
  return ship ? ship->GetSphereCol() : nullptr;
}

void Player::OnChangeSpaceShip(const SpaceShipItemInfo* itemInfo) {
  if (SpaceShip* old = m_SpaceShip.get()) old->ClearSmog();
  GiveBackModel(m_objSpaceShip.get());
  m_objSpaceShip.reset();
  m_SpaceShip.reset();
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  engine::GameObject* obj =
      itemInfo && pool ? pool->AddResource(itemInfo->GetSpaceShipModelName(), &transform()) : nullptr;
  if (!obj) return;
  m_objSpaceShip = obj;
  m_SpaceShip = obj->GetComponent<SpaceShip>();
  if (m_MoveManager) m_MoveManager->ResetColScale();
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetSpaceShipItemInfo(itemInfo);
}

void Player::OnChangeCharacter(const CharacterItemInfo* itemInfo) {
  if (CharacterModelInfo* old = m_CharacterModelInfo.get()) GiveBackModel(&old->gameObject());
  m_CharacterModelInfo.reset();
  SpaceShip* ship = m_SpaceShip.get();
  if (!ship) return;
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  engine::GameObject* obj =
      itemInfo && pool ? pool->AddResource(itemInfo->GetCharacterModelName(), &transform()) : nullptr;
  if (!obj) return;
  CharacterModelInfo* pilot = obj->GetComponent<CharacterModelInfo>();
  m_CharacterModelInfo = pilot;
  if (engine::Transform* anchor = ship->GetPlayerPos()) obj->transform().SetPosition(anchor->position());
  if (pilot) pilot->OnIdle();
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetCharacterItemInfo(itemInfo);
}

void Player::OnAddBuff(int nBuffIndex) {
  if (m_BuffManager) m_BuffManager->OnAddBuff(nBuffIndex, 0);
}

void Player::OnRefreshInfo() {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->CalAbility();
}

void Player::OnDeleteAutoWeapon(int /*nSlotPos*/) { OnRefreshInfo(); }
