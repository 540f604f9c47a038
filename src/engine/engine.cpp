/*
 * Runs game objects frame by frame and owns their lifetime. Step fixes the order: time and
 * services, then first-time starts, updates and coroutines, and at the end destruction, a
 * requested scene load and drawing. Destroying marks an object or component and queues it;
 * FlushDestroys later runs the callbacks and frees the memory, so the passes can walk their lists
 * without losing entries. The component, update and start lists hold raw pointers, so they are
 * cleaned before what they point to is freed.
 */
#include "engine/engine.h"

#include <algorithm>

#include "engine/render.h"

namespace engine {

namespace {
// The current engine, used by LogWrite; each new engine takes over and remembers the one before it
// in m_previous.
Engine* g_current = nullptr;
uint64_t g_generations = 0;
}  // namespace

GameObject* Scene::Create(std::string name, GameObject* parent) { return m_engine->Create(std::move(name), parent); }

struct OwnedMedia {
  std::unique_ptr<Http>& http;
  std::unique_ptr<Screen>& screen;
  std::unique_ptr<Input>& input;
  std::unique_ptr<Audio>& audio;
  std::unique_ptr<Resources>& resources;
  std::unique_ptr<GamesService>& games;
  std::unique_ptr<Ads>& ads;
  std::unique_ptr<RenderBackend>& renderer;
};

static Platform MakePlatform(PlatformOptions& o, std::unique_ptr<Log>& log, std::unique_ptr<Clock>& clock,
                             std::unique_ptr<Random>& random, std::unique_ptr<Prefs>& prefs,
                             std::unique_ptr<Files>& files, std::unique_ptr<Settings>& settings,
                             std::unique_ptr<Application>& app, OwnedMedia media) {
  // The inner assignment gives the engine ownership, the outer one fills the option. A service
  // passed by the caller is left as it is and not owned here.
  if (!o.log) o.log = (log = std::make_unique<StderrLog>()).get();
  if (!o.clock) o.clock = (clock = std::make_unique<SimulatedClock>()).get();
  if (!o.random) o.random = (random = std::make_unique<DefaultRandom>()).get();
  if (!o.prefs) o.prefs = (prefs = std::make_unique<JsonPrefs>()).get();
  if (!o.files) o.files = (files = std::make_unique<MemoryFiles>()).get();
  if (!o.http) o.http = (media.http = std::make_unique<CurlHttp>()).get();
  if (!o.settings) o.settings = (settings = std::make_unique<Settings>()).get();
  // Later defaults are built from earlier ones, so settings, files, clock and log must be filled
  // before the app, games and ads.
  if (!o.app) o.app = (app = std::make_unique<HeadlessApplication>(*o.settings, "", o.log)).get();
  if (!o.screen) o.screen = (media.screen = std::make_unique<HeadlessScreen>()).get();
  if (!o.input) o.input = (media.input = std::make_unique<HeadlessInput>()).get();
  if (!o.audio) o.audio = (media.audio = std::make_unique<HeadlessAudio>()).get();
  if (!o.resources) o.resources = (media.resources = std::make_unique<Resources>()).get();
  if (!o.games)
    o.games = (media.games = std::make_unique<LocalGamesService>(*o.settings, *o.files, *o.clock, o.log)).get();
  if (!o.ads) o.ads = (media.ads = std::make_unique<LocalAds>(*o.settings, *o.clock, o.log)).get();
  if (!o.renderer) o.renderer = (media.renderer = std::make_unique<HeadlessRenderBackend>()).get();
  return Platform{*o.log,      *o.clock,     *o.random, *o.prefs,     *o.files, *o.http,
                  *o.app,      *o.settings,  *o.screen, *o.input,     *o.audio, *o.resources,
                  *o.games,    *o.ads,       *o.renderer};
}

// MakePlatform writes into the owning members during this initialization, so they must be declared
// ahead of m_platform; otherwise their own initialization would come after the write.
Engine::Engine(PlatformOptions o)
    : m_platform(MakePlatform(o, m_ownLog, m_ownClock, m_ownRandom, m_ownPrefs, m_ownFiles, m_ownSettings, m_ownApp,
                              {m_ownHttp, m_ownScreen, m_ownInput, m_ownAudio, m_ownResources, m_ownGames, m_ownAds,
                               m_ownRenderer})),
      m_generation(++g_generations),
      m_previous(g_current) {
  g_current = this;
}

Engine::~Engine() {
  for (auto& o : m_objects)
    if (o->alive() && !o->transform().parent()) Destroy(o.get());
  FlushDestroys();
  m_routines.clear();
  m_objects.clear();
  // Restores the engine below; this expects nested engines to end in reverse order.
  if (g_current == this) g_current = m_previous;
}

Engine* Engine::Current() { return g_current; }

void LogWrite(LogLevel level, std::string_view message) {
  if (g_current) {
    g_current->log().Write(level, message);
    return;
  }
  static StderrLog fallback(LogLevel::Warning);
  fallback.Write(level, message);
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, std::function<void(Scene&)> build) {
  m_scenes.insert_or_assign(std::move(name), std::move(build));
}

bool Engine::HasScene(std::string_view name) const { return m_scenes.find(name) != m_scenes.end(); }

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log().Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
    return false;
  }
  // Only noted here; Step loads it at the frame's end, and a later call before then replaces it.
  m_pendingScene = std::string(name);
  return true;
}

