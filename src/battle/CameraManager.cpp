/*
 * Starts the two scene shakes together and hands theme textures and the pause state to the
 * background layers, skipping any scene reference that is unset.
 */
#include "battle/CameraManager.h"

#include "data/rtDataRows.h"

void CameraManager::OnShakeAni() {
  if (engine::TransformAnimation* a = m_aniCameraEffect.get()) a->Play();
  if (engine::TransformAnimation* a = m_aniBackgroundEffect.get()) a->Play();
}

void BackgroundManager::SetInfo(const rtDataThema* dataThema) {
  if (!dataThema) return;
  // Name order is layer order: m_Background[0] takes name 1 and m_Background[3] takes name 4.
  const rtDataText* names[] = {&dataThema->m_strThemaLayerImageName1, &dataThema->m_strThemaLayerImageName2,
                                &dataThema->m_strThemaLayerImageName3, &dataThema->m_strThemaLayerImageName4};
  for (size_t i = 0; i < m_Background.size(); ++i)
    if (BackgroundEffect* layer = m_Background[i].get()) layer->SetInfo(*names[i]);
}

void BackgroundManager::OnPause(bool bPause) {
  for (const auto& ref : m_Background)
    if (BackgroundEffect* layer = ref.get()) layer->OnPause(bPause);
}
