/*
 * Checks the local offset, the stored UTC record, the play-time counter and the web fetch of
 * TimeManager on a simulated clock, so expected times are exact. Tests call Init after changing
 * the clock's offset and then convert UTC times with it. A fetch runs as a coroutine: the scripted
 * HTTP client is given a reply, later frames decode it into the record, and the callback gets the
 * time. A failed fetch ends the loading but leaves the last good record in place.
 */
#include <gtest/gtest.h>

#include "net/TimeManager.h"

namespace {

using namespace std::chrono_literals;

// 2024-03-01 12:00:00 UTC.
const engine::SystemTime kStart = engine::DateTime(2024, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc).ToSystemTime();

// The clock is declared first because the engine keeps its address and must be destroyed before
// it.
struct TimeFixture : ::testing::Test {
  engine::SimulatedClock clock{kStart, 0};
  engine::Engine e{engine::PlatformOptions{.clock = &clock}};
};

TEST_F(TimeFixture, OffsetIsTheTrueDifferenceFromUtc) {
  struct Case {
    int64_t offsetSeconds;
    TimeManager::TimeSpan expected;
  };
  // The half-hour and 45-minute offsets would expose any cut to whole hours: -(3 * 3600 + 1800) is
  // -12600 s and must give -3:30, not -3 or -4.
  const Case cases[] = {
      {9 * 3600, 9h}, {-5 * 3600, -5h}, {-(3 * 3600 + 1800), -(3h + 30min)}, {0, 0h}, {5 * 3600 + 2700, 5h + 45min}};
  TimeManager* tm = TimeManager::Instance();
  for (const Case& c : cases) {
    clock.SetLocalOffset(c.offsetSeconds);
    tm->Init();
    EXPECT_EQ(tm->GetTimeOffset(), c.expected) << c.offsetSeconds;
    // The current time stays in UTC whatever the offset is.
    EXPECT_EQ(tm->GetCurTime(), engine::DateTime::FromSystemTime(kStart));
    // A server time in UTC shown in local time.
    engine::DateTime shown = tm->GetLocalTime(engine::DateTime(2024, 3, 1, 3, 0, 0, 0, engine::DateTimeKind::Utc));
    // For -12600 s, 03:00 on 1 March becomes 23:30 on 29 February.
    EXPECT_EQ(shown, engine::DateTime(2024, 3, 1, 3, 0, 0).AddSeconds(static_cast<double>(c.offsetSeconds)));
    EXPECT_EQ(shown.Kind(), engine::DateTimeKind::Local);
  }
  // UTC-5 in the evening: the local date is the day before.
  clock.SetLocalOffset(-5 * 3600);
  tm->Init();
  engine::DateTime evening = tm->GetLocalTime(engine::DateTime(2024, 3, 1, 2, 0, 0, 0, engine::DateTimeKind::Utc));
  // 02:00 less 5 hours is 21:00 the day before, and 2024 is a leap year, so the day is 29.
  EXPECT_EQ(evening.Day(), 29);
  EXPECT_EQ(evening.Hour(), 21);
}

TEST_F(TimeFixture, UtcRecordKeepsItsCreationTime) {
  TimeManager* tm = TimeManager::Instance();
  engine::DateTime created = tm->GetCurUtcTimeZone();
  EXPECT_EQ(created, engine::DateTime::FromSystemTime(kStart));
  // 3600 frames of one second move the clock to 13:00. GetCurTime follows it, while the record
  // stays at 12:00, even after a scene change and another Init.
  e.RunFor(3600, 1.0f);  // an hour of frames
  e.RegisterScene("Next", [](engine::Scene&) {});
  ASSERT_TRUE(e.LoadSceneImmediate("Next"));
  tm->Init();
  EXPECT_EQ(TimeManager::Instance(), tm);
  EXPECT_EQ(tm->GetCurUtcTimeZone(), created);
  EXPECT_EQ(tm->GetCurTime(), engine::DateTime::FromSystemTime(kStart + 1h));
}

TEST(TimeZoneRecord, WeekNamesAndDecode) {
  struct Case {
    const char* text;
    DayOfWeekNameType want;
  };
  // Names match by exact case and unknown ones fall back to Sunday. That is why "monday" gives
  // Sunday, and why "sunday" is right only through the fallback.
  const Case cases[] = {{"Monday", DOWNT_Monday},     {"Tuesday", DOWNT_Tuesday}, {"Wednesday", DOWNT_Wednesday},
                        {"Thursday", DOWNT_Thursday}, {"Friday", DOWNT_Friday},   {"Saturday", DOWNT_Saturday},
                        {"Sunday", DOWNT_Sunday},     {"sunday", DOWNT_Sunday},   {"", DOWNT_Sunday},
                        {"monday", DOWNT_Sunday}};
  for (const Case& c : cases) EXPECT_EQ(TimeManager::TimeZone::GetWeekName(c.text), c.want) << c.text;

  engine::Engine e;
  TimeManager::TimeZone tz;
  // The month comes as text and is still read as the number 5.
  ASSERT_TRUE(tz.StartJsonDecode(R"({"dayofweek": 3, "dayofweekName": "Wednesday", "year": 2024, "month": "5",
      "day": 8, "hours": 23, "minutes": 59, "seconds": 58, "millis": 250})"));
  EXPECT_EQ(tz.m_nDayOfWeek, 3);
  EXPECT_EQ(tz.m_eDayOfWeekName, DOWNT_Wednesday);
  const engine::DateTime want(2024, 5, 8, 23, 59, 58, 250, engine::DateTimeKind::Utc);
  EXPECT_EQ(tz.m_dateTimeZone, want);
  EXPECT_EQ(tz.GetCurUtcTime(), want);
  // The record is only read from replies: encoding writes none of its fields.
  EXPECT_EQ(tz.StartJsonEncodeToString(), "{}");
  // A record without a date keeps its times.
  ASSERT_TRUE(tz.StartJsonDecode(R"({"dayofweekName": "Friday"})"));
  EXPECT_EQ(tz.m_dateCurTimeZone, want);
  EXPECT_EQ(tz.m_eDayOfWeekName, DOWNT_Friday);
  EXPECT_FALSE(tz.StartJsonDecode(R"({"year": "soon"})"));
}

TEST_F(TimeFixture, PlayTimeCounterCountsWholeMinutes) {
  TimeManager* tm = TimeManager::Instance();
  // 9600 frames of 1/64 s are 150 s, or 2.5 minutes; the counter reports 2, so a started minute
  // does not count.
  for (int i = 0; i < 64 * 150; ++i) {
    e.Step(1.0f / 64);
    tm->UpdateInGamePlayTime();
  }
  EXPECT_EQ(tm->GetInGamePlayTimeTotalMinutes(), 2);
}

}  // namespace

