// The skeletal-animation stand-in: a model's animations are data (AnimationSet: name, duration, named
// events at times). An AnimationState plays them on numbered tracks, with queued entries, delays, time
// scales and callbacks; SkeletonAnimation advances it by the scaled frame time.
//
// Timing: an entry's track time runs from 0. An event at time t fires in the advance that takes the
// track time (within the current pass) from below t to t or beyond; the events of a pass fire before
// its completion. A pass completes when the track time reaches the duration (a looping entry completes
// at every multiple of it); a non-looping entry completes once and then holds its last pose. A queued
// entry starts once the entry before it has played for its delay; a delay of 0 or less counts from the
// end of the pass that is running when the entry is queued (plus the delay).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/renderers.h"

namespace engine {

class AnimationSet;
struct AnimationData;
struct AnimationEventData;
class AnimationState;

class TrackEntry {
 public:
  using Callback = std::function<void(TrackEntry&)>;
  using EventCallback = std::function<void(TrackEntry&, const AnimationEventData&)>;

  const std::string& animationName() const;
  const AnimationData* animation() const { return m_animation; }
  int trackIndex() const { return m_track; }
  float duration() const;
  bool loop = false;
  float timeScale = 1;
  float delay = 0;  // in the previous entry's track time
  float trackTime() const { return m_trackTime; }
  // A pass has reached the duration.
  bool IsComplete() const;

  // Called for this entry only, before the state's own listeners.
  Callback Start, End, Complete;
  EventCallback Event;

 private:
  friend class AnimationState;
  void Reset();
  const AnimationData* m_animation = nullptr;
  int m_track = 0;
  float m_trackTime = 0;
  bool m_completedOnce = false;
  bool m_started = false;
  uint64_t m_serial = 0;  // new for every use of the entry
};

class AnimationState {
 public:
  using ListenerId = uint64_t;
  using Callback = TrackEntry::Callback;
  using EventCallback = TrackEntry::EventCallback;

  explicit AnimationState(const AnimationSet* set = nullptr);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const AnimationSet* animationSet() const { return m_set; }
  // Changes the data; every track is cleared.
  void SetAnimationSet(const AnimationSet* set);

  // Adds an animation beside the set's, kept across set changes; nothing when one of its name exists.
  void AddClip(const AnimationData& clip);
  // The set's animation of that name, else an added one; null when there is none.
  const AnimationData* FindAnimation(std::string_view name) const;

  // Replaces what plays on the track (and its queue) now. Null (and logged) for an unknown animation.
  TrackEntry* SetAnimation(int track, std::string_view animation, bool loop);
  // Queues after the last entry of the track, or plays now on an empty track.
  TrackEntry* AddAnimation(int track, std::string_view animation, bool loop, float delay);
  TrackEntry* GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();
  size_t queuedCount(int track) const;

  float timeScale = 1;
  void Update(float dt);

  // Listeners of every entry; removal is safe inside a callback.
  ListenerId AddStart(Callback cb) { return AddListener(ListenerKind::Start, std::move(cb), {}); }
  ListenerId AddEnd(Callback cb) { return AddListener(ListenerKind::End, std::move(cb), {}); }
  ListenerId AddComplete(Callback cb) { return AddListener(ListenerKind::Complete, std::move(cb), {}); }
  ListenerId AddEvent(EventCallback cb) { return AddListener(ListenerKind::Event, {}, std::move(cb)); }
  void RemoveListener(ListenerId id);
  size_t listenerCount() const;

 private:
  enum class ListenerKind : uint8_t { Start, End, Complete, Event };
  struct Listener {
    ListenerId id;
    ListenerKind kind;
    Callback cb;
    EventCallback ev;
    bool removed = false;
  };
  struct Track {
    TrackEntry* current = nullptr;
    std::vector<TrackEntry*> queue;
  };
  ListenerId AddListener(ListenerKind kind, Callback cb, EventCallback ev);
  TrackEntry* NewEntry(int track, const AnimationData* anim, bool loop);
  void FreeEntry(TrackEntry* e);
  Track& TrackAt(int track);
  void Begin(TrackEntry* e);
  void Finish(TrackEntry* e);  // End, then back to the free list
  void Advance(size_t track, TrackEntry* e, float from, float to);
  bool Current(size_t track, const TrackEntry* e, uint64_t serial) const;
  void FireEvents(TrackEntry* e, float from, float to, bool includeEnd);
  void FireComplete(TrackEntry* e);
  void Notify(ListenerKind kind, TrackEntry* e, const AnimationEventData* ev = nullptr);
  void CompactListeners();

  const AnimationSet* m_set;
  std::vector<Track> m_tracks;
  std::vector<std::unique_ptr<AnimationData>> m_clips;
  std::vector<std::unique_ptr<TrackEntry>> m_entries;
  std::vector<TrackEntry*> m_free;
  std::vector<std::unique_ptr<Listener>> m_listeners;
  uint64_t m_serials = 0;
  ListenerId m_nextId = 1;
  int m_dispatching = 0;
  bool m_listenersDirty = false;
};

// A skeletal model on a scene object: its animation state, advanced each frame by the scaled frame time
// times its own time scale. Drawn as a stand-in rectangle of the given size around its origin.
class SkeletonAnimation final : public Renderer {
 public:
  float timeScale = 1;
  Color color;
  Vector2 size{1, 1};

  // The colour as drawn: the own colour mixed toward the flash colour by the flash amount.
  Color drawnColor() const { return Color::Lerp(color, m_flashColor, m_flashAmount); }
  float flashAmount() const { return m_flashAmount; }
  Color flashColor() const { return m_flashColor; }
  void SetFlash(Color flashColor, float amount) {
    m_flashColor = flashColor;
    m_flashAmount = Mathf::Clamp01(amount);
  }

  AnimationState& state() { return m_state; }
  const AnimationState& state() const { return m_state; }
  void SetAnimationSet(const AnimationSet* set) { m_state.SetAnimationSet(set); }
  // Looks the set up in the resource registry; false (and logged) when it is missing.
  bool SetAnimationSet(std::string_view path);

  // Advances the state now, by dt seconds times timeScale.
  void Advance(float dt);

  // Shown attachment per slot.
  void SetAttachment(std::string_view slot, std::string_view attachment);
  const std::string* GetAttachment(std::string_view slot) const;

  void Update() override;

 protected:
  void LocalRect(Vector2& bottomLeft, Vector2& topRight) const override;

 private:
  AnimationState m_state;
  std::map<std::string, std::string, std::less<>> m_attachments;
  Color m_flashColor;
  float m_flashAmount = 0;
};

// The hit flash of a skeletal model: Flash() tints the model fully toward the flash colour, and the
// tint fades out linearly over the duration (scaled time). The model is the given one, else the first
// on this object or below it.
class HitFlash final : public Component {
 public:
  Ref<SkeletonAnimation> target;
  Color flashColor = Color::white();
  float duration = 0.1f;

  void Flash();
  // No tint, at once.
  void ResetFlash();
  bool isFlashing() const { return m_left > 0; }
  float amount() const { return duration > 0 ? Mathf::Clamp01(m_left / duration) : 0; }

  void Update() override;

 private:
  SkeletonAnimation* Target();
  void Apply();
  float m_left = 0;  // seconds of tint still to fade
};

}  // namespace engine
