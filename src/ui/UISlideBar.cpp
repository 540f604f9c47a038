/*
 * Converts between a knob's local x and a value along the line between two marks. SetInfo places
 * the knob without a callback, whereas OnDrag reports each move and OnDragEnd the final value.
 * Awake must run first, as it stores the knob and the length.
 */
#include "ui/UISlideBar.h"

#include <algorithm>

void UISlideBar::Awake() {
  m_tran = &transform();
  // The length is signed, so the end may lie left of the start: from 100 to -100 it is -200, and a
  // knob at 50 gives -50 / -200 = 0.25.
  if (m_tranStart && m_tranEnd) m_fFullLen = m_tranEnd->localPosition().x - m_tranStart->localPosition().x;
}

void UISlideBar::SetEvent(std::function<void(float)> changeValueEvent,
                          std::function<void(float)> changeValueDoneEvent) {
  OnChangeValueEvent = std::move(changeValueEvent);
  OnChangeValueDoneEvent = std::move(changeValueDoneEvent);
}

void UISlideBar::SetInfo(float fValue) {
  if (!m_tran || !m_tranStart) return;
  engine::Vector3 p = m_tran->localPosition();
  // The value is not clamped here; callers keep it within 0 to 1.
  m_tran->SetLocalPosition({m_tranStart->localPosition().x + m_fFullLen * fValue, p.y, p.z});
}

float UISlideBar::Value() const {
  // Marks at the same x would otherwise cause a division by zero.
  if (!m_tran || !m_tranStart || m_fFullLen == 0) return 0;
  return (m_tran->localPosition().x - m_tranStart->localPosition().x) / m_fFullLen;
}

void UISlideBar::OnDrag(engine::Vector2 delta) {
  if (!m_tran || !m_tranStart || !m_tranEnd) return;
  engine::Vector3 p = m_tran->localPosition();
  float lo = m_tranStart->localPosition().x, hi = m_tranEnd->localPosition().x;
  // std::clamp needs its lower bound first, hence min and max for marks placed in reverse.
  float x = std::clamp(p.x + delta.x, std::min(lo, hi), std::max(lo, hi));
  m_tran->SetLocalPosition({x, p.y, 0});
  if (OnChangeValueEvent) OnChangeValueEvent(Value());
}

void UISlideBar::OnDragEnd() {
  if (OnChangeValueDoneEvent) OnChangeValueDoneEvent(Value());
}
