/*
 * Forwards a unit's frame step, hits, pauses and queries to the record and managers it owns, with
 * a neutral answer such as 0 or false where one is absent. Awake has to run before SetEvent and
 * SetInitMoveInfo, because it creates the managers they fill. Damage goes from OnHit to the
 * record's AddHP, then to the UI callback, then to OnDie once HP is 0. InitState readies the unit
 * for play; OnDisable ends its life by raising the counter that UnitHandle compares with its own
 * copy.
 */
#include "battle/Unit.h"

#include <cmath>

#include "battle/AIManager.h"
#include "battle/BuffManager.h"
#include "battle/MoveManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"

float GetKeyValueFloat(std::string_view strKey) {
  rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* kv = method ? method->GetKeyValue(strKey) : nullptr;
  if (kv) return kv->m_fValue;
  engine::LogError("Battle: no tuning constant \"" + std::string(strKey) + "\"");
  return 0;
}

// ---- UnitHandle ----

UnitHandle::UnitHandle(Unit* unit) : m_ref(unit), m_nLife(unit ? unit->life() : 0) {}

Unit* UnitHandle::get() const {
  Unit* u = m_ref.get();
  // The object may still exist while serving a later life, so the stored life number must match as
  // well.
  return u && u->life() == m_nLife ? u : nullptr;
}

// ---- UnitInfo ----

void UnitInfo::SetInfo(const rtDataUnit* row, Unit* owner) {
  m_rtUnitData = row;
  m_OwnerUnit = owner;
}

void UnitInfo::UpdateAbilityInfo() {
  // Restarting from an empty total keeps buff shares added by an earlier call from piling up.
  m_ResultAbilityInfo = AbilityInfo{} + m_AbilityInfo;
  if (m_OwnerUnit && m_OwnerUnit->GetBuffManager())
    m_OwnerUnit->GetBuffManager()->OnUpdateBuffAbilityInfo(m_ResultAbilityInfo);
}

void UnitInfo::AddHP(double dValue) {
  m_dCurHp += dValue;
  // Overflow is cut off: at 30 of 100 HP, adding 100 gives 130 and is stored as 100. InitState
  // relies on this to refill.
  if (m_dCurHp > m_dMaxHp) m_dCurHp = m_dMaxHp;
  // Below 0, or not a number after a bad value: 0.
  if (!(m_dCurHp >= 0)) m_dCurHp = 0;
}

void UnitInfo::SetLevel(int nLevel) {
  m_nLevel = nLevel;
  // CalHP comes before the refill, or the unit would start with the old level's HP. The base CalHP
  // does nothing, so the maximum then stays as it was.
  CalHP();
  m_dCurHp = m_dMaxHp;
}

float UnitInfo::GetMoveSpeed() const { return m_rtUnitData ? m_rtUnitData->m_fMoveSpeed : 0; }

namespace {
// The name getters return references, so the fallback has to be an object that outlives the call.
const rtDataText kNoName;
}

const rtDataText& UnitInfo::GetModelName() const { return m_rtUnitData ? m_rtUnitData->m_strModelName : kNoName; }

const rtDataText& UnitInfo::GetViewName() const { return m_rtUnitData ? m_rtUnitData->m_strViewName : kNoName; }

// ---- Unit ----

Unit::Unit() = default;
Unit::~Unit() = default;

void Unit::Awake() {
  m_CUID = GlobalFunction::GetCreateCUID();
  m_obj = &gameObject();
  m_tran = &transform();
  CreateManager();
}

void Unit::CreateManager() {
  m_MoveManager = std::make_unique<MoveManager>(this);
  m_BuffManager = std::make_unique<BuffManager>(this);
}

void Unit::SetEvent(GetUnitListEvent getMonserListEvent, UnitEvent deadEvent) {
  // Without a movement manager the list callback is dropped, while the dead callback is still
  // stored.
  if (m_MoveManager) m_MoveManager->SetEvent(std::move(getMonserListEvent));
  OnDeadEvent = std::move(deadEvent);
}

void Unit::SetUIEvent(UnitEvent uiEvent, UnitEvent uiCriticalEvent, std::function<void()> cameraShakeEvent,
                      BuffEvent activeBuffEvent, BuffEvent deactiveBuffEvent) {
  OnUIEvent = std::move(uiEvent);
  OnUICriticalEvent = std::move(uiCriticalEvent);
  OnCameraShakeEvent = std::move(cameraShakeEvent);
  if (m_BuffManager) m_BuffManager->SetEvent(std::move(activeBuffEvent), std::move(deactiveBuffEvent));
}

void Unit::InitState() {
  m_bDead = false;
  OnPause(false);
  // Adding the whole maximum fills the HP from any valid current value, through the clamp in
  // AddHP.
  if (m_UnitInfo) m_UnitInfo->AddHP(m_UnitInfo->GetMaxHP());
  UpdateUI();
}

