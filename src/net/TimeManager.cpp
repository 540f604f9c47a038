/*
 * Keeps two separate readings of time: the device's time with its offset from UTC, taken by Init,
 * and a time record that the answer of a web time service can replace. Init has to run before
 * GetLocalTime, since the offset is zero until then. LoadTimeZone fetches the record in a
 * coroutine, decodes it through TimeZone::JsonDecode and reports its progress in three flags.
 */
#include "net/TimeManager.h"

#include "engine/engine.h"
#include "net/RequestLimits.h"

// Both times start at the same instant. Copying one into the other works because m_dateTimeZone is
// declared first and so is initialised first.
TimeManager::TimeZone::TimeZone()
    : m_dateTimeZone(engine::DateTime::UtcNow()), m_dateCurTimeZone(m_dateTimeZone) {}

JsonObject& TimeManager::TimeZone::JsonEncode() { return m_JsonObject; }

void TimeManager::TimeZone::JsonDecode() {
  GetJsonObjectValue("dayofweek", m_nDayOfWeek);
  std::string name;
  if (GetJsonObjectValue("dayofweekName", name)) m_eDayOfWeekName = GetWeekName(name);
  int32_t year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0, millis = 0;
  bool dated = GetJsonObjectValue("year", year);
  // The read stands before && so that it happens even when an earlier key was missing; dated stays
  // true only if year, month and day are all there.
  dated = GetJsonObjectValue("month", month) && dated;
  dated = GetJsonObjectValue("day", day) && dated;
  GetJsonObjectValue("hours", hours);
  GetJsonObjectValue("minutes", minutes);
  GetJsonObjectValue("seconds", seconds);
  GetJsonObjectValue("millis", millis);
  // A record without a date keeps the times it had.
  if (!dated) return;
  m_dateTimeZone = engine::DateTime(year, month, day, hours, minutes, seconds, millis, engine::DateTimeKind::Utc);
  m_dateCurTimeZone = m_dateTimeZone;
}

DayOfWeekNameType TimeManager::TimeZone::GetWeekName(std::string_view text) {
  static constexpr std::string_view kNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // A name's position is its enum value: "Wednesday" matches at 2 and gives DOWNT_Wednesday, so
  // the table has to keep the order of the enum.
  for (int i = 0; i < 6; ++i)
    if (text == kNames[i]) return static_cast<DayOfWeekNameType>(i);
  return DOWNT_Sunday;
}

void TimeManager::TimeZone::UpdateCurTime() {
  if (engine::Engine* e = engine::Engine::Current())
    m_dateCurTimeZone = m_dateCurTimeZone.AddSeconds(e->time().unscaledDeltaTime());
}

TimeManager::TimeManager() : m_dateCurTime(engine::DateTime::UtcNow()) {}

void TimeManager::Init() {
  m_dateCurTime = engine::DateTime::UtcNow();
  // Local time of the same instant, so the offset is exact: negative west of UTC (UTC-5 gives -5 h).
  engine::DateTime local = m_dateCurTime.ToLocalTime();
  m_timeOffset = TimeSpan(local.Ticks() - m_dateCurTime.Ticks());
}

engine::DateTime TimeManager::GetLocalTime(engine::DateTime utc) const {
  // With an offset of -5 h, 02:00 UTC becomes 21:00 of the day before.
  return utc.AddTicks(m_timeOffset.count()).WithKind(engine::DateTimeKind::Local);
}

void TimeManager::UpdateInGamePlayTime() {
  if (engine::Engine* e = engine::Engine::Current()) m_fInGamePlayTime += e->time().unscaledDeltaTime();
  if (m_fInGamePlayTime >= 60.0f) {
    // Subtracting instead of resetting keeps the remainder: 59.9 s plus a frame of 0.2 s counts
    // one minute and leaves 0.1 s.
    m_fInGamePlayTime -= 60.0f;
    ++m_nInGamePlayTimeTotalMinutes;
  }
}

void TimeManager::UpdateTimeZone() {
  if (m_bLoadingTimeZone) return;
  StartCoroutine(LoadTimeZone(nullptr));
}

engine::Routine TimeManager::LoadTimeZone(std::function<void(engine::DateTime)> callback) {
  m_bLoadTimeZone = false;
  m_bLoadingTimeZone = true;
  m_bLoadTimeZoneComplete = false;
  engine::Platform& platform = engine::CurrentEngine().platform();
  engine::HttpRequest request;
  request.url = platform.settings.Get("time_service_url");
  ApplyRequestLimits(request);
  engine::HttpOperationPtr op = platform.http.Start(std::move(request));
  while (!op->isDone()) co_await engine::NextFrame();
  if (!op->error().empty()) {
    engine::LogWarning("Time Load Fail (" + op->error() + ")");
  } else {
    // An answer that is not a time record completes nothing.
    m_bLoadTimeZoneComplete = m_TimeZone.StartJsonDecode(op->body());
    if (m_bLoadTimeZoneComplete && callback) callback(m_TimeZone.m_dateTimeZone);
  }
  // Set after a failure too: this flag says that the fetch has ended, m_bLoadTimeZoneComplete
  // whether it gave a record.
  m_bLoadTimeZone = true;
  m_bLoadingTimeZone = false;
}
