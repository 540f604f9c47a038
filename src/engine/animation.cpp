/*
 * Plays timed animations on numbered tracks and reports start, events, completion and end through
 * callbacks. Update moves the current entry of each track forward; the range of time covered
 * decides what fires and whether the next queued entry takes over. Callbacks may change tracks and
 * listeners midway, so entries carry serial numbers that reveal reuse, and removed listeners are
 * dropped only after dispatching. SkeletonAnimation feeds frame time into such a state, and
 * HitFlash fades a tint on it.
 */
#include "engine/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/resources.h"

namespace engine {

namespace {
const std::string kNoName;
}

// ---- TrackEntry ----

const std::string& TrackEntry::animationName() const { return m_animation ? m_animation->name : kNoName; }

float TrackEntry::duration() const { return m_animation ? m_animation->duration : 0; }

bool TrackEntry::IsComplete() const { return m_trackTime >= duration(); }

// Drops the callbacks too, so that a reused entry cannot call those of its former user.
void TrackEntry::Reset() {
  m_animation = nullptr;
  m_track = 0;
  m_trackTime = 0;
  m_completedOnce = false;
  m_started = false;
  loop = false;
  timeScale = 1;
  delay = 0;
  Start = End = Complete = nullptr;
  Event = nullptr;
}

// ---- AnimationState ----

AnimationState::AnimationState(const AnimationSet* set) : m_set(set) {}

AnimationState::~AnimationState() = default;

void AnimationState::SetAnimationSet(const AnimationSet* set) {
  // The tracks go first: their entries point into the old data, which End callbacks may still
  // read.
  ClearTracks();
  m_set = set;
}

void AnimationState::AddClip(const AnimationData& clip) {
  // Each copy has its own heap block, so pointers held by entries survive growth of m_clips.
  if (!FindAnimation(clip.name)) m_clips.push_back(std::make_unique<AnimationData>(clip));
}

const AnimationData* AnimationState::FindAnimation(std::string_view name) const {
  if (const AnimationData* a = m_set ? m_set->Find(name) : nullptr) return a;
  for (const auto& clip : m_clips)
    if (clip->name == name) return clip.get();
  return nullptr;
}

// Growing moves the tracks, so a Track reference must not be used after a callback has run.
// Callers rule out negative numbers first, as the cast would make them huge.
AnimationState::Track& AnimationState::TrackAt(int track) {
  if (static_cast<size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(track) + 1);
  return m_tracks[static_cast<size_t>(track)];
}

TrackEntry* AnimationState::NewEntry(int track, const AnimationData* anim, bool loop) {
  TrackEntry* e;
  // Entries are recycled, so an old pointer may show a later use. The fresh serial tells the uses
  // apart; 0 marks a free entry and is not handed out.
  if (!m_free.empty()) {
    e = m_free.back();
    m_free.pop_back();
  } else {
    m_entries.push_back(std::make_unique<TrackEntry>());
    e = m_entries.back().get();
  }
  e->Reset();
  e->m_serial = ++m_serials;
  e->m_animation = anim;
  e->m_track = track;
  e->loop = loop;
  return e;
}

void AnimationState::FreeEntry(TrackEntry* e) {
  e->Reset();
  e->m_serial = 0;
  m_free.push_back(e);
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view animation, bool loop) {
  const AnimationData* anim = FindAnimation(animation);
  if (track < 0 || !anim) {
    LogError("Animation not found: " + std::string(animation));
    return nullptr;
  }
  Track& t = TrackAt(track);
  // Queued entries never began, so they get no End callback.
  for (TrackEntry* q : t.queue) FreeEntry(q);
  t.queue.clear();
  if (TrackEntry* old = t.current) {
    // Emptied before End is told, so a callback asking for the current entry does not get the
    // ending one.
    t.current = nullptr;
    Finish(old);
  }
  TrackEntry* e = NewEntry(track, anim, loop);
  // Looked up again, because an End callback may have grown m_tracks and moved the track.
  TrackAt(track).current = e;
  Begin(e);
  return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view animation, bool loop, float delay) {
  const AnimationData* anim = FindAnimation(animation);
  if (track < 0 || !anim) {
    LogError("Animation not found: " + std::string(animation));
    return nullptr;
  }
  Track& t = TrackAt(track);
  // With nothing playing there is no track time to wait on, so the delay is not used.
  if (!t.current) return SetAnimation(track, animation, loop);
  TrackEntry* last = t.queue.empty() ? t.current : t.queue.back();
  // Turns the delay into a point in the last entry's track time. A 2 s loop at time 5 is in its
  // third pass, which ends at 2 * (1 + 2) = 6, so a delay of -0.5 gives 5.5. A non-looping 2 s
  // entry already at 3.5 counts from 3.5.
  if (delay <= 0) {
    float d = last->duration();
    if (last->loop && d > 0)
      delay += d * (1 + std::floor(last->m_trackTime / d));
    else
      delay += std::max(d, last->m_trackTime);
  }
  TrackEntry* e = NewEntry(track, anim, loop);
  e->delay = delay;
  t.queue.push_back(e);
  return e;
}

TrackEntry* AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
  return m_tracks[static_cast<size_t>(track)].current;
}

