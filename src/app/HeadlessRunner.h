// Runs the game headless: a fixed frame time on a simulated clock, one progress line per step on a stream
// (scene loads, loading percentage, each request's path and result, popups opened), optional taps that a
// player would make to go on, and an exit condition. Each step waits for the replies of the requests in
// flight (each up to its time-out), so a run with the same seed against the same server state gives the
// same game-time trace however slow the server answers.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutoPlayer.h"
#include "battle/GameMode.h"
#include "engine/object.h"

namespace engine {
class Engine;
}
class TitleManager;

struct ProgressLine {
  double time;  // unscaled game time of the frame, seconds
  std::string text;
};

struct RunOptions {
  bool autoPlay = false;       // tap the start buttons (and, without an exit target, OK on message boxes)
  bool playStages = false;     // with autoPlay: play the stages and answer their popups (AutoPlayer)
  // "" (run until quit), "title-ready", "game", "stage:N" (stage N cleared) or "attempts:N" (N stage
  // attempts ended, cleared or failed).
  std::string exitAt;
  double maxSeconds = 0;       // of game time; 0 for no limit (an exit target defaults to 600)
  int autoRebirths = 1;        // with playStages: the most rebirths it takes, each once the level allows
  int statsEvery = 0;          // print memory and object counts every this many stage attempts; 0 never
  float fixedDt = 1.0f / 60.0f;

  // Played by the auto player or heading for an exit target: only such a run can be stuck, a run played
  // by hand goes on until the player quits.
  bool Automated() const { return autoPlay || !exitAt.empty(); }
};

// Whether the text is an exit target the runner knows.
bool IsExitTarget(const std::string& exitAt);

// A running process's resident memory, in kB (0 where it cannot be read).
long ResidentKilobytes();

class HeadlessRunner {
 public:
  // Real seconds a frame waits at most for the replies in flight. Every request ends by its own time-out
  // (the setting "request_timeout") well before; this only bounds one that has none.
  static constexpr double kReplyWaitLimit = 120;

  HeadlessRunner(engine::Engine& engine, RunOptions options, std::ostream& progress);
  ~HeadlessRunner();

  // Frames until the exit condition: 0 when the target was reached (or the game quit without one),
  // otherwise non-zero with the reason printed.
  int Run();
  // One frame and its observations, then a wait for the replies in flight; true while the run goes on.
  bool Step();
  // One frame of the given time and its observations, without waiting on the server (a windowed run on
  // the real clock); true while the run goes on.
  bool Frame(float dt);

  int exitCode() const { return m_exitCode; }
  const std::string& reason() const { return m_reason; }
  const std::vector<ProgressLine>& lines() const { return m_lines; }
  // The time of the first line that starts with the text, or -1.
  double TimeOf(std::string_view prefix) const;
  // Game seconds without a phase change or a kill after which a stage of an automated run counts as stuck.
  static constexpr double kSoftLockSeconds = 120;

 private:
  // One stage attempt: the phases as they were entered, with their start times.
  struct StageTrace {
    int level = 0;
    int fails = 0;
    double since = 0;
    double wallSince = 0;
    std::vector<std::pair<GameModePhase, double>> phases;
  };

  // The note is printed after the line but kept out of lines(), which stay the same for the same seed.
  void Print(std::string line, std::string_view wallNote = {});
  void Observe();
  void ObserveScene();
  void ObservePopups();
  void ObserveStage();
  static std::string FieldNote(GameMode& mode);
  void NoteKills(GameMode& mode, double now);
  void OnPhase(GameModePhase phase, double now);
  void OnStageCleared(int level, double now);
  void OnAttemptEnded();
  void PrintStats();
  // The exit target is met: the stage stops, the last stage update goes out, and the run ends once no
  // request is pending and that update was acknowledged.
  void BeginExit(std::string reason);
  void UpdateExit();
  void Finish(int code, std::string reason, std::string_view wallNote = {});

  engine::Engine& m_engine;
  RunOptions m_options;
  std::ostream& m_out;
  std::vector<ProgressLine> m_lines;
  uint64_t m_sceneLoads = 0;
  int m_loadingPercent = -1;
  std::vector<const void*> m_openPopups;
  AutoPlayer m_auto;
  engine::Ref<TitleManager> m_title;
  engine::Ref<GameMode> m_mode;
  double m_nextLookup = 0;
  int m_exitStage = 0;
  int m_exitAttempts = 0;
  int m_attempts = 0;
  StageTrace m_trace;
  GameModePhase m_phase = GMP_Done;
  double m_phaseSince = 0;   // the last phase change or kill
  size_t m_monsters = 0;     // on the field in the last frame
  bool m_statsDue = false;   // print the counts at the next stage's countdown
  std::string m_exitDue;     // the exit target is met, once the stage road reaches the next stage
  std::string m_exitReason;  // set once the exit begins
  bool m_exitUpdateSent = false;
  int m_exitUpdateResult = 0;  // of the last stage update after the exit target, 0 while none has ended
  double m_wallStart = 0;
  bool m_done = false;
  int m_exitCode = 0;
  std::string m_reason;
  double m_startTime = 0;
};

