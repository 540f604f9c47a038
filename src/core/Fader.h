// Tweens: one float (Fader) or one vector (FaderVector3) moved from a start to an end value over a
// duration along an easing curve, advanced by the frame time its owner passes in.
#pragma once

#include "core/TremicMath.h"
#include "engine/math.h"

class Fader {
 public:
  // Starts from fStartValue; a duration of 0 or less becomes 0.0001 s.
  void Start(float fStartValue, float fEndValue, float fTime, TremicMath::EaseType eEaseType);
  // One step; nothing when not running.
  void Update(float fDeltaTime);

  float GetCurValue() const { return m_fCurValue; }
  float GetDeltaValue() const { return m_fDeltaValue; }
  float GetFadeTime() const { return m_fFadeTime; }
  float GetElapsedTime() const { return m_fElapsedTime; }
  bool IsDoing() const { return m_bDoing; }
  // Overwrites the current value only; a running tween's next step returns to its curve.
  void SetCurValue(float fValue) { m_fCurValue = fValue; }
  // Stops and returns to the idle values (value 1, not the end value); the curve stays.
  void ForceEnd();
  void Init() { ForceEnd(); }
  // Current value, duration, elapsed time and change of org; the rest stays.
  void Copy(const Fader& org);

 private:
  float m_fStartValue = 1;
  float m_fEndValue = 1;
  float m_fCurValue = 1;
  float m_fDeltaValue = 0;
  float m_fFadeTime = 0;
  float m_fElapsedTime = 0;
  bool m_bDoing = false;
  TremicMath::EaseType m_eEaseType = TremicMath::EaseType::linear;
};

class FaderVector3 {
 public:
  using Vector3 = engine::Vector3;

  void Start(Vector3 vStartValue, Vector3 vEndValue, float fTime, TremicMath::EaseType eEaseType);
  void Update(float fDeltaTime);

  Vector3 GetCurValue() const { return m_vCurValue; }
  Vector3 GetDeltaValue() const { return m_vDeltaValue; }
  float GetFadeTime() const { return m_fFadeTime; }
  float GetElapsedTime() const { return m_fElapsedTime; }
  bool IsDoing() const { return m_bDoing; }
  void SetCurValue(Vector3 vValue) { m_vCurValue = vValue; }
  // Stops with all four vectors (0, 0, 0); the curve stays.
  void ForceEnd();
  void Init() { ForceEnd(); }
  void Copy(const FaderVector3& org);

 private:
  Vector3 m_vStartValue;
  Vector3 m_vEndValue;
  Vector3 m_vCurValue;
  Vector3 m_vDeltaValue;
  float m_fFadeTime = 0;
  float m_fElapsedTime = 0;
  bool m_bDoing = false;
  TremicMath::EaseType m_eEaseType = TremicMath::EaseType::linear;
};
