/*
 * Each step advances the game by the real time since the step before, draws it, shows it, waits
 * out the rest of the display period and books the cost under the active scene. Run repeats steps
 * until the observing runner ends the run, saves the still unshown last frame if asked, then
 * presents it and prints one summary per scene.
 */
#include "app/WindowRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <thread>

#include "engine/engine.h"
#include "engine/render.h"

FrameTimeSummary SummariseFrameTimes(std::vector<float> ms, double wallSeconds) {
  FrameTimeSummary s;
  s.frames = ms.size();
  if (ms.empty()) return s;
  if (wallSeconds > 0) s.fps = static_cast<double>(ms.size()) / wallSeconds;
  std::sort(ms.begin(), ms.end());
  // Nearest rank on the sorted times: for 10 frames the median is index ceil(5) - 1 = 4 and the
  // 99th percentile index ceil(9.9) - 1 = 9. An empty set would underflow here, hence the early
  // return.
  auto rank = [&](double q) { return ms[static_cast<size_t>(std::ceil(q * static_cast<double>(ms.size()))) - 1]; };
  s.medianMs = rank(0.5);
  s.p99Ms = rank(0.99);
  return s;
}

WindowRunner::WindowRunner(engine::Engine& engine, engine::SdlWindow& window, RunOptions options,
                           std::ostream& progress, std::string screenshot)
    : m_engine(engine),
      m_window(window),
      m_runner(engine, std::move(options), progress),
      m_backend(window),
      m_out(progress),
      m_screenshot(std::move(screenshot)) {
  m_window.input().Attach(engine);
}

WindowRunner::~WindowRunner() { m_window.input().Detach(); }

int WindowRunner::Run() {
  while (Step()) {
  }
  int code = m_runner.exitCode();
  if (!m_screenshot.empty()) {
    std::string why;
    if (m_window.SaveScreenshot(m_screenshot, &why)) {
      m_out << "orbalt: screenshot " << m_screenshot << std::endl;
    } else {
      m_out << "orbalt: screenshot failed: " << why << std::endl;
      // Only a zero code is replaced, so the run's own failure code survives.
      if (code == 0) code = 1;
    }
  }
  m_window.Present();
  PrintSummary();
  return code;
}

bool WindowRunner::Step() {
  Clock::time_point start = Clock::now();
  // The first step has no predecessor to measure from, so it takes one display period.
  double dt = m_started ? std::chrono::duration<double>(start - m_last).count() : m_window.framePeriod();
  m_started = true;
  m_last = start;
  // Closing the window is the application's quit; the frame that follows sees it.
  if (m_window.input().closeRequested() && !m_engine.quitting()) m_engine.Quit();
  bool goOn = m_runner.Frame(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameTime)));
  engine::RenderWalk::Render(m_engine, m_backend);
  // Measured before Present and Pace, so the wait for the display counts only in the wall time
  // passed to Record.
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The last frame stays unshown until the screenshot has been read from it.
  if (goOn) {
    m_window.Present();
    Pace(start);
  }
  Record(ms, std::chrono::duration<double>(Clock::now() - start).count());
  return goOn;
}

void WindowRunner::Record(double ms, double wallSeconds) {
  const std::string& scene = m_engine.activeSceneName();
  auto it = std::find_if(m_frames.begin(), m_frames.end(), [&](const SceneFrames& f) { return f.scene == scene; });
  // Appending keeps the scenes in the order first seen, which is also the order of the summary.
  if (it == m_frames.end()) it = m_frames.insert(m_frames.end(), SceneFrames{scene, {}, 0});
  it->ms.push_back(static_cast<float>(ms));
  it->wallSeconds += wallSeconds;
}

// With vsync the present has waited for the display; without it the frame sleeps out its period.
void WindowRunner::Pace(Clock::time_point frameStart) {
  auto period = std::chrono::duration<double>(m_window.framePeriod());
  auto left = period - (Clock::now() - frameStart);
  // A sleep may overrun, so a remainder of up to half a millisecond is let go.
  if (left > std::chrono::microseconds(500)) std::this_thread::sleep_for(left);
}

void WindowRunner::PrintSummary() {
  for (const SceneFrames& f : m_frames) {
    FrameTimeSummary s = SummariseFrameTimes(f.ms, f.wallSeconds);
    char line[240];
    std::snprintf(line, sizeof line,
                  "orbalt: frame time %s: %zu frames, %.1f frames per second, median %.2f ms, 99th percentile "
                  "%.2f ms (target %.1f ms)",
                  f.scene.c_str(), s.frames, s.fps, s.medianMs, s.p99Ms, kTargetFrameMs);
    m_out << line << std::endl;
  }
}
