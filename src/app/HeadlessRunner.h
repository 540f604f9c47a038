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

namespace engine {
class Engine;
}

struct ProgressLine {
  double time;  // unscaled game time of the frame, seconds
  std::string text;
};

struct RunOptions {
  bool autoPlay = false;       // tap the start buttons (and, without an exit target, OK on message boxes)
  std::string exitAt;          // "" (run until quit), "title-ready" or "game"
  double maxSeconds = 0;       // of game time; 0 for no limit (an exit target defaults to 600)
  float fixedDt = 1.0f / 60.0f;
};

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

 private:
  void Print(std::string line);
  void Observe();
  void AutoTap();
  void Finish(int code, std::string reason);

  engine::Engine& m_engine;
  RunOptions m_options;
  std::ostream& m_out;
  std::vector<ProgressLine> m_lines;
  uint64_t m_sceneLoads = 0;
  int m_loadingPercent = -1;
  std::vector<const void*> m_openPopups;
  double m_messageBoxSince = -1;
  bool m_done = false;
  int m_exitCode = 0;
  std::string m_reason;
  double m_startTime = 0;
};

