/*
 * Keeps HP gauges and critical markers over units and reuses them through a pool. A request takes
 * an idle HUD of the wanted type or builds one, lists it as in use and, for a monster, binds it to
 * the unit. UpdateText then updates the listed HUDs and moves those whose active flag has dropped
 * back to the pool. A HUD asks to be retired by clearing that flag; hiding the object is left to
 * the manager's pass.
 */
#include "ui/HUDManager.h"

#include "battle/Monster.h"
#include "core/TremicFunction.h"
#include "ui/PimTools.h"
#include "ui/UIHudTools.h"

using engine::Vector3;

// ---- HUD ----

void HUD::Init(engine::Camera* gameCamera, engine::Camera* uiCamera) {
  m_transform = &transform();
  m_GameCamera = gameCamera;
  m_UICamera = uiCamera;
}

void HUD::OnUpdate() {
  UpdateFollowVisible();
  if (!IsUnitLive()) {
    m_bActive = false;
    return;
  }
  if (m_bFollow) CalcFollowPosition(m_transform, GetFollowUnitPosition());
}

// Drops the unit in both directions, so it must come before SetInfo, never after. A pooled gauge
// therefore matches no unit when HUDManager::SetHpGage searches by unit.
void HUD::SetActive(bool bActive) {
  m_Unit.reset();
  PimTools::SetActive(&gameObject(), bActive);
}

void HUD::SetInfo(Unit* unit, Vector3 vStartPos, bool bFollow) {
  m_Unit = unit;
  m_vStartPosition = CalcFollowPosition(m_transform, vStartPos);
  m_bActive = true;
  m_bFollow = bFollow;
  OnUpdate();
}

// Goes from the game world to viewport coordinates and from there into the UI camera's world, so
// the two cameras may differ in size and position. The local result is floored to whole units with
// z at 0: (12.7, -3.2) becomes (12, -4, 0). With a camera or transform missing, nothing moves and
// zero is returned.
Vector3 HUD::CalcFollowPosition(engine::Transform* trans, Vector3 vTargetPos) {
  engine::Camera* game = m_GameCamera.get();
  engine::Camera* ui = m_UICamera.get();
  if (!game || !ui || !trans) return Vector3::zero();
  trans->SetPosition(ui->ViewportToWorldPoint(game->WorldToViewportPoint(vTargetPos)));
  Vector3 local = trans->localPosition();
  local = {engine::Mathf::Floor(local.x), engine::Mathf::Floor(local.y), 0};
  trans->SetLocalPosition(local);
  return local;
}

void HUD::UpdateFollowVisible() {
  engine::Camera* game = m_GameCamera.get();
  if (!m_bFollow || !game || !m_UICamera || !m_Unit) return;
  Vector3 v = game->WorldToViewportPoint(GetFollowUnitPosition());
  // The viewport edges count as outside, so x = 1 hides the HUD. Depth matters only for a
  // perspective camera, where a point behind it could still give x and y within range. Hiding
  // leaves m_bActive alone, so the HUD comes back when the unit re-enters the view.
  bool bVisible = (game->orthographic || v.z > 0) && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
  PimTools::SetActive(&gameObject(), bVisible);
}

// The anchor lies one collision radius above the unit: at y = 2 with a radius of 0.5, the HUD
// follows y = 2.5.
Vector3 HUD::GetFollowUnitPosition() const {
  Unit* unit = m_Unit.get();
  return unit ? unit->GetPosition() + Vector3::up() * unit->GetColRadius() : Vector3::zero();
}

void HUD::DelForce() {
  m_Unit.reset();
  m_bActive = false;
}

bool HUD::UpdateWaitTime() {
  m_fWaitTime -= FrameTime();
  if (m_fWaitTime < 0) m_fWaitTime = 0;
  return m_fWaitTime <= 0;
}

bool HUD::IsUnitLive() const {
  Unit* unit = m_Unit.get();
  return unit && !unit->IsDead() && unit->IsActive();
}

float HUD::FrameTime() const { return engine().time().deltaTime(); }

// ---- HP gauge ----

