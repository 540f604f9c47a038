// Base of every popup: a window with a fixed identity, built once from its template (UIPopUpTemplate) and
// then shown and hidden as often as needed by the popup manager.
//
// Life: closed (hidden) -> Open: opening (shown, background growing) -> open -> Close: closing (background
// shrinking) -> CloseAnimationComplete (where a popup reports its result) -> CloseWindow (hidden, then the
// close hook). Open while closing returns to opening without the closing step or the close hook; Close while
// opening shrinks from the current size and OpenAnimationComplete does not run for that opening. Both
// animations take 0.2 s of unscaled time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "ui/AndroidKeyReult.h"
#include "ui/UIWindowBase.h"
#include "ui/UI_ID.h"

// Which size of the background the opening and closing animations change.
enum OpenDirType : int32_t { ODT_LeftAndRight = 0, ODT_UpAndDown = 1 };

class UIPopUp : public UIWindowBase {
 public:
  using CloseEvent = std::function<void(UIPopUp*)>;

  // ---- Set by the template ----
  engine::Transform* m_trans = nullptr;  // taken in Init
  engine::Transform* m_transUIPopup = nullptr;
  engine::Camera* m_PopupCamera = nullptr;
  engine::Camera* m_PopupEffectCamera = nullptr;
  engine::GameObject* m_objExit = nullptr;
  engine::Widget* m_widgetBackGround = nullptr;
  OpenDirType m_eOpenDirType = ODT_LeftAndRight;
  int m_nMaxValue = 0;  // read from the background at creation
  int m_nMinValue = 0;
  // The fixed labels that SetLocalize writes, by position.
  std::vector<engine::Label*> m_labelLocalize;
  // The close hook, called once the window has been hidden.
  CloseEvent OnClose;

  // ---- Virtual operations ----
  void OpenWindow() override;
  // Sets the closing flag, hides the window, then calls the close hook.
  void CloseWindow() override;
  // UI_NONE in the base; every concrete popup returns its identity.
  virtual UI_ID GetPopUIID() const { return UI_NONE; }
  // Creation step: SetLocalize, then the open size from the background.
  void Awake() override;
  // Destruction step: drops the close hook and the fader; subclasses drop their own callbacks too.
  void OnDestroy() override;
  // Writes the language texts of the fixed labels.
  virtual void SetLocalize() = 0;
  void Start() override {}
  // Keeps the transform; takes the close hook unless one is set already.
  virtual void Init(CloseEvent eventClose);
  virtual void OnLanguageChange() { SetLocalize(); }
  virtual void Open();
  // Once per opening: a second Close before the next Open is ignored.
  virtual void Close();
  // The back key closes the popup unless its back key is disabled.
  virtual void UpdateAndroidKey(AndroidKeyReult keyState);
  virtual void OpenAnimationComplete() {}
  virtual void CloseAnimationComplete() {}
  virtual void OpenAnimation();
  virtual void CloseAnimation();
  virtual void OpenSound() {}
  virtual void CloseSound() {}
  // Local position and camera depth (the effect camera one above); returns the last depth set.
  virtual int SetPosAndDepth(engine::Vector3 pos, int depth);
  // Whether an open popup pauses the stage.
  virtual bool IsPausable() const { return true; }

  // ---- Plain operations ----
  void SetDisableAndroidKey(bool bKey) { m_bDisableAndroidKey = bKey; }
  bool GetDisableAndroidKey() const { return m_bDisableAndroidKey; }
  engine::Vector3 GetUIPos() const;
  // The popup camera's depth; 0 without a camera.
  int GetDepth() const;
  void SetExitActive(bool bActive);
  bool IsClosing() const { return m_bClosing; }
  // For popups without an animation: OpenAnimationComplete; CloseAnimationComplete then CloseWindow.
  void OnOpenAnimationComplete();
  void OnCloseAnimationComplete();
  // Uniform scale 0.1 -> 1 (easeOutBack) and 1 -> 0.1 (easeInBack) over 0.2 s of unscaled time.
  engine::Routine ScaleMaxAnimation(engine::Transform* trans);
  engine::Routine ScaleMinAnimation(engine::Transform* trans);

 protected:
  engine::RoutineHandle m_coUpdateOpenAni;
  engine::RoutineHandle m_coUpdateCloseAni;
  Fader m_faderAnimation;
  bool m_bClosing = false;
  bool m_bDisableAndroidKey = false;

  // The inner resize steps of the opening and closing animations, without their completion steps: the
  // background from the collapsed size to nTo (easeOutCubic), and from its current size to the collapsed
  // size (easeInCubic), through m_faderAnimation, stepped in the frame they start and in each frame after.
  engine::Routine OpenResize(int nTo);
  engine::Routine CloseResize();
  int GetBackgroundSize() const;
  void SetBackgroundSize(int nValue);

 private:
  engine::Routine UpdateOpenAni();
  engine::Routine UpdateCloseAni();
  engine::Routine Resize(float fFrom, float fTo, TremicMath::EaseType eEase);
  engine::Routine ScaleAnimation(engine::Transform* trans, float fFrom, float fTo, TremicMath::EaseType eEase);
  void StopOpenAni();
  void StopCloseAni();
};
