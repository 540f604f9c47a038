/*
 * Flies reward icons from a start point to a landing point and runs a callback when each one
 * lands. The manager takes an icon from its pool or instantiates one, fills it with a record and
 * keeps it in the live list. A waiting icon's object is inactive, so the manager counts its delay
 * down and then activates it; from there the icon moves itself. Landing or a forced stop only
 * clears the active flag on the icon. The manager's next pass sees a landed icon, hides it and
 * returns it to the pool.
 */
#include "ui/UIGetItem.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/ResourceManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UITemplateTools.h"

namespace {
constexpr float kAddDelayStep = 0.03f;
constexpr float kSpeedTime = 0.2f;
constexpr float kRotateTime = 0.3f;
// A kill's icon on the HUD; the flights over the popups draw it 2.5 times as large, which still leaves the
// popups' texts readable around the icons leaving them.
constexpr int kIconSize = 28;
constexpr const char* kTemplatePath = "UI/Prefabs/GetItem";
}  // namespace

// ---- UIGetItem ----

void UIGetItem::RegisterTemplate(engine::Resources& resources) {
  // A template already stored under this path is kept, so calling this again does no harm.
  if (resources.Load<engine::Template>(kTemplatePath)) return;
  resources.RegisterTemplate(kTemplatePath, [](engine::GameObject& root) {
    auto* icon = root.AddComponent<engine::Sprite>();
    icon->SetDimensions(kIconSize, kIconSize);
    root.AddComponent<UIGetItem>()->m_spriteIcon = icon;
  });
}

void UIGetItem::Awake() {
  m_obj = &gameObject();
  m_tran = &transform();
  if (!m_spriteIcon) m_spriteIcon = gameObject().GetComponent<engine::Sprite>();
}

// Starts the icon over from the record, whether it is new or pooled, so position, direction,
// faders and alpha are all set again. Awake must have run before, since m_tran is used without a
// test. The active flag is set while the object is still hidden; that pair of states is what
// OnUpdate takes for waiting.
void UIGetItem::SetInfo(const stGetItemEffect& itemData) {
  m_GetItemData = itemData;
  m_bActive = true;
  m_fDelayTime = itemData.fDelayTime;
  m_tran->SetLocalScale({itemData.fSizeRate, itemData.fSizeRate, itemData.fSizeRate});
  m_tran->SetPosition(itemData.vStart);
  m_vDir = itemData.vStartDir;
  m_faderSpeed.Start(0, m_fMaxMoveSpeed, kSpeedTime, TremicMath::EaseType::easeOutCubic);
  m_faderRotate.Start(0, 1, kRotateTime, TremicMath::EaseType::easeInCubic);
  m_fMaxDistance = engine::Vector3::Distance(itemData.vStart, itemData.vEnd);
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataItem* row = method ? method->GetItem<rtDataItem>(itemData.nItemIndex) : nullptr;
  if (m_spriteIcon && row) m_spriteIcon->spriteName = row->m_strImageName;
  PimTools::SetAlpha(m_spriteIcon, 1);
}

void UIGetItem::OnUpdate() {
  // An icon already shown has finished its wait, so this step does nothing for the rest of its
  // flight.
  if (!m_bActive || m_obj->activeSelf()) return;
  // The delay runs on unscaled time while the flight in Update uses scaled time, so icons still
  // appear when the game time is stopped but do not move.
  m_fDelayTime -= engine().time().unscaledDeltaTime();
  if (m_fDelayTime > 0) return;
  m_fDelayTime = 0;
  m_obj->SetActive(true);
}

// Arrive is not called, so a stopped icon plays no sound and credits nothing.
void UIGetItem::SetForceDeActive() { m_bActive = false; }

