/*
 * Checks DateTime's calendar fields, its text forms and its conversion between UTC and local time.
 * Most cases need no engine. The offset case creates one on a simulated clock nine hours ahead of
 * UTC, so that local results do not depend on the machine's own zone.
 */
#include "engine/datetime.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

using engine::DateTime;
using engine::DateTimeKind;

TEST(DateTime, FieldsAndTicks) {
  EXPECT_EQ(DateTime().Ticks(), 0);
  EXPECT_EQ(DateTime().Year(), 1);
  DateTime d(2016, 2, 29, 23, 59, 58, 250, DateTimeKind::Utc);
  EXPECT_EQ(d.Year(), 2016);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 23);
  EXPECT_EQ(d.Minute(), 59);
  EXPECT_EQ(d.Second(), 58);
  EXPECT_EQ(d.Millisecond(), 250);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  EXPECT_EQ(DateTime(2017, 3, 5).DayOfWeek(), 0);  // a Sunday
  EXPECT_EQ(DateTime(2017, 2, 29).Ticks(), 0);     // no such day
  // 23:59:58.250 plus 2 s passes midnight, and as February 29 is the last day of that month the
  // result is March 1.
  EXPECT_EQ(d.AddSeconds(2).Day(), 1);
  EXPECT_EQ(d.AddSeconds(2).Month(), 3);
  EXPECT_EQ(DateTime::FromSystemTime(d.ToSystemTime()), d);
}

TEST(DateTime, IsoTextRoundTrips) {
  EXPECT_EQ(DateTime(2016, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToIsoString(), "2016-01-01T00:00:00Z");
  // 120 ms prints as .12, without trailing zeros, and a time given no kind prints no zone suffix.
  EXPECT_EQ(DateTime(2017, 3, 5, 9, 7, 3, 120).ToIsoString(), "2017-03-05T09:07:03.12");
  EXPECT_EQ(DateTime().ToIsoString(), "0001-01-01T00:00:00");
  EXPECT_EQ(DateTime(2017, 3, 5, 9, 7, 3).ToGeneralString(), "03/05/2017 09:07:03");

  for (const char* text : {"2016-01-01T00:00:00Z", "2017-03-05T09:07:03.1234567", "9999-12-31T23:59:59.9999999"}) {
    DateTime d;
    ASSERT_TRUE(DateTime::TryParse(text, d)) << text;
    EXPECT_EQ(d.ToIsoString(), text);
  }
  DateTime d;
  ASSERT_TRUE(DateTime::TryParse("03/05/2017 09:07:03", d));
  EXPECT_EQ(d, DateTime(2017, 3, 5, 9, 7, 3));
  ASSERT_TRUE(DateTime::TryParse("2017-03-05", d));
  EXPECT_EQ(d, DateTime(2017, 3, 5));
  for (const char* bad : {"", "2017-3-5", "2017-02-30T00:00:00", "2017-03-05T25:00:00", "2017-03-05T09:07:03Zx",
                          "abc", "2017-03-05T09:07:03."}) {
    // Starts at 5 ticks so that a failed parse that cleared or half filled its output would be
    // noticed.
    DateTime untouched(5, DateTimeKind::Utc);
    EXPECT_FALSE(DateTime::TryParse(bad, untouched)) << bad;
    EXPECT_EQ(untouched.Ticks(), 5);
  }
}

TEST(DateTime, OffsetsBecomeLocalTime) {
  engine::SimulatedClock clock(std::chrono::system_clock::now(), 9 * 3600);
  engine::Engine e{engine::PlatformOptions{.clock = &clock}};
  DateTime d;
  ASSERT_TRUE(DateTime::TryParse("2017-03-05T00:00:00+00:00", d));
  EXPECT_EQ(d.Kind(), DateTimeKind::Local);
  // 00:00 at offset zero plus 9 * 3600 s is 09:00 local time.
  EXPECT_EQ(d, DateTime(2017, 3, 5, 9, 0, 0));
  EXPECT_EQ(d.ToIsoString(), "2017-03-05T09:00:00+09:00");
  EXPECT_EQ(d.ToUniversalTime(), DateTime(2017, 3, 5, 0, 0, 0, 0, DateTimeKind::Utc));
  DateTime back;
  ASSERT_TRUE(DateTime::TryParse(d.ToIsoString(), back));
  EXPECT_EQ(back, d);
}
