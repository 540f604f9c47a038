// The sound service: one music channel that fades the current track out before another starts, and effect
// channels that grow on demand, with a per-name limit of copies playing at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KilnSingleton.h"
#include "engine/engine.h"

class SoundSettingItem {
 public:
  static constexpr float defaultVolume = 1;
  static constexpr float defaultPitch = 1;
  static constexpr int defaultPriority = 128;
  static constexpr int defaultMaxOverlapCount = 3;

  SoundSettingItem() = default;
  explicit SoundSettingItem(std::string name, int maxOverlap = defaultMaxOverlapCount)
      : m_SoundName(std::move(name)), m_MaxOverlapCount(maxOverlap) {}
  bool IsDefault() const {
    return m_Volume == defaultVolume && m_Pitch == defaultPitch && m_Priority == defaultPriority &&
           m_MaxOverlapCount == defaultMaxOverlapCount;
  }

  std::string m_SoundName;
  float m_Volume = defaultVolume;
  float m_Pitch = defaultPitch;
  int m_Priority = defaultPriority;
  int m_MaxOverlapCount = defaultMaxOverlapCount;
};

// The music channel.
class BGMSound {
 public:
  enum BGMSOUND_TYPE { BST_PLAY = 0, BST_END = 1 };

  // Adds the music source to the owner when there is none.
  void Init(engine::GameObject* owner);
  void PlayBGMSound(SoundSettingItem* setting, const engine::AudioClip* clip, float fSpeed);
  void StopBGMSound(bool bFadeOut);
  void SetBGMSoundVolumeRate(float fRate);
  float GetBGMSoundVolumeRate() const { return m_fVolumeRate; }
  std::string GetCurBGMSoundName() const;
  void Pause();
  void Play();
  // The per-frame step (only while the channel is active): the play step, then the end step.
  void Update(float fDeltaTime);
  void SetBGMSound(SoundSettingItem* setting, const engine::AudioClip* clip);
  void EndBGMSound(float fSpeed);
  void LogOut();
  void SetBGMSoundPlayActive(bool bActive) { m_bActive = bActive; }

  engine::AudioSource* source() const { return m_BGMSource.get(); }
  const engine::AudioClip* track() const { return m_NextBGMClip; }
  BGMSOUND_TYPE state() const { return m_eCurStateType; }
  bool active() const { return m_bActive; }

 private:
  void ChangeBGM();

  engine::Ref<engine::GameObject> m_objOwner;
  engine::Ref<engine::AudioSource> m_BGMSource;
  const engine::AudioClip* m_NextBGMClip = nullptr;
  SoundSettingItem* m_NextSoundSettingITem = nullptr;
  float m_fEndBlandingSpeed = 0;
  float m_fVolumeRate = 1;
  bool m_bActive = true;
  bool m_bPause = false;
  BGMSOUND_TYPE m_eCurStateType = BST_PLAY;
};

// The effect channels.
class EffectSound {
 public:
  struct AudioSourceInfo {
    engine::Ref<engine::AudioSource> m_AudioSource;
    SoundSettingItem* m_SoundSettingItem = nullptr;
    float m_fLifeTime = 0;  // game time until which the channel stays reserved

    void Play(SoundSettingItem* setting, const engine::AudioClip* clip, bool bLoop, bool bOneShot, float fVolumeRate,
              float fLifeTime);
  };

  void Init(engine::GameObject* owner) { m_objOwner = owner; }
  void Destroy() {}
  void EffectSoundPlay(SoundSettingItem* setting, const engine::AudioClip* clip, bool bLoop, bool bOneShot);
  void EffectSoundStop(std::string_view strName);
  void SetEffectSoundVolumeRate(float fRate);
  float GetEffectSoundVolumeRate() const { return m_fVolumeRate; }
  void SetEffectSoundPlayActive(bool bActive) { m_bActive = bActive; }
  void AllStopSound();
  bool IsEffectSoundPlaying(std::string_view strName) const;
  void RemoveSound(std::string_view strName);
  void Update() {}

  size_t channelCount() const { return m_listAudioSourceInfo.size(); }
  const std::vector<AudioSourceInfo>& channels() const { return m_listAudioSourceInfo; }

 private:
  // The clip to play for the setting, or none when the setting's limit of copies already plays.
  const engine::AudioClip* SoundReady(SoundSettingItem* setting, const engine::AudioClip* clip) const;
  void SoundPlay(SoundSettingItem* setting, const engine::AudioClip* clip, bool bLoop, bool bOneShot);

  engine::Ref<engine::GameObject> m_objOwner;
  std::vector<AudioSourceInfo> m_listAudioSourceInfo;
  float m_fVolumeRate = 1;
  float m_fSoundLifeTime = 5;
  bool m_bActive = true;
};

class AudioManager : public KilnSingleton<AudioManager> {
 public:
  void PlayBGM(std::string_view strBGMName, float fEndTime);
  bool PlayBGM(const engine::AudioClip* clip, float fEndTime);
  void StopBGM(bool bFadeOut, bool bInitBGM);
  void SetBGMVolumeRate(float fRate) { m_BGMSound.SetBGMSoundVolumeRate(fRate); }
  float GetBGMVolumeRate() const { return m_BGMSound.GetBGMSoundVolumeRate(); }
  void SetBGMSoundPlayActive(bool bActive);
  std::string GetCurBGMName() const;
  void PauseBGM(bool bPause);

  void SoundPlay(std::string_view strSoundName, bool bLoop, bool bOneShot);
  void SoundPlay(const engine::AudioClip* clip, bool bLoop, bool bOneShot);
  void SoundStop(std::string_view strName) { m_EffectSound.EffectSoundStop(strName); }
  bool IsSoundPlaying(std::string_view strName) const { return m_EffectSound.IsEffectSoundPlaying(strName); }
  void SetEffectVolumeRate(float fRate) { m_EffectSound.SetEffectSoundVolumeRate(fRate); }
  void SetEffectSoundPlayActive(bool bActive) { m_EffectSound.SetEffectSoundPlayActive(bActive); }
  void SetSoundPlayActive(bool bActive) { SetEffectSoundPlayActive(bActive); }
  // The music channel forgets its track (the current one plays to its end); every effect stops at once.
  void AllStopSound();

  void AddSoundSetting(std::string_view strName, int nMaxOverlap);
  // The setting of that name, made with the defaults when missing.
  SoundSettingItem* GetSoundSetting(std::string_view strName);
  void SetSoundSetting(const SoundSettingItem& item);
  std::string CheckLanguageSound(std::string_view strName) const { return std::string(strName); }
  void Init() {}

  BGMSound& bgmSound() { return m_BGMSound; }
  EffectSound& effectSound() { return m_EffectSound; }
  const engine::AudioClip* bgmClip() const { return m_bgmClip; }

  void Start() override;
  void Update() override;
  void OnDestroy() override { m_EffectSound.Destroy(); }

 protected:
  void LoadSoundSetting();

  BGMSound m_BGMSound;
  EffectSound m_EffectSound;
  const engine::AudioClip* m_bgmClip = nullptr;
  // None until first needed; pointers into it stay valid.
  std::unique_ptr<std::vector<std::unique_ptr<SoundSettingItem>>> m_listSoundSetting;
};
