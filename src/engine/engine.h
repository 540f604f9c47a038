// The engine: owns the scene objects, runs one frame per Step and reaches the platform services.
//
// One frame, Step(unscaledDt): platform poll -> pending Starts -> Updates of active components in creation
// order -> routines whose wait is over, in start order -> deferred destroys -> pending scene load ->
// the render walk (only for a backend that wants frames).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/games.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/screen.h"
#include "engine/settings.h"

namespace engine {

class RenderBackend;

class Time {
 public:
  float deltaTime() const { return m_deltaTime; }
  float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
  // Seconds of scaled and unscaled time since the engine started, at the start of this frame.
  double time() const { return m_time; }
  double unscaledTime() const { return m_unscaledTime; }
  double realtimeSinceStartup() const { return m_unscaledTime; }
  uint64_t frameCount() const { return m_frameCount; }
  float timeScale() const { return m_timeScale; }
  void SetTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }

 private:
  friend class Engine;
  float m_deltaTime = 0, m_unscaledDeltaTime = 0;
  double m_time = 0, m_unscaledTime = 0;
  uint64_t m_frameCount = 0;
  float m_timeScale = 1;
};

// Per-frame work of a platform service (input), run first in each frame after the HTTP client's poll.
class FramePoller {
 public:
  virtual ~FramePoller() = default;
  virtual void Poll() = 0;
};

// The platform services. Each is an interface; the engine owns a headless default for any not given.
struct Platform {
  Log& log;
  Clock& clock;
  Random& random;
  Prefs& prefs;
  Files& files;
  Http& http;
  Application& app;
  Settings& settings;
  Screen& screen;
  Input& input;
  Audio& audio;
  Resources& resources;
  GamesService& games;
  Ads& ads;
  RenderBackend& renderer;  // hears each frame's draw list at the end of the frame
};

// Services handed to the engine; null members get in-memory headless defaults (stderr log at warning
// level, a simulated clock, a seeded random source, memory prefs and files, the libcurl HTTP client, a
// headless application, a 1280 x 720 headless screen, headless keys and audio, an empty resource registry,
// the local games-service and ads clients, a render backend that draws nothing).
struct PlatformOptions {
  Log* log = nullptr;
  Clock* clock = nullptr;
  Random* random = nullptr;
  Prefs* prefs = nullptr;
  Files* files = nullptr;
  Http* http = nullptr;
  Application* app = nullptr;
  Settings* settings = nullptr;
  Screen* screen = nullptr;
  Input* input = nullptr;
  Audio* audio = nullptr;
  Resources* resources = nullptr;
  GamesService* games = nullptr;
  Ads* ads = nullptr;
  RenderBackend* renderer = nullptr;
};

class Scene {
 public:
  const std::string& name() const { return m_name; }
  Engine& engine() const { return *m_engine; }
  GameObject* Create(std::string name, GameObject* parent = nullptr);

 private:
  friend class Engine;
  Scene(Engine& e, std::string name) : m_engine(&e), m_name(std::move(name)) {}
  Engine* m_engine;
  std::string m_name;
};

class Engine {
 public:
  explicit Engine(PlatformOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine (the most recently constructed one that still exists), or null.
  static Engine* Current();
  // Distinguishes engines constructed one after another in one process.
  uint64_t generation() const { return m_generation; }

  Platform& platform() { return m_platform; }
  Log& log() { return m_platform.log; }
  const Time& time() const { return m_time; }
  Time& time() { return m_time; }

  // Scenes are code: a registered builder fills the scene when it loads.
  void RegisterScene(std::string name, std::function<void(Scene&)> build);
  bool HasScene(std::string_view name) const;
  // Takes effect at the end of the frame: objects not kept are destroyed, then the scene is built.
  // False (and logged) for a scene that is not registered.
  bool LoadScene(std::string_view name);
  // Loads a scene now, outside a frame (start-up); called inside a frame, it loads at the frame's end as
  // LoadScene does (logged).
  bool LoadSceneImmediate(std::string_view name);
  const std::string& activeSceneName() const { return m_sceneName; }
  uint64_t sceneLoadCount() const { return m_sceneLoads; }

  GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Deferred to the end of the frame; its Refs (and its children's) read null at once and its components
  // no longer run.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // The root of the object survives scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // A new copy of a template under the parent (its root keeps the template's local placement); by path,
  // null (and logged) when the registry has no such template.
  GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
  GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : m_components)
      if (c->alive() && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* p = dynamic_cast<T*>(c)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : m_components)
      if (c->alive() && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* p = dynamic_cast<T*>(c)) out.push_back(p);
    return out;
  }
  // Root object by name (first match in creation order), active or not.
  GameObject* Find(std::string_view name) const;
  size_t objectCount() const;
  // Of those, the ones active in the hierarchy (parked and hidden objects are not).
  size_t activeObjectCount() const;

