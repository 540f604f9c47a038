/*
 * Turns, times and fires a mounted weapon of the player's ship. SetInfo binds it to its owner,
 * item and model. OnFire then only starts the cooldown and the attack animation; the fire events
 * inside that animation reach HandleEvent, which picks the muzzle groups and hands each shot to
 * OnWeaponFireEvent. A laser skill goes past the animation: OnUseSkill shoots once and holds
 * normal fire back through m_bLaseSkillFire until OnDoneSkill. UserWeapon adds the owner's damage
 * bonuses and the quest count.
 */
#include <cmath>

#include "battle/Weapon.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/QuestManager.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kIdle = "Idle";
constexpr const char* kAttack = "Attack";
constexpr float kUserMoveZ = -0.05f;
constexpr float kAutoMoveZ = 0.05f;

bool IsLaserSkill(const SkillInfo* skill) {
  if (!skill) return false;
  auto type = skill->GetSkillType();
  return type == CommDefine::SkillType::ST_Laser || type == CommDefine::SkillType::ST_DarkBomb;
}

}  // namespace

void PlayerWeapon::Awake() {
  Weapon::Awake();
  m_bonelAni = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
  if (engine::SkeletonAnimation* ani = m_bonelAni.get()) {
    // Both callbacks capture this, so their ids are kept for DetachAnimation to remove them when
    // the weapon is destroyed.
    m_nEventListener = ani->state().AddEvent(
        [this](engine::TrackEntry& t, const engine::AnimationEventData& e) { HandleEvent(t, e); });
    m_nCompleteListener = ani->state().AddComplete([this](engine::TrackEntry& t) { OnAnimationComplete(t); });
  }
  OnIdle();
}

void PlayerWeapon::OnDestroy() { DetachAnimation(); }

void PlayerWeapon::DetachAnimation() {
  engine::SkeletonAnimation* ani = m_bonelAni.get();
  if (!ani) return;
  ani->state().RemoveListener(m_nEventListener);
  ani->state().RemoveListener(m_nCompleteListener);
}

float PlayerWeapon::FrameTime() const { return engine().time().deltaTime(); }

void PlayerWeapon::OnIdle() {
  engine::SkeletonAnimation* ani = m_bonelAni.get();
  if (!ani) return;
  ani->state().SetAnimation(0, kIdle, true);
  ani->timeScale = 1;
}

void PlayerWeapon::OnAnimationComplete(engine::TrackEntry& /*trackEntry*/) { OnIdle(); }

void PlayerWeapon::SetInfo(Unit* ownerUnit, WeaponItemInfo* weaponItemInfo, int nSlotLevel) {
  Weapon::SetInfo(ownerUnit, weaponItemInfo);
  m_ProjectileInfo.SetInfo(ownerUnit, this, m_tran, GetOwnerWeaponDetailType());
  m_ModelInfo = gameObject().GetComponent<WeaponModelInfo>();
  WeaponModelInfo* model = m_ModelInfo.get();
  if (!model || model->MuzzleCount() == 0)
    engine::LogError("PlayerWeapon.SetInfo() - no muzzles, the weapon fires nothing. model = " + GetWeaponModelName());
  if (model && model->m_tranMove) {
    bool user = GetWeaponDetailType() == CommDefine::WeaponDetailType::WDT_User;
    // Moves the part out along local y by the owner's collision radius; without an owner it stays
    // at 0.
    float radius = ownerUnit ? ownerUnit->GetColRadius() : 0;
    model->m_tranMove->SetLocalPosition({0, radius, user ? kUserMoveZ : kAutoMoveZ});
  }
  m_nSlotLevel = nSlotLevel;
  CalAttackValue();
}

void PlayerWeapon::CalAttackValue() {
  int slotPos = m_getWeaponItemInfo ? m_getWeaponItemInfo->GetSlotPos() : -1;
  m_dAttackValue = GlobalFunction::CalAttackValue(m_nSlotLevel, slotPos, GetWeaponType());
}

Vector3 PlayerWeapon::GetDirection() const { return m_tran->rotation() * Vector3::up(); }

Quaternion PlayerWeapon::GetRotation() const { return m_tran->rotation(); }

float PlayerWeapon::GetMoveSpeed() const {
  const rtDataWeapon* row = GetDataWeapon();
  return row ? row->m_fMoveSpeed : 0;
}

float PlayerWeapon::ColTest(float, float fNextEuler, float, bool) { return fNextEuler; }

