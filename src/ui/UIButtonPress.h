// Buttons that report being held: UIButtonPress reports press and release; UIButtonPressed repeats a
// callback while held (after 0.3 s, every 0.1 s of unscaled time) and reports the repeats on release.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/object.h"

class UIButtonPress : public engine::Component {
 public:
  void SetEvent(std::function<void(bool)> callBack) { OnCallBackEvent = std::move(callBack); }
  // Bound to the widget's press: press and release each call the callback once.
  void OnPress(bool isPressed);
  bool IsPressed() const { return m_bPressed; }

 private:
  bool m_bPressed = false;
  std::function<void(bool)> OnCallBackEvent;
};

class UIButtonPressed : public engine::Component {
 public:
  float m_PreesedTime = 0.3f;       // hold time before the first repeat starts counting
  float m_AutoCallBackTime = 0.1f;  // time between repeats

  void SetEvent(std::function<void()> callBack, std::function<void(uint32_t)> pressUpEvent);
  // Clears the pressed flag only; the timers are reset by the next release.
  void InitPress() { m_bPressed = false; }
  // Bound to the widget's press.
  void OnPress(bool isPressed);
  void Update() override;

  uint32_t GetCallBackCount() const { return m_nCallBackCount; }
  bool IsPressed() const { return m_bPressed; }

 private:
  uint32_t m_nCallBackCount = 0;
  bool m_bPressed = false;
  float m_fElapsedPressTime = 0;
  float m_fElapsedAutoCallBackTime = 0;
  std::function<void()> OnCallBackEvent;
  std::function<void(uint32_t)> OnPressUpEvent;
};