bool Engine::LoadSceneImmediate(std::string_view name) {
  // Inside a frame the running passes still walk the objects a load frees: the load waits for the frame's end.
  if (m_inStep) {
    log().Warning("Scene '" + std::string(name) + "' is loaded at the end of the frame, not inside it");
    return LoadScene(name);
  }
  if (!HasScene(name)) {
    log().Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
    return false;
  }
  DoSceneLoad(std::string(name));
  return true;
}

void Engine::DoSceneLoad(const std::string& name) {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    GameObject* o = m_objects[i].get();
    // Children go with their root, so a kept root saves its whole tree.
    if (o->alive() && !o->transform().parent() && !o->m_kept) Destroy(o);
  }
  // The old objects' callbacks run while m_sceneName still names the old scene.
  FlushDestroys();
  m_sceneName = name;
  ++m_sceneLoads;
  Scene scene(*this, name);
  auto build = m_scenes.find(name)->second;  // a copy: the builder may register scenes
  build(scene);
}

// ---- objects ----

GameObject* Engine::Create(std::string name, GameObject* parent) {
  m_objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject* o = m_objects.back().get();
  auto t = std::unique_ptr<Transform>(new Transform());
  // Register adds a component to the update list if this flag is set, so it is cleared before the
  // transform is attached.
  t->m_hasUpdate = false;
  o->m_transform = t.get();
  o->Attach(std::move(t));
  if (parent) o->m_transform->SetParent(&parent->transform(), false);
  return o;
}

void Engine::Destroy(GameObject* object) {
  if (!object || !object->alive()) return;
  object->MarkDestroyed();
  m_pendingDestroy.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || !component->alive()) return;
  // Code here calls transform() on objects without a check, so the transform has to last as long
  // as its object.
  if (dynamic_cast<Transform*>(component)) {
    log().Error("Destroying the transform of '" + component->gameObject().name() + "' is not allowed");
    return;
  }
  component->StopAllCoroutines();
  component->Kill();
  m_pendingComponentDestroy.push_back(component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // DoSceneLoad looks at roots alone, so the flag goes on the root even when a child is passed.
  object->transform().root()->gameObject().m_kept = true;
}

GameObject* Engine::Find(std::string_view name) const {
  // Roots are searched in creation order, so the oldest of several with one name wins; inactive
  // ones count too.
  for (auto& o : m_objects)
    if (o->alive() && !o->transform().parent() && o->name() == name) return o.get();
  return nullptr;
}

size_t Engine::objectCount() const {
  size_t n = 0;
  for (auto& o : m_objects) n += o->alive();
  return n;
}

size_t Engine::activeObjectCount() const {
  size_t n = 0;
  for (auto& o : m_objects) n += o->alive() && o->activeInHierarchy();
  return n;
}

void Engine::Register(Component* c) {
  m_components.push_back(c);
  if (c->m_hasUpdate) m_updatables.push_back(c);
}

void Engine::ActivateComponent(Component* c) {
  if (!c->m_awoken) {
    c->m_awoken = true;
    c->Awake();
    // Awake may destroy the component or switch its object off; OnEnable must not follow then.
    if (!c->alive() || !c->gameObject().activeInHierarchy()) return;
  }
  // m_enableCalled pairs each OnEnable with one OnDisable, and is set before the call so a nested
  // activation does not repeat it.
  if (c->m_enabled && !c->m_enableCalled) {
    c->m_enableCalled = true;
    c->OnEnable();
    if (!c->m_started) m_pendingStart.push_back(c);
  }
}

void Engine::DeactivateComponent(Component* c) {
  c->StopAllCoroutines();
  if (c->m_enableCalled) {
    c->m_enableCalled = false;
    c->OnDisable();
  }
}

// ---- frame ----

