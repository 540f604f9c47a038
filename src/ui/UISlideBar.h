// A slider: the knob (this object) moves in local x between two end marks; the value is its place between
// them, 0 at the start and 1 at the end.
#pragma once

#include <functional>

#include "engine/math.h"
#include "engine/object.h"

class UISlideBar : public engine::Component {
 public:
  engine::Transform* m_tranStart = nullptr;
  engine::Transform* m_tranEnd = nullptr;

  // Creation step: the knob and the length between the ends.
  void Awake() override;
  void SetEvent(std::function<void(float)> changeValueEvent, std::function<void(float)> changeValueDoneEvent);
  // Puts the knob at the value.
  void SetInfo(float fValue);
  // Bound to the knob's drag: moved by the drag's x, kept between the ends, then the value.
  void OnDragStart() {}
  void OnDrag(engine::Vector2 delta);
  void OnDragEnd();

  float GetFullLen() const { return m_fFullLen; }

 private:
  float Value() const;
  engine::Transform* m_tran = nullptr;
  float m_fFullLen = 0;
  std::function<void(float)> OnChangeValueEvent;
  std::function<void(float)> OnChangeValueDoneEvent;
};
