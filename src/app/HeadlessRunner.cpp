/*
 * Steps the engine frame by frame, prints a time-stamped line for each change it sees, and turns
 * the end of the run into an exit code. Each frame first advances the engine, then observes scene,
 * popups and stage in that order, then checks for a quit and the time limit, and last lets the
 * automatic player tap. A met stage or attempts target does not end the run at once: it waits for
 * the next set-up, pauses the stage and sends one last update, whose result decides the code.
 * Finish marks the run as done, and the observers check that mark so that a later one cannot
 * replace the verdict.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>

#include "engine/engine.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/widgets.h"
#include "battle/Player.h"
#include "battle/UnitManager.h"
#include "battle/UnitPoolManager.h"
#include "battle/WeaponPoolManager.h"
#include "core/EffectPoolManager.h"
#include "net/WebNetwork.h"
#include "net/WebNetworkLib.h"
#include "player/PlayerGameInfo.h"
#include "scenes/GameScenes.h"
#include "scenes/TitleManager.h"
#include "ui/PopUpManager.h"
#include "ui/UIGameManager.h"
#include "ui/UIMessageBox.h"
#include "ui/UIPopUpTemplate.h"

namespace {

constexpr std::string_view kStageTarget = "stage:";
constexpr std::string_view kAttemptsTarget = "attempts:";
constexpr std::string_view kUpdatePath = "stage/updateInfo";
constexpr double kLookupEvery = 0.25;  // game seconds between two searches for an object not found yet

// Steady clock, so a change of the system's time cannot bend a duration. Only differences between
// two calls mean anything.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The number after the prefix (a whole number above 0), or 0.
int TargetNumber(const std::string& exitAt, std::string_view prefix) {
  // "stage:12" gives 12 for the prefix "stage:"; "stage:", "stage:0" and "stage:1x" all give 0,
  // which callers read as "not this target".
  if (exitAt.size() <= prefix.size() || exitAt.compare(0, prefix.size(), prefix) != 0) return 0;
  int n = 0;
  for (char c : exitAt.substr(prefix.size())) {
    // The bound is tested before the next digit is added, so n stays at 10000009 or less and the
    // multiplication cannot overflow an int.
    if (c < '0' || c > '9' || n > 1000000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

const char* PhaseName(GameModePhase phase) {
  // Indexed by the enum's value, so the order must follow GameModePhase. A value past the end, or
  // a negative one made huge by the cast, prints as "?".
  static constexpr const char* kNames[] = {"init", "ready", "waves", "boss warning", "boss", "clear",
                                           "done", "restart", "rebirth", "time warp", "next"};
  const auto i = static_cast<size_t>(phase);
  return i < std::size(kNames) ? kNames[i] : "?";
}

std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Pooled objects: lent out, and in all (the idle ones are what the pools have warmed up to).
struct PoolCounts {
  size_t lent = 0;
  size_t all = 0;
};

// A pool that is not inited adds nothing to the counts.
template <class Pool>
void CountPool(PoolCounts& c) {
  if (!Pool::IsInited()) return;
  c.lent += Pool::Instance()->lentCount();
  c.all += Pool::Instance()->objectCount();
}

// The weapon pools are counted group by group, and their total is the sum of used and unused
// objects.
PoolCounts PooledObjects() {
  PoolCounts c;
  CountPool<UnitPoolManager>(c);
  CountPool<EffectPoolManager>(c);
  if (WeaponPoolManager::IsInited())
    for (const auto& [type, group] : WeaponPoolManager::Instance()->m_dicPoolGroup)
      if (group) {
        c.lent += group->useCount();
        c.all += group->useCount() + group->unuseCount();
      }
  return c;
}

}  // namespace

// An empty target is valid too: it means a run that ends by quitting or by the time limit.
bool IsExitTarget(const std::string& exitAt) {
  return exitAt.empty() || exitAt == "title-ready" || exitAt == "game" || TargetNumber(exitAt, kStageTarget) > 0 ||
         TargetNumber(exitAt, kAttemptsTarget) > 0;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  // The second number in statm is the resident set in pages, counted here as 4 kB each: 2560 pages
  // give 10240. Where the file cannot be read the result is 0.
  if (!(statm >> pages >> resident)) return 0;
  return resident * 4;
}

// m_auto is built from m_options, not from the moved-from parameter, so m_options must be declared
// before it. The player is told to answer message boxes only in a run without a target, because
// with one an open box ends the run as a failure.
HeadlessRunner::HeadlessRunner(engine::Engine& engine, RunOptions options, std::ostream& progress)
    : m_engine(engine),
      m_options(std::move(options)),
      m_out(progress),
      m_auto(engine, m_options.exitAt.empty(), m_options.playStages, m_options.autoRebirths) {
  // A run with a target needs a limit, or a target never reached would keep it going for ever;
  // without a target, no limit means to play until the game quits.
  if (m_options.maxSeconds <= 0 && !m_options.exitAt.empty()) m_options.maxSeconds = 600;
  m_exitStage = TargetNumber(m_options.exitAt, kStageTarget);
  m_exitAttempts = TargetNumber(m_options.exitAt, kAttemptsTarget);
  m_sceneLoads = m_engine.sceneLoadCount();
  m_startTime = m_engine.time().unscaledTime();
  m_wallStart = WallSeconds();
  // The callback holds this object's address, which is why the destructor takes it off again.
  if (WebNetworkLib* lib = WebNetworkLib::Instance())
    lib->SetOnRequestEnded([this](std::string_view path, int32_t result) {
      Print("request " + std::string(path) + " -> " + std::to_string(result));
      // Only an update that ends after the exit update was sent counts. 0 stays for "no answer
      // yet", 1 is success, and any other result becomes -1.
      if (m_exitUpdateSent && path == kUpdatePath) m_exitUpdateResult = result == 1 ? 1 : -1;
    });
  // ObserveScene reports only changes of the load count, so a scene loaded before this object
  // existed is announced here.
  if (m_sceneLoads > 0) Print("scene " + m_engine.activeSceneName());
}

HeadlessRunner::~HeadlessRunner() {
  if (WebNetworkLib::IsInited()) WebNetworkLib::Instance()->SetOnRequestEnded(nullptr);
}

// wallNote goes to the stream but not into m_lines, so the kept lines do not vary with the
// machine's speed. The line is moved away last, after it has been written.
void HeadlessRunner::Print(std::string line, std::string_view wallNote) {
  double t = m_engine.time().unscaledTime();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.2f] ", t);
  m_out << "orbalt: " << stamp << line << wallNote << std::endl;
  m_lines.push_back({t, std::move(line)});
}

// Time of the first kept line that starts with the prefix. -1 stands for "none", since 0 can be a
// real time.
double HeadlessRunner::TimeOf(std::string_view prefix) const {
  for (const ProgressLine& l : m_lines)
    if (std::string_view(l.text).substr(0, prefix.size()) == prefix) return l.time;
  return -1;
}

// Only records and prints the outcome; the caller must still return, and the loop stops when Frame
// sees m_done.
void HeadlessRunner::Finish(int code, std::string reason, std::string_view wallNote) {
  m_done = true;
  m_exitCode = code;
  m_reason = std::move(reason);
  Print(code == 0 ? "done: " + m_reason : "failed: " + m_reason, wallNote);
}

int HeadlessRunner::Run() {
  while (Step()) {
  }
  return m_exitCode;
}

bool HeadlessRunner::Step() {
  if (!Frame(m_options.fixedDt)) return false;
  // The next frame waits for the replies in flight, so game time does not depend on the server's latency.
  engine::Http& http = m_engine.platform().http;
  if (http.activeCount() > 0) http.AwaitActive(kReplyWaitLimit);
  return true;
}

// Returns false once the run is over. Observing comes before the quit and time checks, so a target
// met in the very frame of the limit still counts as success. The player's taps come last and are
// therefore seen by the next engine step.
bool HeadlessRunner::Frame(float dt) {
  if (m_done) return false;
  m_engine.Step(dt);
  Observe();
  if (m_done) return false;
  if (m_engine.platform().app.quitRequested()) {
    if (m_options.exitAt.empty()) Finish(0, "the game quit");
    else Finish(1, "the game quit before " + m_options.exitAt);
    return false;
  }
  if (m_options.maxSeconds > 0 && m_engine.time().unscaledTime() - m_startTime >= m_options.maxSeconds) {
    if (m_options.exitAt.empty()) Finish(0, "time is up");
    else Finish(1, "no " + m_options.exitAt + " within " + std::to_string(static_cast<int>(m_options.maxSeconds)) +
                       " s of game time");
    return false;
  }
  // From here on the automatic player is not called, so nothing new is bought or started while the
  // last update is under way. The quit and time checks above still apply.
  if (!m_exitReason.empty()) {
    UpdateExit();
    return !m_done;
  }
  if (m_options.autoPlay) m_auto.Frame(m_mode.get());
  return true;
}

void HeadlessRunner::Observe() {
  // The scene goes first because a load drops the title, stage and popups remembered from the
  // scene before.
  ObserveScene();
  if (m_done) return;
  ObservePopups();
  if (m_done) return;
  ObserveStage();
}

void HeadlessRunner::ObserveScene() {
  // The count is compared rather than the name, so loading the same scene again is noticed too.
  if (m_engine.sceneLoadCount() != m_sceneLoads) {
    m_sceneLoads = m_engine.sceneLoadCount();
    Print("scene " + m_engine.activeSceneName());
    m_loadingPercent = -1;
    m_openPopups.clear();
    m_title = nullptr;
    m_mode = nullptr;
    // Lets the search below run in this same frame instead of waiting out the old interval.
    m_nextLookup = 0;
    m_auto.OnSceneLoaded();
    if (m_options.exitAt == "game" && m_engine.activeSceneName() == kGameScene) {
      Finish(0, "the game scene is loaded");
      return;
    }
  }
  const double now = m_engine.time().unscaledTime();
  // Searches only until one of the two is found: a miss at 10.00 s is repeated from 10.25 s on.
  if (!m_title && !m_mode && now >= m_nextLookup) {
    m_nextLookup = now + kLookupEvery;
    if (m_engine.activeSceneName() == kGameScene) m_mode = m_engine.FindObjectOfType<GameMode>();
    else m_title = m_engine.FindObjectOfType<TitleManager>();
  }
  if (TitleManager* title = m_title.get()) {
    // The percentage is reported only while its label is visible. It starts from -1 after a load,
    // so 0% is printed as well.
    if (title->m_nLoadingPercent != m_loadingPercent && title->m_labelLoading &&
        title->m_labelLoading->gameObject().activeInHierarchy()) {
      m_loadingPercent = title->m_nLoadingPercent;
      Print("loading " + std::to_string(m_loadingPercent) + "%");
    }
    if (m_options.exitAt == "title-ready" && title->startPanelOpened()) Finish(0, "the start panel is open");
  }
}

// Reports each popup once while it stays open, knowing it by its address. The remembered list is
// replaced every frame, so a popup that was gone for a frame is reported again; the old pointers
// are compared but never followed.
void HeadlessRunner::ObservePopups() {
  PopUpManager* popups = PopUpManager::Instance();
  std::vector<const void*> open;
  if (popups)
    for (UIPopUp* p : popups->openPopups()) {
      open.push_back(p);
      if (std::find(m_openPopups.begin(), m_openPopups.end(), p) != m_openPopups.end()) continue;
      std::string line = "popup " + std::string(UIPopUpTemplate::GetName(p->GetPopUIID()));
      if (auto* box = dynamic_cast<UIMessageBox*>(p)) {
        std::string title = box->m_labelTitle ? box->m_labelTitle->text : std::string();
        std::string text = box->m_labelDescription ? box->m_labelDescription->text : std::string();
        line += " \"" + title + "\": " + text;
        // A box already closing when first seen was answered by the player in its frame (the rebirth's
        // question); one left open (an error) ends a run with a target.
        if (!m_options.exitAt.empty() && !box->IsClosing()) {
          // Printed here because the return skips the print at the end of the loop.
          Print(line);
          Finish(1, "message box \"" + title + "\": " + text);
          return;
        }
      }
      Print(line);
    }
  m_openPopups = std::move(open);
}

// ---- stages ----

void HeadlessRunner::ObserveStage() {
  GameMode* mode = m_mode.get();
  if (!mode || !PlayerGameInfo::IsInited()) return;
  const double now = m_engine.time().unscaledTime();
  const int level = PlayerGameInfo::Instance()->GetCurStageLevel();
  // Level 0 marks a trace not begun yet. A higher level than the traced one means that stage was
  // cleared; a lower one just starts a new trace.
  if (m_trace.level == 0) m_trace = {.level = level, .since = now, .wallSince = WallSeconds(), .phases = {}};
  if (level > m_trace.level) OnStageCleared(m_trace.level, now);
  else if (level != m_trace.level) m_trace = {.level = level, .since = now, .wallSince = WallSeconds(), .phases = {}};
  // Comes after the level check, so a phase that begins in the frame of the clear belongs to the
  // new stage's trace.
  if (mode->GetPhase() != m_phase) OnPhase(mode->GetPhase(), now);
  if (m_done || !m_exitReason.empty()) return;
  // Stands before the exit check, so statistics due on the final attempt are still printed.
  if (m_statsDue && m_phase == GMP_Ready) {
    m_statsDue = false;
    PrintStats();
  }
  // The target is met once the attempt's road (results, offers, the next stage's set-up) is over.
  if (!m_exitDue.empty() && (m_phase == GMP_Ready || m_phase == GMP_Play)) {
    BeginExit(std::move(m_exitDue));
    return;
  }
  NoteKills(*mode, now);
  // m_phaseSince restarts on a phase change and on a kill, so this fires only when neither has
  // happened for the whole span.
  if (m_options.Automated() && now - m_phaseSince >= kSoftLockSeconds)
    Finish(1, "soft-lock: stage " + std::to_string(level) + " in phase " + PhaseName(m_phase) + " for " +
                  std::to_string(static_cast<int>(kSoftLockSeconds)) + " s of game time" + FieldNote(*mode));
}

// A kill is progress too: a slow fight whose monsters still die is no soft-lock.
void HeadlessRunner::NoteKills(GameMode& mode, double now) {
  UnitManager* units = mode.GetUnitManager();
  const size_t monsters = units ? units->GetMonsters().size() : 0;
  // Only a fall in the count restarts the clock: 5 to 4 does, 4 to 6 does not, so new monsters
  // alone are no progress.
  if (monsters < m_monsters) m_phaseSince = now;
  m_monsters = monsters;
}

// What is left on the field: the monsters, the nearest one's distance and its HP.
std::string HeadlessRunner::FieldNote(GameMode& mode) {
  UnitManager* units = mode.GetUnitManager();
  Player* player = mode.GetPlayer();
  if (!units || !player) return {};
  size_t left = 0;
  const Unit* nearest = nullptr;
  float best = 0;
  for (const auto& ref : units->GetMonsters()) {
    const Unit* monster = ref.get();
    // Dead monsters can still be in the list and must not be counted as left.
    if (!monster || monster->IsDead()) continue;
    ++left;
    const float d = (monster->GetPosition() - player->GetPosition()).magnitude();
    if (!nearest || d < best) nearest = monster, best = d;
  }
  std::string note = "; " + std::to_string(left) + " monsters left";
  if (nearest)
    note += ", the nearest " + Fixed(best, 1) + " away with HP " + Fixed(nearest->GetCurHP(), 0) + " of " +
            Fixed(nearest->GetMaxHP(), 0);
  return note + "; the player's HP " + Fixed(player->GetCurHP(), 0) + " of " + Fixed(player->GetMaxHP(), 0);
}

void HeadlessRunner::OnPhase(GameModePhase phase, double now) {
  // Kept because m_phase is overwritten next, and the phase before decides whether a restart was a
  // fail.
  const GameModePhase before = m_phase;
  m_phase = phase;
  m_phaseSince = now;
  // A fail fades into the stage set-up again; so does a new theme after its banner, which is no fail.
  if (phase == GMP_ReStage && before != GMP_Next) {
    ++m_trace.fails;
    // The clear line then lists the phases of the last attempt only, while m_trace.since stays, so
    // its total time includes the failed attempts.
    m_trace.phases.clear();
    OnAttemptEnded();
  }
  m_trace.phases.emplace_back(phase, now);
}

// level is a copy, so it still names the cleared stage after m_trace is replaced below.
void HeadlessRunner::OnStageCleared(int level, double now) {
  PlayerGameInfo& state = *PlayerGameInfo::Instance();
  std::string line = "stage " + std::to_string(level) + " cleared";
  if (m_trace.fails > 0) line += " after " + std::to_string(m_trace.fails) + (m_trace.fails == 1 ? " fail" : " fails");
  line += ":";
  for (size_t i = 0; i < m_trace.phases.size(); ++i) {
    // A phase ends where the next begins, and the last one ends now: starts at 10.0, 12.5 and 30.0
    // with now at 41.0 give 2.5, 17.5 and 11.0 s.
    const double end = i + 1 < m_trace.phases.size() ? m_trace.phases[i + 1].second : now;
    line += std::string(i ? ", " : " ") + PhaseName(m_trace.phases[i].first) + " " +
            Fixed(end - m_trace.phases[i].second, 1) + " s";
  }
  // The lower bound keeps the speed division below from dividing by zero.
  const double wall = std::max(WallSeconds() - m_trace.wallSince, 1e-6);
  line += "; gold " + Fixed(state.GetGoldCount(), 0) + ", gems " + Fixed(state.GetDiaCount(), 0) + "; " +
          Fixed(now - m_trace.since, 1) + " s of game time";
  Print(std::move(line), ", " + Fixed((now - m_trace.since) / wall, 0) + "x real time");
  m_trace = {.level = state.GetCurStageLevel(), .since = now, .wallSince = WallSeconds(), .phases = {}};
  OnAttemptEnded();
  if (m_exitStage > 0 && level >= m_exitStage && m_exitDue.empty()) m_exitDue = "stage " + std::to_string(level) + " cleared";
}

// Clears and fails both count as attempts. With statsEvery at 5, statistics fall due after
// attempts 5, 10, 15 and so on; 0 turns them off and must be tested before the remainder is taken.
void HeadlessRunner::OnAttemptEnded() {
  ++m_attempts;
  // Counted once the next attempt is set up and its field is empty.
  if (m_options.statsEvery > 0 && m_attempts % m_options.statsEvery == 0) m_statsDue = true;
  if (m_exitAttempts > 0 && m_attempts >= m_exitAttempts && m_exitDue.empty())
    m_exitDue = std::to_string(m_attempts) + " stage attempts";
}

// Lent pooled objects and active scene objects are what a leak grows; the idle ones parked in the pools
// only grow while a harder stage warms the pools up to more units alive at once.
void HeadlessRunner::PrintStats() {
  const PoolCounts pooled = PooledObjects();
  Print("attempt " + std::to_string(m_attempts) + ": resident " + std::to_string(ResidentKilobytes()) +
        " kB, pooled objects " + std::to_string(pooled.lent) + " lent of " + std::to_string(pooled.all) +
        ", scene objects " + std::to_string(m_engine.activeObjectCount()) + " active of " +
        std::to_string(m_engine.objectCount()));
}

// ---- exit ----

void HeadlessRunner::BeginExit(std::string reason) {
  // A reason that is not empty is what switches Frame over to UpdateExit and stops the stage
  // observation, so it must not be empty.
  m_exitReason = std::move(reason);
  if (GameMode* mode = m_mode.get()) mode->OnPause(true);
}

// Called every frame until the run is done. It first waits for the network to be idle and sends
// the last update, then waits for that request to end and reads its result.
void HeadlessRunner::UpdateExit() {
  WebNetwork* hub = WebNetwork::IsInited() ? WebNetwork::Instance() : nullptr;
  // Goods still flying are credited as they land, after which the last update carries their gold.
  const GameMode* mode = m_mode.get();
  const UIGameManager* ui = mode ? mode->m_getUIGameManager : nullptr;
  // Waiting for idle before sending also keeps an earlier update on the same path from being taken
  // for the last one. Flying goods matter only until the update is sent.
  const bool busy = (hub && hub->IsAnyNetworkDataPacketDoing()) ||
                    (WebNetworkLib::IsInited() && WebNetworkLib::Instance()->IsSending()) ||
                    (!m_exitUpdateSent && ui && ui->IsGoodsFlying());
  if (busy) return;
  if (!m_exitUpdateSent) {
    // Set before the call, because the request callback ignores updates that end while this is
    // false.
    m_exitUpdateSent = true;
    if (hub) hub->UpdateInfoForStage();
    // If no such packet is under way after the call, there is no reply to wait for, so the run
    // fails now rather than at the time limit.
    if (!hub || !hub->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage)) Finish(1, "the last stage update was not sent");
    return;
  }
  // No result yet; the time limit in Frame bounds this wait.
  if (m_exitUpdateResult == 0) return;
  const double game = m_engine.time().unscaledTime() - m_startTime;
  const double wall = std::max(WallSeconds() - m_wallStart, 1e-6);
  if (m_exitUpdateResult < 0) {
    Finish(1, "the last stage update failed");
    return;
  }
  // The wall-clock part goes in the note, outside the kept reason. 300 s of game time in 1.5 s
  // prints as 200x.
  Finish(0, m_exitReason + "; " + Fixed(game, 1) + " s of game time",
         " in " + Fixed(wall, 2) + " s, " + Fixed(game / wall, 0) + "x real time");
}