void UIGetItem::Update() {
  if (!m_bActive) return;
  const engine::Vector3 vEnd = m_GetItemData.vEnd;
  const engine::Vector3 p0 = m_tran->position();
  const float dt = engine().time().deltaTime() * m_GetItemData.fSpeedRate;
  m_faderSpeed.Update(dt);
  // The first part of the step follows the current heading, at a speed that eases in over 0.2 s.
  const engine::Vector3 p1 = p0 + m_vDir * (m_fMaxMoveSpeed * m_faderSpeed.GetCurValue() * dt);
  m_faderRotate.Update(dt);
  const engine::Vector3 toward = (vEnd - p0).normalized();
  // A pull towards the landing point grows over 0.3 s and bends the path away from the start
  // direction. Once that fader ends, the heading itself turns to the landing point and the icon
  // flies straight.
  const engine::Vector3 p2 = p1 + toward * (m_faderRotate.GetCurValue() * dt);
  m_tran->SetPosition(p2);
  if (!m_faderRotate.IsDoing()) m_vDir = toward;
  // The share of the distance still to go sets the fade over the second half: at 0.4 the alpha is
  // 0.8, and from 0.25 down it stays at 0.5. A zero distance gives 0, which also avoids the
  // division.
  const float r = m_fMaxDistance > 0 ? engine::Vector3::Distance(p2, vEnd) / m_fMaxDistance : 0;
  if (r < 0.5f) PimTools::SetAlpha(m_spriteIcon, std::clamp(2 * r, 0.5f, 1.0f));
  // Reaching or passing the landing point (or starting on it) is arriving.
  if (engine::Vector3::Dot(toward, (vEnd - p2).normalized()) <= 0 || m_fMaxDistance <= 0) Arrive();
}

void UIGetItem::Arrive() {
  m_tran->SetPosition(m_GetItemData.vEnd);
  // Cleared before the callback runs, so the icon already counts as finished if the callback
  // reaches the manager.
  m_bActive = false;
  if (AudioManager* audio = AudioManager::Instance(); audio && !m_GetItemData.strArriveSoundName.empty())
    audio->SoundPlay(m_GetItemData.strArriveSoundName, false, true);
  if (m_GetItemData.OnAddGetItemEvent) {
    // The function is copied first, so it stays alive during the call even if the callback causes
    // this icon's record to be replaced.
    auto arrive = m_GetItemData.OnAddGetItemEvent;
    arrive(m_GetItemData);
  }
}

// ---- UIGetItemManager ----

void UIGetItemManager::Awake() { m_trans = &transform(); }

void UIGetItemManager::AddGetItem(stGetItemEffect itemEffectData, int nShowCount) {
  ResourceManager* resources = ResourceManager::Instance();
  const engine::Template* prefab = resources ? resources->GetUIPrefab(itemEffectData.strPrefabsName) : nullptr;
  if (!prefab) return;
  for (int i = 0; i < nShowCount; ++i) {
    UIGetItem* item = GetDeActiveGetItem();
    if (!item) item = MakeGetItem(*prefab);
    if (!item) return;
    // The record is changed in place, so the extra delays add up: four icons without a delay of
    // their own wait 0, 0.03, 0.09 and 0.18 s.
    itemEffectData.fDelayTime += kAddDelayStep * static_cast<float>(i);
    item->SetInfo(itemEffectData);
    m_listGetItem.push_back(item);
  }
}

UIGetItem* UIGetItemManager::MakeGetItem(const engine::Template& prefab) {
  engine::GameObject* go = engine().Instantiate(prefab, &gameObject());
  if (!go) return nullptr;
  PimTools::ChangeLayers(go, gameObject().layer());  // seen by the camera of its layer
  // Hidden until its delay is over; OnUpdate activates it.
  go->SetActive(false);
  return go->GetComponent<UIGetItem>();
}

UIGetItem* UIGetItemManager::GetDeActiveGetItem() {
  if (m_stackGetItem.empty()) return nullptr;
  UIGetItem* item = m_stackGetItem.back();
  m_stackGetItem.pop_back();
  return item;
}

void UIGetItemManager::Update() {
  // Walking from the back lets an entry be erased without skipping those still to be visited.
  for (size_t i = m_listGetItem.size(); i-- > 0;) {
    UIGetItem* item = m_listGetItem[i];
    item->OnUpdate();
    if (item->IsActive()) continue;
    item->gameObject().SetActive(false);
    m_listGetItem.erase(m_listGetItem.begin() + static_cast<std::ptrdiff_t>(i));
    m_stackGetItem.push_back(item);
  }
}

// Every live icon goes back to the pool at once, waiting or flying. The list is emptied
// afterwards, so Update cannot put the same icon into the pool a second time.
void UIGetItemManager::AllForceDelete() {
  for (UIGetItem* item : m_listGetItem) {
    item->SetForceDeActive();
    item->gameObject().SetActive(false);
    m_stackGetItem.push_back(item);
  }
  m_listGetItem.clear();
}
