// The title's start panel: opens from its scene width to its full width.
#pragma once

#include "core/Fader.h"
#include "engine/engine.h"
#include "engine/widgets.h"

class UIStart : public engine::Component {
 public:
  engine::Widget* m_widgetBackGround = nullptr;  // set by the scene
  int m_nMinValue = 0;                            // set by the scene: the width the panel opens from
  int m_nMaxValue = 0;                            // the background's width at creation
  Fader m_faderAnimation;

  void Awake() override;
  void SetInfo();

 private:
  engine::Routine StartOpenAnimation();
};
