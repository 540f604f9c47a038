/*
 * Reads the machine's clocks through the standard library and moves simulated time forward on
 * request.
 */
#include "engine/clock.h"

#include <ctime>

namespace engine {

SystemTime SystemClock::UtcNow() const { return std::chrono::system_clock::now(); }

int64_t SystemClock::LocalOffsetSeconds() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int64_t>(local.tm_gmtoff);
}

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SimulatedClock::Advance(double seconds) {
  m_monotonic += seconds;
  // The cast drops any part below the system clock's tick, so the wall clock can trail the
  // monotonic one slightly.
  m_utc += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace engine
