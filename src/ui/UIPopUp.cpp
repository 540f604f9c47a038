/*
 * Takes a popup through opening and closing, with one coroutine per direction that resizes the
 * background along one axis. Open shows the window and starts growing it; Close starts shrinking
 * it, and CloseWindow with its OnClose hook follows only when that is complete. Each direction
 * stops the other's coroutine first, so two of them do not write the size at once. Awake has to
 * measure the background before the first opening, which grows to that size.
 */
#include "ui/UIPopUp.h"

#include "engine/engine.h"
#include "ui/PimTools.h"

namespace {
constexpr float kAnimationTime = 0.2f;
}

void UIPopUp::OpenWindow() { UIWindowBase::OpenWindow(); }

void UIPopUp::CloseWindow() {
  // Set here as well as in Close, so that a direct call of CloseWindow also counts as closing.
  m_bClosing = true;
  UIWindowBase::CloseWindow();
  if (OnClose) {
    // A copy is called because the hook may lead to OnDestroy, which clears OnClose while it would
    // still be running.
    CloseEvent hook = OnClose;
    hook(this);
  }
}

void UIPopUp::Awake() {
  SetLocalize();
  if (m_widgetBackGround)
    m_nMaxValue = m_eOpenDirType == ODT_LeftAndRight ? m_widgetBackGround->width : m_widgetBackGround->height;
}

void UIPopUp::OnDestroy() {
  OnClose = nullptr;
  m_faderAnimation = Fader();
}

void UIPopUp::Init(CloseEvent eventClose) {
  m_trans = &transform();
  // The first hook stays: a later Init does not replace it until OnDestroy has cleared it.
  if (!OnClose) OnClose = std::move(eventClose);
}

void UIPopUp::Open() {
  m_bClosing = false;
  m_bDisableAndroidKey = false;
  // Opened again while closing: the closing step and the close hook do not run.
  StopCloseAni();
  // A popup that pauses waits for an answer and holds every tap below it; the banners that do not pause
  // leave the play under them to the player.
  if (m_PopupCamera) m_PopupCamera->blocksPointers = IsPausable();
  SetExitActive(true);
  OpenSound();
  // Comes before OpenAnimation, which runs the coroutine only if the object is active in the
  // hierarchy.
  OpenWindow();
  OpenAnimation();
}

void UIPopUp::Close() {
  // Closed while opening: this opening never completes.
  StopOpenAni();
  // A second Close while closing neither repeats the sound nor restarts the animation.
  if (m_bClosing) return;
  CloseSound();
  CloseAnimation();
  m_bClosing = true;
}

void UIPopUp::UpdateAndroidKey(AndroidKeyReult keyState) {
  if (keyState == AKR_Back && !m_bDisableAndroidKey) Close();
}

void UIPopUp::OpenAnimation() {
  // An opening of a popup that is open already starts over.
  StopOpenAni();
  if (m_widgetBackGround && gameObject().activeInHierarchy()) {
    m_coUpdateOpenAni = StartCoroutine(UpdateOpenAni());
    return;
  }
  OpenAnimationComplete();
}

void UIPopUp::CloseAnimation() {
  StopCloseAni();
  if (m_widgetBackGround && gameObject().activeInHierarchy()) {
    m_coUpdateCloseAni = StartCoroutine(UpdateCloseAni());
    return;
  }
  // No background, or a hidden popup whose animation could not run: done at once.
  OnCloseAnimationComplete();
}

engine::Routine UIPopUp::UpdateOpenAni() {
  co_await OpenResize(m_nMaxValue);
  // The handle is cleared before the completion step, so a Close called from there does not try to
  // stop the coroutine it is running in.
  m_coUpdateOpenAni = {};
  OpenAnimationComplete();
}

engine::Routine UIPopUp::UpdateCloseAni() {
  co_await CloseResize();
  m_coUpdateCloseAni = {};
  OnCloseAnimationComplete();
}

