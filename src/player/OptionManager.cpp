#include "player/OptionManager.h"

namespace {

OptionSoundService*& Sound() {
  static OptionSoundService* service = nullptr;
  return service;
}

}  // namespace

void OptionManager::SetSoundService(OptionSoundService* service) { Sound() = service; }

bool OptionManager::GetSoundPlay() { return ClientPrefs::GetBool(kSoundPlay, true); }
float OptionManager::GetBGMSoundVolume() { return ClientPrefs::GetFloat(kBGMSoundVolume, 1.0f); }
float OptionManager::GetEffectSoundVolume() { return ClientPrefs::GetFloat(kEffectSoundVolume, 1.0f); }
int OptionManager::GetPadType() { return ClientPrefs::GetInt(kPadType, VRT_Stick); }

void OptionManager::InitOptionSetting() {
  OptionSoundService* s = Sound();
  if (!s) return;
  const bool on = GetSoundPlay();
  s->SetBGMSoundPlayActive(on);
  s->SetEffectSoundPlayActive(on);
  s->SetBGMVolumeRate(GetBGMSoundVolume());
  s->SetEffectVolumeRate(GetEffectSoundVolume());
}

void OptionManager::SetSoundPlay(bool on) {
  ClientPrefs::SetBool(kSoundPlay, on);
  if (OptionSoundService* s = Sound()) {
    s->SetBGMSoundPlayActive(on);
    s->SetEffectSoundPlayActive(on);
  }
}

void OptionManager::SetBGMSoundVolume(float rate) {
  ClientPrefs::SetFloat(kBGMSoundVolume, rate);
  if (OptionSoundService* s = Sound()) s->SetBGMVolumeRate(rate);
}

void OptionManager::SetEffectSoundVolume(float rate) {
  ClientPrefs::SetFloat(kEffectSoundVolume, rate);
  if (OptionSoundService* s = Sound()) s->SetEffectVolumeRate(rate);
}

void OptionManager::SetPadType(int type) { ClientPrefs::SetInt(kPadType, type); }