void PlayerWeapon::TurnBy(float fAngle) {
  // Only z is carried over, so the weapon stays in the plane; a positive angle turns it
  // counterclockwise.
  m_tran->SetRotation(Quaternion::Euler(0, 0, m_tran->rotation().eulerAngles().z + fAngle));
}

// Turns toward vDir by at most one frame's step and returns whether the remaining angle filled
// that step. At speed 180 and a frame of 0.02 s the step is 3.6 degrees: a target 10 degrees away
// gives a turn of 3.6 and true, one 2 degrees away a turn of 2 and false, without overshoot.
bool PlayerWeapon::OnControlWeapon(Vector2 vDir) {
  float step = GetMoveSpeed() * FrameTime();
  Vector2 forward(GetDirection());
  float s = Vector2::SignedAngle(forward, vDir);
  float a = Vector2::Angle(forward, vDir);
  float m = engine::Mathf::Min(step, a);
  TurnBy(s > 0 ? m : -m);
  return a >= step;
}

bool PlayerWeapon::OnControlWeapon(VRPadDirection eDirection) {
  float step = GetMoveSpeed() * FrameTime();
  TurnBy(eDirection == VRPD_Right ? -step : step);
  return true;
}

void PlayerWeapon::CountDown() {
  float dt = FrameTime();
  m_fAttackWaitTime = engine::Mathf::Max(0.0f, m_fAttackWaitTime - dt);
  m_fLaserFireTime = engine::Mathf::Max(0.0f, m_fLaserFireTime - dt);
}

// A pause or a dead owner freezes both timers, so the rest of a cooldown is still due afterwards.
void PlayerWeapon::Update() {
  if (!m_bPause && OwnerAlive()) CountDown();
}

// A fire speed bonus divides the delay: 1 s with a bonus of 0.25 becomes 0.8 s. Without a data row
// the wait is 0.
float PlayerWeapon::AttackWait() const {
  const rtDataWeapon* row = GetDataWeapon();
  float delay = row ? row->m_fAttackDelay : 0;
  float speed = m_UnitOwner ? m_UnitOwner->ResultAbilityInfo().m_fAllWeaponFireSpeed : 0;
  return delay / (1 + speed);
}

