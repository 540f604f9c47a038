// Wall clock (UTC and the local offset) and a monotonic clock, behind one interface so tests and headless
// runs can use simulated time.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual SystemTime UtcNow() const = 0;
  // Local time minus UTC, in seconds (east of UTC positive), at the current instant.
  virtual int64_t LocalOffsetSeconds() const = 0;
  // Seconds on a clock that never jumps; only differences mean anything.
  virtual double MonotonicSeconds() const = 0;
  // Called once per engine frame with the unscaled frame time; simulated clocks advance by it.
  virtual void OnFrame(double /*unscaledDt*/) {}

  SystemTime LocalNow() const { return UtcNow() + std::chrono::seconds(LocalOffsetSeconds()); }
};

// The machine's clocks.
class SystemClock final : public Clock {
 public:
  SystemTime UtcNow() const override;
  int64_t LocalOffsetSeconds() const override;
  double MonotonicSeconds() const override;
};

// Time that moves only when told: by each engine frame, or by the test.
class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(SystemTime start = std::chrono::system_clock::now(), int64_t localOffset = 0)
      : m_utc(start), m_offset(localOffset) {}
  SystemTime UtcNow() const override { return m_utc; }
  int64_t LocalOffsetSeconds() const override { return m_offset; }
  double MonotonicSeconds() const override { return m_monotonic; }
  void OnFrame(double dt) override { Advance(dt); }

  void Advance(double seconds);
  // Changes the wall clock only (a user setting the date); the monotonic clock does not move.
  void SetUtc(SystemTime t) { m_utc = t; }
  void SetLocalOffset(int64_t seconds) { m_offset = seconds; }

 private:
  SystemTime m_utc;
  int64_t m_offset;
  double m_monotonic = 0;
};

}  // namespace engine
