// The full-screen fade that the in-game hub owns (not a popup): a sprite whose alpha a linear fader moves,
// stepped by the game's frame time; the end callback runs in the frame in which the fade finishes.
#pragma once

#include <functional>

#include "core/Fader.h"
#include "engine/object.h"
#include "engine/widgets.h"

class UIScreenFade : public engine::Component {
 public:
  engine::Sprite* m_spriteScreenFade = nullptr;

  // The alpha at once.
  void OnInitScreenValue(float fValue);
  void OnStartScreenFade(float fStartAlpha, float fEndAlpha, float fFadeTime, std::function<void()> screenFadeEndEvent);
  float GetCurAlpha() const;
  void Update() override;
  void OnDestroy() override { OnScreenFadeEndEvent = nullptr; }

 private:
  Fader m_fader;
  std::function<void()> OnScreenFadeEndEvent;
};