void Engine::Step(float unscaledDt) {
  m_inStep = true;
  ++m_time.m_frameCount;
  m_time.m_unscaledDeltaTime = unscaledDt;
  // A scale of 0.5 turns a 0.02 s frame into 0.01 s of game time, while unscaled time moves the
  // full amount.
  m_time.m_deltaTime = unscaledDt * m_time.m_timeScale;
  m_time.m_unscaledTime += unscaledDt;
  m_time.m_time += m_time.m_deltaTime;
  m_platform.clock.OnFrame(unscaledDt);
  m_platform.http.Poll();
  for (size_t i = 0; i < m_pollers.size(); ++i) m_pollers[i]->Poll();
  m_platform.games.Poll();  // games-service results and the ads client's events are due here
  m_platform.ads.Poll();
  RunStarts();
  RunUpdates();
  RunRoutines();
  FlushDestroys();
  if (!m_pendingScene.empty()) {
    // Taken and cleared first, so a LoadScene call from the builder is kept for the next frame.
    std::string name = std::move(m_pendingScene);
    m_pendingScene.clear();
    DoSceneLoad(name);
  }
  if (m_platform.renderer.wantsFrames()) RenderWalk::Render(*this, m_platform.renderer);
  m_inStep = false;
}

// Tests done before each step and before the limit, so success on the last frame still counts. dt
// must be above 0, or time does not advance toward the limit.
bool Engine::RunUntil(const std::function<bool()>& done, float dt, double maxSeconds) {
  double end = m_time.unscaledTime() + maxSeconds;
  while (!done()) {
    if (m_time.unscaledTime() >= end) return false;
    Step(dt);
  }
  return true;
}

void Engine::RunFor(double seconds, float dt) {
  double end = m_time.unscaledTime() + seconds;
  while (m_time.unscaledTime() < end) Step(dt);
}

void Engine::RunStarts() {
  if (m_pendingStart.empty()) return;
  // A component activated during these Starts lands in the emptied list and starts next frame.
  m_startScratch.swap(m_pendingStart);
  for (Component* c : m_startScratch) {
    // A component that is off now is dropped; with m_started still false, its next activation
    // queues it again.
    if (!c->alive() || c->m_started || !c->isActiveAndEnabled()) continue;
    c->m_started = true;
    c->Start();
  }
  m_startScratch.clear();
}

void Engine::RunUpdates() {
  // Components registered during the pass wait for the next frame. Removal happens in
  // FlushDestroys, so indexes stay valid.
  const size_t n = m_updatables.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = m_updatables[i];
    if (c->m_started && c->m_enabled && c->alive() && c->m_gameObject->m_activeInHierarchy) c->Update();
  }
}

void Engine::AddPoller(FramePoller* poller) { m_pollers.push_back(poller); }

void Engine::RemovePoller(FramePoller* poller) {
  m_pollers.erase(std::remove(m_pollers.begin(), m_pollers.end(), poller), m_pollers.end());
}

void Engine::RunOnDestroy(Component* c) {
  // A component that was never awoken gets no OnDestroy, and the flag prevents a second call when
  // it and its object are both destroyed.
  if (!c->m_awoken || c->m_destroyCalled) return;
  c->m_destroyCalled = true;
  c->OnDestroy();
}

void Engine::FlushDestroys() {
  if (m_pendingDestroy.empty() && m_pendingComponentDestroy.empty()) return;
  // Ended coroutines unlink from their owners' lists, so this must come before the owners are
  // freed.
  CompactRoutines();
  // OnDestroy may destroy more: run until nothing is pending.
  std::vector<GameObject*> subtree;
  bool any = false;
  while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
    // The batch is moved out so callbacks can queue more, which the outer loop takes in its next
    // round.
    auto comps = std::move(m_pendingComponentDestroy);
    m_pendingComponentDestroy.clear();
    for (Component* c : comps) {
      if (c->m_enableCalled) {
        c->m_enableCalled = false;
        c->OnDisable();
      }
      RunOnDestroy(c);
    }
    for (Component* c : comps) {
      auto& list = c->m_gameObject->m_components;
      // The object may be going too; then it deletes the component itself.
      if (c->m_gameObject->alive()) {
        auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        // Held here until the raw-pointer lists are cleaned, because that test calls alive() on
        // each entry.
        m_graveyard.push_back(std::move(*it));
        list.erase(it);
      }
      any = true;
    }
    auto objs = std::move(m_pendingDestroy);
    m_pendingDestroy.clear();
    for (GameObject* root : objs) {
      // Already handled in this flush as part of another root's subtree.
      if (root->m_deleting) continue;
      subtree.clear();
      subtree.push_back(root);
      // The list grows while it is walked, giving parents before their children.
      for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* t : subtree[i]->transform().children()) subtree.push_back(&t->gameObject());
      // Two passes: the whole subtree is disabled before its first OnDestroy runs.
      for (GameObject* o : subtree)
        for (auto& c : o->m_components)
          if (c->m_enableCalled) {
            c->m_enableCalled = false;
            c->OnDisable();
          }
      for (GameObject* o : subtree)
        for (size_t i = 0; i < o->m_components.size(); ++i) RunOnDestroy(o->m_components[i].get());
      for (GameObject* o : subtree) o->m_deleting = true;
      // Unlinks from a parent that may live on; links inside the subtree go with it.
      root->transform().Detach();
      any = true;
    }
  }
  if (!any) return;
  auto dead = [](Component* c) { return !c->alive(); };
  m_components.erase(std::remove_if(m_components.begin(), m_components.end(), dead), m_components.end());
  m_updatables.erase(std::remove_if(m_updatables.begin(), m_updatables.end(), dead), m_updatables.end());
  m_pendingStart.erase(std::remove_if(m_pendingStart.begin(), m_pendingStart.end(), dead), m_pendingStart.end());
  // The callbacks may have ended more coroutines, and their owners are freed just below.
  CompactRoutines();
  m_graveyard.clear();
  m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), [](auto& o) { return o->m_deleting; }),
                  m_objects.end());
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
    log().Error("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                "' is inactive!");
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  RoutineState* s = state.get();
  s->id = m_nextRoutineId++;
  s->owner = &owner;
  s->root = std::move(routine);
  s->root.handle().promise().state = s;
  s->leaf = s->root.handle();
  // Keeps Ready false for the rest of this frame, so the first wait lasts until a later one.
  s->suspendFrame = m_time.frameCount();
  owner.m_routines.push_back(s);
  m_routines.push_back(std::move(state));
  // The body runs at once up to its first wait. The flag makes StopRoutine leave the coroutine
  // frame alone while it executes; it is freed after resume returns.
  s->running = true;
  s->leaf.resume();
  s->running = false;
  RoutineHandle h{s->id};
  if (s->finished || s->stopped) {
    s->root = Routine();
    m_routinesDirty = true;
  }
  return h;
}

