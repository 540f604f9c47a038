/*
 * Awake records the background's full width before the animation overwrites it, so each SetInfo
 * call can replay the opening from the minimum to that same width. A missing background leaves the
 * fader running without a visible effect.
 */
#include "scenes/UIStart.h"

void UIStart::Awake() {
  if (m_widgetBackGround) m_nMaxValue = m_widgetBackGround->width;
}

void UIStart::SetInfo() { StartCoroutine(StartOpenAnimation()); }

engine::Routine UIStart::StartOpenAnimation() {
  m_faderAnimation.Start(static_cast<float>(m_nMinValue), static_cast<float>(m_nMaxValue), 0.3f,
                         TremicMath::EaseType::easeOutCubic);
  if (m_widgetBackGround) m_widgetBackGround->width = m_nMinValue;
  // Unscaled: the panel opens even while the time scale is 0.
  while (m_faderAnimation.IsDoing()) {
    m_faderAnimation.Update(engine().time().unscaledDeltaTime());
    if (m_widgetBackGround) m_widgetBackGround->width = static_cast<int>(m_faderAnimation.GetCurValue());
    co_await engine::NextFrame();
  }
}
