// The character model of a screen, shown in a texture widget: a render texture lent by the asset caches
// is the target of the screen's model camera and the image of its texture widget, and the model is lent
// by the player-model pool under the screen's anchor. The texture goes back with ReleaseTexture (when the
// screen closes), the model when another replaces it or the screen goes.
//
//   m_preview.TakeTexture();
//   if (CharacterModelInfo* model = m_preview.ShowCharacter(characterItem)) model->OnIdle();
//   ...  m_preview.ReleaseTexture();   // from the screen's Close
#pragma once

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/widgets.h"

class CharacterItemInfo;
class CharacterModelInfo;

class UICharacterPreview {
 public:
  // ---- Set by the template ----
  engine::Transform* m_tranCharacter = nullptr;
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;

  engine::GameObject* m_objCharacter = nullptr;

  // A texture of its own (kept when it already holds one), white and opaque.
  void TakeTexture();
  // The previous model back to the pool, the character's model lent in its place; its model view, or null
  // (no item, no model, or a model without a view).
  CharacterModelInfo* ShowCharacter(const CharacterItemInfo* itemInfo);
  void ReleaseTexture();
  void ReleaseModel();
  bool HoldsTexture() const { return m_renderTexture != nullptr; }

 private:
  engine::RenderTexture* m_renderTexture = nullptr;
};
