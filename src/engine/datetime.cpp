/*
 * Turns calendar fields and text into ticks and back. Two day-count functions, each the inverse of
 * the other, carry the calendar: the field constructor and the parser reach one through
 * FieldTicks, while the date getters and both writers use the other. Conversions between UTC and
 * local time shift the ticks by the offset of the current engine's clock, so text with an offset
 * can parse to different ticks under different engines.
 */
#include "engine/datetime.h"

#include <cmath>

#include "engine/engine.h"

namespace engine {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last, where it shifts no later month.
  y -= m <= 2;
  // Subtracting 399 makes the truncating division round down for negative years: year -1 falls in
  // era -1, not era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, with March as 0: the formula gives 0, 31, 61, 92. For 0001-01-01 the
  // month index is 10, doy is 306, and the shift below brings the result to 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // days since 0000-03-01, shifted to 0001-01-01
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
  days += 306;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  // The corrections take out the leap days so that dividing by 365 can't reach year 400: the era's
  // last day, 146096, becomes 146096 - 100 + 4 - 1 = 145999, giving 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the month formula: day 30 gives 152 / 153 = 0, March, and day 31 gives 157 / 153 = 1,
  // April.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool ValidFields(int year, int month, int day, int hour, int minute, int second) {
  // The month is checked before DaysInMonth, which indexes its table with it; && ends the test
  // early for month 0 or 13.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int64_t FieldTicks(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * DateTime::TicksPerDay + hour * DateTime::TicksPerHour +
         minute * DateTime::TicksPerMinute + second * DateTime::TicksPerSecond;
}

// A small cursor over the text being parsed.
struct Cursor {
  std::string_view s;
  size_t i = 0;
  bool End() const { return i >= s.size(); }
  bool Peek(char c) const { return i < s.size() && s[i] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++i;
    return true;
  }
  // Exactly n digits (n > 0), or between min and max digits when max > n.
  bool Digits(int minCount, int maxCount, int& value) {
    // Reading stops at maxCount, so further digits are left for the next call. Digits taken stay
    // taken on failure, so callers give up rather than retry.
    int count = 0;
    value = 0;
    while (count < maxCount && i < s.size() && s[i] >= '0' && s[i] <= '9') {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++count;
    }
    return count >= minCount;
  }
};

void Append2(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}

void Append4(std::string& out, int v) {
  Append2(out, v / 100);
  Append2(out, v % 100);
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : m_kind(kind) {
  // On a bad field the ticks stay at their default 0, but the kind passed in is kept.
  if (ValidFields(year, month, day, hour, minute, second) && millisecond >= 0 && millisecond < 1000)
    m_ticks = FieldTicks(year, month, day, hour, minute, second) + millisecond * TicksPerMillisecond;
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(m_ticks / TicksPerDay, y, m, d);
  return y;
}

int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(m_ticks / TicksPerDay, y, m, d);
  return m;
}

int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(m_ticks / TicksPerDay, y, m, d);
  return d;
}

DateTime DateTime::FromSystemTime(SystemTime t, DateTimeKind kind) {
  const auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
      t.time_since_epoch());
  return DateTime(UnixEpochTicks + ticks.count(), kind);
}

SystemTime DateTime::ToSystemTime() const {
  const std::chrono::duration<int64_t, std::ratio<1, 10'000'000>> d(m_ticks - UnixEpochTicks);
  return SystemTime(std::chrono::duration_cast<SystemTime::duration>(d));
}

