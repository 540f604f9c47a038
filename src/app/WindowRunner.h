// Runs the game in a window: frames on the real clock at the display's rate (vsync, else paced to its
// refresh period), each drawn through the render walk. Progress lines, the auto taps and the exit
// conditions are those of the headless run (a HeadlessRunner observes each frame); closing the window
// quits the application. At the end it can write the last frame as a PNG, and it prints per scene the
// frames per second achieved (on the wall clock, the wait for the display included) beside the frame
// time (simulation and drawing, without that wait).
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessRunner.h"
#include "engine/sdl/sdl_backend.h"
#include "engine/sdl/sdl_window.h"

// Median and 99th percentile (nearest rank) of a set of frame times; zeros for none. With the wall time
// the frames took, the frames per second achieved (0 without it).
struct FrameTimeSummary {
  size_t frames = 0;
  double medianMs = 0, p99Ms = 0;
  double fps = 0;
};
FrameTimeSummary SummariseFrameTimes(std::vector<float> ms, double wallSeconds = 0);

// The frames of one scene: each one's time, and the wall time from the first one's start to the last
// one's end.
struct SceneFrames {
  std::string scene;
  std::vector<float> ms;
  double wallSeconds = 0;
};

class WindowRunner {
 public:
  static constexpr double kMaxFrameTime = 0.1;  // seconds one frame may advance the game at most
  static constexpr double kTargetFrameMs = 16.7;

  WindowRunner(engine::Engine& engine, engine::SdlWindow& window, RunOptions options, std::ostream& progress,
               std::string screenshot = {});
  ~WindowRunner();

  // Frames until the exit condition (as HeadlessRunner::Run), then the screenshot and the summary; a
  // screenshot that cannot be written makes a non-zero exit.
  int Run();
  // One frame, drawn and (while the run goes on) shown; true while the run goes on.
  bool Step();

  HeadlessRunner& runner() { return m_runner; }
  engine::SdlRenderBackend& backend() { return m_backend; }
  // The frame times so far, by scene in the order first seen.
  const std::vector<SceneFrames>& frameTimes() const { return m_frames; }
  void PrintSummary();

 private:
  using Clock = std::chrono::steady_clock;
  void Record(double ms, double wallSeconds);
  void Pace(Clock::time_point frameStart);

  engine::Engine& m_engine;
  engine::SdlWindow& m_window;
  HeadlessRunner m_runner;
  engine::SdlRenderBackend m_backend;
  std::ostream& m_out;
  std::string m_screenshot;
  Clock::time_point m_last;
  bool m_started = false;
  std::vector<SceneFrames> m_frames;
};
