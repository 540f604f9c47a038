/*
 * Runs a special item that waits for a set time, then withdraws, unless enough hits reach it
 * first. SetData starts the wait, and OnUpdate counts it down, orders the move back and ends the
 * item once it is off screen or has arrived. A withdrawal calls Unit::OnDie directly, so the
 * model's death and OnDeadEvent belong to this class's OnDie alone.
 */
#include "battle/SpecialItem.h"

#include "battle/MoveManager.h"
#include "data/rtDataRows.h"

// ---- SpecialItemUnitInfo ----

void SpecialItemUnitInfo::SetInfo(const rtDataSpecialItem* dataItem, Unit* ownerUnit) {
  m_rtSpecialItemUnitData = dataItem;
  double hp = dataItem ? static_cast<double>(dataItem->m_lBaseHP) : 0;
  m_dOrgMaxHp = m_dMaxHp = m_dCurHp = hp;
  UnitInfo::SetInfo(dataItem, ownerUnit);
}

int SpecialItemUnitInfo::GetItemSkillIndex() const {
  return m_rtSpecialItemUnitData ? m_rtSpecialItemUnitData->linkSkill.GetDataIndex() : 0;
}

// ---- SpecialItem ----

void SpecialItem::Awake() {
  m_SpeicalItemModelInfo = gameObject().GetComponent<SpecialItemModelInfo>();
  Unit::Awake();
}

void SpecialItem::CreateManager() {
  auto info = std::make_unique<SpecialItemUnitInfo>();
  // m_UnitInfo takes ownership; this typed pointer must be read before the move empties info.
  m_SpecialItemUnitInfo = info.get();
  m_UnitInfo = std::move(info);
  Unit::CreateManager();
}

void SpecialItem::SetData(const rtDataSpecialItem* dataItem) {
  if (m_SpecialItemUnitInfo) m_SpecialItemUnitInfo->SetInfo(dataItem, this);
  if (SpecialItemModelInfo* model = m_SpeicalItemModelInfo.get()) model->OnIdle();
  m_fWaitTime = GetKeyValueFloat(kWaitTimeKey);
  m_bGoBack = false;
}

void SpecialItem::InitState() {
  Unit::InitState();
  m_nHitCount = kHitCount;
}

bool SpecialItem::IsOffScreen() const {
  const engine::Camera* cam = m_GameCamera.get();
  if (!cam) return false;
  engine::Vector3 v = cam->WorldToViewportPoint(GetPosition());
  // A point exactly on the border counts as outside. Depth matters only with a perspective camera,
  // where a point behind it could still project into the 0 to 1 range.
  return !(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && (v.z > 0 || cam->orthographic));
}

void SpecialItem::OnUpdate() {
  Unit::OnUpdate();
  if (m_tran) m_tran->SetRotation(engine::Quaternion::LookRotation(engine::Vector3::forward()));
  if (m_bGoBack) {
    // Arrived without leaving the screen (or with no camera to tell): it ends the same way.
    bool arrived = m_MoveManager && !m_MoveManager->IsMoving();
    if (IsOffScreen() || arrived) {
      Unit::OnDie();
      return;
    }
  }
  // Once the wait has run out this returns, so the move back is ordered a single time. A wait of 0
  // or less from the settings means the item does not withdraw.
  if (m_fWaitTime <= 0) return;
  m_fWaitTime -= FrameTime();
  if (m_fWaitTime > 0) return;
  m_bGoBack = true;
  if (m_MoveManager) m_MoveManager->Move(m_vMoveBackPos, 0);
}

// With a count of 3, the first two hits do no damage and the third passes its own value on. Later
// hits are dropped until InitState restores the count.
void SpecialItem::OnHit(double dHitValue, bool bCritical) {
  if (m_nHitCount <= 0) return;
  --m_nHitCount;
  if (m_nHitCount == 0) Unit::OnHit(dHitValue, bCritical);
}

void SpecialItem::OnDie() {
  Unit::OnDie();
  if (SpecialItemModelInfo* model = m_SpeicalItemModelInfo.get()) model->OnDie();
  if (OnDeadEvent) OnDeadEvent(this);
}

void SpecialItem::OnPause(bool bPause) {
  Unit::OnPause(bPause);
  if (SpecialItemModelInfo* model = m_SpeicalItemModelInfo.get()) model->OnPause(bPause);
}

// An item without a model counts as done, so nothing waits for an animation that cannot play.
bool SpecialItem::IsDeadAniDone() {
  const SpecialItemModelInfo* model = m_SpeicalItemModelInfo.get();
  return !model || !model->IsPlayDie();
}

int SpecialItem::GetItemSkillIndex() const {
  return m_SpecialItemUnitInfo ? m_SpecialItemUnitInfo->GetItemSkillIndex() : 0;
}
