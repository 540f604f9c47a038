/*
 * Plays the named sound on a tap, or nothing when disabled or without an audio manager.
 */
#include "ui/UIClickSound.h"

#include "core/AudioManager.h"

void UIClickSound::OnClick() {
  if (!m_bEnable) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(m_strClickSoune, false, false);
}
