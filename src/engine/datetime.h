// Calendar date and time of day in 100 ns ticks since 0001-01-01 00:00:00, with a marker telling whether the
// value is UTC, local time or of no stated zone. Comparisons look at the ticks alone.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/clock.h"

namespace engine {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
  static constexpr int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;  // 0001-01-01 00:00:00, no zone
  // Ticks outside the calendar's range are clamped to it.
  constexpr DateTime(int64_t ticks, DateTimeKind kind)
      : m_ticks(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks), m_kind(kind) {}
  // Fields out of range give the zero date.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks, DateTimeKind::Unspecified); }

  // A clock instant as UTC; and a UTC (or unspecified) value as a clock instant.
  static DateTime FromSystemTime(SystemTime t, DateTimeKind kind = DateTimeKind::Utc);
  SystemTime ToSystemTime() const;
  // The current time of the running engine's clock (the machine's clock when no engine runs).
  static DateTime UtcNow();
  static DateTime Now();  // local time, marked Local

  constexpr int64_t Ticks() const { return m_ticks; }
  constexpr DateTimeKind Kind() const { return m_kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }
  int DayOfWeek() const { return static_cast<int>((m_ticks / TicksPerDay + 1) % 7); }  // 0 Sunday
  DateTime Date() const { return DateTime(m_ticks - m_ticks % TicksPerDay, m_kind); }

  DateTime AddTicks(int64_t ticks) const { return DateTime(m_ticks + ticks, m_kind); }
  // Rounded to whole milliseconds, as the calendar types of the game's platform do.
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60); }
  DateTime AddHours(double hours) const { return AddSeconds(hours * 3600); }
  DateTime AddDays(double days) const { return AddSeconds(days * 86400); }
  DateTime WithKind(DateTimeKind kind) const { return DateTime(m_ticks, kind); }

  // Conversions through the running engine's local offset (0 without an engine). A value already of the
  // wanted kind is returned as it is; an unspecified one is taken as being of the other kind.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // Seconds from other to this.
  double SecondsSince(DateTime other) const {
    return static_cast<double>(m_ticks - other.m_ticks) / static_cast<double>(TicksPerSecond);
  }

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.m_ticks == b.m_ticks; }
  friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.m_ticks <=> b.m_ticks; }

  // ISO 8601 as the JSON writer emits it: "2016-01-01T00:00:00", the fraction of a second only when there is
  // one (trailing zeros dropped), then "Z" for UTC, the local offset ("+09:00") for local time, nothing
  // for no zone.
  std::string ToIsoString() const;
  // The general form "MM/dd/yyyy HH:mm:ss".
  std::string ToGeneralString() const;

  // Reads ISO 8601 ("2016-01-01T00:00:00", with a fraction of up to seven digits and "Z" or an offset
  // optional), the plain "2016-01-01 00:00:00" and the general form above. A value with "Z" is UTC, one with
  // an offset is converted to local time, one without a zone is taken as written. False (out untouched) on
  // anything else.
  static bool TryParse(std::string_view text, DateTime& out);

 private:
  int64_t m_ticks = 0;
  DateTimeKind m_kind = DateTimeKind::Unspecified;
};

// The running engine's local offset in seconds (0 without an engine).
int64_t CurrentLocalOffsetSeconds();

}  // namespace engine
