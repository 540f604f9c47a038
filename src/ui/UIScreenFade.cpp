/*
 * Moves a sprite's alpha from one value to another: OnStartScreenFade arms the fader and Update
 * steps it, then calls the end callback. An idle fader makes Update return early, so the callback
 * runs once per finished fade.
 */
#include "ui/UIScreenFade.h"

#include "engine/engine.h"
#include "ui/PimTools.h"

void UIScreenFade::OnInitScreenValue(float fValue) {
  if (m_spriteScreenFade) m_spriteScreenFade->SetAlpha(fValue);
}

void UIScreenFade::OnStartScreenFade(float fStartAlpha, float fEndAlpha, float fFadeTime,
                                     std::function<void()> screenFadeEndEvent) {
  OnScreenFadeEndEvent = std::move(screenFadeEndEvent);
  m_fader.Start(fStartAlpha, fEndAlpha, fFadeTime, TremicMath::EaseType::linear);
  // Applied now, so the sprite does not show its old alpha until the next Update.
  OnInitScreenValue(fStartAlpha);
}

float UIScreenFade::GetCurAlpha() const { return PimTools::GetAlpha(m_spriteScreenFade); }

void UIScreenFade::Update() {
  if (!m_fader.IsDoing()) return;
  m_fader.Update(engine().time().deltaTime());
  OnInitScreenValue(m_fader.GetCurValue());
  if (!m_fader.IsDoing() && OnScreenFadeEndEvent) {
    // Copied because the callback may start another fade, which replaces the member.
    std::function<void()> done = OnScreenFadeEndEvent;
    done();
  }
}
