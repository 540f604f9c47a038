// Keyframed motion of an object's local position: clips of offsets from the position the object rests
// at, played from the start by Play (the default clip when none is named) and sampled each frame by the
// scaled frame time. At the end of a clip the object is back at its rest position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct TransformKey {
  float time = 0;
  Vector3 offset;
};

struct TransformClip {
  std::string name;
  float duration = 0;
  std::vector<TransformKey> keys;  // by time; the offset between two keys is interpolated linearly
  // The offset at a time (the first key's before it, the last key's after it; zero without keys).
  Vector3 Sample(float t) const;
};

class TransformAnimation final : public Component {
 public:
  std::vector<TransformClip> clips;
  size_t defaultClip = 0;

  // Restarts the clip from its beginning; false for a missing clip.
  bool Play();
  bool Play(std::string_view clip);
  void Stop();
  bool isPlaying() const { return m_playing; }
  float time() const { return m_time; }
  Vector3 restPosition() const { return m_rest; }

  void Update() override;

 private:
  bool StartClip(size_t clip);
  size_t m_clip = 0;
  Vector3 m_rest;
  float m_time = 0;
  bool m_playing = false;
};

}  // namespace engine
