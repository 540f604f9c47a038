/*
 * Steps faders by hand and compares the eased value, the change since the last value and the
 * running flag. Start sets the range, duration and curve; Update recomputes the value from the
 * elapsed time, not from the previous value, and stops once the duration is reached; ForceEnd
 * returns to the idle value, 1 for Fader and the zero vector for FaderVector3.
 */
#include "core/Fader.h"

#include <gtest/gtest.h>

namespace {

using E = TremicMath::EaseType;

TEST(FaderTest, NewFaderIsIdleAtOne) {
  Fader f;
  EXPECT_EQ(f.GetCurValue(), 1.0f);
  EXPECT_FALSE(f.IsDoing());
  f.Update(0.5f);
  EXPECT_EQ(f.GetCurValue(), 1.0f);
  EXPECT_EQ(f.GetElapsedTime(), 0.0f);
  EXPECT_EQ(f.GetDeltaValue(), 0.0f);
}

TEST(FaderTest, LinearStepsLandOnTheEnd) {
  Fader f;
  f.Start(0, 1, 0.5f, E::linear);
  EXPECT_TRUE(f.IsDoing());
  EXPECT_EQ(f.GetCurValue(), 0.0f);
  const float want[] = {0.4f, 0.8f, 1.0f};
  // The third step brings the time to 0.6 s, past the 0.5 s duration, so the value is held at 1
  // and the last change is 1 - 0.8 = 0.2.
  for (int i = 0; i < 3; ++i) {
    f.Update(0.2f);
    EXPECT_FLOAT_EQ(f.GetCurValue(), want[i]);
    EXPECT_EQ(f.IsDoing(), i < 2);
  }
  EXPECT_FLOAT_EQ(f.GetDeltaValue(), 0.2f);
  // Stopped: further steps change nothing.
  f.Update(0.2f);
  EXPECT_FLOAT_EQ(f.GetCurValue(), 1.0f);
}

TEST(FaderTest, ZeroDurationEndsOnTheFirstRealStep) {
  Fader f;
  f.Start(1, 0, 0, E::easeOutCubic);
  EXPECT_FLOAT_EQ(f.GetFadeTime(), 0.0001f);
  // Start raised the zero duration to 0.0001, so a step of 0 does not finish the fade.
  f.Update(0);
  EXPECT_EQ(f.GetCurValue(), 1.0f);
  EXPECT_TRUE(f.IsDoing());
  f.Update(0.0001f);
  EXPECT_EQ(f.GetCurValue(), 0.0f);
  EXPECT_FALSE(f.IsDoing());
}

TEST(FaderTest, ForceEndReturnsToOneNotTheEnd) {
  Fader f;
  f.Start(0, 5, 1, E::easeOutQuad);
  f.Update(0.5f);
  f.ForceEnd();
  EXPECT_EQ(f.GetCurValue(), 1.0f);
  EXPECT_FALSE(f.IsDoing());
  EXPECT_EQ(f.GetFadeTime(), 0.0f);
  EXPECT_EQ(f.GetElapsedTime(), 0.0f);
}

TEST(FaderTest, SetCurValueHoldsOnlyUntilTheNextStep) {
  Fader f;
  f.Start(0, 10, 1, E::linear);
  f.Update(0.25f);
  f.SetCurValue(3);
  EXPECT_EQ(f.GetCurValue(), 3.0f);
  EXPECT_TRUE(f.IsDoing());
  // Computed from the start value and 0.5 s: 10 * 0.5 = 5. The change is measured from the value
  // set by hand, 5 - 3 = 2.
  f.Update(0.25f);
  EXPECT_FLOAT_EQ(f.GetCurValue(), 5.0f);
  EXPECT_FLOAT_EQ(f.GetDeltaValue(), 2.0f);
}

TEST(FaderTest, CurvesWhoseEndIsNotTheEndValue) {
  Fader f;
  f.Start(2, 7, 1, E::bound);
  f.Update(1);
  EXPECT_NEAR(f.GetCurValue(), 2.0f, 1e-5f);
  f.Start(0, 1, 1, E::punch);
  f.Update(2);
  EXPECT_EQ(f.GetCurValue(), 1.0f);
  f.Start(0, 1024, 1, E::easeOutExpo);
  f.Update(1);
  // The curve reaches 1 - 2^-10 of the range: 1024 - 1 = 1023.
  EXPECT_FLOAT_EQ(f.GetCurValue(), 1023.0f);
}

TEST(FaderTest, CopyTakesValueAndTimesOnly) {
  Fader a, b;
  a.Start(0, 10, 2, E::linear);
  a.Update(0.5f);
  b.Start(100, 200, 1, E::linear);
  b.Copy(a);
  EXPECT_FLOAT_EQ(b.GetCurValue(), 2.5f);
  EXPECT_EQ(b.GetFadeTime(), 2.0f);
  EXPECT_EQ(b.GetElapsedTime(), 0.5f);
  EXPECT_FLOAT_EQ(b.GetDeltaValue(), 2.5f);
  // Start and end stay b's own.
  b.Update(0.5f);
  // The copied 0.5 s plus 0.5 s is half of the copied 2 s, applied to b's range of 100 to 200.
  EXPECT_FLOAT_EQ(b.GetCurValue(), 150.0f);
}

TEST(FaderVector3Test, MovesTheWholeVector) {
  FaderVector3 f;
  EXPECT_EQ(f.GetCurValue(), engine::Vector3::zero());
  EXPECT_FALSE(f.IsDoing());
  f.Start({2, 2, 0}, {4, 6, 0}, 1, E::linear);
  f.Update(0.5f);
  EXPECT_EQ(f.GetCurValue(), engine::Vector3(3, 4, 0));
  EXPECT_EQ(f.GetDeltaValue(), engine::Vector3(1, 2, 0));
  f.Update(0.5f);
  EXPECT_EQ(f.GetCurValue(), engine::Vector3(4, 6, 0));
  EXPECT_FALSE(f.IsDoing());
  f.Start({2, 2, 0}, {4, 6, 0}, 1, E::easeOutCubic);
  f.ForceEnd();
  EXPECT_EQ(f.GetCurValue(), engine::Vector3::zero());
  EXPECT_FALSE(f.IsDoing());
}

}  // namespace
