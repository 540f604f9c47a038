/*
 * Keeps the playing state of sound sources by counting time, and tells the platform's audio
 * backend what changes. Play, Pause and Stop set the flags that Update reads; one-shots run beside
 * the main clip, each with its own remaining time. HeadlessAudio stores these notices as a list of
 * events.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/resources.h"

namespace engine {

void HeadlessAudio::OnPlay(const AudioSource& s, const AudioClip& clip, bool oneShot, float volume) {
  m_events.push_back({oneShot ? Kind::OneShot : Kind::Play, clip.name(), volume, s.pitch(), s.priority, s.loop, &s});
}

void HeadlessAudio::OnStop(const AudioSource& s) { m_events.push_back({Kind::Stop, "", 0, 0, 0, false, &s}); }

void HeadlessAudio::OnPause(const AudioSource& s, bool paused) {
  m_events.push_back({paused ? Kind::Pause : Kind::Resume, "", 0, 0, 0, false, &s});
}

void HeadlessAudio::OnVolume(const AudioSource& s, float volume) {
  m_events.push_back({Kind::Volume, "", volume, 0, 0, false, &s});
}

size_t HeadlessAudio::PlayCount(std::string_view clip) const {
  size_t n = 0;
  for (const Event& e : m_events) n += (e.kind == Kind::Play || e.kind == Kind::OneShot) && e.clip == clip;
  return n;
}

Audio& AudioSource::backend() const { return engine().platform().audio; }

void AudioSource::SetVolume(float v) {
  // Written as !(v > 0) so that NaN becomes 0 as well.
  v = !(v > 0) ? 0 : (v > 1 ? 1 : v);
  if (v == m_volume) return;
  m_volume = v;
  if (m_playing || m_paused || !m_oneShotsLeft.empty()) backend().OnVolume(*this, m_volume);
}

void AudioSource::Play() {
  if (!clip) return;
  m_time = 0;
  m_playing = true;
  m_paused = false;
  backend().OnPlay(*this, *clip, false, m_volume);
}

void AudioSource::Stop() {
  // Pausing leaves m_playing set, so stopping a paused source is still reported; stopping a silent
  // one is not.
  bool was = m_playing || !m_oneShotsLeft.empty();
  m_playing = false;
  m_paused = false;
  m_time = 0;
  m_oneShotsLeft.clear();
  if (was) backend().OnStop(*this);
}

void AudioSource::Pause() {
  // Pausing needs something to pause, and a second call is not reported again.
  if (m_paused || (!m_playing && m_oneShotsLeft.empty())) return;
  m_paused = true;
  backend().OnPause(*this, true);
}

void AudioSource::UnPause() {
  if (!m_paused) return;
  m_paused = false;
  backend().OnPause(*this, false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  m_paused = false;
  m_oneShotsLeft.push_back(oneShot->length());
  backend().OnPlay(*this, *oneShot, true, m_volume * volumeScale);
}

bool AudioSource::isPlaying() const { return !m_paused && (m_playing || !m_oneShotsLeft.empty()); }

void AudioSource::Update() {
  if (m_paused || (!m_playing && m_oneShotsLeft.empty())) return;
  // The size of the pitch sets the speed: -2 uses up time twice as fast, and 0 holds it still.
  float dt = engine().time().unscaledDeltaTime() * std::fabs(m_pitch);
  for (float& left : m_oneShotsLeft) left -= dt;
  m_oneShotsLeft.erase(std::remove_if(m_oneShotsLeft.begin(), m_oneShotsLeft.end(), [](float l) { return l <= 0; }),
                       m_oneShotsLeft.end());
  if (!m_playing) return;
  // If the clip was taken away while playing, the length of 0 ends playback here, even with loop
  // set.
  float length = clip ? clip->length() : 0;
  m_time += dt;
  if (m_time < length) return;
  if (loop && length > 0) {
    // The remainder keeps the overshoot: a 1 s clip at 2.3 goes on from 0.3.
    m_time = std::fmod(m_time, length);
  } else {
    m_playing = false;
    m_time = 0;
  }
}

}  // namespace engine
