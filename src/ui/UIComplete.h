// Base of the result popups that show a model (enchantment, disassembly, character and ship purchase):
// SetInfo lends the named model from the player-model pool into the preview, drawn by the model camera into
// a render texture lent by the asset caches, and hides the preview, the completion mark and the exit
// control; each result popup shows the preview when its reveal starts and runs StartComplete when its own
// effect has played: the mark springs up and then the exit control shows. The texture goes back when the
// popup closes, the model when another replaces it.
#pragma once

#include <string>
#include <string_view>

#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class UIComplete : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::GameObject* m_objItemModel = nullptr;  // the model view on screen
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;
  engine::Transform* m_tranModelPos = nullptr;
  engine::Transform* m_tranComplete = nullptr;  // the completion mark

  engine::GameObject* m_objModel = nullptr;  // lent by the player-model pool
  std::string m_strModelName;
  Fader m_fader;

  void SetLocalize() override {}
  // The base close, and the mark hides.
  void Close() override;
  // Hidden: the render texture goes back.
  void CloseWindow() override;
  void OnDestroy() override;
  virtual void SetInfo(std::string_view strModelName);
  // 0.6 s, then the mark grows upward over 0.2 s; then the exit control shows.
  engine::Routine StartComplete();

 private:
  void TakeRenderTexture();
  void GiveRenderTextureBack();
  void GiveModelBack();
};
