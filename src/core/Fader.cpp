/*
 * Advances a value by accumulated time: Start arms the tween, and Update recomputes the value from
 * the total elapsed time, stores the change since the previous step and stops once the duration is
 * reached. The scalar and vector versions follow the same order of steps.
 */
#include "core/Fader.h"

namespace {
// Update divides by the duration, so it must not be zero.
constexpr float kMinFadeTime = 0.0001f;
}

void Fader::Start(float fStartValue, float fEndValue, float fTime, TremicMath::EaseType eEaseType) {
  m_fStartValue = fStartValue;
  m_fEndValue = fEndValue;
  m_fCurValue = fStartValue;
  m_fFadeTime = fTime <= 0 ? kMinFadeTime : fTime;
  m_fElapsedTime = 0;
  m_fDeltaValue = 0;
  m_eEaseType = eEaseType;
  m_bDoing = true;
}

void Fader::Update(float fDeltaTime) {
  if (!m_bDoing) return;
  m_fElapsedTime += fDeltaTime;
  float t = m_fElapsedTime / m_fFadeTime;
  // A frame longer than the time left lands exactly on the end of the curve.
  if (t > 1) t = 1;
  float value = TremicMath::EasingCurves(m_fStartValue, m_fEndValue, t, m_eEaseType);
  // Must come before m_fCurValue is overwritten. After SetCurValue the change includes the jump
  // back to the curve.
  m_fDeltaValue = value - m_fCurValue;
  m_fCurValue = value;
  if (m_fFadeTime <= m_fElapsedTime) m_bDoing = false;
}

void Fader::ForceEnd() {
  m_fStartValue = 1;
  m_fEndValue = 1;
  m_fCurValue = 1;
  m_fDeltaValue = 0;
  m_fFadeTime = 0;
  m_fElapsedTime = 0;
  m_bDoing = false;
}

void Fader::Copy(const Fader& org) {
  m_fCurValue = org.m_fCurValue;
  m_fFadeTime = org.m_fFadeTime;
  m_fElapsedTime = org.m_fElapsedTime;
  m_fDeltaValue = org.m_fDeltaValue;
}

void FaderVector3::Start(Vector3 vStartValue, Vector3 vEndValue, float fTime, TremicMath::EaseType eEaseType) {
  m_vStartValue = vStartValue;
  m_vEndValue = vEndValue;
  m_vCurValue = vStartValue;
  m_fFadeTime = fTime <= 0 ? kMinFadeTime : fTime;
  m_fElapsedTime = 0;
  m_vDeltaValue = Vector3::zero();
  m_eEaseType = eEaseType;
  m_bDoing = true;
}

void FaderVector3::Update(float fDeltaTime) {
  if (!m_bDoing) return;
  m_fElapsedTime += fDeltaTime;
  float t = m_fElapsedTime / m_fFadeTime;
  if (t > 1) t = 1;
  // One eased factor serves all three axes, so the vector stays on the straight line through start
  // and end.
  float f = TremicMath::EasingCurves(0, 1, t, m_eEaseType);
  Vector3 value = m_vStartValue + (m_vEndValue - m_vStartValue) * f;
  m_vDeltaValue = value - m_vCurValue;
  m_vCurValue = value;
  if (m_fFadeTime <= m_fElapsedTime) m_bDoing = false;
}

void FaderVector3::ForceEnd() {
  m_vStartValue = Vector3::zero();
  m_vEndValue = Vector3::zero();
  m_vCurValue = Vector3::zero();
  m_vDeltaValue = Vector3::zero();
  m_fFadeTime = 0;
  m_fElapsedTime = 0;
  m_bDoing = false;
}

void FaderVector3::Copy(const FaderVector3& org) {
  m_vCurValue = org.m_vCurValue;
  m_vDeltaValue = org.m_vDeltaValue;
  m_fFadeTime = org.m_fFadeTime;
  m_fElapsedTime = org.m_fElapsedTime;
}
