// The hub's queues end to end against the stand-in server, over restarts of the client on the same device:
// the tutorials a first run meets and records, none of them in a second run; event notices one after
// another, hidden for the day across a restart and shown again the next day; options kept across a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "core/AudioManager.h"
#include "data/LanguageCode.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "menus/UIEvent.h"
#include "menus/UIOption.h"
#include "player/OptionManager.h"
#include "player/PlayerGameInfo.h"
#include "scenes/GameScenes.h"
#include "support/TempFolder.h"
#include "support/test_server.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UITutorial.h"
#include "ui/UIVRControl.h"

namespace {

using namespace std::chrono;

// Builds a UTC instant in December 2026, so At(28, 10) is 28 December 2026, 10:00. The notice
// tests depend on which calendar day this falls in.
engine::SystemTime At(int day, int hour) {
  return sys_days{year{2026} / December / day} + hours{hour};
}

// One device (prefs, files, data folder, clock) and one server; each Run is a start of the client.
struct Device {
  // The members down to input outlive a restart; only app, e and runner are rebuilt by Start.
  // Anything a second run remembers must therefore have come through the server, prefs, files or
  // data folder, or through process-wide state.
  std::unique_ptr<testsupport::TestServer> srv;
  engine::CaptureLog log;
  engine::SimulatedClock clock{At(28, 10)};
  engine::Settings settings;
  engine::MemoryFiles files;
  engine::JsonPrefs prefs;
  testsupport::TempFolder dataDir{"orbalt-queues"};
  engine::DefaultRandom random;
  engine::HeadlessInput input;
  std::unique_ptr<engine::HeadlessApplication> app;
  std::unique_ptr<engine::Engine> e;
  std::ostringstream out;
  std::unique_ptr<HeadlessRunner> runner;

