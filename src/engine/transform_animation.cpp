/*
 * Moves an object by adding a clip's sampled offset to a remembered rest position. StartClip takes
 * the rest from the current local position, Update writes rest plus offset, and Stop writes the
 * rest back. A position set by other code during play is therefore overwritten.
 */
#include "engine/transform_animation.h"

#include "engine/engine.h"

namespace engine {

Vector3 TransformClip::Sample(float t) const {
  if (keys.empty()) return Vector3::zero();
  if (t <= keys.front().time) return keys.front().offset;
  for (size_t i = 1; i < keys.size(); ++i) {
    const TransformKey& b = keys[i];
    if (t > b.time) continue;
    const TransformKey& a = keys[i - 1];
    float span = b.time - a.time;
    // The tests above leave a.time < t <= b.time: keys at 1 and 3 sampled at 1.5 give a quarter of
    // the way.
    return span > 0 ? Vector3::Lerp(a.offset, b.offset, (t - a.time) / span) : b.offset;
  }
  return keys.back().offset;
}

bool TransformAnimation::StartClip(size_t clip) {
  if (clip >= clips.size()) return false;
  // A restart keeps the rest position of the pass it interrupts.
  if (!m_playing) m_rest = transform().localPosition();
  m_clip = clip;
  m_time = 0;
  m_playing = true;
  transform().SetLocalPosition(m_rest + clips[clip].Sample(0));
  return true;
}

bool TransformAnimation::Play() { return StartClip(defaultClip); }

bool TransformAnimation::Play(std::string_view clip) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == clip) return StartClip(i);
  return false;
}

void TransformAnimation::Stop() {
  if (!m_playing) return;
  m_playing = false;
  transform().SetLocalPosition(m_rest);
}

void TransformAnimation::Update() {
  if (!m_playing) return;
  // The clip list is public and can shrink during play, so the index is checked again.
  if (m_clip >= clips.size()) {
    Stop();
    return;
  }
  m_time += engine().time().deltaTime();
  if (m_time >= clips[m_clip].duration) {
    Stop();
    return;
  }
  transform().SetLocalPosition(m_rest + clips[m_clip].Sample(m_time));
}

}  // namespace engine