float PlayerWeapon::AttackTimeScale(float fDuration, float fAttackDelay) {
  if (!(fAttackDelay > 0)) return 1;
  // Taking the larger scale makes the animation last the delay or one second, whichever is
  // shorter. A 0.5 s animation with a delay of 0.25 s gets max(2, 0.5) = 2 and lasts 0.25 s; with
  // a delay of 2 s it gets max(0.25, 0.5) = 0.5 and lasts 1 s.
  float scale = engine::Mathf::Max(fDuration / fAttackDelay, fDuration);
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

void PlayerWeapon::OnFire() {
  if (m_fAttackWaitTime > 0 || m_bLaseSkillFire) return;
  const rtDataWeapon* row = GetDataWeapon();
  m_fAttackWaitTime = AttackWait();
  engine::SkeletonAnimation* ani = m_bonelAni.get();
  WeaponModelInfo* model = m_ModelInfo.get();
  if (ani) {
    ani->state().ClearTrack(0);
    m_strAniName.assign(kAttack);
    WeaponFireType type = model ? model->m_eFireType : WFT_All;
    if (model && (type == WFT_Order || type == WFT_Random)) {
      // The group is chosen before the animation because its number is part of the animation name:
      // group 0 plays Attack_1. HandleEvent later asks GetFireOrder for the group instead of
      // choosing again.
      int g = type == WFT_Order ? model->OnNextFireOrder() : model->OnRandomFireOrder();
      m_strAniName += '_';
      m_strAniName += std::to_string(g + 1);
    }
    if (engine::TrackEntry* entry = ani->state().SetAnimation(0, m_strAniName, false)) {
      m_fAnimationTimeScale = AttackTimeScale(entry->duration(), row ? row->m_fAttackDelay : 0);
      ani->timeScale = m_fAnimationTimeScale;
    }
  }
  m_fLaserFireTime = row ? row->m_fProjectileLaserTime : 0;
}

void PlayerWeapon::OnPause(bool bPause) {
  Weapon::OnPause(bPause);
  if (engine::SkeletonAnimation* ani = m_bonelAni.get()) ani->timeScale = bPause ? 0 : m_fAnimationTimeScale;
}

void PlayerWeapon::Shoot(ProjectileInfo* info, Vector3 vPos) {
  // The direction is the weapon's own, not the muzzle's, so shots from several muzzles leave in
  // parallel.
  if (OnWeaponFireEvent) OnWeaponFireEvent(info, vPos, GetDirection());
}

void PlayerWeapon::FireGroup(int nGroup) {
  WeaponModelInfo* model = m_ModelInfo.get();
  if (!model || nGroup < 0 || nGroup >= model->GroupCount()) return;
  // Shots receive a pointer to this one description, so the index must be set before they go out.
  if (model->m_bUseEffectIndex) m_ProjectileInfo.m_nProjectilEffectIndex = nGroup + 1;
  for (const auto& muzzle : model->m_arrayFire[static_cast<size_t>(nGroup)].m_arrayTranFire)
    if (engine::Transform* t = muzzle.get()) Shoot(&m_ProjectileInfo, t->position());
}

void PlayerWeapon::HandleEvent(engine::TrackEntry& /*trackEntry*/, const engine::AnimationEventData& e) {
  WeaponModelInfo* model = m_ModelInfo.get();
  if (!model || e.name.find(kFireEvent) == std::string::npos) return;
  switch (model->m_eFireType) {
    case WFT_All:
      for (int i = 0; i < model->GroupCount(); ++i) FireGroup(i);
      break;
    case WFT_FirePosOrder: FireGroup(model->OnNextFireOrder()); break;
    case WFT_Order:
    case WFT_Random: FireGroup(model->GetFireOrder()); break;
    case WFT_FirePosRandom: break;
  }
}

// Averages the muzzles that still exist, at z = 0: two at x 1 and 3 give x 2. With none it is the
// weapon's own position.
Vector3 PlayerWeapon::MuzzleCentre() const {
  Vector3 sum;
  size_t n = 0;
  if (WeaponModelInfo* model = m_ModelInfo.get())
    for (const auto& group : model->m_arrayFire)
      for (const auto& muzzle : group.m_arrayTranFire)
        if (engine::Transform* t = muzzle.get()) {
          Vector3 p = t->position();
          sum += Vector3(p.x, p.y, 0);
          ++n;
        }
  return n ? sum / static_cast<float>(n) : Vector3(m_tran->position().x, m_tran->position().y, 0);
}

void PlayerWeapon::OnUseSkill(SkillInfo* skillInfo, PlayerWeapon* userWeapon) {
  if (!IsLaserSkill(skillInfo)) return;
  bool dark = skillInfo->GetSkillType() == CommDefine::SkillType::ST_DarkBomb;
  LaserSkillProjectileInfo& info = dark ? m_DarkBombProjectileInfo : m_LaserSkillProjectileInfo;
  // A failed link returns before the flag below is set, so normal fire goes on.
  if (!info.SetInfo(m_UnitOwner, skillInfo, userWeapon, m_tran, GetOwnerWeaponDetailType())) {
    engine::LogError("PlayerWeapon.OnUseSkill() - the skill links no laser weapon. skill = " +
                     std::to_string(skillInfo->GetSkillIndex()));
    return;
  }
  m_bLaseSkillFire = true;
  WeaponModelInfo* model = m_ModelInfo.get();
  if (OnWeaponFireEvent && model && model->MuzzleCount() > 0) Shoot(&info, MuzzleCentre());
}

void PlayerWeapon::OnDoneSkill(SkillInfo* skillInfo) {
  if (IsLaserSkill(skillInfo)) m_bLaseSkillFire = false;
}

// ---- UserWeapon ----

double UserWeapon::GetAttackValue() const {
  if (!m_UnitOwner) return m_dAttackValue;
  const AbilityInfo& a = m_UnitOwner->ResultAbilityInfo();
  // The bonuses add up before they multiply: 0.2 and 0.1 turn 100 into 130.
  float bonus = 1.0f + a.m_fAllDamage + a.m_fUserDamage;
  return m_dAttackValue * bonus;
}

void UserWeapon::HandleEvent(engine::TrackEntry& trackEntry, const engine::AnimationEventData& e) {
  PlayerWeapon::HandleEvent(trackEntry, e);
  if (QuestManager::IsInited()) QuestManager::Instance()->OnQuestFill(1, 0, CommDefine::QuestType::QT_UserWeaponFire);
}

void UserWeapon::OnRefreshInfo(int nPlayerLevel) {
  // The player's level takes the place of the slot level that CalAttackValue reads.
  m_nSlotLevel = nPlayerLevel;
  CalAttackValue();
}
