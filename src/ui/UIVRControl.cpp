/*
 * Turns presses, drags and held keys into callbacks that repeat each frame while the input lasts.
 * Pointer events only store a direction or a side and the Update methods report it, so a finger
 * resting still keeps aiming. The pad callback is held twice, by the pad for touches and by the
 * control for keys; the control stays silent while a visible pad is pressed, so one frame does not
 * turn twice.
 */
#include "ui/UIVRControl.h"

#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIButtonPress.h"

namespace {

engine::Vector2 XY(engine::Vector3 v) { return {v.x, v.y}; }

void SetLocalXY(engine::Transform* t, engine::Vector2 p) {
  engine::Vector3 l = t->localPosition();
  t->SetLocalPosition({p.x, p.y, l.z});
}

}  // namespace

// ---- Stick ----

void UIVRStick::Awake() {
  m_vVRStickStartPosition = transform().position();
  m_vVRStickStartLocalPosition = transform().localPosition();
}

// The stick's world position is taken again at each press: the UI root may have scaled it since creation.
void UIVRStick::OnPress(bool bPressed, engine::Vector3 vTouchWorld) {
  m_faderMove.ForceEnd();
  m_bVRStickMove = bPressed;
  if (bPressed) {
    m_vVRStickStartPosition = transform().position();
    m_vDirVRStick = (XY(vTouchWorld) - XY(m_vVRStickStartPosition)).normalized();
    if (m_tranVRStick) m_tranVRStick->SetPosition(vTouchWorld);
    return;
  }
  float fDistance = m_tranVRStick ? XY(m_tranVRStick->localPosition()).magnitude() : 0;
  // Only the distance is tweened; Update takes the direction from the knob itself, since the
  // reported one is cleared here to stop the callbacks.
  m_faderMove.Start(fDistance, 0, cReturnTime, TremicMath::EaseType::linear);
  m_vDirVRStick = engine::Vector2::zero();
}

void UIVRStick::OnDrag(engine::Vector2 vDelta) {
  m_faderMove.ForceEnd();
  if (!m_tranVRStick) return;
  engine::Vector2 p = XY(m_tranVRStick->localPosition()) + vDelta;
  // Beyond the limit the knob stays on the circle in the same direction: (236, 0) becomes (118,
  // 0).
  if (p.magnitude() >= cMaxKnobDistance) p = p.normalized() * cMaxKnobDistance;
  SetLocalXY(m_tranVRStick, p);
  m_vDirVRStick = p.normalized();
}

void UIVRStick::Update() {
  if (m_bVRStickMove && m_vDirVRStick != engine::Vector2::zero() && OnVRControlEvent) OnVRControlEvent(m_vDirVRStick);
  if (!m_faderMove.IsDoing()) return;
  m_faderMove.Update(engine().time().deltaTime());
  // Scales the knob's own direction by the remaining distance: released at (60, 80), 100 from the
  // centre, it is at (30, 40) when the fader reads 50.
  if (m_tranVRStick)
    SetLocalXY(m_tranVRStick, XY(m_tranVRStick->localPosition()).normalized() * m_faderMove.GetCurValue());
}

// ---- Pad ----

void UIVRPad::Start() {
  if (m_UIBtnPressLeft) m_UIBtnPressLeft->SetEvent([this](bool b) { OnLeftMovePress(b); });
  if (m_UIBtnPressRight) m_UIBtnPressRight->SetEvent([this](bool b) { OnRightMovePress(b); });
}

void UIVRPad::OnLeftMovePress(bool bPress) {
  m_bPress = bPress;
  m_ePadDirection = VRPD_Left;
}

void UIVRPad::OnRightMovePress(bool bPress) {
  m_bPress = bPress;
  m_ePadDirection = VRPD_Right;
}

void UIVRPad::Update() {
  if (m_bPress && OnVRPadEvent) OnVRPadEvent(m_ePadDirection);
}

// ---- Control ----

void UIVRControl::Init(engine::Camera* uiCamera) {
  if (m_VRStick) m_VRStick->Init(uiCamera);
}

void UIVRControl::SetEvent(std::function<void(engine::Vector2)> vrControlEvent,
                           std::function<void(VRPadDirection)> vrPadEvent) {
  if (m_VRStick) m_VRStick->SetEvent(std::move(vrControlEvent));
  // Copied before the pad's line below moves from the argument.
  OnKeyPadEvent = vrPadEvent;
  if (m_VRPad) m_VRPad->SetEvent(std::move(vrPadEvent));
}

void UIVRControl::SetInfo(VRType eType) {
  m_eVRType = eType;
  PimTools::SetActive(m_VRStick, eType == VRT_Stick);
  PimTools::SetActive(m_VRPad, eType == VRT_Pad);
}

void UIVRControl::Update() {
  const engine::Input& input = engine().platform().input;
  bool bLeft = input.GetKey(engine::KeyCode::Left), bRight = input.GetKey(engine::KeyCode::Right);
  // Both keys together cancel out, just like neither.
  if (bLeft == bRight || !OnKeyPadEvent) return;
  if (m_VRPad && m_VRPad->IsPressed() && PimTools::GetActive(m_VRPad)) return;  // a touch already turns it
  OnKeyPadEvent(bLeft ? VRPD_Left : VRPD_Right);
}