engine::Routine UIPopUp::OpenResize(int nTo) {
  return Resize(static_cast<float>(m_nMinValue), static_cast<float>(nTo), TremicMath::EaseType::easeOutCubic);
}

engine::Routine UIPopUp::CloseResize() {
  // Starts from the present size, not the full one: a popup closed when it has grown to 200 of 440
  // shrinks from 200 without a jump.
  return Resize(static_cast<float>(GetBackgroundSize()), static_cast<float>(m_nMinValue),
                TremicMath::EaseType::easeInCubic);
}

engine::Routine UIPopUp::Resize(float fFrom, float fTo, TremicMath::EaseType eEase) {
  m_faderAnimation.Start(fFrom, fTo, kAnimationTime, eEase);
  for (;;) {
    // Unscaled time keeps the animation moving while game time is stopped.
    m_faderAnimation.Update(engine().time().unscaledDeltaTime());
    SetBackgroundSize(static_cast<int>(m_faderAnimation.GetCurValue()));
    // Tested after the size is written, so the end value is applied too.
    if (!m_faderAnimation.IsDoing()) break;
    co_await engine::NextFrame();
  }
}

int UIPopUp::SetPosAndDepth(engine::Vector3 pos, int depth) {
  transform().SetLocalPosition(pos);
  int last = depth;
  if (m_PopupCamera) m_PopupCamera->depth = static_cast<float>(depth);
  if (m_PopupEffectCamera) {
    last = depth + 1;
    m_PopupEffectCamera->depth = static_cast<float>(last);
  }
  // The highest depth in use: for depth 10 it is 11 with an effect camera and 10 without.
  return last;
}

engine::Vector3 UIPopUp::GetUIPos() const { return transform().localPosition(); }

int UIPopUp::GetDepth() const { return m_PopupCamera ? static_cast<int>(m_PopupCamera->depth) : 0; }

void UIPopUp::SetExitActive(bool bActive) { PimTools::SetActive(m_objExit, bActive); }

void UIPopUp::OnOpenAnimationComplete() { OpenAnimationComplete(); }

void UIPopUp::OnCloseAnimationComplete() {
  CloseAnimationComplete();
  CloseWindow();
}

engine::Routine UIPopUp::ScaleMaxAnimation(engine::Transform* trans) {
  return ScaleAnimation(trans, 0.1f, 1.0f, TremicMath::EaseType::easeOutBack);
}

engine::Routine UIPopUp::ScaleMinAnimation(engine::Transform* trans) {
  return ScaleAnimation(trans, 1.0f, 0.1f, TremicMath::EaseType::easeInBack);
}

engine::Routine UIPopUp::ScaleAnimation(engine::Transform* trans, float fFrom, float fTo,
                                        TremicMath::EaseType eEase) {
  // A local fader, so scaling does not disturb the background's resize in m_faderAnimation.
  Fader fader;
  fader.Start(fFrom, fTo, kAnimationTime, eEase);
  while (fader.IsDoing()) {
    fader.Update(engine().time().unscaledDeltaTime());
    float s = fader.GetCurValue();
    if (trans) trans->SetLocalScale({s, s, s});
    co_await engine::NextFrame();
  }
}

int UIPopUp::GetBackgroundSize() const {
  if (!m_widgetBackGround) return 0;
  return m_eOpenDirType == ODT_LeftAndRight ? m_widgetBackGround->width : m_widgetBackGround->height;
}

void UIPopUp::SetBackgroundSize(int nValue) {
  if (!m_widgetBackGround) return;
  if (m_eOpenDirType == ODT_LeftAndRight) m_widgetBackGround->width = nValue;
  else m_widgetBackGround->height = nValue;
}

void UIPopUp::StopOpenAni() {
  if (m_coUpdateOpenAni) StopCoroutine(m_coUpdateOpenAni);
  m_coUpdateOpenAni = {};
}

void UIPopUp::StopCloseAni() {
  if (m_coUpdateCloseAni) StopCoroutine(m_coUpdateCloseAni);
  m_coUpdateCloseAni = {};
}
