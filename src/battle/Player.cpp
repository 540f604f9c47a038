/*
 * Keeps the player's ability totals and maximum HP in step with its equipment, skills and level,
 * and passes input, hits and death on to the models and the behaviour. Each equipment setter
 * stores a pointer and runs CalAbility, which rebuilds the base totals and ends in
 * UpdateAbilityInfo, where skills in use and the HP bonus are applied. That second stage also runs
 * from the record's per-frame update. Ship and pilot models are borrowed from a pool and given
 * back when changed, and the pilot can be placed only once a ship is there.
 */
#include "battle/Player.h"

#include "battle/BuffManager.h"
#include "battle/MoveManager.h"
#include "battle/PlayerAIManager.h"
#include "core/AudioManager.h"
#include "core/PlayerPoolManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "player/ItemSkillInfo.h"
#include "player/QuestManager.h"
#include "player/WeaponItemInfo.h"

namespace {

constexpr const char* kHitSound = "userhit_";
constexpr const char* kDieSound = "user_die";
constexpr int kHitSoundCount = 3;

void PlaySound(std::string_view name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(name, false, false);
}

// Accepts null, so callers can pass whatever their reference holds, and does nothing when the pool
// is not set up.
void GiveBackModel(engine::GameObject* obj) {
  if (obj && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(obj);
}

}  // namespace

// ---- PlayerUnitInfo ----

void PlayerUnitInfo::SetInfo(const rtDataPlayer* dataPlayerUnit, Unit* ownerUnit) {
  // CalHP compounds by this rate. Its default is 1, which would double the HP at each level if
  // CalHP ran before this line.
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

void PlayerUnitInfo::SetWeaponItemInfo(const std::vector<WeaponItemInfo*>* list) {
  // The list itself is not copied: it must outlive the record, and changes made in it count from
  // the next CalAbility on.
  m_listWeaponItem = list;
  CalAbility();
}

void PlayerUnitInfo::SetArtifactItemInfo(const std::vector<ArtifactItemInfo*>* list) {
  m_listArtifactItem = list;
  CalAbility();
}

void PlayerUnitInfo::SetActiveSkillInfo(const std::vector<SkillInfo*>* list) {
  m_listActiveSkillInfo = list;
  rtDataMethod* method = OrbaltDataManager::GetMethod();
  // Built once and then kept, so a later call with another active list does not restart the item
  // skills. If the data is not there yet, the list stays empty and the next call tries again.
  if (m_listItemSkillInfo.empty() && method) {
    for (const rtDataSpecialItem* row : method->Rows<rtDataSpecialItem>()) {
      auto skill = std::make_unique<ItemSkillInfo>();
      skill->SetInfo(row);
      m_listItemSkillInfo.push_back(std::move(skill));
    }
  }
  CalAbility();
}

SkillInfo* PlayerUnitInfo::GetSkillInfo(int nIndex) const {
  if (!m_listActiveSkillInfo) return nullptr;
  for (SkillInfo* s : *m_listActiveSkillInfo)
    if (s && s->GetSkillIndex() == nIndex) return s;
  return nullptr;
}

SkillInfo* PlayerUnitInfo::GetItemSkillInfo(int nIndex) const {
  for (const std::unique_ptr<ItemSkillInfo>& s : m_listItemSkillInfo)
    if (s->GetSkillIndex() == nIndex) return s.get();
  return nullptr;
}

void PlayerUnitInfo::OnUpdate() {
  // Skills are updated before the totals, so one that runs out in this frame no longer adds its
  // bonus in it.
  if (m_listActiveSkillInfo)
    for (SkillInfo* s : *m_listActiveSkillInfo)
      if (s) s->OnUpdate();
  for (const std::unique_ptr<ItemSkillInfo>& s : m_listItemSkillInfo) s->OnUpdate();
  UpdateAbilityInfo();
}

void PlayerUnitInfo::CalHP() {
  double max = static_cast<double>(GetKeyValueFloat(kHpKey));
  // Compounds once per level above the first: 100 HP at a rate of 0.1 is 110 at level 2 and 121 at
  // level 3. At level 1 the loop does not run.
  for (int level = 2; level <= m_nLevel; ++level) max += max * m_dSpaceShipHPRateVlaue;
  // m_dOrgMaxHp keeps the maximum without the ship HP bonus; UpdateAbilityInfo starts from it each
  // time, so the bonus never builds on itself.
  m_dOrgMaxHp = m_dMaxHp = max;
  CalAbility();
}

void PlayerUnitInfo::CalAbility() {
  // Starting from empty totals lets this run after any change without adding an item twice. A
  // source that is not set is passed over.
  m_AbilityInfo.Init();
  m_AbilityInfo.m_fCriticalRate = GetKeyValueFloat(kCriticalRateKey);
  m_AbilityInfo.m_fCriticalDamage = GetKeyValueFloat(kCriticalDamageKey);
  if (m_SpaceShipItemInfo) m_AbilityInfo = m_AbilityInfo + m_SpaceShipItemInfo->GetAbilityInfo();
  if (m_CharacterItemInfo) m_AbilityInfo = m_AbilityInfo + m_CharacterItemInfo->GetAbilityInfo();
  if (m_listWeaponItem)
    for (const WeaponItemInfo* w : *m_listWeaponItem)
      if (w && w->IsEquiped()) AddWeaponAbility(*w);
  if (m_listArtifactItem)
    for (const ArtifactItemInfo* a : *m_listArtifactItem)
      if (a) m_AbilityInfo = m_AbilityInfo + a->GetAbilityInfo();
  UpdateAbilityInfo();
}

// The weapon's own totals; then, from the slot's player-level limit on, the slot abilities that its slot
// level has reached, within the count of slot skills bought.
void PlayerUnitInfo::AddWeaponAbility(const WeaponItemInfo& weapon) {
  m_AbilityInfo = m_AbilityInfo + weapon.GetAbilityInfo();
  const rtDataAutoWeaponSlot* slot = GlobalFunction::GetSlotData(weapon.GetSlotPos());
  // Below the slot's player-level limit the weapon still gives its own totals, added above, but
  // none of the slot abilities.
  if (!slot || m_nLevel < slot->m_nLevelLimit) return;
  int i = 0;
  for (const rtDataAutoWeaponSlotAbility* ab : slot->listSlotAbility) {
    if (ab && weapon.GetSlotLevel() >= ab->m_nActiveLevel && i < weapon.GetSkillIndex())
      m_AbilityInfo.AddAbilityInfo(ab->m_arrayAbilityType, ab->m_arrayAbilityValue);
    // Counts rows passed over as well, so the bought count goes by position: with a skill index of
    // 2, only rows 0 and 1 can apply, and row 1 not until the slot level reaches its active level.
    ++i;
  }
}

// Damage-up and volley-fire skills in use add their level's totals, scaled by the skill-effect bonuses of
// the result as built so far; then every learned skill's cool time follows the cool-down bonus.
void PlayerUnitInfo::AddActiveSkills() {
  if (!m_listActiveSkillInfo) return;
  using ST = CommDefine::SkillType;
  for (const SkillInfo* s : *m_listActiveSkillInfo) {
    if (!s || !s->IsActive()) continue;
    const ST type = s->GetSkillType();
    if (type != ST::ST_DamageUp && type != ST::ST_VolleyFire) continue;
    // A reference to the running result, so a skill later in the list is scaled by bonuses that
    // earlier ones added. Effects of 0.2 for the type and 0.1 for all skills give a rate of 1.3.
    const AbilityInfo& r = m_ResultAbilityInfo;
    const float rate =
        1 + (type == ST::ST_DamageUp ? r.m_fDamageSkillEffect : r.m_fVolleyFireSkillEffect) + r.m_fAllSkillEffect;
    m_ResultAbilityInfo = m_ResultAbilityInfo + s->m_AbilityInfo * rate;
  }
  // A second pass, because the cool-down bonus is complete only once every skill in use has been
  // added.
  for (SkillInfo* s : *m_listActiveSkillInfo)
    if (s) s->SetSkillCoolTimeDown(m_ResultAbilityInfo.m_fSkillCoolTimeDown);
}

void PlayerUnitInfo::UpdateAbilityInfo() {
  // The base result must be in place first: the skills add to it, and the HP bonus is read from
  // the sum.
  UnitInfo::UpdateAbilityInfo();
  AddActiveSkills();
  double newMax = m_dOrgMaxHp * static_cast<double>(1.0f + m_ResultAbilityInfo.m_fSpaceShipUpHp);
  if (newMax == m_dMaxHp) return;
  // With an original maximum of 1000 and a bonus of 0.2, a full bar goes from 1000 to 1200, while
  // 500 stays 500. When the bonus ends, 1100 is cut to 1000. The test needs the old maximum, so
  // m_dMaxHp is replaced after it.
  if (m_dCurHp == m_dMaxHp || m_dCurHp > newMax) m_dCurHp = newMax;
  m_dMaxHp = newMax;
}

// ---- Player ----

void Player::CreateManager() {
  // The raw pointers are taken before the moves, which empty the local owners; m_UnitInfo and
  // m_AIManager own the objects from then on. Both are in place before the base creates its
  // managers.
  auto info = std::make_unique<PlayerUnitInfo>();
  m_PlayerUnitInfo = info.get();
  m_UnitInfo = std::move(info);
  auto ai = std::make_unique<PlayerAIManager>(this);
  m_PlayerAIManager = ai.get();
  m_AIManager = std::move(ai);
  Unit::CreateManager();
}

void Player::SetEvent(GetUnitListEvent getMonserListEvent, UnitEvent deadEvent) {
  // The behaviour gets its copy first, because the next line moves the event away.
  if (m_AIManager) m_AIManager->SetEvent(getMonserListEvent);
  Unit::SetEvent(std::move(getMonserListEvent), std::move(deadEvent));
}

void Player::SetData(const rtDataPlayer* dataPlayer) {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetInfo(dataPlayer, this);
}

void Player::SetLevel(int nLevel) {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetLevel(nLevel);
  // The main weapon is refreshed with the player level; slot weapons go by their slot level and
  // are left alone.
  if (m_PlayerAIManager) m_PlayerAIManager->OnUserWeaponRefreshInfo(nLevel);
  UpdateUI();
}

void Player::InitState() {
  // A death still waiting to be reported belongs to the life that ends here.
  if (m_bDeadEventPending) {
    // Without this, a unit restarted within the two seconds after its death would still report
    // that death during its new life.
    StopCoroutine(m_deadRoutine);
    m_bDeadEventPending = false;
  }
  Unit::InitState();
  if (m_PlayerAIManager) m_PlayerAIManager->OnInitWeaponPosition();
  m_bUserWeaponAttackPress = false;
  m_fAttackAnimationDelayTime = 0;
  UpdateSmog();
}

void Player::OnUpdate() {
  Unit::OnUpdate();
  // Spaces out the pilot's attack animation while the trigger is held: each one sets a random
  // delay between 2 and 5, and nothing plays until it has run out. The reset to 0 below keeps the
  // timer from sinking further while idle.
  m_fAttackAnimationDelayTime -= FrameTime();
  if (m_fAttackAnimationDelayTime >= 0) return;
  m_fAttackAnimationDelayTime = 0;
  if (!m_bUserWeaponAttackPress) return;
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnAttack();
  m_fAttackAnimationDelayTime = engine().platform().random.Range(kAttackAnimationMinDelay, kAttackAnimationMaxDelay);
}

void Player::OnUserWeaponAttack(bool bPress) {
  if (m_PlayerAIManager) m_PlayerAIManager->OnUserWeaponAttack(bPress);
  m_bUserWeaponAttackPress = bPress;
  // Clearing the delay on release lets the next press animate at the next update.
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
  // The ship gets the share of HP left, such as 0.25 for 250 of 1000. A maximum of 0 counts as
  // full, which avoids a division by zero.
  ship->UpdateSmog(max > 0 ? static_cast<float>(GetCurHP() / max) : 1.0f);
}

void Player::OnHit(double dHitValue, bool bCritical) {
  // The damage is applied first, so the check below sees a hit that killed. While the pilot's
  // damage animation plays, further hits still cost HP but add no flash or sound.
  Unit::OnHit(dHitValue, bCritical);
  CharacterModelInfo* pilot = m_CharacterModelInfo.get();
  if (IsDead() || (pilot && pilot->IsPlayDamage())) return;
  if (pilot) pilot->OnDamage();
  if (SpaceShip* ship = m_SpaceShip.get()) ship->StartFlasEffect();
  // The sound names are numbered from 1, as in "userhit_2".
  int n = engine().platform().random.Range(1, kHitSoundCount + 1);
  PlaySound(kHitSound + std::to_string(n));
}

void Player::OnDie() {
  Unit::OnDie();
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnDie();
  // Set before the routine starts, so that InitState can tell there is one to stop.
  m_bDeadEventPending = true;
  m_deadRoutine = StartCoroutine(RaiseDeadEvent());
}

engine::Routine Player::RaiseDeadEvent() {
  PlaySound(kDieSound);
  co_await engine::WaitForSeconds(kDeadEventDelay);
  // Cleared before the event is raised: a handler that restarts the unit reaches InitState, which
  // would otherwise stop the very routine it is being called from.
  m_bDeadEventPending = false;
  if (OnDeadEvent) OnDeadEvent(this);
}

void Player::OnPause(bool bPause) {
  Unit::OnPause(bPause);
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnPause(bPause);
}

// The ship carries the player's collider, so there is none until a ship is mounted.
engine::SphereCollider* Player::GetSphereCollider() {
  SpaceShip* ship = m_SpaceShip.get();
  return ship ? ship->GetSphereCol() : nullptr;
}

void Player::OnChangeSpaceShip(const SpaceShipItemInfo* itemInfo) {
  // The smoke is cleared before the model goes back, so that the pool does not receive a ship
  // still carrying it.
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
  // Must follow the mounting of the new ship: it lets go of a collider no longer under the unit
  // and measures the one that is there now.
  if (m_MoveManager) m_MoveManager->ResetColScale();
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetSpaceShipItemInfo(itemInfo);
}

void Player::OnChangeCharacter(const CharacterItemInfo* itemInfo) {
  if (CharacterModelInfo* old = m_CharacterModelInfo.get()) GiveBackModel(&old->gameObject());
  m_CharacterModelInfo.reset();
  SpaceShip* ship = m_SpaceShip.get();
  // The pilot's place comes from the ship, so the ship has to be changed first. Without one, the
  // old pilot is given back and no new one is taken.
  if (!ship) return;
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  engine::GameObject* obj =
      itemInfo && pool ? pool->AddResource(itemInfo->GetCharacterModelName(), &transform()) : nullptr;
  if (!obj) return;
  CharacterModelInfo* pilot = obj->GetComponent<CharacterModelInfo>();
  m_CharacterModelInfo = pilot;
  // The pilot hangs under the unit, not under the ship, and the anchor's position is copied once.
  // After a ship change this method has to run again to place the pilot on the new anchor.
  if (engine::Transform* anchor = ship->GetPlayerPos()) obj->transform().SetPosition(anchor->position());
  if (pilot) pilot->OnIdle();
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetCharacterItemInfo(itemInfo);
}

void Player::OnAddBuff(int nBuffIndex) {
  if (m_BuffManager) m_BuffManager->OnAddBuff(nBuffIndex, 0);
}

void Player::OnRefreshInfo() {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->CalAbility();
  if (m_PlayerAIManager) m_PlayerAIManager->OnAutoWeaponRefreshInfo();
}

void Player::SetWeaponItemInfo(const std::vector<WeaponItemInfo*>& list) {
  // The address of the caller's list is kept, so a temporary must not be passed; the artifact and
  // skill lists below work the same way.
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetWeaponItemInfo(&list);
}

void Player::SetArtifactItemInfo(const std::vector<ArtifactItemInfo*>& list) {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetArtifactItemInfo(&list);
}

void Player::SetActiveSkillInfo(const std::vector<SkillInfo*>& list) {
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->SetActiveSkillInfo(&list);
}

void Player::OnEquipUserWeapon(WeaponItemInfo* weaponItemInfo) {
  if (m_PlayerAIManager && m_PlayerUnitInfo)
    m_PlayerAIManager->OnCreateUserWeapon(weaponItemInfo, m_PlayerUnitInfo->GetLevel());
  // The totals count items whose IsEquiped() is true, not what is mounted here, so the item's
  // state has to be set before this call. The same holds for the slot weapons below.
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->CalAbility();
}

void Player::OnEquipAutoWeapon(WeaponItemInfo* weaponItemInfo, int nSlotLevel) {
  if (m_PlayerAIManager) m_PlayerAIManager->OnCreateAutoWeapon(weaponItemInfo, nSlotLevel);
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->CalAbility();
}

void Player::OnDeleteAutoWeapon(int nSlotPos) {
  if (m_PlayerAIManager) m_PlayerAIManager->OnDeleteAutoWeapon(nSlotPos);
  if (m_PlayerUnitInfo) m_PlayerUnitInfo->CalAbility();
}

bool Player::IsEquipedSlotAutoWeapon(int nSlotPos) const {
  return m_PlayerAIManager && m_PlayerAIManager->IsEquipedSlotAutoWeapon(nSlotPos);
}

PlayerWeapon* Player::GetUserWeapon() const { return m_PlayerAIManager ? m_PlayerAIManager->GetUserWeapon() : nullptr; }

std::optional<double> Player::GetUserWeaponAttackValue() const {
  PlayerWeapon* user = GetUserWeapon();
  // An empty result means no main weapon is mounted, which is different from an attack value of 0.
  return user ? std::optional<double>(user->GetAttackValue()) : std::nullopt;
}

void Player::OnControlUserWeapon(engine::Vector2 vDir) {
  if (m_PlayerAIManager) m_PlayerAIManager->OnControlUserWeapon(vDir);
}

void Player::OnControlUserWeapon(VRPadDirection eDirection) {
  if (m_PlayerAIManager) m_PlayerAIManager->OnControlUserWeapon(eDirection);
}

void Player::OnUseSkill(int nIndex) {
  SkillInfo* skill = m_PlayerUnitInfo ? m_PlayerUnitInfo->GetSkillInfo(nIndex) : nullptr;
  if (!skill) return;
  // Started before the behaviour takes it, because the behaviour ends entries whose skill is not
  // active.
  skill->OnUseSkill();
  if (m_PlayerAIManager) m_PlayerAIManager->OnUseSkill(skill);
  if (CharacterModelInfo* pilot = m_CharacterModelInfo.get()) pilot->OnSkill();
  if (QuestManager* quests = QuestManager::Instance()) quests->OnQuestFill(1, 0, CommDefine::QuestType::QT_UseSkill);
}

void Player::OnUseItemSkill(int nIndex) {
  // Looked up among the item skills, which are separate from the active ones; this path has no
  // pilot animation and no quest count.
  SkillInfo* skill = m_PlayerUnitInfo ? m_PlayerUnitInfo->GetItemSkillInfo(nIndex) : nullptr;
  if (!skill) return;
  skill->OnUseSkill();
  if (m_PlayerAIManager) m_PlayerAIManager->OnUseSkill(skill);
}