namespace {

struct TimeFetch : ::testing::Test {
  engine::CaptureLog log;
  engine::SimulatedClock clock{kStart, 0};
  engine::FakeHttp http{&clock};
  engine::Engine e{engine::PlatformOptions{.log = &log, .clock = &clock, .http = &http}};
  TimeManager* tm = TimeManager::Instance();
};

TEST_F(TimeFetch, AnswerSetsTheRecordAndFailuresAreLogged) {
  std::vector<engine::DateTime> delivered;
  tm->StartCoroutine(tm->LoadTimeZone([&](engine::DateTime t) { delivered.push_back(t); }));
  // The flag is set as soon as the coroutine starts, before any frame, which is what holds back
  // the second request below.
  EXPECT_TRUE(tm->IsLoadingTimeZone());
  tm->UpdateTimeZone();  // one is loading: no second request
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0]->request().method, engine::HttpMethod::Get);
  EXPECT_EQ(http.requests()[0]->request().url, e.platform().settings.Get("time_service_url"));
  http.Reply(http.requests()[0], 200,
             R"({"dayofweek": 1, "dayofweekName": "Monday", "year": 2030, "month": 1, "day": 7, "hours": 1,
                 "minutes": 2, "seconds": 3, "millis": 4})");
  // A reply is seen on a step after it is given, so frames must run before the flags and the
  // record are checked.
  e.Step(1.0f / 64);
  e.Step(1.0f / 64);
  EXPECT_TRUE(tm->IsLoadedTimeZone());
  EXPECT_FALSE(tm->IsLoadingTimeZone());
  EXPECT_TRUE(tm->IsLoadTimeZoneComplete());
  const engine::DateTime want(2030, 1, 7, 1, 2, 3, 4, engine::DateTimeKind::Utc);
  EXPECT_EQ(delivered, (std::vector<engine::DateTime>{want}));
  EXPECT_EQ(tm->GetCurUtcTimeZone(), want);

  // One failure without a reply and one 200 whose body is not JSON. After both, IsLoadedTimeZone
  // is true, since it tells that the fetch has ended; IsLoadTimeZoneComplete tells whether it
  // succeeded.
  for (bool transportError : {true, false}) {
    tm->UpdateTimeZone();
    // UpdateTimeZone sends its request at once, so the newest entry is the one just started.
    auto op = http.requests().back();
    if (transportError) http.Fail(op, "Couldn't connect");
    else http.Reply(op, 200, "<html>busy</html>");
    e.Step(1.0f / 64);
    e.Step(1.0f / 64);
    EXPECT_TRUE(tm->IsLoadedTimeZone());
    EXPECT_FALSE(tm->IsLoadTimeZoneComplete());
    EXPECT_EQ(tm->GetCurUtcTimeZone(), want);
  }
  EXPECT_TRUE(log.Contains("Time Load Fail (Couldn't connect)"));
  EXPECT_EQ(delivered.size(), 1u);
}

}  // namespace
