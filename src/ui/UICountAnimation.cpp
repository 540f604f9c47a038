/*
 * Moves a label from one number to another over a set time. The value on display is m_dCount plus
 * m_dAddCount times the fader's progress from 0 to 1; the setters choose these parts, and Update
 * advances the fader and folds the change into m_dCount once it ends. Awake has to record the
 * label's colour before SetInfo or the end of a count puts it back.
 */
#include "ui/UICountAnimation.h"

#include <cmath>

#include "core/TremicFunction.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"

void UICountAnimation::Awake() {
  if (!m_labelCount) m_labelCount = gameObject().GetComponent<engine::Label>();
  if (m_labelCount) m_colorOrg = m_labelCount->color;
}

void UICountAnimation::OnEnable() { PimTools::SetLabelText(m_labelCount, GetCountText(m_dCount)); }

void UICountAnimation::Init(bool bMeasureString, float fCountTime) {
  m_bMeasureString = bMeasureString;
  m_fCountTime = fCountTime;
}

std::string UICountAnimation::GetCountText(double dCount) const {
  return m_bMeasureString ? UIFunction::GetMeasureString(dCount) : TremicFunction::PositionalNumber(dCount);
}

void UICountAnimation::ShowCount(double dCount) { PimTools::SetLabelText(m_labelCount, GetCountText(std::trunc(dCount))); }

void UICountAnimation::SetInfo(double dCount) {
  m_dCount = dCount;
  m_dTargetCount = dCount;
  m_dAddCount = 0;
  PimTools::SetColor(m_labelCount, m_colorOrg);
  ShowCount(m_dCount);
}

void UICountAnimation::SetMaxCount(double dMaxCount) {
  if (dMaxCount == m_dTargetCount) return;
  // At or below the count (a spend during a count-up too): shown at once.
  if (dMaxCount <= m_dCount) {
    SetInfo(dMaxCount);
    // SetInfo does not touch the fader, so a count still running is ended here.
    m_faderCount.ForceEnd();
    return;
  }
  // A new value during a count restarts from the value on display.
  if (m_dAddCount != 0 && m_faderCount.IsDoing()) m_dCount += std::trunc(m_dAddCount * m_faderCount.GetCurValue());
  PimTools::SetColor(m_labelCount, m_colorChange);
  // Example: a count from 100 to 200 interrupted halfway has just moved m_dCount to 150, so a new
  // target of 300 leaves 150 to count.
  m_dAddCount = dMaxCount - m_dCount;
  m_dTargetCount = dMaxCount;
  StartCount();
}

void UICountAnimation::SetAddCount(double dAddCount) {
  m_dAddCount += dAddCount;
  StartCount();
}

void UICountAnimation::StartCount() {
  if (m_animationCount) m_animationCount->Play();
  m_faderCount.Start(0, 1, m_fCountTime, TremicMath::EaseType::linear);
}

void UICountAnimation::Update() {
  if (!m_faderCount.IsDoing()) return;
  m_faderCount.Update(engine().time().deltaTime());
  ShowCount(m_dAddCount * m_faderCount.GetCurValue() + m_dCount);
  if (m_faderCount.IsDoing()) return;
  m_dCount += m_dAddCount;
  m_dAddCount = 0;
  PimTools::SetColor(m_labelCount, m_colorOrg);
}