void HUDViewUnitGage::SetInfo(CommDefine::MonsterType eType) {
  int width = 40;
  if (eType == CommDefine::MonsterType::MT_Large) width = 60;
  if (eType == CommDefine::MonsterType::MT_Medium) width = 50;
  for (engine::Sprite* s : {m_HpProgress, m_HpProgressBG})
    if (s) s->width = width;
  SetHpGage(1);
  // SetHpGage has just shown the background, and this hides it again together with the bar beneath
  // it. The gauge stays hidden until the next SetHpGage brings a real rate.
  PimTools::SetActive(m_HpProgressBG, false);
}

void HUDViewUnitGage::SetHpGage(float fHpRate) {
  PimTools::SetActive(m_HpProgressBG, true);
  PimTools::SetFillAmount(m_HpProgress, fHpRate);
}

void HUDViewUnitGage::BuildTemplate(engine::GameObject& root) {
  auto* gauge = root.AddComponent<HUDViewUnitGage>();
  gauge->m_HpProgressBG = UIHudTools::MakeSprite(&root, "HpBG", "hud_hp_bg", 40, 8, 1);
  gauge->m_HpProgress = UIHudTools::MakeBar(&gauge->m_HpProgressBG->gameObject(), "Hp", "hud_hp", 40, 8, 2);
}

// ---- Critical marker ----

void HUDCritical::SetInfo() {
  m_fader.Start(0, 1, kPopTime, TremicMath::EaseType::easeOutBack);
  m_faderMove.Start(0, 1, kPopTime, TremicMath::EaseType::easeOutCubic);
  m_fAutoCloseTime = kAutoCloseTime;
  m_bStart = true;
  m_vMove = Vector3::zero();
  if (m_tranImg) {
    m_tranImg->SetLocalPosition(m_vMove);
    m_tranImg->SetLocalScale(Vector3::zero());
  }
  CalcFollowPosition(m_transform, GetFollowUnitPosition());
  PimTools::SetActive(&gameObject(), true);
}

void HUDCritical::OnUpdate() {
  // Once the unit is dead or gone, the marker stops following but keeps its last place and plays
  // to its end, unlike the base HUD, which gives up at once.
  if (IsUnitLive()) {
    UpdateFollowVisible();
    CalcFollowPosition(m_transform, GetFollowUnitPosition());
  }
  if (!m_bStart) return;
  const float dt = FrameTime();
  if (m_faderMove.IsDoing()) {
    m_faderMove.Update(dt);
    m_vMove.y = m_faderMove.GetCurValue() * kRise;
    if (m_tranImg) m_tranImg->SetLocalPosition(m_vMove);
  }
  if (m_fader.IsDoing()) {
    m_fader.Update(dt);
    const float s = m_fader.GetCurValue();
    if (m_tranImg) m_tranImg->SetLocalScale({s, s, s});
    // The closing countdown waits until the scale pop is over, so the marker lasts about kPopTime
    // plus kAutoCloseTime.
    return;
  }
  m_fAutoCloseTime -= dt;
  if (m_fAutoCloseTime <= 0) {
    m_bStart = false;
    m_bActive = false;
  }
}

void HUDCritical::BuildTemplate(engine::GameObject& root) {
  auto* marker = root.AddComponent<HUDCritical>();
  marker->m_tranImg = &UIHudTools::MakeSprite(&root, "Img", "hud_critical", 90, 36, 3)->transform();
}

// ---- Manager ----

void HUDManager::Init(engine::Camera* gameCamera, engine::Camera* uiCamera) {
  m_GameCamera = gameCamera;
  m_UICamera = uiCamera;
  for (HUDViewUnitGage* gauge : m_listUnitGage) {
    gauge->Init(gameCamera, uiCamera);
    // Releases the gauge's unit and flag, so the UpdateText call below sends gauges still in use
    // back to the pool. Markers only get the new cameras and play on.
    gauge->DelForce();
  }
  for (HUDCritical* marker : m_listCritical) marker->Init(gameCamera, uiCamera);
  UpdateText();
}

