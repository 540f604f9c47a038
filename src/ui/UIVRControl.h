// The on-screen aim controls: a stick that reports a 2D direction every frame while held, or a pad of
// two buttons that turn the main weapon left or right while held. UIVRControl shows one of them. Both
// take the engine's pointer events on their objects; the window's arrow keys (or A and D) work the pad's
// callback whichever control is shown.
#pragma once

#include <functional>

#include "battle/Weapon.h"
#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "player/OptionManager.h"

class UIButtonPress;

class UIVRStick : public engine::Component, public engine::PointerHandler {
 public:
  static constexpr float cMaxKnobDistance = 118;
  static constexpr float cReturnTime = 0.1f;

  engine::Camera* m_getUICamera = nullptr;
  engine::Transform* m_tranVRStick = nullptr;  // the knob; its local origin is the stick's centre

  void Awake() override;
  void Update() override;
  void Init(engine::Camera* uiCamera) { m_getUICamera = uiCamera; }
  void SetEvent(std::function<void(engine::Vector2)> vrControlEvent) { OnVRControlEvent = std::move(vrControlEvent); }
  // The touch's world position when pressed.
  void OnPress(bool bPressed, engine::Vector3 vTouchWorld);
  void OnDrag(engine::Vector2 vDelta);

  void OnPointerPress(const engine::PointerEvent& e, bool pressed) override { OnPress(pressed, e.worldPosition); }
  void OnPointerDrag(const engine::PointerEvent& e) override { OnDrag(e.delta); }

  engine::Vector2 GetDirection() const { return m_vDirVRStick; }
  bool IsHeld() const { return m_bVRStickMove; }
  bool IsReturning() const { return m_faderMove.IsDoing(); }

 private:
  engine::Vector3 m_vVRStickStartPosition, m_vVRStickStartLocalPosition;
  engine::Vector2 m_vDirVRStick;
  Fader m_faderMove;
  bool m_bVRStickMove = false;
  std::function<void(engine::Vector2)> OnVRControlEvent;
};

class UIVRPad : public engine::Component {
 public:
  UIButtonPress* m_UIBtnPressLeft = nullptr;
  UIButtonPress* m_UIBtnPressRight = nullptr;

  // Binds the two buttons' press callbacks (when they are set by then).
  void Start() override;
  void Update() override;
  void SetEvent(std::function<void(VRPadDirection)> vrPadEvent) { OnVRPadEvent = std::move(vrPadEvent); }
  void OnLeftMovePress(bool bPress);
  void OnRightMovePress(bool bPress);

  bool IsPressed() const { return m_bPress; }
  VRPadDirection GetDirection() const { return m_ePadDirection; }

 private:
  VRPadDirection m_ePadDirection = VRPD_Left;
  bool m_bPress = false;
  std::function<void(VRPadDirection)> OnVRPadEvent;
};

class UIVRControl : public engine::Component {
 public:
  UIVRStick* m_VRStick = nullptr;
  UIVRPad* m_VRPad = nullptr;

  void Init(engine::Camera* uiCamera);
  void SetEvent(std::function<void(engine::Vector2)> vrControlEvent, std::function<void(VRPadDirection)> vrPadEvent);
  void SetInfo(VRType eType);
  VRType GetVRType() const { return m_eVRType; }
  // The keyboard's turn keys: each frame while one side is held (and no touch holds the pad), the pad's
  // callback with that side.
  void Update() override;

 private:
  VRType m_eVRType = VRT_Stick;
  std::function<void(VRPadDirection)> OnKeyPadEvent;
};