DateTime DateTime::UtcNow() {
  if (Engine* e = Engine::Current()) return FromSystemTime(e->platform().clock.UtcNow(), DateTimeKind::Utc);
  return FromSystemTime(std::chrono::system_clock::now(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

int64_t CurrentLocalOffsetSeconds() {
  if (Engine* e = Engine::Current()) return e->platform().clock.LocalOffsetSeconds();
  return 0;
}

DateTime DateTime::AddSeconds(double seconds) const {
  // AddMinutes, AddHours and AddDays end here too. An amount of 0.0004 s rounds to 0 ms and leaves
  // the value as it was.
  const double ms = std::round(seconds * 1000.0);
  return AddTicks(static_cast<int64_t>(ms) * TicksPerMillisecond);
}

DateTime DateTime::ToLocalTime() const {
  if (m_kind == DateTimeKind::Local) return *this;
  // The offset is the one in force now, whatever date the value holds.
  return DateTime(m_ticks + CurrentLocalOffsetSeconds() * TicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (m_kind == DateTimeKind::Utc) return *this;
  return DateTime(m_ticks - CurrentLocalOffsetSeconds() * TicksPerSecond, DateTimeKind::Utc);
}

std::string DateTime::ToIsoString() const {
  int y, mo, d;
  CivilFromDays(m_ticks / TicksPerDay, y, mo, d);
  std::string out;
  out.reserve(33);
  Append4(out, y);
  out.push_back('-');
  Append2(out, mo);
  out.push_back('-');
  Append2(out, d);
  out.push_back('T');
  Append2(out, Hour());
  out.push_back(':');
  Append2(out, Minute());
  out.push_back(':');
  Append2(out, Second());
  int64_t fraction = m_ticks % TicksPerSecond;
  if (fraction != 0) {
    char digits[7];
    // Filled from the right so leading zeros survive: 500000 ticks give 0500000, trimmed below to
    // 05.
    for (int k = 6; k >= 0; --k, fraction /= 10) digits[k] = static_cast<char>('0' + fraction % 10);
    int n = 7;
    while (n > 0 && digits[n - 1] == '0') --n;
    out.push_back('.');
    out.append(digits, static_cast<size_t>(n));
  }
  if (m_kind == DateTimeKind::Utc) {
    out.push_back('Z');
  } else if (m_kind == DateTimeKind::Local) {
    int64_t off = CurrentLocalOffsetSeconds() / 60;
    // The sign is written first, then the size is split: -210 minutes gives -03:30.
    out.push_back(off < 0 ? '-' : '+');
    if (off < 0) off = -off;
    Append2(out, static_cast<int>(off / 60));
    out.push_back(':');
    Append2(out, static_cast<int>(off % 60));
  }
  return out;
}

std::string DateTime::ToGeneralString() const {
  int y, mo, d;
  CivilFromDays(m_ticks / TicksPerDay, y, mo, d);
  std::string out;
  out.reserve(19);
  Append2(out, mo);
  out.push_back('/');
  Append2(out, d);
  out.push_back('/');
  Append4(out, y);
  out.push_back(' ');
  Append2(out, Hour());
  out.push_back(':');
  Append2(out, Minute());
  out.push_back(':');
  Append2(out, Second());
  return out;
}

bool DateTime::TryParse(std::string_view text, DateTime& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  Cursor c{text};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  int first = 0;
  if (!c.Digits(1, 4, first)) return false;
  if (c.Peek('/')) {
    // General form: month/day/year hour:minute:second.
    month = first;
    if (!c.Take('/') || !c.Digits(1, 2, day) || !c.Take('/') || !c.Digits(4, 4, year)) return false;
    if (!c.End()) {
      if (!c.Take(' ') || !c.Digits(1, 2, hour) || !c.Take(':') || !c.Digits(2, 2, minute)) return false;
      if (c.Take(':') && !c.Digits(2, 2, second)) return false;
    }
  } else {
    year = first;
    // Digits accepts one to four digits above, so the cursor position proves the year had all
    // four.
    if (c.i != 4 || !c.Take('-') || !c.Digits(2, 2, month) || !c.Take('-') || !c.Digits(2, 2, day)) return false;
    if (!c.End()) {
      if (!c.Take('T') && !c.Take(' ')) return false;
      if (!c.Digits(2, 2, hour) || !c.Take(':') || !c.Digits(2, 2, minute)) return false;
      if (c.Take(':')) {
        if (!c.Digits(2, 2, second)) return false;
        if (c.Take('.')) {
          int count = 0;
          if (c.End() || c.s[c.i] < '0' || c.s[c.i] > '9') return false;
          while (!c.End() && c.s[c.i] >= '0' && c.s[c.i] <= '9') {
            // Digits past the seventh are consumed but dropped, as a tick is 100 ns.
            if (count < 7) {
              fraction = fraction * 10 + (c.s[c.i] - '0');
              ++count;
            }
            ++c.i;
          }
          // Pads to ticks: .5 reads as 5 and becomes 5000000.
          for (; count < 7; ++count) fraction *= 10;
        }
      }
    }
  }
  // Without this check February 30 would roll over into March in the day count.
  if (!ValidFields(year, month, day, hour, minute, second)) return false;
  int64_t ticks = FieldTicks(year, month, day, hour, minute, second) + fraction;
  DateTimeKind kind = DateTimeKind::Unspecified;
  if (c.Take('Z')) {
    kind = DateTimeKind::Utc;
  } else if (c.Peek('+') || c.Peek('-')) {
    const int sign = c.s[c.i] == '-' ? -1 : 1;
    ++c.i;
    int oh = 0, om = 0;
    if (!c.Digits(2, 2, oh)) return false;
    // Accepts +09:00, +0900 and +09; after a colon the minutes are required.
    if (c.Take(':') ? !c.Digits(2, 2, om) : (!c.End() && !c.Digits(2, 2, om))) return false;
    if (oh > 14 || om > 59) return false;
    // 12:00+09:00 becomes 03:00 UTC, then 04:00 where the engine's local offset is one hour.
    const int64_t utc = ticks - sign * (oh * TicksPerHour + om * TicksPerMinute);
    ticks = utc + CurrentLocalOffsetSeconds() * TicksPerSecond;
    kind = DateTimeKind::Local;
  }
  // The range is tested here because the constructor would clamp the value and report nothing.
  if (!c.End() || ticks < 0 || ticks > MaxTicks) return false;
  out = DateTime(ticks, kind);
  return true;
}

}  // namespace engine
