/*
 * Steps a clamped factor once per frame; reversing midway continues from the current value, and a
 * zero duration finishes in one update.
 */
#include "ui/UITweener.h"

#include <algorithm>

#include "engine/engine.h"

void UITweener::Play(bool forward) {
  m_forward = forward;
  SetEnabled(true);
}

void UITweener::Update() {
  const float step = duration > 0 ? engine().time().unscaledDeltaTime() / duration : 1.0f;
  m_factor = std::clamp(m_factor + (m_forward ? step : -step), 0.0f, 1.0f);
  OnUpdate(m_factor);
  if (m_factor == (m_forward ? 1.0f : 0.0f)) SetEnabled(false);
}