void Engine::StopRoutine(RoutineState* s) {
  if (s->finished || s->stopped) return;
  s->stopped = true;
  m_routinesDirty = true;
  if (!s->running) s->root = Routine();
}

void Engine::OnWaitSet(RoutineState& s, WaitKind kind, double param) {
  s.wait = kind;
  s.suspendFrame = m_time.frameCount();
  // Scaled time, so a time scale of 0 holds this wait; the realtime kind runs on.
  if (kind == WaitKind::Seconds) s.until = m_time.time() + param;
  else if (kind == WaitKind::SecondsRealtime) s.until = m_time.unscaledTime() + param;
}

bool Engine::Ready(const RoutineState& s) const {
  if (m_time.frameCount() <= s.suspendFrame) return false;
  switch (s.wait) {
    case WaitKind::Seconds: return m_time.time() >= s.until;
    case WaitKind::SecondsRealtime: return m_time.unscaledTime() >= s.until;
    case WaitKind::Until: return !s.predicate || s.predicate();
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
  }
  return true;
}

void Engine::RunRoutines() {
  // Coroutines started in this pass have already run their first part and are left for the next
  // frame.
  const size_t n = m_routines.size();
  for (size_t i = 0; i < n; ++i) {
    // The states are heap-allocated, so this pointer holds when the list grows during resume.
    RoutineState* s = m_routines[i].get();
    if (s->finished || s->stopped || !Ready(*s)) continue;
    s->wait = WaitKind::None;
    s->running = true;
    s->leaf.resume();
    s->running = false;
    if (s->finished || s->stopped) {
      s->root = Routine();
      m_routinesDirty = true;
    }
  }
  CompactRoutines();
}

void Engine::CompactRoutines() {
  if (!m_routinesDirty) return;
  m_routinesDirty = false;
  // A stopped coroutine that is still executing stays; the code that resumed it sets the dirty
  // flag again.
  auto gone = [](const std::unique_ptr<RoutineState>& s) { return (s->finished || s->stopped) && !s->running; };
  for (auto& s : m_routines) {
    if (!gone(s)) continue;
    s->root = Routine();
    if (Component* o = s->owner) {
      auto& list = o->m_routines;
      list.erase(std::remove(list.begin(), list.end(), s.get()), list.end());
    }
  }
  m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(), gone), m_routines.end());
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (auto& s : m_routines) n += !(s->finished || s->stopped);
  return n;
}

// ---- application ----

void Engine::SetApplicationPaused(bool paused) {
  m_appPaused = paused;
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i];
    if (c->alive() && c->m_awoken) c->OnApplicationPause(paused);
  }
}

void Engine::Quit() {
  if (m_quitting) return;
  // Set before the callbacks, so a Quit from OnApplicationQuit returns at once.
  m_quitting = true;
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i];
    if (c->alive() && c->m_awoken) c->OnApplicationQuit();
  }
  // Saved after the callbacks, so preferences they set are included.
  m_platform.prefs.Save();
  m_platform.app.Quit();
}

}  // namespace engine
