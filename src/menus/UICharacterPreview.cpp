/*
 * Connects a borrowed render texture and a pooled character model to the camera, widget and anchor
 * of a screen. The texture and the model are held separately, so the character can change while
 * the texture stays.
 */
#include "menus/UICharacterPreview.h"

#include "battle/ModelInfo.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "player/ItemInfo.h"

void UICharacterPreview::TakeTexture() {
  // A texture already held is kept, so a repeated call borrows no second one but still reconnects
  // the camera and the widget.
  if (!m_renderTexture)
    if (ResourceManager* resources = ResourceManager::Instance()) m_renderTexture = resources->GetRenderTexture();
  if (m_cameraModel) m_cameraModel->targetTexture = m_renderTexture;
  if (m_texModel) {
    m_texModel->mainTexture = m_renderTexture;
    m_texModel->color = engine::Color{1, 1, 1, 1};
  }
}

CharacterModelInfo* UICharacterPreview::ShowCharacter(const CharacterItemInfo* itemInfo) {
  // Runs before the null checks, so passing no item empties the preview.
  ReleaseModel();
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  if (!itemInfo || !pool) return nullptr;
  m_objCharacter = pool->AddResource(itemInfo->GetCharacterModelName(), m_tranCharacter);
  if (!m_objCharacter) return nullptr;
  // The view on the model's own object takes precedence over one on a child.
  if (auto* view = m_objCharacter->GetComponent<CharacterModelInfo>()) return view;
  return m_objCharacter->GetComponentInChildren<CharacterModelInfo>();
}

void UICharacterPreview::ReleaseTexture() {
  if (m_renderTexture)
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DelRenderTexture(m_renderTexture);
  // The field, the camera and the widget are cleared even when no manager exists, so none of them
  // keeps pointing at a returned texture.
  m_renderTexture = nullptr;
  if (m_cameraModel) m_cameraModel->targetTexture = nullptr;
  if (m_texModel) m_texModel->mainTexture = nullptr;
}

void UICharacterPreview::ReleaseModel() {
  if (m_objCharacter)
    if (PlayerPoolManager* pool = PlayerPoolManager::Instance()) pool->SubResource(m_objCharacter);
  m_objCharacter = nullptr;
}
