// Sound: audio sources on scene objects play clips (data: a name and a length); the platform's audio
// backend hears about every play, stop and pause, and every change of volume while a source sounds. A source stops playing once its clip's length has
// passed (unscaled time times the pitch) unless it loops.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class AudioClip;
class AudioSource;

class Audio {
 public:
  virtual ~Audio() = default;
  virtual void OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot, float volume) = 0;
  virtual void OnStop(const AudioSource& source) = 0;
  virtual void OnPause(const AudioSource& source, bool paused) = 0;
  // The volume of a source that is playing, paused or sounding a one-shot has changed; a silent
  // source's volume comes with its next play.
  virtual void OnVolume(const AudioSource& source, float volume) = 0;
};

// Records what was played.
class HeadlessAudio final : public Audio {
 public:
  enum class Kind : uint8_t { Play, OneShot, Stop, Pause, Resume, Volume };
  struct Event {
    Kind kind;
    std::string clip;  // empty for stop, pause, resume and volume
    float volume = 0, pitch = 0;
    int priority = 0;
    bool loop = false;
    const AudioSource* source = nullptr;
  };
  void OnPlay(const AudioSource& source, const AudioClip& clip, bool oneShot, float volume) override;
  void OnStop(const AudioSource& source) override;
  void OnPause(const AudioSource& source, bool paused) override;
  void OnVolume(const AudioSource& source, float volume) override;

  const std::vector<Event>& events() const { return m_events; }
  // Plays and one-shots of the clip.
  size_t PlayCount(std::string_view clip) const;
  void Clear() { m_events.clear(); }

 private:
  std::vector<Event> m_events;
};

// Plays nothing and keeps nothing: for a long headless run, where a record of every sound would only grow.
class SilentAudio final : public Audio {
 public:
  void OnPlay(const AudioSource&, const AudioClip&, bool, float) override {}
  void OnStop(const AudioSource&) override {}
  void OnPause(const AudioSource&, bool) override {}
  void OnVolume(const AudioSource&, float) override {}
};

class AudioSource final : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  int priority = 128;  // 0 highest, 256 lowest
  bool mute = false;

  float volume() const { return m_volume; }
  // Clamped to 0..1.
  void SetVolume(float v);
  float pitch() const { return m_pitch; }
  void SetPitch(float p) { m_pitch = p; }

  // Starts the clip from its beginning (nothing without a clip).
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever plays, at volume() times the scale; does not change clip.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);

  // The clip or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  bool isPaused() const { return m_paused; }
  // Seconds into the clip.
  float time() const { return m_time; }

  void Update() override;

 private:
  Audio& backend() const;
  float m_volume = 1, m_pitch = 1;
  float m_time = 0;
  bool m_playing = false, m_paused = false;
  std::vector<float> m_oneShotsLeft;  // seconds of each one-shot still to sound
};

}  // namespace engine