  explicit Device(server::Options options = testsupport::HeadlessOptions()) {
    srv = std::make_unique<testsupport::TestServer>(std::move(options));
    settings.Set("server_url", srv->BaseUrl());
    settings.Set("request_timeout", "3");
  }
  ~Device() { Stop(); }
  // Tears down in reverse order of building, because the runner holds a reference to the engine
  // and the engine holds a raw pointer to app. It does nothing when no client is running, so Start
  // and the destructor can both call it.
  void Stop() {
    runner.reset();
    e.reset();
    app.reset();
  }
  void Start(RunOptions run) {
    Stop();
    // Reseeding on each start gives every run the same random sequence, however much the run
    // before it drew.
    random.Seed(5);
    app = std::make_unique<engine::HeadlessApplication>(settings, dataDir.path(), &log);
    e = std::make_unique<engine::Engine>(engine::PlatformOptions{.log = &log, .clock = &clock, .random = &random,
                                                                 .prefs = &prefs, .files = &files, .app = app.get(),
                                                                 .settings = &settings, .input = &input});
    std::string why;
    ASSERT_TRUE(e->platform().resources.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(e->platform().resources, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    ASSERT_TRUE(InstallGame(*e, {.designDataFolder = ORBALT_DATA_DIR}, &why)) << why;
    e->LoadSceneImmediate(kIntroScene);
    run.autoPlay = true;
    runner = std::make_unique<HeadlessRunner>(*e, run, out);
  }
  // Steps the client until done() holds, with the limit counted in the engine's unscaled time
  // rather than wall time. done() is tested before each step and each() runs after it. If time
  // runs out or the runner ends, done() is asked once more for the result. A done() that is always
  // false turns this into "run for that many seconds".
  bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    const double end = e->time().unscaledTime() + seconds;
    while (!done()) {
      if (e->time().unscaledTime() >= end || !runner->Step()) return done();
      if (each) each();
    }
    return true;
  }
  GameMode* Mode() const { return e->FindObjectOfType<GameMode>(); }
  bool Playing() const { return Mode() && Mode()->GetPhase() == GMP_Play; }
  // Gives null both when there is no popup manager yet and when the popup is not open, so callers
  // can poll it from the first step.
  template <class T>
  T* Showing(UI_ID id) const {
    PopUpManager* p = PopUpManager::Instance();
    return p && p->IsPopupUIOpened(id) ? p->GetPopUpUI<T>(id) : nullptr;
  }
  // Reads the player's record from the server, found through the client's access token, so a test
  // sees what was really stored and not the client's own copy. The client must be running and
  // logged in.
  server::Json Record() const {
    PlayerGameInfo* state = PlayerGameInfo::Instance();
    return srv->server().Player(srv->server().TokenOwner(state->GetAccessToken()))["record"];
  }
};

// Notes each tutorial as it opens.
struct TutorialWatch {
  // Called once after each step, it adds an entry only on the change from not open to open. A
  // closing popup counts as not open, so the steps open, open, closing, open give two entries,
  // even if the same popup object is used again.
  std::vector<TutorialPhase> met;
  bool wasOpen = false;
  void operator()(const Device& d) {
    const UITutorial* t = d.Showing<UITutorial>(UI_TUTORIAL);
    const bool open = t && !t->IsClosing();
    if (open && !wasOpen) met.push_back(t->m_eTutorialPhase);
    wasOpen = open;
  }
};

TEST(QueuesE2E, AFirstRunMeetsAndRecordsItsTutorialsInOrderAndASecondRunNone) {
  Device d;
  d.Start({.playStages = true, .exitAt = "stage:3"});
  TutorialWatch first;
  ASSERT_EQ(0, [&] {
    while (d.runner->Step()) first(d);
    return d.runner->exitCode();
  }()) << d.out.str();
  // Stops the test here if fewer than two were met, since the next lines index the first two.
  ASSERT_GE(first.met.size(), 2u) << d.out.str();
  EXPECT_EQ(first.met[0], FTP_BaseControl);
  EXPECT_EQ(first.met[1], FTP_5Gold);
  std::vector<TutorialPhase> recorded;
  const server::Json record = d.Record();
  // Keeps the server's order and skips entries not marked done, so the comparison below checks the
  // order as well as the content.
  for (const server::Json& t : record["tutorial_info"])
    if (t.value("bDone", false)) recorded.push_back(static_cast<TutorialPhase>(t["ePhase"].get<int>()));
  EXPECT_EQ(recorded, first.met) << record["tutorial_info"].dump();

  // Same device and server, but played further, to stage 5. This run may meet tutorials the first
  // never reached; only a repeat of one from the first run fails.
  d.Start({.playStages = true, .exitAt = "stage:5"});
  TutorialWatch second;
  ASSERT_EQ(0, [&] {
    while (d.runner->Step()) second(d);
    return d.runner->exitCode();
  }()) << d.out.str();
  for (TutorialPhase p : second.met)
    EXPECT_EQ(std::find(first.met.begin(), first.met.end(), p), first.met.end()) << "met again: " << int(p);
}

server::Options TwoNotices() {
  server::Options o = testsupport::HeadlessOptions();
  // Both notices run from 1 December to 31 January, which covers every date the test sets, so the
  // date window itself never hides one.
  for (int id : {1, 2})
    o.events.push_back({{"id", id}, {"image", "event_" + std::to_string(id)}, {"button_text", "$strKey_Event_Title"},
                        {"url", ""}, {"start_event", "2026-12-01 00:00:00"}, {"end_event", "2027-01-31 00:00:00"},
                        {"only_one", false}});
  return o;
}

// The notices a run shows until play goes on, in order; hideFirst ticks do-not-today on notice 1.
std::vector<int> NoticesOfARun(Device& d, bool hideFirst) {
  std::vector<int> shown;
  const UIEvent* last = nullptr;
  int lastId = 0;
  d.Start({});
  // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(d.RunUntil([&] { return d.Mode() && d.Mode()->GetPhase() == GMP_Play; }, 120)) << d.out.str();
  d.RunUntil([] { return false; }, 20, [&] {
    UIEvent* n = d.Showing<UIEvent>(UI_EVENT);
    if (!n || !n->m_EventInfo) return;
    // Compares the id as well as the pointer, since a popup object may be used again for the next
    // notice. The pointer is only compared, never followed, so it may outlive its popup.
    if (n != last || n->m_EventInfo->m_nID != lastId) {
      // A notice opens only once the one before it has closed.
      EXPECT_EQ(std::count(shown.begin(), shown.end(), n->m_EventInfo->m_nID), 0);
      shown.push_back(n->m_EventInfo->m_nID);
      last = n;
      lastId = n->m_EventInfo->m_nID;
      // Runs only on the step where a notice is first seen, so the box is ticked once and not
      // toggled on later steps.
      if (hideFirst && lastId == 1) engine::Pointer::Tap(&n->m_btnDoNotToday->gameObject());
    }
  });
  return shown;
}

TEST(QueuesE2E, NoticesQueueAndHideForTodayHoldsUntilARestartOnTheNextDay) {
  Device d(TwoNotices());
  EXPECT_EQ(NoticesOfARun(d, true), (std::vector<int>{1, 2})) << d.out.str();
  d.clock.SetUtc(At(28, 22));
  EXPECT_EQ(NoticesOfARun(d, false), (std::vector<int>{2})) << d.out.str();
  // This is 23 hours after the first run's start, less than a full day, so the notice must return
  // with the calendar date and not after 24 hours.
  d.clock.SetUtc(At(29, 9));
  EXPECT_EQ(NoticesOfARun(d, false), (std::vector<int>{1, 2})) << d.out.str();
}

TEST(QueuesE2E, OptionsSurviveARestartAndTakeEffectAtTheStart) {
  Device d;
  d.Start({});
  ASSERT_TRUE(d.RunUntil([&] { return d.Mode() && d.e->FindObjectOfType<UIGameManager>(); }, 120)) << d.out.str();
  UIGameManager* hub = d.e->FindObjectOfType<UIGameManager>();
  hub->OnClickOption();
  auto* option = d.Showing<UIOption>(UI_OPTION);
  ASSERT_NE(option, nullptr);
  option->OnClickSoundPlayOff();
  option->OnBGMSoundVolumeDone(0.25f);
  option->OnEffectSoundVolumeDone(0.5f);
  option->OnChangePad(VRT_Pad);
  option->OnLangurageChangeStart("Korean");
  // The language change takes several steps; restarting before it ends could lose the choice.
  ASSERT_TRUE(d.RunUntil([&] { return !option->IsLanguageChanging(); }, 10));
  EXPECT_EQ(hub->m_UIVRControl->GetVRType(), VRT_Pad);

  // Destroys the first client, so hub and option dangle from here on and the hub is looked up
  // again below.
  d.Start({});
  ASSERT_TRUE(d.RunUntil([&] { return d.Mode() && d.e->FindObjectOfType<UIGameManager>(); }, 120)) << d.out.str();
  d.RunUntil([] { return false; }, 1);
  EXPECT_FALSE(OptionManager::GetSoundPlay());
  // The two volumes differ, so a mix-up between music and effects would show.
  EXPECT_FLOAT_EQ(OptionManager::GetBGMSoundVolume(), 0.25f);
  EXPECT_FLOAT_EQ(OptionManager::GetEffectSoundVolume(), 0.5f);
  EXPECT_EQ(OptionManager::GetPadType(), VRT_Pad);
  // Music is off because sound play is off, yet its volume rate is still restored.
  EXPECT_FALSE(AudioManager::Instance()->bgmSound().active());
  EXPECT_FLOAT_EQ(AudioManager::Instance()->GetBGMVolumeRate(), 0.25f);
  EXPECT_FLOAT_EQ(AudioManager::Instance()->effectSound().GetEffectSoundVolumeRate(), 0.5f);
  EXPECT_EQ(d.e->FindObjectOfType<UIGameManager>()->m_UIVRControl->GetVRType(), VRT_Pad);
  // The tables stay loaded in this process; the stored choice is what a new process loads.
  EXPECT_EQ(LanguageCode::Get(), "Korean");
  EXPECT_EQ(OrbaltDataManager::GetLanguage(), rtDataEnum::TABLE::LanguageKorean);
  // Loads the English tables again so that Korean does not carry over into tests run later in this
  // process.
  OrbaltDataManager::LoadLanguageData(rtDataEnum::TABLE::LanguageEnglish);
  d.Stop();
}

}  // namespace
