/*
 * Pins down the conversion and comparison helpers of Extentions together with the Decimal type.
 * The text parsers share one rule: input that is malformed or out of range gives the zero value,
 * not an exception, while character, colour and time conversions throw when a value does not fit.
 * Tables of text and expected value drive the number parsers, and the failing text is streamed
 * into the message. The animation test needs a running engine; the others call the helpers
 * directly.
 */
#include "core/Extentions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/resources.h"

namespace {

// The values have gaps and Unknown is 0, so a number without a member, such as 11, can be told
// from a defined one.
enum class TestLanguage { Unknown = 0, English = 10, Korean = 23 };

}  // namespace

// Name table for ToEnum. It has to stand at global scope, where the EnumNames template lives, and
// before the first ToEnum<TestLanguage>, so the unnamed namespace is closed around it.
template <>
struct EnumNames<TestLanguage> {
  static constexpr EnumMember<TestLanguage> members[] = {
      {"Unknown", TestLanguage::Unknown}, {"English", TestLanguage::English}, {"Korean", TestLanguage::Korean}};
};

namespace {

using engine::Color;
using engine::Color32;

// Blanks around the number and one sign directly before the digits are accepted; group commas,
// fractions, hex and overflow give 0. So 2147483647 is kept and 2147483648 becomes 0.
TEST(ExtentionsTest, ToIntAndTheOtherIntegers) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {{"42", 42},        {"  42 ", 42},     {"\t-17\n", -17},       {"+8", 8},        {"-0", 0},
               {"4.2", 0},        {"1,000", 0},      {"4a", 0},              {"", 0},          {"  ", 0},
               {"+-5", 0},        {"- 5", 0},        {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", INT32_MIN},
               {"0x10", 0},       {"00012", 12},     {"1 2", 0}};
  for (const Case& c : cases) EXPECT_EQ(Extentions::ToInt(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(Extentions::ToLong("20170305090703" "0001"), 201703050907030001);
  EXPECT_EQ(Extentions::ToLong("99999999999999999999"), 0);
  EXPECT_EQ(Extentions::ToULong("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Extentions::ToUInt("-1"), 0u);
  EXPECT_EQ(Extentions::ToUInt("-0"), 0u);
  EXPECT_EQ(Extentions::ToByte("255"), 255);
  EXPECT_EQ(Extentions::ToByte("256"), 0);
  EXPECT_EQ(Extentions::ToSByte("-128"), -128);
  // Wrapping would give 32767 here; 0 shows that the range is checked.
  EXPECT_EQ(Extentions::ToShort("-32769"), 0);
  EXPECT_EQ(Extentions::ToUShort("65535"), 65535);
  // The character overload returns the code unit instead of parsing a digit, and 0x100 = 256
  // throws where the text "256" gives 0.
  EXPECT_EQ(Extentions::ToByte(u'A'), 65);
  EXPECT_THROW(Extentions::ToByte(u'\u0100'), std::overflow_error);
}

// Commas after the first digit are skipped without regard to groups of three: "1,2,3" is 123 and
// "0,5" is 05, that is 5. A leading comma, an exponent without digits, hex, and the words for NaN
// and infinity give 0.
TEST(ExtentionsTest, ToFloatAndToDouble) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"0.5", 0.5},       {" 0.5 ", 0.5},   {"-2.25", -2.25},  {"+3", 3},          {".5", 0.5},
               {"5.", 5},          {"1,234.5", 1234.5}, {"1,2,3", 123}, {"1e3", 1000},      {"1.5E-2", 0.015},
               {"2e+2", 200},      {",5", 0},        {".", 0},          {"", 0},            {"abc", 0},
               {"1e", 0},          {"1.2.3", 0},     {"0,5", 5},        {"NaN", 0},         {"Infinity", 0},
               {"inf", 0},         {"1e400", 0},     {"0x1p3", 0},      {"12 ", 12},        {"1.5f", 0}};
  for (const Case& c : cases) EXPECT_EQ(Extentions::ToDouble(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(Extentions::ToFloat("0.1"), 0.1f);
  // Fits a double but exceeds the largest float, about 3.4e38, so the result is 0 and not
  // infinity.
  EXPECT_EQ(Extentions::ToFloat("1e39"), 0.0f);
  EXPECT_EQ(Extentions::ToFloat("3.4e38"), 3.4e38f);
  EXPECT_TRUE(Extentions::IsNumber(" -1.5e3 "));
  EXPECT_FALSE(Extentions::IsNumber("1.5x"));
  EXPECT_FALSE(Extentions::IsNumber(""));
}

// Of the texts, just the word true counts, in any case and with blanks around it; "1" is false,
// although the integer overload takes the nonzero 2 as true.
TEST(ExtentionsTest, ToBool) {
  EXPECT_TRUE(Extentions::ToBool("true"));
  EXPECT_TRUE(Extentions::ToBool("TRUE"));
  EXPECT_TRUE(Extentions::ToBool(" tRuE "));
  EXPECT_FALSE(Extentions::ToBool("1"));
  EXPECT_FALSE(Extentions::ToBool("false"));
  EXPECT_FALSE(Extentions::ToBool("yes"));
  EXPECT_FALSE(Extentions::ToBool(""));
  EXPECT_TRUE(Extentions::ToBool(2));
  EXPECT_FALSE(Extentions::ToBool(0));
}

// Names match by case, digits in text are not read as a value, and a number must equal a listed
// member. What fails falls back to Unknown.
TEST(ExtentionsTest, ToEnum) {
  EXPECT_EQ(Extentions::ToEnum<TestLanguage>("Korean"), TestLanguage::Korean);
  EXPECT_EQ(Extentions::ToEnum<TestLanguage>("korean"), TestLanguage::Unknown);
  EXPECT_EQ(Extentions::ToEnum<TestLanguage>(""), TestLanguage::Unknown);
  EXPECT_EQ(Extentions::ToEnum<TestLanguage>("23"), TestLanguage::Unknown);
  EXPECT_EQ(Extentions::ToEnum<TestLanguage>(23), TestLanguage::Korean);
  EXPECT_EQ(Extentions::ToEnum<TestLanguage>(11), TestLanguage::Unknown);
}

TEST(ExtentionsTest, ClearContainsAndCompareTo) {
  std::string sb = "old text";
  sb.reserve(256);
  // Clear must keep the buffer, so that a reused string does not allocate again.
  size_t capacity = sb.capacity();
  Extentions::Clear(sb);
  sb += "new";
  EXPECT_EQ(sb, "new");
  EXPECT_EQ(sb.capacity(), capacity);

  std::vector<int> a3 = {1, 2, 3}, a2 = {9, 9};
  EXPECT_TRUE(Extentions::Contains(a3, 2));
  EXPECT_FALSE(Extentions::Contains(a3, 4));
  // Length decides first and the longer vector sorts in front, so the 9s in a2 play no part;
  // vectors of equal length are ordered by the first differing element.
  EXPECT_EQ(Extentions::CompareTo(a3, a2), -1);
  EXPECT_EQ(Extentions::CompareTo(a2, a3), 1);
  EXPECT_EQ(Extentions::CompareTo(a3, static_cast<const std::vector<int>*>(nullptr)), -1);
  EXPECT_EQ(Extentions::CompareTo(a3, std::vector<int>{1, 2, 4}), -1);
  EXPECT_EQ(Extentions::CompareTo(a3, std::vector<int>{1, 1, 4}), 1);
  EXPECT_EQ(Extentions::CompareTo(a3, a3), 0);
  EXPECT_EQ(Extentions::CompareTo(std::vector<int>{}, std::vector<int>{}), 0);
  // Unsigned elements compare as unsigned; a NaN pair does not differ.
  EXPECT_EQ(Extentions::CompareTo(std::vector<uint32_t>{0xFFFFFFFFu}, std::vector<uint32_t>{1}), 1);
  EXPECT_EQ(Extentions::CompareTo(std::vector<float>{NAN, 1}, std::vector<float>{0, 2}), -1);
}

// The decimal of mantissa / 10^scale.
Decimal Dec(uint64_t mantissa, int scale, bool negative = false) {
  return Decimal::FromParts(mantissa, scale, negative).value();
}

TEST(ExtentionsTest, ToDecimalKeepsDecimalDigitsExactly) {
  const Decimal max = Decimal::FromParts(Decimal::kMaxMantissa, 0, false).value();
  struct Case {
    const char* text;
    Decimal want;
  };
  const Case cases[] = {
      {" 1,234.50 ", Dec(123450, 2)},
      {"-0.1", Dec(1, 1, true)},
      {"+7", Dec(7, 0)},
      {"3.", Dec(3, 0)},
      {"79228162514264337593543950335", max},
      {"0.0000000000000000000000000001", Dec(1, 28)},
      {"0.00000000000000000000000000015", Dec(2, 28)},   // half to even, up
      {"0.00000000000000000000000000025", Dec(2, 28)},   // half to even, down
      {"0.000000000000000000000000000251", Dec(3, 28)},  // above half
      {"79228162514264337593543950336", Decimal()},      // beyond 96 bits
      {"1e5", Decimal()},
      {"1.5E-3", Decimal()},
      {"", Decimal()},
      {"abc", Decimal()},
      {"1.2.3", Decimal()},
      {",5", Decimal()},
  };
  for (const Case& c : cases) {
    const Decimal got = Extentions::ToDecimal(c.text);
    EXPECT_TRUE(got == c.want) << '"' << c.text << '"';
  }
  // Digits a double would lose.
  EXPECT_TRUE(Extentions::ToDecimal("0.1000000000000000000000000001") > Extentions::ToDecimal("0.1"));
  EXPECT_TRUE(Extentions::ToDecimal("1.10") == Extentions::ToDecimal("1.1"));
  EXPECT_TRUE(Extentions::ToDecimal("-0") == Decimal());
  EXPECT_TRUE(Extentions::ToDecimal("-2") < Extentions::ToDecimal("-1.5"));
  EXPECT_TRUE(Decimal::FromInteger(-5) == Dec(5, 0, true));
  EXPECT_FALSE(Decimal::FromParts(Decimal::kMaxMantissa + 1, 0, false).has_value());
  EXPECT_FALSE(Decimal::FromParts(1, 29, false).has_value());
}

TEST(ExtentionsTest, CompareToOnDecimalArrays) {
  const std::vector<Decimal> a = {Dec(10, 1), Dec(2, 0)};  // 1.0, 2
  EXPECT_EQ(Extentions::CompareTo(a, std::vector<Decimal>{Dec(100, 2), Dec(2, 0)}), 0);  // 1.00, 2
  // The second pair differs by 10^-16, which a double near 2 cannot hold, so the comparison has to
  // stay in decimal.
  EXPECT_EQ(Extentions::CompareTo(a, std::vector<Decimal>{Dec(1, 0), Dec(20000000000000001, 16)}), -1);
  EXPECT_EQ(Extentions::CompareTo(a, std::vector<Decimal>{Dec(9, 1), Dec(3, 0)}), 1);
  EXPECT_EQ(Extentions::CompareTo(a, std::vector<Decimal>{Dec(1, 0)}), -1);
  EXPECT_EQ(Extentions::CompareTo(a, static_cast<const std::vector<Decimal>*>(nullptr)), -1);
  // Scales far apart: 10^28 times a large mantissa does not fit in 128 bits.
  const Decimal big = Decimal::FromParts(Decimal::kMaxMantissa, 0, false).value();
  EXPECT_EQ(Extentions::CompareTo(std::vector<Decimal>{big}, std::vector<Decimal>{Dec(1, 28)}), 1);
  EXPECT_EQ(Extentions::CompareTo(std::vector<Decimal>{Dec(1, 28, true)}, std::vector<Decimal>{big}), -1);
}

TEST(ExtentionsTest, ClipAnimationOnAModel) {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  engine::AnimationSet* set = e.platform().resources.AddAnimationSet("Unit/Ship", {{"Idle", 1.0f, {}}});
  auto* model = e.Create("model")->AddComponent<engine::SkeletonAnimation>();
  model->SetAnimationSet(set);
  // The idle clip lasts 2 s but the model's own Idle 1 s, so the duration read further down shows
  // which of them is playing.
  const engine::AnimationData flash{"Flash", 0.5f, {}}, idle{"Idle", 2.0f, {}};

  EXPECT_FALSE(Extentions::IsPlaying(model, &flash));
  EXPECT_EQ(Extentions::GetState(model, &flash), nullptr);
  EXPECT_TRUE(Extentions::Play(model, &flash));  // added under its name, then played
  EXPECT_TRUE(Extentions::IsPlaying(model, &flash));
  ASSERT_NE(Extentions::GetState(model, &flash), nullptr);
  EXPECT_EQ(Extentions::GetState(model, &flash)->animationName(), "Flash");
  // Exactly the length of Flash, so the playback ends, yet the animation stays registered in the
  // model.
  model->Advance(0.5f);
  EXPECT_FALSE(Extentions::IsPlaying(model, &flash));  // played once
  EXPECT_NE(model->state().FindAnimation("Flash"), nullptr);

  // A clip whose name the model has already plays the model's animation.
  EXPECT_TRUE(Extentions::Play(model, &idle));
  EXPECT_FLOAT_EQ(Extentions::GetState(model, &idle)->duration(), 1.0f);
  EXPECT_FALSE(Extentions::IsPlaying(model, &flash));
  EXPECT_EQ(Extentions::GetState(model, &flash), nullptr);

  EXPECT_FALSE(Extentions::Play(model, nullptr));
  EXPECT_TRUE(log.Contains("[Extention]Play failed - AnimationClip is NULL."));
  EXPECT_FALSE(Extentions::IsPlaying(model, nullptr));
  EXPECT_EQ(Extentions::GetState(nullptr, &idle), nullptr);
  Extentions::SetDirty(model);
}

TEST(ExtentionsTest, Rounding) {
  EXPECT_EQ(Extentions::Round(2.5f), 2.0f);
  EXPECT_EQ(Extentions::Round(3.5f), 4.0f);
  EXPECT_EQ(Extentions::Round(-2.5f), -2.0f);
  EXPECT_EQ(Extentions::Round(2.5f, MidpointRounding::AwayFromZero), 3.0f);
  EXPECT_EQ(Extentions::Round(-2.5f, MidpointRounding::AwayFromZero), -3.0f);
  // 1.125 is exact in binary and so a true tie at two digits: to even gives 1.12, away from zero
  // 1.13.
  EXPECT_EQ(Extentions::Round(1.125f, 2), 1.12f);
  EXPECT_EQ(Extentions::Round(1.125f, 2, MidpointRounding::AwayFromZero), 1.13f);
  EXPECT_EQ(Extentions::Round(engine::Vector3(1.5f, 2.5f, -0.4f)), engine::Vector3(2, 2, 0));
  EXPECT_EQ(Extentions::Round(engine::Vector2(1.25f, 1.35f), 1), engine::Vector2(1.2f, 1.4f));
  EXPECT_EQ(Extentions::Add(engine::Vector3(1, 2, 3), 1, 1, 1), engine::Vector3(2, 3, 4));
}

TEST(ExtentionsTest, Colours) {
  EXPECT_EQ(Extentions::ToColor(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
  EXPECT_EQ(Extentions::ToColor32(Color(1, 0, 0.2f, 0.5f)), Color32(255, 0, 51, 128));
  // Channels out of range throw and are not clamped: 1.01 * 255 is about 257.6, beyond a byte.
  EXPECT_THROW(Extentions::ToColor32(Color(1.01f, 0, 0, 1)), std::overflow_error);
  EXPECT_THROW(Extentions::ToColor32(Color(-0.01f, 0, 0, 1)), std::overflow_error);
  EXPECT_EQ(Extentions::ToRGBA32(0x11223344u), Color32(0x11, 0x22, 0x33, 0x44));
  EXPECT_EQ(Extentions::ToARGB32(0x11223344u), Color32(0x22, 0x33, 0x44, 0x11));
  EXPECT_EQ(Extentions::ToRGBA(0xFF0000FFu), Color(1, 0, 0, 1));
  // Each channel is written in hex without zero padding, and alpha is left out; the last case, 1,
  // 0.5 and 0, becomes FF, 80 and 0.
  EXPECT_EQ(Extentions::ToHexString(Color32(1, 2, 3, 4)), "123");
  EXPECT_EQ(Extentions::ToHexString(Color32(0, 10, 255, 0)), "0AFF");
  EXPECT_EQ(Extentions::ToHexString(Color(1, 0.5f, 0, 1)), "FF800");
}

TEST(ExtentionsTest, BytesAndUnixTime) {
  EXPECT_EQ(Extentions::ByteToString(Extentions::StringToByte("gold \xEA\xB3\xA8\xEB\x93\x9C")), "gold \xEA\xB3\xA8\xEB\x93\x9C");
  // Invalid sequences become U+FFFD, each maximal broken piece once.
  EXPECT_EQ(Extentions::ByteToString({'a', 0xFF, 'b'}), "a\xEF\xBF\xBD" "b");
  // E2 82 is the start of a three-byte sequence cut short and counts as one piece. C0 can never
  // begin a valid sequence, and A0 may not follow ED, so in the next two cases each byte is
  // replaced on its own.
  EXPECT_EQ(Extentions::ByteToString({0xE2, 0x82, 'x'}), "\xEF\xBF\xBD" "x");
  EXPECT_EQ(Extentions::ByteToString({0xC0, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Extentions::ByteToString({0xED, 0xA0, 0x80}), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  using engine::DateTime;
  const DateTime epoch(1970, 1, 1);
  // 1.0005 s is 1000.5 ms and becomes 1001 ms; the negative case mirrors it, so halves go away
  // from zero.
  EXPECT_EQ(Extentions::ConvertFromUnixTimestamp(1.0005), epoch.AddTicks(1001 * DateTime::TicksPerMillisecond));
  EXPECT_EQ(Extentions::ConvertFromUnixTimestamp(-1.0005), epoch.AddTicks(-1001 * DateTime::TicksPerMillisecond));
  EXPECT_EQ(Extentions::ConvertFromUnixTimestamp(0).Kind(), engine::DateTimeKind::Unspecified);
  EXPECT_THROW(Extentions::ConvertFromUnixTimestamp(NAN), std::out_of_range);
  EXPECT_THROW(Extentions::ConvertFromUnixTimestamp(1e300), std::out_of_range);
  EXPECT_EQ(Extentions::ConvertToUnixTimestamp(epoch.AddTicks(1999 * DateTime::TicksPerMillisecond)), 1.0);
  // One tick before the epoch gives -1, not 0: seconds are rounded down, not cut toward zero.
  EXPECT_EQ(Extentions::ConvertToUnixTimestamp(epoch.AddTicks(-1)), -1.0);
  // The Local kind is ignored: 09:07:03 is counted as it stands, with no time zone shift.
  EXPECT_EQ(Extentions::ConvertToUnixTimestamp(DateTime(2017, 3, 5, 9, 7, 3, 0, engine::DateTimeKind::Local)), 1488704823.0);
}

}  // namespace
