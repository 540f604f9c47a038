// A progress bar: a value from 0 to 1 shown as the fill of its foreground sprite.
#pragma once

#include <algorithm>

#include "engine/object.h"
#include "engine/widgets.h"

class UIProgressBar : public engine::Component {
 public:
  engine::Sprite* foreground = nullptr;

  float value() const { return m_value; }
  // Clamped to 0..1.
  void SetValue(float value) {
    m_value = std::clamp(value, 0.0f, 1.0f);
    if (foreground) foreground->SetFillAmount(m_value);
  }

 private:
  float m_value = 1;
};