// A unit that already has a gauge only gets the new rate. Otherwise the order counts: the first
// SetInfo binds the unit, the second sets the width for the monster's size and hides the gauge,
// and SetHpGage shows it at fHpRate. A large monster at 0.7 thus gets a bar 60 wide, filled to
// 0.7.
void HUDManager::SetHpGage(Unit* unit, float fHpRate) {
  if (!unit) return;
  for (HUDViewUnitGage* gauge : m_listUnitGage)
    if (gauge->GetUnit() == unit) {
      gauge->SetHpGage(fHpRate);
      return;
    }
  HUD* hud = CreateText(unit, HUD_GAGE);
  if (!hud || unit->GetUnitType() != UT_Monster) return;
  auto* gauge = static_cast<HUDViewUnitGage*>(hud);
  gauge->SetInfo(unit, Vector3::zero(), true);
  gauge->SetInfo(static_cast<Monster*>(unit)->GetMonsterType());
  gauge->SetHpGage(fHpRate);
}

// Takes a marker for each call without looking for an existing one, so quick critical hits can
// stack several on one monster.
void HUDManager::SetCritical(Unit* unit) {
  if (!unit) return;
  HUD* hud = CreateText(unit, HUD_CRITICAL);
  if (!hud || unit->GetUnitType() != UT_Monster) return;
  auto* marker = static_cast<HUDCritical*>(hud);
  marker->SetInfo(unit, Vector3::zero(), true);
  marker->SetInfo();
}

HUD* HUDManager::CreateText(Unit* /*unit*/, HUD_TYPE eHudType) {
  HUD* hud = nullptr;
  for (size_t i = 0; i < m_listUnusedText.size(); ++i)
    if (m_listUnusedText[i]->GetHUDType() == eHudType) {
      hud = m_listUnusedText[i];
      hud->SetActive(true);
      m_listUnusedText.erase(m_listUnusedText.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  if (!hud) hud = MakeText(eHudType);
  if (hud) m_listText.push_back(hud);
  return hud;
}

HUD* HUDManager::MakeText(HUD_TYPE eHudType) {
  const engine::Template* prefab = eHudType == HUD_GAGE ? m_HpGagePrefabs
                                   : eHudType == HUD_CRITICAL ? m_CriticalPrefabs
                                                              : nullptr;
  engine::GameObject* go = TremicFunction::CreateObject(prefab, &transform());
  if (!go) return nullptr;
  HUD* hud = nullptr;
  if (eHudType == HUD_GAGE) {
    auto* gauge = go->GetComponent<HUDViewUnitGage>();
    // This list also keeps gauges that are resting in the pool, which is how Init reaches them
    // with new cameras.
    if (gauge) m_listUnitGage.push_back(gauge);
    hud = gauge;
  } else {
    auto* marker = go->GetComponent<HUDCritical>();
    if (marker) m_listCritical.push_back(marker);
    hud = marker;
  }
  if (hud) hud->Init(m_GameCamera.get(), m_UICamera.get());
  return hud;
}

void HUDManager::UpdateText() {
  // Runs backwards because retiring a HUD erases its entry; the entries that shift down have
  // already been updated this pass.
  for (size_t i = m_listText.size(); i-- > 0;) {
    HUD* hud = m_listText[i];
    hud->OnUpdate();
    if (hud->IsActive()) continue;
    hud->SetActive(false);
    m_listText.erase(m_listText.begin() + static_cast<std::ptrdiff_t>(i));
    m_listUnusedText.push_back(hud);
  }
}

void HUDManager::OnLanguageChangeMode() {
  for (HUD* hud : m_listText) hud->OnLanguageChangeMode();
}

void HUDManager::BuildTemplate(engine::GameObject& root) {
  auto* manager = root.AddComponent<HUDManager>();
  manager->m_HpGagePrefabs = UIHudTools::GetTemplate("HUDViewUnitGage", HUDViewUnitGage::BuildTemplate);
  manager->m_CriticalPrefabs = UIHudTools::GetTemplate("HUDCritical", HUDCritical::BuildTemplate);
}

HUDManager* HUDManager::Create(engine::GameObject* parent) {
  UIHudTools::GetTemplate("HUDViewUnitGage", HUDViewUnitGage::BuildTemplate);
  UIHudTools::GetTemplate("HUDCritical", HUDCritical::BuildTemplate);
  auto* manager = UIHudTools::Create<HUDManager>("HUDManager", BuildTemplate, parent);
  if (manager) manager->gameObject().SetName("HUDManager");
  return manager;
}