size_t AnimationState::queuedCount(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return 0;
  return m_tracks[static_cast<size_t>(track)].queue.size();
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return;
  Track& t = m_tracks[static_cast<size_t>(track)];
  for (TrackEntry* q : t.queue) FreeEntry(q);
  t.queue.clear();
  if (TrackEntry* old = t.current) {
    t.current = nullptr;
    Finish(old);
  }
}

void AnimationState::ClearTracks() {
  for (size_t i = 0; i < m_tracks.size(); ++i) ClearTrack(static_cast<int>(i));
}

void AnimationState::Begin(TrackEntry* e) {
  e->m_started = true;
  Notify(ListenerKind::Start, e);
}

void AnimationState::Finish(TrackEntry* e) {
  // End runs while the entry still has its name and time, which FreeEntry wipes.
  Notify(ListenerKind::End, e);
  FreeEntry(e);
}

void AnimationState::Update(float dt) {
  float scaled = dt * timeScale;
  // Goes by index and rereads the size, because a callback may add tracks during the loop.
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    TrackEntry* e = m_tracks[i].current;
    if (!e) continue;
    float from = e->m_trackTime;
    Advance(i, e, from, from + scaled * e->timeScale);
  }
}

// Tells whether e is still the same use of the entry. The pointer alone cannot: a callback may
// free the entry and get it back for the same track.
bool AnimationState::Current(size_t track, const TrackEntry* e, uint64_t serial) const {
  return track < m_tracks.size() && m_tracks[track].current == e && e->m_serial == serial;
}

void AnimationState::Advance(size_t track, TrackEntry* e, float from, float to) {
  const uint64_t serial = e->m_serial;
  // The track time moves first, so that callbacks read the new time.
  e->m_trackTime = to;
  float d = e->duration();
  // Without a length there are no passes to step through: a looping entry completes on each
  // advance, another only once.
  if (d <= 0) {
    FireEvents(e, 0, 0, true);
    if (!Current(track, e, serial)) return;
    if (!e->m_completedOnce || e->loop) FireComplete(e);
  } else if (to > from && e->loop) {
    // Every pass that the range covers.
    double pass = std::floor(static_cast<double>(from) / d);
    // With d = 1, going from 0.8 to 2.3 fires events in 0.8..1, a completion, events in 0..1, a
    // completion, then events in 0..0.3. FireEvents takes times relative to the pass.
    for (;;) {
      float passStart = static_cast<float>(pass * d);
      float passEnd = passStart + d;
      float a = std::max(from, passStart) - passStart;
      float b = std::min(to, passEnd) - passStart;
      FireEvents(e, a, b, to >= passEnd);
      if (!Current(track, e, serial)) return;
      if (to < passEnd) break;
      FireComplete(e);
      if (!Current(track, e, serial)) return;
      pass += 1;
    }
  } else if (to > from && from < d) {
    // Reached only while from is short of d, so an entry holding its last pose does not complete
    // again, though its track time runs on.
    FireEvents(e, from, std::min(to, d), to >= d);
    if (!Current(track, e, serial)) return;
    if (to >= d) FireComplete(e);
  }
  if (!Current(track, e, serial)) return;
  // A queued entry takes over once this one has played for its delay.
  Track& t = m_tracks[track];
  if (t.queue.empty() || e->m_trackTime < t.queue.front()->delay) return;
  TrackEntry* next = t.queue.front();
  t.queue.erase(t.queue.begin());
  // Time past the delay carries over: at 2.3 with a delay of 2, the next entry begins with 0.3
  // already played.
  float left = e->m_trackTime - next->delay;
  // Installed, and its serial noted, before End is told, since that callback may replace or free
  // it.
  t.current = next;
  const uint64_t nextSerial = next->m_serial;
  Finish(e);
  if (!Current(track, next, nextSerial)) return;
  Begin(next);
  if (!Current(track, next, nextSerial)) return;
  // The recursion lets one long step run through several queued entries.
  Advance(track, next, 0, left);
}

void AnimationState::FireEvents(TrackEntry* e, float from, float to, bool includeEnd) {
  const AnimationData* a = e->m_animation;
  if (!a) return;
  const uint64_t serial = e->m_serial;
  for (const AnimationEventData& ev : a->events) {
    // [from, to), and the events at the very end when the pass ends here.
    bool in = ev.time >= from && (ev.time < to || (includeEnd && ev.time <= a->duration));
    if (!in) continue;
    Notify(ListenerKind::Event, e, &ev);
    if (e->m_serial != serial) return;  // the entry was ended by a callback
  }
}

