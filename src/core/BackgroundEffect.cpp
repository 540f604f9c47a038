/*
 * Awake measures the wrap distance once, and Update then moves the node each frame while the layer
 * is not paused.
 */
#include "core/BackgroundEffect.h"

#include "core/ResourceManager.h"

void BackgroundEffect::Awake() {
  engine::UITexture* w = m_tranTex1 ? m_tranTex1->gameObject().GetComponent<engine::UITexture>() : nullptr;
  m_nWidthSize = w ? w->width / 2 : 0;
}

void BackgroundEffect::SetInfo(std::string_view strTextName) {
  if (!m_tex1) return;
  ResourceManager* r = ResourceManager::Instance();
  m_tex1->mainTexture = r ? r->GetTexture(strTextName) : nullptr;
}

void BackgroundEffect::Update() {
  if (m_bPause || !m_tranTex1) return;
  float move = -(m_fMoveSpeed + m_fMoveSpeedOffset) * engine().time().deltaTime();
  engine::Vector3 p = m_tranTex1->localPosition();
  float x = p.x + move;
  // Adding the width rather than resetting x keeps the overshoot: with m_nWidthSize 1280, -643
  // becomes 637.
  if (x <= kWrapX) x += static_cast<float>(m_nWidthSize);
  m_tranTex1->SetLocalPosition({x, p.y, p.z});
}
