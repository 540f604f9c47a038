/*
 * Writes numbers, dates and remaining times as display text, parses separated lists, decodes URL
 * escapes, and computes random or evenly spaced placements. The number, date, time and colour
 * formatters build their text in the shared strTremic and return a copy, so a result survives the
 * next call, but none of them may be called while another is still filling the buffer. The list
 * parsers share ForEachPiece and leave the conversion of each piece to Extentions. URL decoding to
 * text passes escaped bytes and UTF-16 units in input order through Utf16Writer, and the random
 * helpers draw from RandomSource.
 */
#include "core/TremicFunction.h"

#include <cmath>
#include <stdexcept>

#include "core/TextEncoding.h"
#include "core/TextFormat.h"
#include "engine/engine.h"

namespace {

// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns a view into the same characters, so the text behind s has to outlive the result. Text
// made only of blanks gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Calls f for each piece between separators (empty pieces included; an empty text is one empty piece).
template <class F>
void ForEachPiece(std::string_view s, char sep, F f) {
  // Each separator ends a piece, so "1,,2," yields "1", an empty piece, "2" and a last empty
  // piece.
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    if (at == std::string_view::npos) {
      f(s.substr(start));
      return;
    }
    f(s.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

// ---- Numbers ----

namespace {
// The shared text builder filled with the value in the given format; "0" for zero.
template <class T>
std::string& Positional(std::string& sb, T value, std::string_view format) {
  Extentions::Clear(sb);
  // Zero is handled apart because "#,#" has no '0' placeholder and would write nothing for it.
  if (value == 0) sb = "0";
  else TextFormat::AppendNumber(sb, value, format);
  return sb;
}
}  // namespace

// With "#,#" the first placeholder takes all the higher digits and the comma turns on group marks:
// 1234567 gives "1,234,567".
std::string TremicFunction::PositionalNumber(int32_t nValue) { return Positional(strTremic, nValue, "#,#"); }
std::string TremicFunction::PositionalNumber(uint32_t uiValue) { return Positional(strTremic, uiValue, "#,#"); }
std::string TremicFunction::PositionalNumber(int64_t lValue) { return Positional(strTremic, lValue, "#,#"); }
std::string TremicFunction::PositionalNumber(uint64_t ulValue) { return Positional(strTremic, ulValue, "#,#"); }
// At most two decimals, with trailing zeros dropped: 1234.5 gives "1,234.5". The F3 variant below
// allows three.
std::string TremicFunction::PositionalNumber(float fValue) { return Positional(strTremic, fValue, "#,#.##"); }
std::string TremicFunction::PositionalNumberF3(float fValue) { return Positional(strTremic, fValue, "#,#.###"); }
// The general form writes no group marks: 1234567.5 stays "1234567.5".
std::string TremicFunction::PositionalNumber(double dValue) { return Positional(strTremic, dValue, "G"); }

// ---- Dates ----

void TremicFunction::AppendTwoDigits(std::string& sb, int64_t value) { TextFormat::AppendNumber(sb, value, "00"); }

std::string TremicFunction::FormatDateTime(engine::DateTime dateTime) {
  Extentions::Clear(strTremic);
  // "00" is a minimum width, so a four-digit year is written whole while month and day are padded
  // to two digits.
  AppendTwoDigits(strTremic, dateTime.Year());
  strTremic += '-';
  AppendTwoDigits(strTremic, dateTime.Month());
  strTremic += '-';
  AppendTwoDigits(strTremic, dateTime.Day());
  return strTremic;
}

// Writes the date as FormatDateTime does, then a space and hour:minute. It repeats the steps
// instead of calling that method, since both fill strTremic from the start.
std::string TremicFunction::FormatDateTime2(engine::DateTime dateTime) {
  Extentions::Clear(strTremic);
  AppendTwoDigits(strTremic, dateTime.Year());
  strTremic += '-';
  AppendTwoDigits(strTremic, dateTime.Month());
  strTremic += '-';
  AppendTwoDigits(strTremic, dateTime.Day());
  strTremic += ' ';
  AppendTwoDigits(strTremic, dateTime.Hour());
  strTremic += ':';
  AppendTwoDigits(strTremic, dateTime.Minute());
  return strTremic;
}

// ---- Remaining time ----

namespace {

struct SpanParts {
  int64_t days, hours, minutes, seconds, milliseconds;
};

// Components of a span; all negative for a negative span.
SpanParts Split(std::chrono::milliseconds span) {
  // Each unit is the whole count modulo the next larger unit: 90,061,005 ms gives 1 day, 1 hour, 1
  // minute, 1 second and 5 ms. Integer division cuts towards zero, which is why a negative span
  // has no positive part.
  int64_t ms = span.count();
  return {ms / 86'400'000, ms / 3'600'000 % 24, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000};
}

// The first two characters of the milliseconds written "00" (5 -> 05, 50 -> 50, 505 -> 50).
void AppendMillisecondPair(std::string& sb, int64_t milliseconds) {
  std::string digits = TextFormat::Number(milliseconds, "00");
  sb.append(digits, 0, 2);
}

}  // namespace

TremicFunction::TimeSpan TremicFunction::TimeSpanFromSeconds(double seconds) {
  // NaN fails both limit tests below and would reach the integer cast, which is undefined for it.
  if (std::isnan(seconds)) return TimeSpan(0);
  // Adding half a millisecond away from zero before the cast cuts the fraction rounds to the
  // nearest: 0.0016 s is 1.6 ms, becomes 2.1 and is cut to 2.
  double ms = seconds * 1000 + (seconds >= 0 ? 0.5 : -0.5);
  // Slightly below the largest int64_t (about 9.22e18), so values between the limits can be cast
  // without overflow.
  constexpr double kLimit = 9.2e18;
  if (ms >= kLimit) return TimeSpan(INT64_MAX);
  // INT64_MIN + 1 is the exact negative of INT64_MAX, so the result can still be negated.
  if (ms <= -kLimit) return TimeSpan(INT64_MIN + 1);
  return TimeSpan(static_cast<int64_t>(ms));
}

std::string TremicFunction::FormatRemainTime(TimeSpan remainTime, bool bViewDay, bool bViewHours, bool bViewMinutes,
                                             bool bViewSeconds, bool bViewMilliseconds, bool bForceViewChecked,
                                             bool bViewDayHours, bool bForceViewDay, bool bForceViewHour,
                                             bool bForceViewMinutes, bool bForceViewSeconds,
                                             bool bForceViewMilliseconds) {
  // A unit appears when its view flag is set and it is either forced or above zero. An unforced
  // zero unit drops out together with its separator, so 1 hour, 0 minutes and 5 seconds give
  // "01:05" unless the minutes are forced.
  SpanParts t = Split(remainTime);
  Extentions::Clear(strTremic);
  if (bViewDay && (bForceViewChecked || bForceViewDay || t.days > 0))
    AppendTwoDigits(strTremic, bViewDayHours ? t.days * 24 + t.hours : t.days);
  // With bViewDayHours the field above has already taken in the hours (1 day and 2 hours give
  // "26"), so they are not written a second time.
  if (bViewHours && !bViewDayHours && (bForceViewChecked || bForceViewHour || t.hours > 0)) {
    // A separator goes out only after an earlier unit, so the text never starts with one.
    if (!strTremic.empty()) strTremic += ':';
    AppendTwoDigits(strTremic, t.hours);
  }
  if (bViewMinutes && (bForceViewChecked || bForceViewMinutes || t.minutes > 0)) {
    if (!strTremic.empty()) strTremic += ':';
    AppendTwoDigits(strTremic, t.minutes);
  }
  if (bViewSeconds && (bForceViewChecked || bForceViewSeconds || t.seconds > 0)) {
    if (!strTremic.empty()) strTremic += ':';
    AppendTwoDigits(strTremic, t.seconds);
  }
  if (bViewMilliseconds && (bForceViewChecked || bForceViewMilliseconds || t.milliseconds > 0)) {
    // Milliseconds follow a point where the other units follow a colon.
    if (!strTremic.empty()) strTremic += '.';
    AppendMillisecondPair(strTremic, t.milliseconds);
  }
  // No unit qualified, as with a zero or negative span and nothing forced. The plain seconds part
  // stands in, so the result is not empty: -5 seconds give "-5".
  if (strTremic.empty()) TextFormat::AppendNumber(strTremic, t.seconds);
  return strTremic;
}

std::string TremicFunction::FormatRemainTime(float fTime, bool bViewDay, bool bViewHours, bool bViewMinutes,
                                             bool bViewSeconds, bool bViewMilliseconds, bool bForceViewChecked,
                                             bool bViewDayHours) {
  // The single force flags are all off here; only bForceViewChecked can bring out a zero unit.
  return FormatRemainTime(TimeSpanFromSeconds(fTime), bViewDay, bViewHours, bViewMinutes, bViewSeconds,
                          bViewMilliseconds, bForceViewChecked, bViewDayHours, false, false, false, false, false);
}

std::string TremicFunction::FormatRemainTimeLanguage(TimeSpan remainTime, bool bViewDay, bool bViewHours,
                                                     bool bViewMinutes, bool bViewSeconds, bool bViewMilliseconds,
                                                     bool bForceViewChecked, bool bViewDayHours,
                                                     std::string_view strDay, std::string_view strHour,
                                                     std::string_view strMinute, std::string_view strSecond,
                                                     std::string_view strMillisecond) {
  // Follows the same rules as FormatRemainTime, but each unit carries its own label instead of a
  // separator, and there are no force flags for single units.
  SpanParts t = Split(remainTime);
  Extentions::Clear(strTremic);
  if (bViewDay && (bForceViewChecked || t.days > 0)) {
    AppendTwoDigits(strTremic, bViewDayHours ? t.days * 24 + t.hours : t.days);
    // The label changes with the value: once days are counted as hours, 1 day and 2 hours read 26
    // followed by strHour.
    strTremic += bViewDayHours ? strHour : strDay;
  }
  if (bViewHours && !bViewDayHours && (bForceViewChecked || t.hours > 0)) {
    AppendTwoDigits(strTremic, t.hours);
    strTremic += strHour;
  }
  if (bViewMinutes && (bForceViewChecked || t.minutes > 0)) {
    AppendTwoDigits(strTremic, t.minutes);
    strTremic += strMinute;
  }
  if (bViewSeconds && (bForceViewChecked || t.seconds > 0)) {
    AppendTwoDigits(strTremic, t.seconds);
    strTremic += strSecond;
  }
  if (bViewMilliseconds && (bForceViewChecked || t.milliseconds > 0)) {
    AppendMillisecondPair(strTremic, t.milliseconds);
    strTremic += strMillisecond;
  }
  // The fallback number carries no label, not even strSecond.
  if (strTremic.empty()) TextFormat::AppendNumber(strTremic, t.seconds);
  return strTremic;
}

// ---- Bracketed lists ----

std::string TremicFunction::ReplaceBracket(std::string_view strValue) {
  std::string s(strValue);
  // Brackets turn into blanks instead of being removed, so the text on both sides stays apart:
  // "[1],[2]" becomes "1 , 2" after trimming. The blanks left inside are trimmed from each piece
  // by the number parsers.
  for (char& c : s)
    if (c == '[' || c == ']') c = ' ';
  return std::string(Trim(s));
}

std::vector<std::string> TremicFunction::ParsingStringSpit(std::string_view strTarget, char chSplitCondition) {
  // Pieces are kept with their blanks here, and an empty text gives one empty string. The overload
  // that fills a list trims the pieces and adds nothing for an empty text.
  std::vector<std::string> out;
  ForEachPiece(strTarget, chSplitCondition, [&](std::string_view p) { out.emplace_back(p); });
  return out;
}

void TremicFunction::ParsingStringSpit(std::vector<std::string>& listParsing, std::string_view strTarget,
                                       char chSplitCondition) {
  // The list is appended to and not cleared, so a caller can gather several texts in it.
  if (strTarget.empty()) return;
  ForEachPiece(strTarget, chSplitCondition, [&](std::string_view p) { listParsing.emplace_back(Trim(p)); });
}

std::vector<int32_t> TremicFunction::ParsingStringSpitToInt(std::string_view strTarget, char chSplitCondition) {
  std::vector<int32_t> out;
  ParsingStringSpitToInt(out, strTarget, chSplitCondition);
  return out;
}

void TremicFunction::ParsingStringSpitToInt(std::vector<int32_t>& listParsing, std::string_view strTarget,
                                            char chSplitCondition) {
  if (strTarget.empty()) return;
  // Trimmed before conversion, so "1, 2" gives the same pieces as "1,2". An empty piece is
  // converted too, which keeps the positions in the list equal to those in the text.
  ForEachPiece(strTarget, chSplitCondition, [&](std::string_view p) { listParsing.push_back(Extentions::ToInt(Trim(p))); });
}

std::vector<float> TremicFunction::ParsingStringSpitTofloat(std::string_view strTarget, char chSplitCondition) {
  std::vector<float> out;
  // Needed because the overload called below has no such test and would add one entry for an empty
  // text.
  if (strTarget.empty()) return out;
  ParsingStringSpitTofloat(out, strTarget, chSplitCondition);
  return out;
}

std::vector<double> TremicFunction::ParsingStringSpitTodouble(std::string_view strTarget, char chSplitCondition) {
  std::vector<double> out;
  if (strTarget.empty()) return out;
  ParsingStringSpitTodouble(out, strTarget, chSplitCondition);
  return out;
}

void TremicFunction::ParsingStringSpitTofloat(std::vector<float>& listParsing, std::string_view strTarget,
                                              char chSplitCondition) {
  // Without a test for empty text, ForEachPiece delivers one empty piece and one value is appended
  // for it.
  ForEachPiece(strTarget, chSplitCondition,
               [&](std::string_view p) { listParsing.push_back(Extentions::ToFloat(Trim(p))); });
}

void TremicFunction::ParsingStringSpitTodouble(std::vector<double>& listParsing, std::string_view strTarget,
                                               char chSplitCondition) {
  // As with floats, an empty text appends one value; the returning overload screens that case out.
  ForEachPiece(strTarget, chSplitCondition,
               [&](std::string_view p) { listParsing.push_back(Extentions::ToDouble(Trim(p))); });
}

std::vector<int32_t> TremicFunction::ParsingBracketSplitToInt(std::string_view strValue, char chSplitCondition) {
  if (strValue.empty()) return {};
  // The text made by ReplaceBracket lives until the call has returned, and the result holds
  // numbers, not views into it. "[]" comes out empty and gives an empty list.
  return ParsingStringSpitToInt(ReplaceBracket(strValue), chSplitCondition);
}

std::vector<float> TremicFunction::ParsingBracketSplitToFloat(std::string_view strValue, char chSplitCondition) {
  if (strValue.empty()) return {};
  return ParsingStringSpitTofloat(ReplaceBracket(strValue), chSplitCondition);
}

std::vector<double> TremicFunction::ParsingBracketSplitToDouble(std::string_view strValue, char chSplitCondition) {
  if (strValue.empty()) return {};
  return ParsingStringSpitTodouble(ReplaceBracket(strValue), chSplitCondition);
}

std::vector<std::string> TremicFunction::ParsingArrayString(std::string_view strValue, char chSplitCondition) {
  if (strValue.empty()) return {};
  // ParsingStringSpit does not trim, so blanks around inner separators stay in the strings. "[]"
  // gives a list with one empty string, where the number versions give an empty list.
  return ParsingStringSpit(ReplaceBracket(strValue), chSplitCondition);
}

// ---- Text utilities ----

std::string TremicFunction::SettingLabelStringDefaultColor(std::string_view str, Color defaultColor) {
  // White counts as no colour of its own, so the text goes back without tags.
  if (defaultColor == Color::white()) return std::string(str);
  engine::Color32 c = engine::Color32::FromColor(defaultColor);
  std::string tag = TextFormat::Format("[{0:X2}{1:X2}{2:X2}]", c.r, c.g, c.b);
  Extentions::Clear(strTremic);
  std::string_view rest = str;
  bool wrote = false;
  // Each round wraps the plain text before a coloured run in the default colour and copies the run
  // unchanged. With FF0000 as default, "a[00FF00]b[-]c" becomes
  // "[FF0000]a[-][00FF00]b[-][FF0000]c[-]".
  for (size_t open = rest.find('['); open != std::string_view::npos; open = rest.find('[')) {
    strTremic += tag;
    strTremic += rest.substr(0, open);
    strTremic += "[-]";
    wrote = true;
    size_t close = rest.find("[-]", open);
    if (close == std::string_view::npos) {
      // An unclosed colour: the rest is copied as it is.
      strTremic += rest.substr(open);
      return strTremic;
    }
    // The 3 is the length of "[-]", so the closing tag is copied with its run and the search goes
    // on behind it.
    strTremic += rest.substr(open, close + 3 - open);
    rest = rest.substr(close + 3);
  }
  // Without any '[' the loop wrote nothing, and the whole text gets a single pair of tags.
  if (!wrote) return TextFormat::Format("{0}{1}[-]", tag, str);
  strTremic += tag;
  strTremic += rest;
  strTremic += "[-]";
  return strTremic;
}

namespace {

// Word characters: letters, digits and '_' (bytes of non-ASCII characters count as letters).
bool IsWordByte(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The last part of an address: 2 to 4 letters or 1 to 3 digits, then an optional "]".
bool IsAddressTail(std::string_view s) {
  // At most one closing bracket is removed, and the length limits below apply to what is left.
  if (!s.empty() && s.back() == ']') s.remove_suffix(1);
  // Both readings are followed in one pass and a character that does not fit ends its reading:
  // "c0m" fails both, and an empty text starts with both false.
  bool letters = s.size() >= 2 && s.size() <= 4, digits = !s.empty() && s.size() <= 3;
  for (char c : s) {
    letters = letters && IsAsciiLetter(c);
    digits = digits && IsAsciiDigit(c);
  }
  return letters || digits;
}

}  // namespace

bool TremicFunction::IsValidEmail(std::string_view strIn) {
  size_t at = strIn.find('@');
  // Splits at the first '@'. A second one lands in the domain, where neither the labels nor the
  // tail accept it.
  if (at == std::string_view::npos || at == 0) return false;
  for (char c : strIn.substr(0, at))
    if (!(IsWordByte(c) || c == '-' || c == '.')) return false;
  std::string_view domain = strIn.substr(at + 1);
  if (!domain.empty() && domain.front() == '[') {
    // "[" and three groups of 1 to 3 digits, each followed by "."
    std::string_view s = domain.substr(1);
    for (int g = 0; g < 3; ++g) {
      size_t n = 0;
      while (n < s.size() && n < 3 && IsAsciiDigit(s[n])) ++n;
      // At most three digits were counted, so a fourth one stands where the dot has to be and the
      // group is refused.
      if (n == 0 || n >= s.size() || s[n] != '.') return false;
      s.remove_prefix(n + 1);
    }
    return IsAddressTail(s);
  }
  // One or more labels of word characters and "-", each followed by "."
  size_t lastDot = domain.rfind('.');
  if (lastDot == std::string_view::npos) return false;
  // The slice includes the last dot, so each label in it ends in one and the find below cannot
  // fail.
  std::string_view labels = domain.substr(0, lastDot + 1);
  size_t start = 0;
  while (start < labels.size()) {
    size_t dot = labels.find('.', start);
    // An empty label, from a leading dot or from two dots in a row.
    if (dot == start) return false;
    for (size_t i = start; i < dot; ++i)
      if (!(IsWordByte(labels[i]) || labels[i] == '-')) return false;
    start = dot + 1;
  }
  return IsAddressTail(domain.substr(lastDot + 1));
}

// ---- URL decoding ----

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  // Picks one to four bytes by the size of the code point and puts six bits into each byte after
  // the first: U+20AC becomes E2 82 AC. Surrogates are not filtered here; Utf16Writer keeps them
  // out.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Writes UTF-16 units as UTF-8, pairing surrogates; a lone surrogate becomes U+FFFD.
class Utf16Writer {
 public:
  // Keeps a reference, so the string has to outlive the writer.
  explicit Utf16Writer(std::string& out) : m_out(out) {}
  void Unit(uint32_t u) {
    if (m_high) {
      uint32_t high = m_high;
      m_high = 0;
      if (u >= 0xDC00 && u <= 0xDFFF) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(m_out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
        return;
      }
      // The waiting high surrogate found no partner. The current unit is then handled afresh below
      // and may itself begin a new pair.
      AppendUtf8(m_out, 0xFFFD);
    }
    if (u >= 0xD800 && u <= 0xDBFF) m_high = u;
    else if (u >= 0xDC00 && u <= 0xDFFF) AppendUtf8(m_out, 0xFFFD);
    else AppendUtf8(m_out, u);
  }
  // Text that is already UTF-8.
  void Text(const std::string& s) {
    // A surrogate still waiting comes before this text, so it has to be written first.
    Flush();
    m_out += s;
  }
  void Flush() {
    // Has to run after the last unit as well, or a high surrogate at the end would vanish.
    if (m_high) AppendUtf8(m_out, 0xFFFD);
    m_high = 0;
  }

 private:
  std::string& m_out;
  // A high surrogate waiting for its partner; 0 means none, which is no valid surrogate.
  uint32_t m_high = 0;
};

void CheckRange(size_t size, int offset, int count, bool offsetMayBeEnd) {
  // The sign is tested before the cast, since a negative offset would turn into a huge size_t.
  if (offset < 0 || static_cast<size_t>(offset) > size || (!offsetMayBeEnd && static_cast<size_t>(offset) == size))
    throw std::out_of_range("offset");
  if (count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > size) throw std::out_of_range("count");
}

}  // namespace

int TremicFunction::GetInt(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  // -1 cannot be a digit value, so callers use it to tell a bad digit from 0.
  return -1;
}

int TremicFunction::GetChar(const std::vector<uint8_t>& bytes, int offset, int length) {
  // A range outside the data gives -1, the same answer as a character that is no hex digit.
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > bytes.size()) return -1;
  int value = 0;
  for (int i = offset; i < offset + length; ++i) {
    int c = GetInt(bytes[static_cast<size_t>(i)]);
    if (c == -1) return -1;
    // Each digit shifts the earlier ones up by four bits: "2F" gives 2 * 16 + 15 = 47. The callers
    // here ask for two or four digits, so the value stays within 0xFFFF.
    value = (value << 4) + c;
  }
  return value;
}

int TremicFunction::GetChar(std::string_view str, int offset, int length) {
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > str.size()) return -1;
  int value = 0;
  for (int i = offset; i < offset + length; ++i) {
    // Plain char may be signed, so the byte is made unsigned before the comparison with 127.
    unsigned char ch = static_cast<unsigned char>(str[static_cast<size_t>(i)]);
    if (ch > 127) return -1;
    int c = GetInt(ch);
    if (c == -1) return -1;
    value = (value << 4) + c;
  }
  return value;
}

std::string TremicFunction::GetChars(const std::vector<uint8_t>& b) { return Extentions::ByteToString(b); }

std::string TremicFunction::GetChars(const std::vector<uint8_t>& b, const TextEncoding& e) { return e.ToUtf8(b); }

namespace {

// The text of a byte range; `chars` turns each run of escaped bytes into UTF-8.
template <class Chars>
std::string DecodeUrl(const std::vector<uint8_t>& bytes, int offset, int count, Chars chars) {
  // Comes before the range check, so with a count of zero any offset is accepted.
  if (count == 0) return {};
  CheckRange(bytes.size(), offset, count, true);
  std::string out;
  Utf16Writer writer(out);
  // Neighbouring %XX bytes gather here and are converted together, because one character may span
  // several of them: %E2%82%AC is a single character in UTF-8.
  std::vector<uint8_t> acc;
  auto flush = [&] {
    // An empty run must not reach Text, which would flush a waiting high surrogate and tear apart
    // a pair such as %uD83D%uDE00.
    if (!acc.empty()) writer.Text(chars(acc));
    acc.clear();
  };
  const int end = offset + count;
  for (int i = offset; i < end; ++i) {
    uint8_t b = bytes[static_cast<size_t>(i)];
    // i + 2 < end guarantees two characters behind the '%' within the requested range, not just
    // within the vector.
    if (b == '%' && i + 2 < end && bytes[static_cast<size_t>(i) + 1] != '%') {
      if (bytes[static_cast<size_t>(i) + 1] == 'u' && i + 5 < end) {
        // Bytes gathered earlier have to go out before this unit to keep the order.
        flush();
        int unit = TremicFunction::GetChar(bytes, i + 2, 4);
        if (unit != -1) {
          writer.Unit(static_cast<uint32_t>(unit));
          // Together with the loop's own step this passes the six characters of %uXXXX.
          i += 5;
          continue;
        }
      } else if (int x = TremicFunction::GetChar(bytes, i + 1, 2); x != -1) {
        acc.push_back(static_cast<uint8_t>(x));
        i += 2;
        continue;
      }
    }
    // Ordinary characters arrive here, and so does a '%' that starts no valid escape; it is
    // written literally and the characters behind it are read as usual.
    flush();
    // A raw byte is taken as a code unit of the same value, so 0xE9 becomes U+00E9 without going
    // through `chars`.
    writer.Unit(b == '+' ? ' ' : b);
  }
  // Bytes first, then a surrogate left waiting: the loop can end with either one pending.
  flush();
  writer.Flush();
  return out;
}

}  // namespace

std::string TremicFunction::UrlDecode(const std::vector<uint8_t>& bytes, int offset, int count) {
  return DecodeUrl(bytes, offset, count, [](const std::vector<uint8_t>& b) { return GetChars(b); });
}

std::string TremicFunction::UrlDecode(const std::vector<uint8_t>& bytes, int offset, int count,
                                      const TextEncoding& e) {
  return DecodeUrl(bytes, offset, count, [&e](const std::vector<uint8_t>& b) { return GetChars(b, e); });
}

std::vector<uint8_t> TremicFunction::UrlDecodeToBytes(const std::vector<uint8_t>& bytes) {
  return UrlDecodeToBytes(bytes, 0, static_cast<int>(bytes.size()));
}

std::vector<uint8_t> TremicFunction::UrlDecodeToBytes(const std::vector<uint8_t>& bytes, int offset, int count) {
  if (count == 0) return {};
  // Unlike in DecodeUrl, an offset equal to the size is reported as "offset". With a count above
  // zero both functions refuse it.
  CheckRange(bytes.size(), offset, count, false);
  std::vector<uint8_t> out;
  // Each output byte uses up at least one input byte, so count is enough.
  out.reserve(static_cast<size_t>(count));
  const int end = offset + count;
  for (int i = offset; i < end; ++i) {
    uint8_t c = bytes[static_cast<size_t>(i)];
    if (c == '+') {
      c = ' ';
    } else if (c == '%' && i < end - 2) {
      // Only %XX is decoded here. In %u0041 the 'u' is no hex digit, so the '%' and all that
      // follows stay as they are.
      int x = GetChar(bytes, i + 1, 2);
      if (x != -1) {
        c = static_cast<uint8_t>(x);
        i += 2;
      }
    }
    out.push_back(c);
  }
  return out;
}

std::vector<uint8_t> TremicFunction::UrlDecodeToBytes(std::string_view str) {
  return UrlDecodeToBytes(Extentions::StringToByte(str));
}

std::vector<uint8_t> TremicFunction::UrlDecodeToBytes(std::string_view str, const TextEncoding* e) {
  if (!e) throw std::invalid_argument("e");
  // The text is converted to the encoding first and the escapes are decoded afterwards, so bytes
  // written as %XX reach the result unconverted.
  return UrlDecodeToBytes(e->FromUtf8(str));
}

// ---- Random placements and picks ----

engine::Random& TremicFunction::RandomSource() {
  // Asked anew on each call, so draws follow the engine that is current at that moment. The
  // fallback is made on first use and keeps its state between calls.
  if (engine::Engine* e = engine::Engine::Current()) return e->platform().random;
  static engine::DefaultRandom fallback;
  return fallback;
}

TremicFunction::Vector3 TremicFunction::GetRandomRoundPosition2D(Vector3 vCenter, float fRadius) {
  int angle = RandomSource().Range(0, 360);
  // Turns the up vector about the forward axis by whole degrees, so the point lies on the circle
  // of radius fRadius around vCenter, not inside it.
  return vCenter + engine::Quaternion::AngleAxis(static_cast<float>(angle), Vector3::forward()) * Vector3::up() * fRadius;
}

TremicFunction::Vector3 TremicFunction::GetRandomRoundDirection2D(int nMinAngle, int nMaxAngle) {
  int angle = RandomSource().Range(nMinAngle, nMaxAngle);
  // An angle of 0 is straight up; the result is a direction without centre or radius.
  return engine::Quaternion::AngleAxis(static_cast<float>(angle), Vector3::forward()) * Vector3::up();
}

TremicFunction::Vector3 TremicFunction::GetRandomRoundPosition3D(Vector3 vCenter, float fRadius) {
  int angle = RandomSource().Range(0, 360);
  // Turning about the up axis keeps the height of vCenter: the points form a level ring, not a
  // sphere.
  return vCenter + engine::Quaternion::AngleAxis(static_cast<float>(angle), Vector3::up()) * Vector3::forward() * fRadius;
}

TremicFunction::Vector3 TremicFunction::GetRoundDirection(int nIndex, int nFullCount, Vector3 vBaseDir) {
  // Splits the full turn evenly: index 2 of 8 is 90 degrees. nFullCount must not be zero, as it is
  // the divisor.
  float angle = 360.0f / static_cast<float>(nFullCount) * static_cast<float>(nIndex);
  return engine::Quaternion::AngleAxis(angle, Vector3::up()) * vBaseDir;
}

float TremicFunction::RandomRange(const std::vector<float>& list) {
  // An empty list gives 0 and a single value is returned as it is, unrounded and without a draw.
  // From two values on, the first two are the bounds and the others are ignored.
  if (list.empty()) return 0;
  if (list.size() == 1) return list[0];
  return Extentions::Round(RandomSource().Range(list[0], list[1]), 2);
}

// ---- Layout ----

float TremicFunction::GetPosForCenterSort(int nFullCount, int nCurCountFromLeft, float fGap) {
  int half = static_cast<int>(static_cast<float>(nFullCount) * 0.5f);
  float pos = static_cast<float>(nCurCountFromLeft) * fGap;
  // An odd count has a middle item at position 0: with 5 items and a gap of 10, half is 2 and
  // indices 0 to 4 give -20 to 20.
  if (nFullCount % 2 == 1) return pos - static_cast<float>(half) * fGap;
  // An even count has its centre between two items, hence the half gap: with 4 items and a gap of
  // 10 the shift is 5 + 10, and indices 0 to 3 give -15, -5, 5 and 15.
  return pos - (fGap * 0.5f + static_cast<float>(half - 1) * fGap);
}
