// The input-blocking screen (popup 63): covers the screen without showing anything. Opens and closes
// without animation; with an automatic close time it closes itself once that much frame time has passed.
#pragma once

#include <functional>

#include "engine/resources.h"
#include "ui/UIPopUp.h"

class UIScreenBlock : public UIPopUp {
 public:
  float m_fAutoCloseTime = 0;  // seconds; 0 or less: no automatic close

  UI_ID GetPopUIID() const override { return UI_SCREENBLOCK; }
  void SetLocalize() override {}
  // Hides the screen and calls the close hook, then the close callback once: each SetEvent is good for one
  // close.
  void CloseWindow() override;
  void OpenAnimation() override { OnOpenAnimationComplete(); }
  void CloseAnimation() override { OnCloseAnimationComplete(); }
  void Update() override;
  void OnDestroy() override;

  void SetInfo(float fAutoCloseTime) { m_fAutoCloseTime = fAutoCloseTime; }
  void SetEvent(std::function<void()> closeEvent) { OnCloseEvent = std::move(closeEvent); }

  static void RegisterTemplate(engine::Resources& resources);

 private:
  std::function<void()> OnCloseEvent;
};
