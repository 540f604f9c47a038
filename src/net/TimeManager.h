// The time service: the device's offset from UTC, for showing server times in local time, and a UTC time
// record against which the event notices' time windows are checked. The title scene initialises it when it
// starts.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/KilnSingleton.h"
#include "engine/datetime.h"
#include "player/SerializerJson.h"

enum DayOfWeekNameType {
  DOWNT_Monday = 0,
  DOWNT_Tuesday = 1,
  DOWNT_Wednesday = 2,
  DOWNT_Thursday = 3,
  DOWNT_Friday = 4,
  DOWNT_Saturday = 5,
  DOWNT_Sunday = 6,
};

class TimeManager : public KilnSingleton<TimeManager> {
 public:
  // A span of 100 ns ticks, the unit of engine::DateTime.
  using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, engine::DateTime::TicksPerSecond>>;

  // The time record a web time service answers with.
  class TimeZone : public SerializerJson {
   public:
    TimeZone();
    // Writes no key.
    JsonObject& JsonEncode() override;
    // "dayofweek", "dayofweekName", and "year" .. "millis", which set both times.
    void JsonDecode() override;

    // "Monday" 0 .. "Saturday" 5; any other text (letter case counts) 6, Sunday.
    static DayOfWeekNameType GetWeekName(std::string_view text);
    engine::DateTime GetCurUtcTime() const { return m_dateCurTimeZone; }
    // Adds the unscaled frame time to the record's current time (nothing calls it).
    void UpdateCurTime();

    int32_t m_nDayOfWeek = 1;
    DayOfWeekNameType m_eDayOfWeekName = DOWNT_Monday;
    engine::DateTime m_dateTimeZone;
    engine::DateTime m_dateCurTimeZone;
    TimeSpan m_timeAddMinute = std::chrono::minutes(1);
    float m_fDeltaTime = 0;
  };

  TimeManager();

  // Takes the device's offset from UTC.
  void Init();
  // utc plus the device's offset, as local time.
  engine::DateTime GetLocalTime(engine::DateTime utc) const;
  // The time record's current UTC time: the time the service was created, as nothing advances it.
  engine::DateTime GetCurUtcTimeZone() const { return m_TimeZone.m_dateCurTimeZone; }

  // The play-time counter (not used by the game): unscaled frame time summed into whole minutes.
  void UpdateInGamePlayTime();
  int32_t GetInGamePlayTimeTotalMinutes() const { return m_nInGamePlayTimeTotalMinutes; }

  // The web time fetch (not used by the game): a GET of the setting "time_service_url" whose answer is
  // decoded into the time record; it fails like a transport error past the request limits (RequestLimits.h).
  // UpdateTimeZone starts it unless one is loading.
  void UpdateTimeZone();
  engine::Routine LoadTimeZone(std::function<void(engine::DateTime)> callback);
  // The web time fetch's states (not used by the game).
  bool IsLoadedTimeZone() const { return m_bLoadTimeZone; }
  bool IsLoadingTimeZone() const { return m_bLoadingTimeZone; }
  bool IsLoadTimeZoneComplete() const { return m_bLoadTimeZoneComplete; }

  TimeSpan GetTimeOffset() const { return m_timeOffset; }
  engine::DateTime GetCurTime() const { return m_dateCurTime; }
  TimeZone& timeZone() { return m_TimeZone; }

 private:
  TimeZone m_TimeZone;
  engine::DateTime m_dateCurTime;
  TimeSpan m_timeOffset{0};
  float m_fInGamePlayTime = 0;
  int32_t m_nInGamePlayTimeTotalMinutes = 0;
  bool m_bLoadTimeZone = false;
  bool m_bLoadingTimeZone = false;
  bool m_bLoadTimeZoneComplete = false;
};
