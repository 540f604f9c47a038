/*
 * Tests the engine's core: component lifecycle, deferred destruction, scene loads and routines,
 * followed by platform services such as preferences, files, settings, random numbers and the
 * clock, and last the transforms. The kernel tests drive everything through Step, which starts and
 * updates components, resumes routines and at the end of the frame carries out destructions and
 * scene loads. Components write what happens to them into a journal or trace, and the tests
 * compare it in full, so both order and count matter. Time moves only by the steps given, which
 * makes the frame numbers in the traces exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 64.0f;  // binary-exact frame time


// Records its lifecycle calls into a shared journal.
struct Recorder : Component {
  std::vector<std::string>* journal;
  std::string tag;
  Recorder(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}
  void Awake() override { journal->push_back(tag + ".Awake"); }
  void OnEnable() override { journal->push_back(tag + ".OnEnable"); }
  void Start() override { journal->push_back(tag + ".Start"); }
  void Update() override { journal->push_back(tag + ".Update"); }
  void OnDisable() override { journal->push_back(tag + ".OnDisable"); }
  void OnDestroy() override { journal->push_back(tag + ".OnDestroy"); }
};

using Journal = std::vector<std::string>;

// Members are destroyed in reverse order, so the engine goes first while the log, the clock and
// the journal it still uses are alive.
struct Fixture : ::testing::Test {
  CaptureLog log;
  SimulatedClock clock;
  Journal j;  // outlives the engine, whose teardown still calls OnDestroy
  Engine e{PlatformOptions{.log = &log, .clock = &clock}};
};

TEST_F(Fixture, LifecycleOrder) {
  GameObject* a = e.Create("a");
  a->AddComponent<Recorder>(&j, "a");
  GameObject* b = e.Create("b");
  b->AddComponent<Recorder>(&j, "b");
  // Awake and OnEnable run inside AddComponent. Start waits for the next frame, where both Starts
  // come before the first Update.
  EXPECT_EQ(j, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  j.clear();
  e.Step(kDt);
  EXPECT_EQ(j, (Journal{"a.Start", "b.Start", "a.Update", "b.Update"}));
  j.clear();
  a->SetActive(false);
  e.Step(kDt);
  a->SetActive(true);
  e.Step(kDt);
  // Switching an object off and on repeats OnDisable and OnEnable but not Awake or Start, and the
  // Update comes back in the first frame after that.
  EXPECT_EQ(j, (Journal{"a.OnDisable", "b.Update", "a.OnEnable", "a.Update", "b.Update"}));
  j.clear();
  e.Destroy(a);
  EXPECT_TRUE(j.empty());  // deferred
  e.Step(kDt);
  // Destroy takes effect for updates at once, so a gets no Update in this frame, while its
  // OnDisable and OnDestroy wait until the others have updated.
  EXPECT_EQ(j, (Journal{"b.Update", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Fixture, InactiveObjectWakesOnActivation) {
  GameObject* parent = e.Create("p");
  parent->SetActive(false);
  GameObject* child = e.Create("c", parent);
  // The child's own flag is on, but its parent is off, so even Awake is put off until the parent
  // is activated.
  child->AddComponent<Recorder>(&j, "c");
  e.Step(kDt);
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  e.Step(kDt);
  EXPECT_EQ(j, (Journal{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

// A component woken by its parent's activation finds the objects below it active, and one that hides a
// child while waking leaves that child asleep.
TEST_F(Fixture, AComponentWokenByActivationSeesItsChildrenActive) {
  struct Finder : Component {
    std::vector<std::string>* journal;
    GameObject* hide = nullptr;
    explicit Finder(std::vector<std::string>* j) : journal(j) {}
    void Awake() override {
      auto* r = gameObject().GetComponentInChildren<Recorder>();
      journal->push_back(std::string("found ") + (r ? r->tag : "none"));
      // Hides a sibling branch in the middle of the activation that is about to wake it.
      if (hide) hide->SetActive(false);
    }
  };
  GameObject* root = e.Create("root");
  root->SetActive(false);
  auto* finder = root->AddComponent<Finder>(&j);
  GameObject* button = e.Create("button", root);
  e.Create("label", button)->AddComponent<Recorder>(&j, "label");
  GameObject* hidden = e.Create("hidden", root);
  hidden->AddComponent<Recorder>(&j, "hidden");
  // Can still be set after AddComponent, because root is inactive and Finder's Awake has not run
  // yet.
  finder->hide = hidden;
  root->SetActive(true);
  // The label two levels down is found before it is awake: objects are marked active first and
  // their components woken afterwards. The hidden branch has no entry at all, and its Awake comes
  // only with its own activation below.
  EXPECT_EQ(j, (Journal{"found label", "label.Awake", "label.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
  j.clear();
  hidden->SetActive(true);
  EXPECT_EQ(j, (Journal{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(Fixture, DisabledComponentSkipsUpdateButNotOthers) {
  GameObject* a = e.Create("a");
  auto* r = a->AddComponent<Recorder>(&j, "a");
  e.Step(kDt);
  j.clear();
  r->SetEnabled(false);
  e.Step(kDt);
  r->SetEnabled(true);
  e.Step(kDt);
  // No Update between OnDisable and OnEnable, and no second Start when the component is enabled
  // again.
  EXPECT_EQ(j, (Journal{"a.OnDisable", "a.OnEnable", "a.Update"}));
}

TEST_F(Fixture, DestroyedRefIsNullAtOnceAndComponentsStop) {
  GameObject* a = e.Create("a");
  GameObject* child = e.Create("child", a);
  auto* r = child->AddComponent<Recorder>(&j, "c");
  Ref<Recorder> ref(r);
  Ref<GameObject> objRef(a);
  e.Step(kDt);
  j.clear();
  // Destroyed from inside another component's Update: still no Update for it in this frame.
  struct Killer : Component {
    // A Ref and not a plain pointer, because Update runs again in the next frame, when the object
    // is gone and get() returns null.
    Ref<GameObject> target;
    explicit Killer(GameObject* t) : target(t) {}
    void Update() override { engine().Destroy(target.get()); }
  };
  GameObject* k = e.Create("killer");
  k->AddComponent<Killer>(a);
  e.Step(kDt);  // killer starts and destroys `a` in its first Update, after c.Update of this frame
  // Both refs are null although the frame-end cleanup is what runs OnDisable and OnDestroy; the
  // child's component is covered by the destruction of its parent object.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(j, (Journal{"c.Update", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(e.Find("a"), nullptr);
  j.clear();
  e.Step(kDt);
  EXPECT_TRUE(j.empty());
}

// A component destroyed and then its object (directly, through a parent, or from its own OnDestroy), all
// in one frame: OnDisable and OnDestroy run once each.
TEST_F(Fixture, ComponentAndItsObjectDestroyedInOneFrameEndOnce) {
  struct TakesItsObject : Recorder {
    using Recorder::Recorder;
    void OnDestroy() override {
      Recorder::OnDestroy();
      // Asks for the object's destruction while the frame-end cleanup is already under way.
      engine().Destroy(&gameObject());
    }
  };
  enum class Then { Object, Parent, FromOnDestroy };
  for (Then then : {Then::Object, Then::Parent, Then::FromOnDestroy}) {
    GameObject* root = e.Create("root");
    GameObject* holder = then == Then::Parent ? e.Create("child", root) : root;
    Recorder* r = then == Then::FromOnDestroy ? holder->AddComponent<TakesItsObject>(&j, "r")
                                               : holder->AddComponent<Recorder>(&j, "r");
    e.Step(kDt);
    j.clear();
    // The component is marked first, and then its object reaches it a second time by one of the
    // three routes.
    e.Destroy(r);
    if (then != Then::FromOnDestroy) e.Destroy(root);
    e.Step(kDt);
    EXPECT_EQ(j, (Journal{"r.OnDisable", "r.OnDestroy"})) << static_cast<int>(then);
    EXPECT_EQ(e.Find("root"), nullptr);
    // One more frame, to show that no second round of callbacks was left pending.
    e.Step(kDt);
    EXPECT_EQ(j.size(), 2u);
  }
}

TEST_F(Fixture, SceneLoadKeepsOnlyKeptObjects) {
  int built = 0;
  e.RegisterScene("Title", [&](Scene& s) {
    ++built;
    s.Create("titleThing");
  });
  e.RegisterScene("Game", [&](Scene& s) { s.Create("gameThing"); });
  // Between frames an immediate load is done on return, so titleThing can be looked up right
  // below.
  ASSERT_TRUE(e.LoadSceneImmediate("Title"));
  GameObject* kept = e.Create("kept");
  GameObject* keptChild = e.Create("keptChild", kept);
  // Naming the child is enough to carry the whole tree under its root over to the next scene.
  e.DontDestroyOnLoad(keptChild);  // keeps its root
  Ref<GameObject> title(e.Find("titleThing"));
  ASSERT_TRUE(title);
  EXPECT_TRUE(e.LoadScene("Game"));
  EXPECT_EQ(e.activeSceneName(), "Title");  // at the end of the frame
  e.Step(kDt);
  EXPECT_EQ(e.activeSceneName(), "Game");
  EXPECT_FALSE(title);
  EXPECT_NE(e.Find("kept"), nullptr);
  EXPECT_NE(e.Find("gameThing"), nullptr);
  EXPECT_FALSE(e.LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains("Nowhere"));
}

// Inside a frame an immediate load waits for the frame's end: the rest of the update pass still runs on
// the old scene's objects, which are then destroyed as at any load.
TEST_F(Fixture, ImmediateLoadInsideAFrameWaitsForItsEnd) {
  struct Loader : Component {
    std::string* sceneAfterCall;
    explicit Loader(std::string* s) : sceneAfterCall(s) {}
    void Update() override {
      // The call reports success because the scene is known, even though the switch itself is
      // still to come.
      EXPECT_TRUE(engine().LoadSceneImmediate("Game"));
      *sceneAfterCall = engine().activeSceneName();
    }
  };
  std::string sceneAfterCall;
  e.RegisterScene("Title", [&](Scene& s) {
    s.Create("loader")->AddComponent<Loader>(&sceneAfterCall);
    s.Create("later")->AddComponent<Recorder>(&j, "later");
  });
  e.RegisterScene("Game", [&](Scene& s) { s.Create("gameThing"); });
  ASSERT_TRUE(e.LoadSceneImmediate("Title"));
  // Drops the Awake and OnEnable that the load above has already written for the later object.
  j.clear();
  e.Step(kDt);
  EXPECT_EQ(sceneAfterCall, "Title");
  // The loader was created first, so its load request comes before later's Update, which still
  // runs. OnDisable and OnDestroy then follow at the end of the same frame.
  EXPECT_EQ(j, (Journal{"later.Start", "later.Update", "later.OnDisable", "later.OnDestroy"}));
  EXPECT_EQ(e.activeSceneName(), "Game");
  EXPECT_NE(e.Find("gameThing"), nullptr);
  EXPECT_EQ(e.Find("loader"), nullptr);
  EXPECT_TRUE(log.Contains("end of the frame"));
}

// ---- routines ----

struct Host : Component {
  std::vector<std::string> trace;
  Routine Waits(float seconds) {
    trace.push_back("begin");
    co_await WaitForSeconds(seconds);
    trace.push_back("after@" + std::to_string(engine().time().frameCount()));
  }
  Routine Inner() {
    trace.push_back("inner.begin");
    co_await NextFrame();
    trace.push_back("inner.end@" + std::to_string(engine().time().frameCount()));
  }
  Routine Outer() {
    trace.push_back("outer.begin");
    // Starting Inner this way runs it at once up to its first wait, and Outer goes on in the same
    // frame in which Inner ends.
    co_await Inner();
    trace.push_back("outer.mid@" + std::to_string(engine().time().frameCount()));
    co_await WaitForSeconds(2 * kDt);
    trace.push_back("outer.end@" + std::to_string(engine().time().frameCount()));
  }
  Routine Forever() {
    // Has no end of its own: it stops only by a stop call or by its object being deactivated or
    // destroyed.
    for (;;) {
      co_await NextFrame();
      trace.push_back("tick");
    }
  }
  Routine Until(const bool* flag) {
    // The reference is to the parameter, which lives in the coroutine frame and so stays valid
    // across the wait. The bool it points to belongs to the caller and must outlive the routine.
    co_await WaitUntil([&flag] { return *flag; });
    trace.push_back("until@" + std::to_string(engine().time().frameCount()));
  }
  Routine Realtime() {
    co_await WaitForSecondsRealtime(4 * kDt);
    trace.push_back("real@" + std::to_string(engine().time().frameCount()));
  }
};

TEST_F(Fixture, StartRunsToFirstSuspensionAndSecondsResumeOnBoundaryFrame) {
  Host* h = e.Create("h")->AddComponent<Host>();
  h->StartCoroutine(h->Waits(1.0f));
  EXPECT_EQ(h->trace, (std::vector<std::string>{"begin"}));
  // 63 frames are 63/64 s, one frame short of the wait.
  for (int i = 0; i < 63; ++i) e.Step(kDt);
  EXPECT_EQ(h->trace.size(), 1u);
  e.Step(kDt);  // elapsed is exactly 1 s on frame 64
  EXPECT_EQ(h->trace.back(), "after@64");
  EXPECT_EQ(h->runningRoutineCount(), 0u);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Fixture, NestedRoutinesContinueInOrder) {
  Host* h = e.Create("h")->AddComponent<Host>();
  h->StartCoroutine(h->Outer());
  EXPECT_EQ(h->trace, (std::vector<std::string>{"outer.begin", "inner.begin"}));
  // Frame 1 ends Inner and lets Outer begin its wait of 2 * kDt, which is therefore over in frame
  // 3 and not in frame 2.
  e.Step(kDt);
  EXPECT_EQ(h->trace, (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end@1", "outer.mid@1"}));
  e.Step(kDt);
  EXPECT_EQ(h->trace.size(), 4u);
  e.Step(kDt);
  EXPECT_EQ(h->trace.back(), "outer.end@3");
}

TEST_F(Fixture, ZeroWaitStillYieldsOneFrame) {
  Host* h = e.Create("h")->AddComponent<Host>();
  h->StartCoroutine(h->Waits(0.0f));
  // Only "begin" is there: a wait of zero seconds still suspends instead of running straight on.
  EXPECT_EQ(h->trace.size(), 1u);
  e.Step(kDt);
  EXPECT_EQ(h->trace.back(), "after@1");
}

TEST_F(Fixture, TimeScaleStretchesScaledWaitsOnly) {
  Host* h = e.Create("h")->AddComponent<Host>();
  e.time().SetTimeScale(0.5f);
  h->StartCoroutine(h->Waits(2 * kDt));
  h->StartCoroutine(h->Realtime());
  // At half scale a frame adds 1/128 s, so the scaled wait of 2/64 s needs four frames, as many as
  // the unscaled wait of 4/64 s. Realtime writes nothing at its start, hence the single "begin".
  for (int i = 0; i < 4; ++i) e.Step(kDt);
  EXPECT_EQ(h->trace, (std::vector<std::string>{"begin", "after@4", "real@4"}));
  e.time().SetTimeScale(0);
  h->StartCoroutine(h->Waits(kDt));
  for (int i = 0; i < 10; ++i) e.Step(kDt);
  EXPECT_EQ(h->trace.back(), "begin");  // paused time never elapses
}

TEST_F(Fixture, WaitUntilChecksEachFrame) {
  Host* h = e.Create("h")->AddComponent<Host>();
  bool flag = true;
  h->StartCoroutine(h->Until(&flag));
  EXPECT_TRUE(h->trace.empty());  // even a true predicate waits for the next frame
  // Cleared before the first step, so the true value seen at the start is not remembered: the
  // predicate is asked again in frames 1, 2 and 3.
  flag = false;
  e.Step(kDt);
  e.Step(kDt);
  EXPECT_TRUE(h->trace.empty());
  flag = true;
  e.Step(kDt);
  EXPECT_EQ(h->trace, (std::vector<std::string>{"until@3"}));
}

TEST_F(Fixture, RoutinesEndWhenObjectDeactivatedOrDestroyed) {
  GameObject* o = e.Create("h");
  Host* h = o->AddComponent<Host>();
  h->StartCoroutine(h->Forever());
  e.Step(kDt);
  EXPECT_EQ(h->trace.size(), 1u);
  o->SetActive(false);
  // The routine ends inside SetActive itself; no frame has to pass.
  EXPECT_EQ(h->runningRoutineCount(), 0u);
  o->SetActive(true);
  e.Step(kDt);
  EXPECT_EQ(h->trace.size(), 1u);  // not restarted by reactivation

  h->StartCoroutine(h->Forever());
  e.Step(kDt);
  EXPECT_EQ(h->trace.size(), 2u);
  e.Destroy(o);
  e.Step(kDt);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Fixture, StartOnInactiveObjectIsRefusedAndLogged) {
  GameObject* o = e.Create("sleepy");
  Host* h = o->AddComponent<Host>();
  o->SetActive(false);
  // Calling Waits only creates the routine. As the start is refused, its body never runs and the
  // trace stays empty.
  RoutineHandle handle = h->StartCoroutine(h->Waits(1));
  EXPECT_FALSE(handle);
  EXPECT_TRUE(h->trace.empty());
  EXPECT_TRUE(log.Contains("'sleepy' is inactive"));
}

TEST_F(Fixture, StopByHandleAndStopFromInside) {
  Host* h = e.Create("h")->AddComponent<Host>();
  RoutineHandle a = h->StartCoroutine(h->Forever());
  h->StartCoroutine(h->Forever());
  e.Step(kDt);
  EXPECT_EQ(h->trace.size(), 2u);
  h->StopCoroutine(a);
  h->StopCoroutine(a);  // stale handle: nothing
  e.Step(kDt);
  // The first frame gives one tick from each of two routines; after the stop only one is left, so
  // the total is 2 + 1 = 3.
  EXPECT_EQ(h->trace.size(), 3u);

  struct SelfStopper : Component {
    int steps = 0;
    Routine Run() {
      for (;;) {
        ++steps;
        // The first step runs inside StartCoroutine and the second in frame 1. The stop lets the
        // body run on to its co_await, and it is not resumed after that, so five frames still give
        // two steps.
        if (steps == 2) StopAllCoroutines();  // stops itself at its next suspension
        co_await NextFrame();
      }
    }
  };
  auto* s = e.Create("s")->AddComponent<SelfStopper>();
  s->StartCoroutine(s->Run());
  for (int i = 0; i < 5; ++i) e.Step(kDt);
  EXPECT_EQ(s->steps, 2);
}

TEST_F(Fixture, ExceptionEndsRoutineAndIsLogged) {
  struct Thrower : Component {
    Routine Run() {
      co_await NextFrame();
      throw std::runtime_error("boom");
    }
  };
  auto* t = e.Create("t")->AddComponent<Thrower>();
  t->StartCoroutine(t->Run());
  // The exception does not leave Step: its text goes to the log and the routine is removed.
  e.Step(kDt);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(e.routineCount(), 0u);
}

// ---- platform services ----

TEST(Prefs, SurviveRestartAndTornWrite) {
  testsupport::TempFolder dir("orbalt-prefs");
  std::string path = dir.path() + "/prefs.json";
  {
    JsonPrefs p(path);
    p.SetInt("n", 7);
    p.SetFloat("f", 0.25f);
    p.SetString("s", "hello");
    ASSERT_TRUE(p.Save());
  }
  // A crash during the next write leaves a partial temporary file; the kept file is untouched.
  ASSERT_TRUE(WriteFileAtomic(path + ".tmp.partial", "{\"n\": {\"i\""));
  {
    // Written directly, not through WriteFileAtomic, to leave cut-off JSON under the temporary
    // name.
    std::FILE* f = std::fopen((path + ".tmp").c_str(), "w");
    std::fputs("{\"n\":", f);
    std::fclose(f);
  }
  CaptureLog log;
  JsonPrefs q(path, &log);
  EXPECT_EQ(q.GetInt("n"), 7);
  EXPECT_FLOAT_EQ(q.GetFloat("f"), 0.25f);
  EXPECT_EQ(q.GetString("s"), "hello");
  EXPECT_EQ(q.GetInt("s", -1), -1);  // another type reads as the default
  EXPECT_TRUE(q.HasKey("s"));
  q.DeleteKey("s");
  EXPECT_FALSE(q.HasKey("s"));

  // A corrupt file is ignored with a log line and replaced by the next save.
  ASSERT_TRUE(WriteFileAtomic(path, "not json"));
  JsonPrefs r(path, &log);
  EXPECT_FALSE(r.HasKey("n"));
  EXPECT_TRUE(log.Contains("unreadable preferences"));
  r.SetInt("n", 1);
  ASSERT_TRUE(r.Save());
  // Read through a new instance, so the value has to come from the disk.
  EXPECT_EQ(JsonPrefs(path).GetInt("n"), 1);
}

TEST(Files, PathsStayInsideTheDataFolder) {
  // Refused are the empty path, an absolute one, parent steps at the front or in the middle, an
  // empty or single-dot part, and a backslash.
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "./a", "a\\b"}) {
    EXPECT_FALSE(IsSafeRelativePath(bad)) << bad;
  }
  EXPECT_TRUE(IsSafeRelativePath("event.bytes"));
  EXPECT_TRUE(IsSafeRelativePath("a/b.json"));
  MemoryFiles f;
  // The in-memory files apply the path rule too, so tests using them meet the same refusals.
  EXPECT_FALSE(f.Write("../escape", "x"));
  EXPECT_TRUE(f.Write("event.bytes", "x"));
  std::string out;
  EXPECT_TRUE(f.Read("event.bytes", out));
  EXPECT_EQ(out, "x");
}

TEST(Settings, LaterSourcesOverrideEarlier) {
  Settings s;
  // 15 is the built-in default, in force until a source sets the key.
  EXPECT_EQ(s.GetInt("request_timeout"), 15);
  ASSERT_TRUE(s.LoadJson(R"({"request_timeout": 20, "server_url": "http://127.0.0.1:9/"})"));
  EXPECT_EQ(s.GetInt("request_timeout"), 20);
  setenv("ORBALT_SERVER_URL", "http://127.0.0.1:7/", 1);
  s.LoadEnvironment();
  // The environment is shared by the whole process, so the variable is removed as soon as it has
  // been read; the settings keep their copy.
  unsetenv("ORBALT_SERVER_URL");
  EXPECT_EQ(s.Get("server_url"), "http://127.0.0.1:7/");
  s.Set("server_url", "http://127.0.0.1:5/");
  EXPECT_EQ(s.Get("server_url"), "http://127.0.0.1:5/");
  // A list is accepted neither as a value nor as the outermost element.
  EXPECT_FALSE(s.LoadJson(R"({"a": [1]})"));
  EXPECT_FALSE(s.LoadJson("[]"));
}

TEST(Application, OpensOnlyWebAddressesAndKeepsDeviceId) {
  testsupport::TempFolder dir("orbalt-app");
  Settings s;
  HeadlessApplication app(s, dir.path());
  EXPECT_TRUE(app.OpenURL("https://store.example.com/details?id=x"));
  // Other schemes, a web address without a host and one without its colon are refused, and none of
  // them is added to openedUrls.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://", "ftp://x", "HTTP//x"})
    EXPECT_FALSE(app.OpenURL(bad)) << bad;
  EXPECT_EQ(app.openedUrls().size(), 1u);
  std::string id = app.deviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  // A second application on the same folder reports the same id, so the id is kept there and not
  // drawn anew.
  HeadlessApplication again(s, dir.path());
  EXPECT_EQ(again.deviceUniqueIdentifier(), id);
}

TEST(Random, RangesAndSeeding) {
  DefaultRandom r(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    // The integer range excludes its upper bound, so the draws are 3, 4 or 5, while the float
    // range below may include both ends.
    int v = r.Range(3, 6);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 6);
    sawMin |= v == 3;
    float f = r.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An integer range that is empty or reversed returns its first bound instead of failing.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
  // Two generators with the same seed must agree on their first draw.
  DefaultRandom a(7), b(7);
  EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

// A float range written high-to-low (the fire bomb's areas are) draws between its bounds, over the whole
// span, as the same range written low-to-high does.
TEST(Random, FloatRangeWrittenHighToLowDrawsBetweenItsBounds) {
  DefaultRandom r(42);
  for (auto [from, to] : {std::pair{-3.0f, -7.0f}, std::pair{5.0f, 3.0f}, std::pair{1.0f, -1.0f}}) {
    const float lo = std::min(from, to), hi = std::max(from, to), mid = (lo + hi) / 2;
    int below = 0, above = 0;
    for (int i = 0; i < 2000; ++i) {
      float v = r.Range(from, to);
      ASSERT_GE(v, lo) << from << " to " << to;
      ASSERT_LE(v, hi) << from << " to " << to;
      (v < mid ? below : above) += 1;
    }
    // About 1000 of the 2000 draws belong in each half. The standard deviation is near 22, so 800
    // leaves wide room while a range that used only half its span would fail.
    EXPECT_GT(below, 800) << from << " to " << to;
    EXPECT_GT(above, 800) << from << " to " << to;
  }
}

TEST(Clock, SimulatedClockMovesWithFramesAndWallChangesLeaveMonotonic) {
  SimulatedClock clock(SystemTime{}, -5 * 3600);
  Engine e{PlatformOptions{.clock = &clock}};
  // Step also advances the simulated clock: 64 frames of 1/64 s add exactly 1 s to both monotonic
  // and UTC time.
  for (int i = 0; i < 64; ++i) e.Step(kDt);
  EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), 1.0);
  EXPECT_EQ(clock.UtcNow(), SystemTime{} + std::chrono::seconds(1));
  clock.SetUtc(SystemTime{} + std::chrono::hours(48));
  EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), 1.0);
  // 48 h UTC with an offset of -5 h is 43 h local.
  EXPECT_EQ(clock.LocalNow(), SystemTime{} + std::chrono::hours(43));
}

TEST(Transform, WorldPositionAndReparenting) {
  Engine e;
  GameObject* p = e.Create("p");
  p->transform().SetLocalPosition({10, 0, 0});
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = e.Create("c", p);
  c->transform().SetLocalPosition({1, 1, 0});
  // The parent's scale applies before its position: (10 + 2 * 1, 0 + 2 * 1, 0) = (12, 2, 0).
  EXPECT_EQ(c->transform().position(), Vector3(12, 2, 0));
  // With true the world position is kept and the local one recomputed. Going back under p gives
  // ((12 - 10) / 2, 2 / 2, 0) = (1, 1, 0).
  c->transform().SetParent(nullptr, true);
  EXPECT_EQ(c->transform().position(), Vector3(12, 2, 0));
  c->transform().SetParent(&p->transform(), true);
  EXPECT_EQ(c->transform().localPosition(), Vector3(1, 1, 0));
  EXPECT_EQ(p->transform().Find("c"), &c->transform());
  // c is already below p, so p keeps the null parent it had.
  p->transform().SetParent(&c->transform());  // a cycle is refused
  EXPECT_EQ(p->transform().parent(), nullptr);
}

}  // namespace