  void Step(float unscaledDt);
  // Steps frames of dt until the predicate holds or maxSeconds of unscaled time have passed; true if it held.
  bool RunUntil(const std::function<bool()>& done, float dt, double maxSeconds);
  void RunFor(double seconds, float dt);

  void AddPoller(FramePoller* poller);
  void RemovePoller(FramePoller* poller);

  // Pause and resume of the application (OnApplicationPause on every live component).
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return m_appPaused; }
  // OnApplicationQuit on every live component, then Application::Quit. Safe to call more than once.
  void Quit();
  bool quitting() const { return m_quitting; }

  // Routines (used by Component).
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineState* state);
  size_t routineCount() const;
  void OnWaitSet(RoutineState& s, WaitKind kind, double param);

 private:
  friend class GameObject;
  friend class Component;
  void Register(Component* c);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  // Objects whose active state a change has just set, waiting for their components to hear of it; a
  // change made inside a callback stacks its own objects above and takes them off again.
  std::vector<std::pair<GameObject*, bool>> m_activationQueue;
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void CompactRoutines();
  void FlushDestroys();
  void RunOnDestroy(Component* c);
  void DoSceneLoad(const std::string& name);
  bool Ready(const RoutineState& s) const;

  std::unique_ptr<Log> m_ownLog;
  std::unique_ptr<Clock> m_ownClock;
  std::unique_ptr<Random> m_ownRandom;
  std::unique_ptr<Prefs> m_ownPrefs;
  std::unique_ptr<Files> m_ownFiles;
  std::unique_ptr<Http> m_ownHttp;
  std::unique_ptr<Settings> m_ownSettings;
  std::unique_ptr<Application> m_ownApp;
  std::unique_ptr<Screen> m_ownScreen;
  std::unique_ptr<Input> m_ownInput;
  std::unique_ptr<Audio> m_ownAudio;
  std::unique_ptr<Resources> m_ownResources;
  std::unique_ptr<GamesService> m_ownGames;
  std::unique_ptr<RenderBackend> m_ownRenderer;
  std::unique_ptr<Ads> m_ownAds;  // its event thread is joined before the services it uses go
  Platform m_platform;
  uint64_t m_generation;
  Engine* m_previous;

  Time m_time;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<Component*> m_components;      // creation order
  std::vector<Component*> m_updatables;       // those that override Update, creation order
  std::vector<Component*> m_pendingStart;
  std::vector<Component*> m_startScratch;
  std::vector<GameObject*> m_pendingDestroy;
  std::vector<Component*> m_pendingComponentDestroy;
  std::vector<std::unique_ptr<Component>> m_graveyard;  // destroyed alone, deleted after the lists drop them
  std::vector<std::unique_ptr<RoutineState>> m_routines;
  bool m_routinesDirty = false;
  uint64_t m_nextRoutineId = 1;
  std::map<std::string, std::function<void(Scene&)>, std::less<>> m_scenes;
  std::string m_sceneName;
  std::string m_pendingScene;
  uint64_t m_sceneLoads = 0;
  std::vector<FramePoller*> m_pollers;
  bool m_appPaused = false;
  bool m_quitting = false;
  bool m_inStep = false;
};

// The running engine; the game reaches the platform through it.
inline Engine& CurrentEngine() { return *Engine::Current(); }

}  // namespace engine
