/*
 * Turns a widget's press and release into callbacks. For the repeating button, OnPress and Update
 * share the pressed flag, the repeat count and two timers: Update counts repeats while the flag is
 * set, and the release hands that count on.
 */
#include "ui/UIButtonPress.h"

#include "engine/engine.h"

void UIButtonPress::OnPress(bool isPressed) {
  m_bPressed = isPressed;
  if (OnCallBackEvent) OnCallBackEvent(isPressed);
}

void UIButtonPressed::SetEvent(std::function<void()> callBack, std::function<void(uint32_t)> pressUpEvent) {
  OnCallBackEvent = std::move(callBack);
  OnPressUpEvent = std::move(pressUpEvent);
}

void UIButtonPressed::OnPress(bool isPressed) {
  if (isPressed) {
    m_nCallBackCount = 0;
    m_bPressed = true;
    return;
  }
  m_fElapsedPressTime = 0;
  m_fElapsedAutoCallBackTime = 0;
  m_bPressed = false;
  if (OnPressUpEvent) OnPressUpEvent(m_nCallBackCount);
}

void UIButtonPressed::Update() {
  if (!m_bPressed) return;
  const float dt = engine().time().unscaledDeltaTime();
  m_fElapsedPressTime += dt;
  if (m_fElapsedPressTime < m_PreesedTime) return;
  // Held at the threshold so the hold time stops growing; this same frame's dt already counts
  // toward the first repeat.
  m_fElapsedPressTime = m_PreesedTime;
  m_fElapsedAutoCallBackTime += dt;
  if (m_fElapsedAutoCallBackTime >= m_AutoCallBackTime) {
    if (OnCallBackEvent) OnCallBackEvent();
    m_fElapsedAutoCallBackTime = 0;
    ++m_nCallBackCount;
  }
}
