/*
 * Plays one music track and overlapping effects through engine audio sources, using the volume,
 * pitch and priority stored under each sound's name. A request for music only records the wanted
 * track and a state; the per-frame Update then fades out the old track and starts the new one.
 * Effects start within the call, on a free channel or a new one. Both sides hold raw pointers to
 * settings owned by AudioManager, so entries are changed in place. Start has to run before
 * anything can sound, since it supplies the object the sources are added to.
 */
#include "core/AudioManager.h"

#include "core/ResourceManager.h"

namespace {

void ForgetClip(const engine::AudioClip* clip) {
  if (!clip) return;
  if (ResourceManager* r = ResourceManager::Instance()) r->DelAudioClip(clip->name());
}

double GameTime() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->time().time() : 0.0;
}

}  // namespace

// ---- BGMSound ----

void BGMSound::Init(engine::GameObject* owner) {
  m_objOwner = owner;
  if (!m_BGMSource && owner) m_BGMSource = owner->AddComponent<engine::AudioSource>();
}

// With no track stored, the clip waits in BST_PLAY until Update finds the source silent. A
// different clip switches to BST_END, where fSpeed is the volume lost per second: from volume 1, a
// speed of 0.5 takes 2 seconds. The track already stored carries on untouched.
void BGMSound::PlayBGMSound(SoundSettingItem* setting, const engine::AudioClip* clip, float fSpeed) {
  if (!m_NextBGMClip) {
    m_NextBGMClip = clip;
    m_NextSoundSettingITem = setting;
    m_eCurStateType = BST_PLAY;
    return;
  }
  if (m_NextBGMClip == clip) return;
  ForgetClip(m_NextBGMClip);
  m_NextBGMClip = clip;
  m_NextSoundSettingITem = setting;
  m_eCurStateType = BST_END;
  m_fEndBlandingSpeed = fSpeed;
}

void BGMSound::StopBGMSound(bool bFadeOut) {
  if (m_NextBGMClip) ForgetClip(m_NextBGMClip);
  m_NextBGMClip = nullptr;
  m_NextSoundSettingITem = nullptr;
  engine::AudioSource* src = m_BGMSource.get();
  if (!src) return;
  if (!bFadeOut) {
    src->Stop();
  } else {
    m_eCurStateType = BST_END;
    m_fEndBlandingSpeed = 1;
  }
}

void BGMSound::SetBGMSoundVolumeRate(float fRate) {
  m_fVolumeRate = fRate;
  if (engine::AudioSource* src = m_BGMSource.get(); src && m_NextSoundSettingITem)
    src->SetVolume(m_NextSoundSettingITem->m_Volume * fRate);
}

std::string BGMSound::GetCurBGMSoundName() const { return m_NextBGMClip ? m_NextBGMClip->name() : std::string(); }

void BGMSound::Pause() {
  if (engine::AudioSource* src = m_BGMSource.get()) src->Pause();
  // Keeps Update's play step from starting the source again while it is paused.
  m_bPause = true;
}

void BGMSound::Play() {
  if (engine::AudioSource* src = m_BGMSource.get()) {
    // A track chosen during the pause differs from the source's clip and is started from its
    // beginning; otherwise the old one resumes.
    if (src->clip != m_NextBGMClip)
      ChangeBGM();
    else
      src->UnPause();
  }
  m_bPause = false;
}

void BGMSound::ChangeBGM() {
  engine::AudioSource* src = m_BGMSource.get();
  if (!src) return;
  if (!m_NextBGMClip) {
    src->Stop();
    return;
  }
  if (src->clip == m_NextBGMClip && src->isPlaying()) return;
  SoundSettingItem* s = m_NextSoundSettingITem;
  src->clip = m_NextBGMClip;
  // The volume has to be set anew, because a fade leaves the source at 0.
  src->SetVolume((s ? s->m_Volume : SoundSettingItem::defaultVolume) * m_fVolumeRate);
  src->SetPitch(s ? s->m_Pitch : SoundSettingItem::defaultPitch);
  src->priority = s ? s->m_Priority : SoundSettingItem::defaultPriority;
  src->loop = false;  // the play step starts it again when it has ended
  src->Play();
}

void BGMSound::Update(float fDeltaTime) {
  if (!m_bActive) return;
  engine::AudioSource* src = m_BGMSource.get();
  // Play step.
  if (m_eCurStateType == BST_PLAY && src && !src->isPlaying() && !m_bPause) ChangeBGM();
  // End step.
  if (m_eCurStateType == BST_END && m_fEndBlandingSpeed > 0 && src) {
    // At volume 1, speed 0.5 and frames of 0.25 s, each pass takes off 0.125: the eighth reaches 0
    // and the ninth stops the source. The play step comes earlier in the method, so the next track
    // starts on the tenth.
    if (src->clip && src->volume() != 0) {
      src->SetVolume(src->volume() - m_fEndBlandingSpeed * fDeltaTime);  // not below 0
    } else {
      src->Stop();
      m_eCurStateType = BST_PLAY;
    }
  }
}