void Unit::OnUpdate() {
  if (m_UnitInfo) m_UnitInfo->OnUpdate();
  if (m_MoveManager) m_MoveManager->OnUpdate();
  if (m_AIManager) m_AIManager->OnUpdate();
  if (m_BuffManager) m_BuffManager->OnUpdate();
}

void Unit::OnPostUpdate() {
  if (m_AIManager) m_AIManager->OnPostUpdate();
}

void Unit::OnHit(double dHitValue, bool bCritical) {
  // Further hits on a dead unit stop here, so OnDie is not run twice by damage.
  if (m_bDead) return;
  if (m_UnitInfo) m_UnitInfo->AddHP(-dHitValue);
  // The UI callback sees the reduced HP before OnDie runs, so on a killing hit IsDead is still
  // false there.
  UpdateUI();
  // A unit without a record reports 0 HP and therefore dies at its first hit.
  if (GetCurHP() <= 0) OnDie();
  if (OnCameraShakeEvent) OnCameraShakeEvent();
  if (bCritical && OnUICriticalEvent) OnUICriticalEvent(this);
}

void Unit::OnHeal(double dHeal) {
  if (m_UnitInfo) m_UnitInfo->AddHP(dHeal);
  UpdateUI();
}

void Unit::OnDie() {
  // The flag is set before the behaviour is told, so it already finds the unit dead. OnDeadEvent
  // is not raised here; that is left to the kinds.
  m_bDead = true;
  if (m_AIManager) m_AIManager->OnDie();
}

void Unit::OnPause(bool bPause) {
  m_bPause = bPause;
  if (m_AIManager) m_AIManager->OnPause(bPause);
}

void Unit::OnForceDel() {
  // Removal lifts the pause and ends the behaviour, but neither sets m_bDead nor raises
  // OnDeadEvent.
  OnPause(false);
  if (m_AIManager) m_AIManager->OnDie();
}

void Unit::OnStageDone() {
  if (m_AIManager) m_AIManager->OnStageDone();
}

// Handles taken before this call read null from now on, even when the same object is lent again.
void Unit::OnDisable() { ++m_nLife; }

float Unit::FrameTime() const { return engine().time().deltaTime(); }

void Unit::SetInitMoveInfo(engine::Vector3 vPos, engine::Vector3 vDir) {
  if (!m_MoveManager) return;
  m_MoveManager->InitMove(vPos, vDir);
  m_MoveManager->ForceMoveStop();
}

engine::Vector3 Unit::GetPosition() const { return m_tran ? m_tran->position() : engine::Vector3::zero(); }

engine::Vector3 Unit::GetDirection() const {
  return m_tran ? m_tran->rotation() * engine::Vector3::forward() : engine::Vector3::forward();
}

float Unit::GetColRadius() const { return m_MoveManager ? m_MoveManager->GetColRadius() : 0; }

bool Unit::SphereColTest(engine::Vector3 a, engine::Vector3 aa, float fColRadius, engine::Vector3& vColPos) const {
  // Cleared first, so the caller gets a defined point even if there is no movement manager to run
  // the test.
  vColPos = engine::Vector3::zero();
  return m_MoveManager && m_MoveManager->SphereColTest(a, aa, fColRadius, vColPos);
}

bool Unit::IsSphereCol() const { return m_MoveManager && m_MoveManager->IsSphereCol(); }

const rtDataText& Unit::GetModelName() const { return m_UnitInfo ? m_UnitInfo->GetModelName() : kNoName; }

const rtDataText& Unit::GetViewName() const { return m_UnitInfo ? m_UnitInfo->GetViewName() : kNoName; }

float Unit::GetMoveSpeed() const { return m_UnitInfo ? m_UnitInfo->GetMoveSpeed() : 0; }

double Unit::GetMaxHP() const { return m_UnitInfo ? m_UnitInfo->GetMaxHP() : 0; }

double Unit::GetCurHP() const { return m_UnitInfo ? m_UnitInfo->GetCurHP() : 0; }

AbilityInfo Unit::GetAbilityInfo() const { return m_UnitInfo ? m_UnitInfo->GetAbilityInfo() : AbilityInfo{}; }

AbilityInfo Unit::GetResultAbilityInfo() const {
  return m_UnitInfo ? m_UnitInfo->GetResultAbilityInfo() : AbilityInfo{};
}

const AbilityInfo& Unit::ResultAbilityInfo() const {
  // Static because a reference to it is returned; a local object would be gone by then.
  static const AbilityInfo kNone;
  return m_UnitInfo ? m_UnitInfo->m_ResultAbilityInfo : kNone;
}

void Unit::ClearEvents() {
  // The UI, critical hit and camera shake callbacks are kept; SetUIEvent replaces those.
  OnDeadEvent = nullptr;
  if (m_MoveManager) m_MoveManager->SetEvent(nullptr);
  if (m_AIManager) m_AIManager->SetEvent(nullptr);
}

void Unit::UpdateUI() {
  if (OnUIEvent) OnUIEvent(this);
}
