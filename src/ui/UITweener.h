// A UI tween on a scene object: while enabled it moves its factor from 0 to 1 (forward) or from 1 to 0
// (backward) over `duration` seconds of unscaled time, hands each factor to OnUpdate, and disables
// itself at the end.
#pragma once

#include "engine/object.h"

class UITweener : public engine::Component {
 public:
  float duration = 1;

  // Enables the tween and plays it on from where it stands in the given direction.
  void Play(bool forward);
  float factor() const { return m_factor; }
  bool forward() const { return m_forward; }
  void Update() override;

 protected:
  virtual void OnUpdate(float factor) = 0;

 private:
  float m_factor = 0;
  bool m_forward = true;
};