// Swaps the wanted track without a fade: the state stays, and in BST_PLAY Update starts the new
// clip once the current one has ended.
void BGMSound::SetBGMSound(SoundSettingItem* setting, const engine::AudioClip* clip) {
  m_NextBGMClip = clip;
  m_NextSoundSettingITem = setting;
}

// Needs a speed above 0, since Update's end step runs only then. The stored track stays and starts
// over after the fade.
void BGMSound::EndBGMSound(float fSpeed) {
  m_eCurStateType = BST_END;
  m_fEndBlandingSpeed = fSpeed;
}

void BGMSound::LogOut() {
  m_NextBGMClip = nullptr;
  m_NextSoundSettingITem = nullptr;
}

// ---- EffectSound ----

void EffectSound::AudioSourceInfo::Play(SoundSettingItem* setting, const engine::AudioClip* clip, bool bLoop,
                                        bool bOneShot, float fVolumeRate, float fLifeTime) {
  engine::AudioSource* src = m_AudioSource.get();
  if (!src) return;
  m_SoundSettingItem = setting;
  m_fLifeTime = static_cast<float>(GameTime()) + fLifeTime;
  src->SetVolume(setting->m_Volume * fVolumeRate);
  src->SetPitch(setting->m_Pitch);
  src->priority = setting->m_Priority;
  src->clip = clip;
  src->loop = bLoop;
  if (bOneShot)
    src->PlayOneShot(clip, src->volume());
  else
    src->Play();
}

// With a limit of 3, two playing copies let a third through and three refuse a fourth. The clip
// comes from a channel that still holds it, else from the argument, else from ResourceManager.
// Copies are counted by comparing clip names with m_SoundName, so the two have to agree.
const engine::AudioClip* EffectSound::SoundReady(SoundSettingItem* setting, const engine::AudioClip* clip) const {
  if (!setting) return nullptr;
  const engine::AudioClip* remembered = nullptr;
  int playing = 0;
  for (const AudioSourceInfo& info : m_listAudioSourceInfo) {
    engine::AudioSource* src = info.m_AudioSource.get();
    if (!src || !src->clip || src->clip->name() != setting->m_SoundName) continue;
    remembered = src->clip;
    if (src->isPlaying() && ++playing >= setting->m_MaxOverlapCount) return nullptr;
  }
  if (remembered) return remembered;
  if (clip) return clip;
  ResourceManager* r = ResourceManager::Instance();
  return r ? r->GetAudioClip(setting->m_SoundName) : nullptr;
}

void EffectSound::EffectSoundPlay(SoundSettingItem* setting, const engine::AudioClip* clip, bool bLoop,
                                  bool bOneShot) {
  SoundPlay(setting, SoundReady(setting, clip), bLoop, bOneShot);
}

void EffectSound::SoundPlay(SoundSettingItem* setting, const engine::AudioClip* clip, bool bLoop, bool bOneShot) {
  engine::GameObject* owner = m_objOwner.get();
  if (!setting || !clip || !m_bActive || !owner) return;
  const float now = static_cast<float>(GameTime());
  AudioSourceInfo* free = nullptr;
  for (AudioSourceInfo& info : m_listAudioSourceInfo) {
    engine::AudioSource* src = info.m_AudioSource.get();
    if (!src) continue;
    // A sound that has ended does not free its channel at once: started at 10 with a life of 5, it
    // is held up to and including 15. Channels are not removed again, so the list only grows.
    if (!src->clip || (!src->isPlaying() && info.m_fLifeTime < now)) {
      free = &info;
      break;
    }
  }
  if (!free) {
    m_listAudioSourceInfo.push_back({owner->AddComponent<engine::AudioSource>(), nullptr, 0});
    // Taken after push_back, which may move the whole vector.
    free = &m_listAudioSourceInfo.back();
  }
  free->Play(setting, clip, bLoop, bOneShot, m_fVolumeRate, m_fSoundLifeTime);
}

void EffectSound::EffectSoundStop(std::string_view strName) {
  for (AudioSourceInfo& info : m_listAudioSourceInfo)
    if (engine::AudioSource* src = info.m_AudioSource.get(); src && src->clip && src->clip->name() == strName)
      src->Stop();
}

void EffectSound::SetEffectSoundVolumeRate(float fRate) {
  m_fVolumeRate = fRate;
  for (AudioSourceInfo& info : m_listAudioSourceInfo)
    if (engine::AudioSource* src = info.m_AudioSource.get(); src && info.m_SoundSettingItem)
      src->SetVolume(info.m_SoundSettingItem->m_Volume * fRate);
}

void EffectSound::AllStopSound() {
  for (AudioSourceInfo& info : m_listAudioSourceInfo)
    if (engine::AudioSource* src = info.m_AudioSource.get()) src->Stop();
}

bool EffectSound::IsEffectSoundPlaying(std::string_view strName) const {
  for (const AudioSourceInfo& info : m_listAudioSourceInfo)
    if (engine::AudioSource* src = info.m_AudioSource.get();
        src && src->clip && src->clip->name() == strName && src->isPlaying())
      return true;
  return false;
}

