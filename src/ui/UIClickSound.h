// Plays a sound effect when its widget is tapped.
#pragma once

#include <string>

#include "engine/object.h"

class UIClickSound : public engine::Component {
 public:
  std::string m_strClickSoune = "click";

  // Bound to the widget's tap: the sound, not looping, not one-shot, while enabled.
  void OnClick();
  void SetEnable(bool bEnable) { m_bEnable = bEnable; }
  bool IsEnable() const { return m_bEnable; }

 private:
  bool m_bEnable = true;
};
