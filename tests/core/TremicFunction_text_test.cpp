/*
 * Pins the text helpers of TremicFunction to exact results: number and date formatting,
 * remaining-time strings, bracketed and separated lists, colour markup, e-mail checks and URL
 * decoding. Each test feeds literal input to the static functions and compares the whole returned
 * string, list or byte vector, so a change in padding, rounding or the treatment of empty input
 * shows up at once. Two small helpers build the input, one turning day-to-millisecond fields into
 * a duration and the other turning text into raw bytes. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/TextEncoding.h"
#include "core/TremicFunction.h"

namespace {

using std::chrono::milliseconds;
using TF = TremicFunction;

// The fields nest from the largest down: Span(0, 1, 5, 30) is (1 * 60 + 5) * 60 + 30 = 3930
// seconds, so 3,930,000 ms. A negative span is made by negating the result, which gives every
// non-zero field the minus sign.
milliseconds Span(int64_t d, int64_t h, int64_t m, int64_t s, int64_t ms = 0) {
  return milliseconds((((d * 24 + h) * 60 + m) * 60 + s) * 1000 + ms);
}

TEST(TremicFunctionTextTest, PositionalNumber) {
  EXPECT_EQ(TF::PositionalNumber(int32_t{0}), "0");
  EXPECT_EQ(TF::PositionalNumber(uint32_t{0}), "0");
  EXPECT_EQ(TF::PositionalNumber(int64_t{0}), "0");
  EXPECT_EQ(TF::PositionalNumber(uint64_t{0}), "0");
  EXPECT_EQ(TF::PositionalNumber(0.0f), "0");
  // Negative zero equals zero but still carries a sign bit, and that sign must not reach the text.
  EXPECT_EQ(TF::PositionalNumber(-0.0f), "0");
  EXPECT_EQ(TF::PositionalNumberF3(0.0f), "0");
  EXPECT_EQ(TF::PositionalNumber(0.0), "0");
  EXPECT_EQ(TF::PositionalNumber(12345), "12,345");
  EXPECT_EQ(TF::PositionalNumber(-1234), "-1,234");
  EXPECT_EQ(TF::PositionalNumber(uint32_t{4000000000u}), "4,000,000,000");
  EXPECT_EQ(TF::PositionalNumber(int64_t{9876543210}), "9,876,543,210");
  EXPECT_EQ(TF::PositionalNumber(uint64_t{1000}), "1,000");
  EXPECT_EQ(TF::PositionalNumber(1234.5f), "1,234.5");
  EXPECT_EQ(TF::PositionalNumber(2.0f), "2");
  // A zero whole part is not written, so the text starts with the decimal point.
  EXPECT_EQ(TF::PositionalNumber(0.5f), ".5");
  // Only an exact zero gives "0". This value has its first digit in the third decimal, which this
  // overload drops, and its zero whole part is not written either, so nothing remains.
  EXPECT_EQ(TF::PositionalNumber(0.004f), "");
  // The F3 form keeps three decimals and rounds the last one: .5678 becomes .568.
  EXPECT_EQ(TF::PositionalNumberF3(1234.5678f), "1,234.568");
  // The double overload is the general form: no group marks, exponent from 1E+15.
  EXPECT_EQ(TF::PositionalNumber(1234567.0), "1234567");
  EXPECT_EQ(TF::PositionalNumber(12.5), "12.5");
  EXPECT_EQ(TF::PositionalNumber(1e15), "1E+15");
  // The exponent has at least two digits, hence E-06 and not E-6.
  EXPECT_EQ(TF::PositionalNumber(1e-6), "1E-06");
  // Nested calls are safe: each returns its own copy of the shared builder.
  std::string a = TF::PositionalNumber(1000), b = TF::PositionalNumber(2000);
  EXPECT_EQ(a + "/" + b, "1,000/2,000");
}

TEST(TremicFunctionTextTest, Dates) {
  // Month, day, hour and minute have one digit each, so missing zero padding would show. The 59
  // seconds are dropped and do not round the minute up.
  engine::DateTime t(2017, 3, 5, 9, 7, 59);
  EXPECT_EQ(TF::FormatDateTime(t), "2017-03-05");
  EXPECT_EQ(TF::FormatDateTime2(t), "2017-03-05 09:07");
  EXPECT_EQ(TF::FormatDateTime2(engine::DateTime(2020, 12, 31, 23, 0, 0)), "2020-12-31 23:00");
}

// One call of FormatRemainTime and its expected text. The flags stand in the order of the
// function's parameters and the rows fill them by position, so moving a member would silently give
// every row a different meaning. The first five choose the fields to show, forceAll and the f
// flags write a field even when it is zero, and dayHours turns days into hours.
struct RemainCase {
  milliseconds span;
  bool day, hours, minutes, seconds, ms, forceAll, dayHours, fDay, fHour, fMin, fSec, fMs;
  const char* want;
};

TEST(TremicFunctionTextTest, FormatRemainTimeFromASpan) {
  const bool T = true, F = false;
  // A larger unit that is not asked for is dropped, not carried down: 1 h 5 min 30 s shown as
  // minutes and seconds is 05:30, not 65:30. With dayHours, 2 days and 3 hours become 2 * 24 + 3 =
  // 51, but with zero days the hours vanish unless fDay is set. When seconds are the only field
  // left they are not padded, as in "0" and "-3".
  const RemainCase cases[] = {
      // The game's usual flags: minutes and seconds, forced.
      {Span(0, 0, 0, 0), F, F, T, T, F, T, F, F, F, F, F, F, "00:00"},
      {Span(0, 1, 5, 30), F, F, T, T, F, T, F, F, F, F, F, F, "05:30"},
      {Span(0, 0, 2, 7), F, F, T, T, F, T, F, F, F, F, F, F, "02:07"},
      // The ranking's flags: hours, minutes and seconds, each forced.
      {Span(2, 3, 15, 20), F, T, T, T, F, F, F, F, T, T, T, F, "03:15:20"},
      {Span(0, 0, 0, 9), F, T, T, T, F, F, F, F, T, T, T, F, "00:00:09"},
      // Zero fields between shown ones are left out unless forced.
      {Span(0, 1, 0, 5), F, T, T, T, F, F, F, F, F, F, F, F, "01:05"},
      {Span(0, 0, 0, 0), F, T, T, T, F, F, F, F, F, F, F, F, "0"},
      {Span(0, 0, 0, 42), F, T, T, F, F, F, F, F, F, F, F, F, "42"},
      // Days, and days shown as hours (the hour field is then never written).
      {Span(2, 3, 4, 5), T, T, T, T, F, F, F, F, F, F, F, F, "02:03:04:05"},
      {Span(2, 3, 4, 5), T, T, T, T, F, F, T, F, F, F, F, F, "51:04:05"},
      {Span(0, 3, 4, 5), T, T, T, T, F, F, T, F, F, F, F, F, "04:05"},
      {Span(0, 3, 4, 5), T, T, T, T, F, F, T, T, F, F, F, F, "03:04:05"},
      // Milliseconds: the first two characters of the "00" form.
      {Span(0, 0, 0, 1, 5), F, F, F, T, T, T, F, F, F, F, F, F, "01.05"},
      {Span(0, 0, 0, 1, 50), F, F, F, T, T, T, F, F, F, F, F, F, "01.50"},
      {Span(0, 0, 0, 1, 500), F, F, F, T, T, T, F, F, F, F, F, F, "01.50"},
      {Span(0, 0, 0, 1, 505), F, F, F, T, T, T, F, F, F, F, F, F, "01.50"},
      {Span(0, 0, 0, 0, 120), F, F, F, F, T, F, F, F, F, F, F, F, "12"},
      // A negative span: forced fields keep their minus sign.
      {-Span(0, 0, 5, 3), F, F, T, T, F, T, F, F, F, F, F, F, "-05:-03"},
      {-Span(0, 0, 5, 3), F, F, T, T, F, F, F, F, F, F, F, F, "-3"},
  };
  // EXPECT_EQ carries on after a failure, so one run reports every wrong row, and the millisecond
  // count tells which row it was.
  for (const RemainCase& c : cases)
    EXPECT_EQ(TF::FormatRemainTime(c.span, c.day, c.hours, c.minutes, c.seconds, c.ms, c.forceAll, c.dayHours, c.fDay,
                                   c.fHour, c.fMin, c.fSec, c.fMs),
              c.want)
        << c.span.count() << " ms";
}

TEST(TremicFunctionTextTest, FormatRemainTimeFromSeconds) {
  // Seconds are rounded to whole milliseconds before they are split into fields: 59.9996 s is
  // 59,999.6 ms, which becomes 60,000 ms and so a full minute.
  EXPECT_EQ(TF::FormatRemainTime(59.9996f, false, false, true, true, false, true, false), "01:00");
  EXPECT_EQ(TF::FormatRemainTime(7.2f, false, false, true, true, false, true, false), "00:07");
  EXPECT_EQ(TF::FormatRemainTime(3903.0f, false, false, true, true, false, true, false), "05:03");
  // This is about 1234.5 ms. Whichever way it rounds, the first two of the three digits are 23.
  EXPECT_EQ(TF::FormatRemainTime(1.2345f, false, false, false, true, true, true, false), "01.23");
  // Not a number counts as zero; a huge value is limited instead of overflowing.
  EXPECT_EQ(TF::FormatRemainTime(std::numeric_limits<float>::quiet_NaN(), false, false, true, true, false, true, false),
            "00:00");
  EXPECT_EQ(TF::TimeSpanFromSeconds(1e30).count(), INT64_MAX);
  // Minus half a millisecond rounds away from zero, to -1.
  EXPECT_EQ(TF::TimeSpanFromSeconds(-0.0005).count(), -1);
}

TEST(TremicFunctionTextTest, FormatRemainTimeLanguage) {
  EXPECT_EQ(TF::FormatRemainTimeLanguage(Span(1, 2, 3, 4), true, true, true, true, false, false, false, "d", "h", "m",
                                         "s", "ms"),
            "01d02h03m04s");
  // The day is folded into the hours, 24 + 2 = 26, and the zero minutes disappear together with
  // their unit.
  EXPECT_EQ(TF::FormatRemainTimeLanguage(Span(1, 2, 0, 4), true, true, true, true, false, false, true, "d", "h", "m",
                                         "s", "ms"),
            "26h04s");
  EXPECT_EQ(TF::FormatRemainTimeLanguage(Span(0, 0, 0, 0, 70), false, false, true, true, true, true, false, "d", "h",
                                         "m", "s", "ms"),
            "00m00s70ms");
  // With nothing to show and nothing forced the result is a bare 0 without a unit.
  EXPECT_EQ(TF::FormatRemainTimeLanguage(Span(0, 0, 0, 0), true, true, true, true, false, false, false, "d", "h", "m",
                                         "s", "ms"),
            "0");
}

TEST(TremicFunctionTextTest, BracketedLists) {
  using FV = std::vector<float>;
  using IV = std::vector<int32_t>;
  EXPECT_EQ(TF::ReplaceBracket("  [0.1:0.2] "), "0.1:0.2");
  EXPECT_EQ(TF::ParsingBracketSplitToFloat("[0.1:0.2:0.3]", ':'), (FV{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(TF::ParsingBracketSplitToFloat("[ 0.1 : 0.2 :0.3 ]", ':'), (FV{0.1f, 0.2f, 0.3f}));
  // An empty or unreadable item becomes 0 instead of being skipped, so later items keep their
  // positions.
  EXPECT_EQ(TF::ParsingBracketSplitToInt("[1::x:4]", ':'), (IV{1, 0, 0, 4}));
  // An integer item must be an integer as a whole: "1.5" reads as 0 and is not cut to 1.
  EXPECT_EQ(TF::ParsingBracketSplitToInt("[1.5:2]", ':'), (IV{0, 2}));
  EXPECT_EQ(TF::ParsingBracketSplitToDouble("[1e3:-2.5]", ':'), (std::vector<double>{1000, -2.5}));
  EXPECT_TRUE(TF::ParsingBracketSplitToFloat("[ ]", ':').empty());
  EXPECT_TRUE(TF::ParsingBracketSplitToFloat("", ':').empty());
  EXPECT_TRUE(TF::ParsingBracketSplitToInt("[]", ':').empty());
  // Item texts: the pieces are not trimmed, only the whole text.
  EXPECT_EQ(TF::ParsingArrayString("[K: M:B ]", ':'), (std::vector<std::string>{"K", " M", "B"}));
  EXPECT_TRUE(TF::ParsingArrayString("", ':').empty());
  // Empty brackets give one empty item here, while the number forms above give an empty list.
  EXPECT_EQ(TF::ParsingArrayString("[]", ':'), (std::vector<std::string>{""}));
  // The separator is the caller's.
  EXPECT_EQ(TF::ParsingStringSpit("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(TF::ParsingStringSpit("", ','), (std::vector<std::string>{""}));
  std::vector<std::string> folders = {"keep"};
  // The appending form keeps what the list already holds, trims each piece and adds an empty item
  // for the trailing separator. An empty text adds nothing, unlike the returning form, which gives
  // one empty item.
  TF::ParsingStringSpit(folders, " UI/Popup , UI/Hud,", ',');
  EXPECT_EQ(folders, (std::vector<std::string>{"keep", "UI/Popup", "UI/Hud", ""}));
  TF::ParsingStringSpit(folders, "", ',');
  EXPECT_EQ(folders.size(), 4u);
  IV ints = {9};
  TF::ParsingStringSpitToInt(ints, "1, 2", ',');
  TF::ParsingStringSpitToInt(ints, "", ',');
  EXPECT_EQ(ints, (IV{9, 1, 2}));
  EXPECT_TRUE(TF::ParsingStringSpitToInt("", ',').empty());
  EXPECT_TRUE(TF::ParsingStringSpitTofloat("", ',').empty());
  EXPECT_TRUE(TF::ParsingStringSpitTodouble("", ',').empty());
  // The appending float and double forms read an empty text as one 0.
  FV floats;
  TF::ParsingStringSpitTofloat(floats, "", ',');
  EXPECT_EQ(floats, (FV{0}));
  std::vector<double> doubles;
  TF::ParsingStringSpitTodouble(doubles, "1.5,x", ',');
  EXPECT_EQ(doubles, (std::vector<double>{1.5, 0}));
}

TEST(TremicFunctionTextTest, DefaultColourMarkup) {
  const engine::Color red(1, 0, 0, 1);
  // White as the default leaves the text exactly as it was.
  EXPECT_EQ(TF::SettingLabelStringDefaultColor("plain [00FF00]green[-] tail", engine::Color::white()),
            "plain [00FF00]green[-] tail");
  EXPECT_EQ(TF::SettingLabelStringDefaultColor("plain", red), "[FF0000]plain[-]");
  EXPECT_EQ(TF::SettingLabelStringDefaultColor("a[00FF00]g[-]b", red), "[FF0000]a[-][00FF00]g[-][FF0000]b[-]");
  // The stretches before and after a coloured part are wrapped even when they are empty.
  EXPECT_EQ(TF::SettingLabelStringDefaultColor("[00FF00]g[-]", red), "[FF0000][-][00FF00]g[-][FF0000][-]");
  // A colour tag that is not closed runs to the end of the text and stays untouched.
  EXPECT_EQ(TF::SettingLabelStringDefaultColor("a[00FF00]open", red), "[FF0000]a[-][00FF00]open");
  // Channels are scaled by 255 and rounded: 0.5 gives 127.5, so 80 in hex, and 0.2 gives 51, so
  // 33.
  EXPECT_EQ(TF::SettingLabelStringDefaultColor("x", engine::Color(0.5f, 0.2f, 1, 1)), "[8033FF]x[-]");
}

TEST(TremicFunctionTextTest, EmailAddresses) {
  // Outside brackets, a last domain part of two or three characters passes, while one or five
  // characters fail in the list below.
  const char* valid[] = {"someone@example.com", "a.b-c_d@mail.server.kr", "x@[192.168.0.1]", "x@[1.2.3.com",
                         "x@host.123"};
  const char* invalid[] = {"", "@example.com", "someone@", "someone@example", "some one@example.com",
                           "a@b@example.com", "a@.com", "a@example.c", "a@example.comma", "a@[1.2.3]",
                           "a@example..com"};
  for (const char* s : valid) EXPECT_TRUE(TF::IsValidEmail(s)) << s;
  for (const char* s : invalid) EXPECT_FALSE(TF::IsValidEmail(s)) << s;
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(TremicFunctionTextTest, UrlDecoding) {
  // A plus sign becomes a space, and an escape cut short at the end stays as plain text.
  EXPECT_EQ(TF::UrlDecodeToBytes("a+b%20c%2"), Bytes("a b c%2"));
  EXPECT_EQ(TF::UrlDecodeToBytes("%zz%41"), Bytes("%zzA"));
  // The two numbers are offset and count, so only "%41" is decoded.
  EXPECT_EQ(TF::UrlDecodeToBytes(Bytes("xx%41yy"), 2, 3), Bytes("A"));
  EXPECT_TRUE(TF::UrlDecodeToBytes(Bytes(""), 0, 0).empty());
  // For the byte form an offset equal to the length is already out of range; the text form below
  // accepts it with a count of 0.
  EXPECT_THROW(TF::UrlDecodeToBytes(Bytes("abc"), 3, 1), std::out_of_range);
  EXPECT_THROW(TF::UrlDecodeToBytes(Bytes("abc"), 1, 3), std::out_of_range);
  // Escaped bytes in a row are joined and read as UTF-8, and the two %u units form one surrogate
  // pair. The lone %E9 is no complete sequence and becomes U+FFFD; the final percent sign stays.
  auto text = Bytes("gold+%EA%B3%A8%eb%93%9c%u0041%uD83D%uDE00%E9%");
  // The literal is split before the A because a hex escape takes every hex digit that follows it.
  EXPECT_EQ(TF::UrlDecode(text, 0, static_cast<int>(text.size())),
            "gold \xEA\xB3\xA8\xEB\x93\x9C" "A\xF0\x9F\x98\x80\xEF\xBF\xBD%");
  // Unescaped bytes above 127 are read as Latin-1 characters.
  EXPECT_EQ(TF::UrlDecode({'a', 0xE9}, 0, 2), "a\xC3\xA9");
  EXPECT_EQ(TF::UrlDecode(Bytes("abc"), 3, 0), "");
  EXPECT_THROW(TF::UrlDecode(Bytes("abc"), 4, 1), std::out_of_range);
  // Two hex digits give 1 * 16 + 15 = 31; one bad digit makes the whole result -1.
  EXPECT_EQ(TF::GetChar(Bytes("1f"), 0, 2), 31);
  EXPECT_EQ(TF::GetChar(Bytes("1g"), 0, 2), -1);
  EXPECT_EQ(TF::GetChar(std::string_view("\xC3\xA9"), 0, 1), -1);
  EXPECT_EQ(TF::GetInt('F'), 15);
  EXPECT_EQ(TF::GetInt('G'), -1);
}

TEST(TremicFunctionTextTest, UrlDecodingInANamedEncoding) {
  const TextEncoding korean("EUC-KR"), latin("ISO-8859-1"), utf8("UTF-8");
  // "%C7%D1%B1%DB" is two Korean syllables in EUC-KR; "%u" units and plain bytes are not affected.
  auto text = Bytes("name=%C7%D1%B1%DB+%u0041%41");
  EXPECT_EQ(TF::UrlDecode(text, 0, static_cast<int>(text.size()), korean), "name=\xED\x95\x9C\xEA\xB8\x80 AA");
  EXPECT_EQ(TF::UrlDecode(Bytes("caf%E9"), 0, 6, latin), "caf\xC3\xA9");
  EXPECT_EQ(TF::UrlDecode(Bytes("caf%E9"), 0, 6, utf8), "caf\xEF\xBF\xBD");  // no UTF-8 sequence
  // Each undecodable byte gets its own replacement character, and the plain x after them survives.
  EXPECT_EQ(TF::UrlDecode(Bytes("%FF%FFx"), 0, 7, korean), "\xEF\xBF\xBD\xEF\xBF\xBDx");
  EXPECT_EQ(TF::UrlDecode(Bytes("a%C7"), 0, 4, korean), "a\xEF\xBF\xBD");  // a sequence cut short
  EXPECT_THROW(TF::UrlDecode(Bytes("abc"), 4, 1, korean), std::out_of_range);
  EXPECT_EQ(TF::GetChars({0xC7, 0xD1}, korean), "\xED\x95\x9C");

  // The text is written in the encoding first, then decoded to bytes.
  EXPECT_EQ(TF::UrlDecodeToBytes("\xED\x95\x9C+%41", &korean), (std::vector<uint8_t>{0xC7, 0xD1, ' ', 'A'}));
  EXPECT_EQ(TF::UrlDecodeToBytes("\xED\x95\x9C", &latin), Bytes("?"));  // Latin-1 has no such character
  EXPECT_EQ(TF::UrlDecodeToBytes("caf\xC3\xA9", &latin), (std::vector<uint8_t>{'c', 'a', 'f', 0xE9}));
  // A null encoding is refused and does not fall back to a default.
  EXPECT_THROW(TF::UrlDecodeToBytes("abc", nullptr), std::invalid_argument);
  EXPECT_THROW(TextEncoding("NO-SUCH-ENCODING"), std::invalid_argument);
}

}  // namespace
