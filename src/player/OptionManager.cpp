/*
 * Reads and writes the player's options in the stored preferences and pushes the sound ones to
 * AudioManager. The sound setters store first and apply second, while InitOptionSetting applies
 * what was stored earlier.
 */
#include "player/OptionManager.h"

#include "core/AudioManager.h"

bool OptionManager::GetSoundPlay() { return ClientPrefs::GetBool(kSoundPlay, true); }
float OptionManager::GetBGMSoundVolume() { return ClientPrefs::GetFloat(kBGMSoundVolume, 1.0f); }
float OptionManager::GetEffectSoundVolume() { return ClientPrefs::GetFloat(kEffectSoundVolume, 1.0f); }
int OptionManager::GetPadType() { return ClientPrefs::GetInt(kPadType, VRT_Stick); }

void OptionManager::InitOptionSetting() {
  AudioManager* sound = AudioManager::Instance();
  // Without a sound service nothing is applied; the stored values stay as they are.
  if (!sound) return;
  const bool on = GetSoundPlay();
  sound->SetBGMSoundPlayActive(on);
  sound->SetEffectSoundPlayActive(on);
  sound->SetBGMVolumeRate(GetBGMSoundVolume());
  sound->SetEffectVolumeRate(GetEffectSoundVolume());
}

void OptionManager::SetSoundPlay(bool on) {
  ClientPrefs::SetBool(kSoundPlay, on);
  // The choice is already stored, so it is kept even when there is no sound service, and
  // InitOptionSetting can apply it later.
  if (AudioManager* sound = AudioManager::Instance()) {
    sound->SetBGMSoundPlayActive(on);
    sound->SetEffectSoundPlayActive(on);
  }
}

void OptionManager::SetBGMSoundVolume(float rate) {
  ClientPrefs::SetFloat(kBGMSoundVolume, rate);
  if (AudioManager* sound = AudioManager::Instance()) sound->SetBGMVolumeRate(rate);
}

void OptionManager::SetEffectSoundVolume(float rate) {
  ClientPrefs::SetFloat(kEffectSoundVolume, rate);
  if (AudioManager* sound = AudioManager::Instance()) sound->SetEffectVolumeRate(rate);
}

void OptionManager::SetPadType(int type) { ClientPrefs::SetInt(kPadType, type); }
