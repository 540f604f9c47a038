/*
 * Lays stage badges out on a wheel and turns them as stages advance. The strip creates the badges
 * and hands each a stage and an angle; after that every badge runs its own turn and scale tweens
 * in Update, on unscaled time. The end of a turn is where a badge wraps round and takes its final
 * icon, so a turn that is cut short by another move must first be completed.
 */
#include "ui/UIStageState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/TremicFunction.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "ui/PimTools.h"
#include "ui/UIHudTools.h"

// ---- Badge ----

void UIStageStateItem::SetThemeIcon(std::string_view strIcon, bool bCurStage) {
  m_bCurStage = bCurStage;
  std::string name(strIcon);
  name += bCurStage ? "_Color" : "_Mono";
  PimTools::SetSprite(m_spriteThemeIcon, name, false);
}

void UIStageStateItem::SetStageLevel(int nLevel) {
  m_nStageLevel = nLevel;
  PimTools::SetLabelText(m_labelLevel, nLevel);
}

void UIStageStateItem::SetAngle(float fAngle) {
  m_fCurAngle = fAngle;
  m_vCalAngle.z = fAngle;
  // The up vector is turned by the angle and stretched to the radius, so 180 puts the badge at
  // about (0, -98), the bottom of the wheel.
  SetLocalPosition(engine::Quaternion::Euler(m_vCalAngle) * engine::Vector3::up() * kRadius);
}

void UIStageStateItem::OnMove(int nNextStage, float fAddAngle) {
  // A turn still running ends first, so that the wheel stays on its 45-degree steps.
  if (m_fader.IsDoing()) StepAngle(m_fader.GetFadeTime());
  m_fader.Start(m_fCurAngle, m_fCurAngle - fAddAngle, kMoveTime, TremicMath::EaseType::easeOutCubic);
  m_bCurStage = nNextStage == m_nStageLevel;
  // Starts from the present scale, so a move that interrupts another does not make the badge jump
  // in size.
  m_faderScale.Start(GetLocalScale().x, m_bCurStage ? 1 : kOtherScale, kMoveTime, TremicMath::EaseType::easeOutCubic);
}

void UIStageStateItem::OnClick() {
  if (m_bCurStage && OnTimeWarpEvent) OnTimeWarpEvent();
}

void UIStageStateItem::StopMove() {
  m_fader.ForceEnd();
  m_faderScale.ForceEnd();
}

void UIStageStateItem::StepAngle(float dt) {
  m_fader.Update(dt);
  SetAngle(m_fader.GetCurValue());
  if (m_fader.IsDoing()) return;
  // The tolerance absorbs float error in the tween's end value. With stages 4, 5, 6, 7 at 135,
  // 180, 225, 270, one move brings stage 4 to 90; it becomes 8 and reappears at 270, just behind
  // 7, which now stands at 225.
  if (std::fabs(m_fCurAngle - 90) < 0.001f) {
    SetStageLevel(m_nStageLevel + UIStageState::kItemCount);
    SetAngle(270);
  }
  // Set after the wrap so that the icon belongs to the new number; until the turn ends the badge
  // keeps its old icon and colouring.
  SetThemeIcon(GetThemeIconName(m_nStageLevel), m_bCurStage);
}

void UIStageStateItem::Update() {
  const float dt = engine().time().unscaledDeltaTime();
  if (m_fader.IsDoing()) StepAngle(dt);
  if (m_faderScale.IsDoing()) {
    m_faderScale.Update(dt);
    SetLocalScale(m_faderScale.GetCurValue());
  }
}

std::string UIStageStateItem::GetThemeIconName(int nLevel) {
  const rtDataStage* stage = GlobalFunction::GetStageData(nLevel);
  const rtDataThema* thema = stage ? stage->linkThema.GetData() : nullptr;
  return thema ? thema->m_strThemaIconName : std::string();
}

void UIStageStateItem::BuildTemplate(engine::GameObject& root) {
  auto* item = root.AddComponent<UIStageStateItem>();
  item->m_spriteThemeIcon = UIHudTools::MakeSprite(&root, "ThemeIcon", "", 80, 80, 10);
  auto* button = item->m_spriteThemeIcon->gameObject().AddComponent<engine::Button>();
  button->onClick.push_back([item] { item->OnClick(); });
  item->m_labelLevel = UIHudTools::MakeLabel(&root, "Level", 80, 30, 11, {0, -52, 0});
}

// ---- Strip ----

void UIStageState::SetInfo(int nCurLevel) {
  // Tops the list up to four, so later calls reuse the badges. If one cannot be made, the layout
  // is left undone and the next call tries again.
  while (m_listStageItem.size() < kItemCount) {
    engine::GameObject* go = TremicFunction::CreateObject(m_objPrefabs, m_tran ? m_tran : &transform());
    UIStageStateItem* item = go ? go->GetComponent<UIStageStateItem>() : nullptr;
    if (!item) return;
    // The badge gets its own copy of the callback, so SetEvent on the strip has to come before the
    // first SetInfo.
    item->SetEvent(OnTimeWarpEvent);
    m_listStageItem.push_back(item);
  }
  // Stage 5 shows 4 to 7 starting at 135. Stage 1 has none before it, so 1 to 4 start at 180, and
  // the first move wraps no badge.
  const int first = std::max(nCurLevel - 1, 1);
  const float firstAngle = nCurLevel == 1 ? 180.0f : 135.0f;
  for (int i = 0; i < kItemCount; ++i) {
    UIStageStateItem* item = m_listStageItem[static_cast<size_t>(i)];
    const int level = first + i;
    // A turn still running would move the new layout on.
    item->StopMove();
    item->SetStageLevel(level);
    item->SetThemeIcon(UIStageStateItem::GetThemeIconName(level), level == nCurLevel);
    item->SetLocalScale(level == nCurLevel ? 1.0f : UIStageStateItem::kOtherScale);
    item->SetAngle(firstAngle + kStepAngle * static_cast<float>(i));
  }
}

void UIStageState::OnChangeStage(int nNextLevel) {
  for (UIStageStateItem* item : m_listStageItem) item->OnMove(nNextLevel, kStepAngle);
}

void UIStageState::BuildTemplate(engine::GameObject& root) {
  auto* strip = root.AddComponent<UIStageState>();
  strip->m_objPrefabs = UIHudTools::GetTemplate("UIStageStateItem", UIStageStateItem::BuildTemplate);
}

UIStageState* UIStageState::Create(engine::GameObject* parent) {
  UIHudTools::GetTemplate("UIStageStateItem", UIStageStateItem::BuildTemplate);
  auto* strip = UIHudTools::Create<UIStageState>("UIStageState", BuildTemplate, parent);
  if (strip) strip->gameObject().SetName("StageState");
  return strip;
}