void AnimationState::FireComplete(TrackEntry* e) {
  e->m_completedOnce = true;
  Notify(ListenerKind::Complete, e);
}

void AnimationState::Notify(ListenerKind kind, TrackEntry* e, const AnimationEventData* ev) {
  // A depth rather than a flag, because a callback that sets an animation starts a nested
  // dispatch.
  ++m_dispatching;
  switch (kind) {
    case ListenerKind::Start:
      if (e->Start) e->Start(*e);
      break;
    case ListenerKind::End:
      if (e->End) e->End(*e);
      break;
    case ListenerKind::Complete:
      if (e->Complete) e->Complete(*e);
      break;
    case ListenerKind::Event:
      if (e->Event) e->Event(*e, *ev);
      break;
  }
  // Listeners added during the dispatch wait for the next one.
  // (Listeners live on the heap, so a callback that adds one does not move the one that runs.)
  for (size_t i = 0, n = m_listeners.size(); i < n; ++i) {
    Listener& l = *m_listeners[i];
    if (l.removed || l.kind != kind) continue;
    if (kind == ListenerKind::Event)
      l.ev(*e, *ev);
    else
      l.cb(*e);
  }
  // Only the outermost dispatch compacts: outer loops still index m_listeners, and the removed
  // listener may be the one running.
  if (--m_dispatching == 0) CompactListeners();
}

AnimationState::ListenerId AnimationState::AddListener(ListenerKind kind, Callback cb, EventCallback ev) {
  ListenerId id = m_nextId++;
  m_listeners.push_back(std::make_unique<Listener>(Listener{id, kind, std::move(cb), std::move(ev), false}));
  return id;
}

void AnimationState::RemoveListener(ListenerId id) {
  for (auto& l : m_listeners)
    if (l->id == id && !l->removed) {
      l->removed = true;
      m_listenersDirty = true;
    }
  if (m_dispatching == 0) CompactListeners();
}

size_t AnimationState::listenerCount() const {
  size_t n = 0;
  for (const auto& l : m_listeners) n += !l->removed;
  return n;
}

void AnimationState::CompactListeners() {
  if (!m_listenersDirty) return;
  m_listenersDirty = false;
  m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(), [](const std::unique_ptr<Listener>& l) { return l->removed; }),
                    m_listeners.end());
}

// ---- SkeletonAnimation ----

bool SkeletonAnimation::SetAnimationSet(std::string_view path) {
  const AnimationSet* set = engine().platform().resources.Load<AnimationSet>(path);
  // On failure the present set and its tracks stay as they are.
  if (!set) {
    engine().log().Error("SkeletonAnimation: no animation set '" + std::string(path) + "'");
    return false;
  }
  m_state.SetAnimationSet(set);
  return true;
}

// This scale multiplies with those of the state and the entry: 2 * 0.5 * 1 gives normal speed.
void SkeletonAnimation::Advance(float dt) { m_state.Update(dt * timeScale); }

void SkeletonAnimation::Update() { Advance(engine().time().deltaTime()); }

void SkeletonAnimation::SetAttachment(std::string_view slot, std::string_view attachment) {
  m_attachments.insert_or_assign(std::string(slot), std::string(attachment));
}

const std::string* SkeletonAnimation::GetAttachment(std::string_view slot) const {
  auto it = m_attachments.find(slot);
  return it == m_attachments.end() ? nullptr : &it->second;
}

void SkeletonAnimation::LocalRect(Vector2& bottomLeft, Vector2& topRight) const {
  bottomLeft = {-size.x * 0.5f, -size.y * 0.5f};
  topRight = {size.x * 0.5f, size.y * 0.5f};
}

// ---- HitFlash ----

SkeletonAnimation* HitFlash::Target() {
  if (!target) target = gameObject().GetComponentInChildren<SkeletonAnimation>(true);
  return target.get();
}

void HitFlash::Apply() {
  if (SkeletonAnimation* s = Target()) s->SetFlash(flashColor, amount());
}

void HitFlash::Flash() {
  // A new hit restarts the fade instead of adding to the time left.
  m_left = duration > 0 ? duration : 0;
  if (SkeletonAnimation* s = Target()) s->SetFlash(flashColor, duration > 0 ? 1 : 0);
}

void HitFlash::ResetFlash() {
  m_left = 0;
  Apply();
}

void HitFlash::Update() {
  // Once the fade is over the model is left alone, so a tint set elsewhere is not overwritten.
  if (m_left <= 0) return;
  // Stopping at 0 makes the last Apply send an amount of 0. With a duration of 0.1, 0.025 s left
  // gives 0.25.
  m_left = std::max(0.0f, m_left - engine().time().deltaTime());
  Apply();
}

}  // namespace engine