// Clearing the clip, which EffectSoundStop does not do, frees the channel without waiting for its
// reservation and keeps SoundReady from finding the clip here.
void EffectSound::RemoveSound(std::string_view strName) {
  for (AudioSourceInfo& info : m_listAudioSourceInfo)
    if (engine::AudioSource* src = info.m_AudioSource.get(); src && src->clip && src->clip->name() == strName) {
      src->Stop();
      src->clip = nullptr;
    }
}

// ---- AudioManager ----

void AudioManager::Start() {
  // A lookup before Start may have made the list already; loading again would drop its entries.
  if (!m_listSoundSetting) LoadSoundSetting();
  m_BGMSound.Init(&gameObject());
  m_EffectSound.Init(&gameObject());
}

void AudioManager::Update() { m_BGMSound.Update(engine().time().deltaTime()); }

void AudioManager::PlayBGM(std::string_view strBGMName, float fEndTime) {
  ResourceManager* r = ResourceManager::Instance();
  const engine::AudioClip* clip = r ? r->GetAudioClip(strBGMName) : nullptr;
  if (!clip) {
    engine::LogError("Do Not Exist Sound : " + std::string(strBGMName));
    // A missing clip leaves the current music as it is.
    return;
  }
  PlayBGM(clip, fEndTime);
}

bool AudioManager::PlayBGM(const engine::AudioClip* clip, float fEndTime) {
  if (!clip) return false;
  // Recorded apart from the channel's own track, which a stop clears; SetBGMSoundPlayActive asks
  // for this one.
  m_bgmClip = clip;
  m_BGMSound.PlayBGMSound(GetSoundSetting(clip->name()), clip, fEndTime);
  return true;
}

void AudioManager::StopBGM(bool bFadeOut, bool bInitBGM) {
  m_BGMSound.StopBGMSound(bFadeOut);
  if (bInitBGM) m_bgmClip = nullptr;
}

void AudioManager::SetBGMSoundPlayActive(bool bActive) {
  m_BGMSound.SetBGMSoundPlayActive(bActive);
  if (bActive)
    PlayBGM(m_bgmClip, 0.5f);
  else
    m_BGMSound.StopBGMSound(false);
}

std::string AudioManager::GetCurBGMName() const {
  if (m_BGMSound.track()) return m_BGMSound.GetCurBGMSoundName();
  return m_bgmClip ? m_bgmClip->name() : std::string();
}

void AudioManager::PauseBGM(bool bPause) {
  if (bPause)
    m_BGMSound.Pause();
  else
    m_BGMSound.Play();
}

void AudioManager::SoundPlay(std::string_view strSoundName, bool bLoop, bool bOneShot) {
  m_EffectSound.EffectSoundPlay(GetSoundSetting(strSoundName), nullptr, bLoop, bOneShot);
}

void AudioManager::SoundPlay(const engine::AudioClip* clip, bool bLoop, bool bOneShot) {
  if (!clip) return;
  m_EffectSound.EffectSoundPlay(GetSoundSetting(clip->name()), clip, bLoop, bOneShot);
}

void AudioManager::AllStopSound() {
  m_BGMSound.LogOut();
  m_EffectSound.AllStopSound();
}

// Replaces the whole list and so ends the items that channels may point to; callers first test
// that there is none. The limit of 1 refuses a second copy while the first plays.
void AudioManager::LoadSoundSetting() {
  m_listSoundSetting = std::make_unique<std::vector<std::unique_ptr<SoundSettingItem>>>();
  m_listSoundSetting->push_back(std::make_unique<SoundSettingItem>("character_levelup", 1));
}

void AudioManager::AddSoundSetting(std::string_view strName, int nMaxOverlap) {
  if (!m_listSoundSetting) LoadSoundSetting();
  for (auto& s : *m_listSoundSetting)
    if (s->m_SoundName == strName) {
      s->m_MaxOverlapCount = nMaxOverlap;
      return;
    }
  m_listSoundSetting->push_back(std::make_unique<SoundSettingItem>(std::string(strName), nMaxOverlap));
}

// Does not return null: an unknown name gets a default entry that stays in the list. Each item is
// allocated on its own, so channels can keep the pointer while the vector grows.
SoundSettingItem* AudioManager::GetSoundSetting(std::string_view strName) {
  if (!m_listSoundSetting) LoadSoundSetting();
  for (auto& s : *m_listSoundSetting)
    if (s->m_SoundName == strName) return s.get();
  m_listSoundSetting->push_back(std::make_unique<SoundSettingItem>(std::string(strName)));
  return m_listSoundSetting->back().get();
}

// Copies field by field to keep the item's address. A sound already playing takes the new pitch
// and priority only when started again.
void AudioManager::SetSoundSetting(const SoundSettingItem& item) {
  if (!m_listSoundSetting) LoadSoundSetting();
  for (auto& s : *m_listSoundSetting)
    if (s->m_SoundName == item.m_SoundName) {
      s->m_Volume = item.m_Volume;
      s->m_Pitch = item.m_Pitch;
      s->m_Priority = item.m_Priority;
      s->m_MaxOverlapCount = item.m_MaxOverlapCount;
      return;
    }
  m_listSoundSetting->push_back(std::make_unique<SoundSettingItem>(item));
}
