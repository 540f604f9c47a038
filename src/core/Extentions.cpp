/*
 * Converts between text, numbers, colours, bytes and dates, and plays clips by name on one
 * animation track. Integer texts go through ParseInteger; floats, doubles and decimals first pass
 * ScanFloating, which checks the form and strips what std::from_chars would refuse. A text that
 * does not parse ends as zero or false, whereas the character, colour and timestamp conversions
 * throw when out of range. Nothing here keeps state between calls.
 */
#include "core/Extentions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "core/TextFormat.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

// Play, IsPlaying and GetState must agree on this track, or a clip that was started would not be
// found again.
constexpr int kClipTrack = 0;

// The range runs from tab to carriage return, so line feed, vertical tab and form feed count as
// blanks too, whatever the locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Blanks, an optional sign, decimal digits only.
template <class T>
T ParseInteger(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  // std::from_chars takes a minus but no plus, so the plus is removed here. The digit test after
  // it stops "+-5" from being read as -5.
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || !IsDigit(s.front())) return 0;
  }
  if (s.empty() || !(IsDigit(s.front()) || (s.front() == '-' && s.size() > 1 && IsDigit(s[1])))) return 0;
  if constexpr (std::is_unsigned_v<T>) {
    // "-0" is zero and any other negative text is out of range: 0 either way.
    if (s.front() == '-') return 0;
  }
  T value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // std::from_chars stops at the first character it cannot use, so the end check is what rejects
  // "12a". A value too large for T, such as "300" for uint8_t, sets ec instead.
  if (ec != std::errc() || ptr != s.data() + s.size()) return 0;
  return value;
}

// Blanks, an optional sign, digits with group commas after the first digit, a decimal point and an
// exponent. Writes the text without the plus sign and group commas to `clean` when it has any.
bool ScanFloating(std::string_view text, std::string_view& number, std::string& clean) {
  std::string_view s = TrimBlanks(text);
  size_t i = 0, n = s.size();
  bool rewrite = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    rewrite = s[i] == '+';
    ++i;
  }
  size_t intDigits = 0, fracDigits = 0;
  // A comma counts only once a digit has been seen, and the size of the groups is not checked:
  // "1,23" reads as 123, while ",123" fails.
  while (i < n && (IsDigit(s[i]) || (s[i] == ',' && intDigits > 0))) {
    if (s[i] == ',') rewrite = true;
    else ++intDigits;
    ++i;
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) {
      ++fracDigits;
      ++i;
    }
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, a lone "." or sign does not.
  if (intDigits + fracDigits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent letter without digits rejects the whole text, so "1e" does not fall back to 1.
    if (j >= n || !IsDigit(s[j])) return false;
    while (j < n && IsDigit(s[j])) ++j;
    i = j;
  }
  if (i != n) return false;
  // The result is a view into either the caller's text or `clean`, so both must outlive `number`.
  if (!rewrite) {
    number = s;
    return true;
  }
  clean.clear();
  for (char c : s)
    if (c != ',' && c != '+') clean += c;  // an exponent's plus sign may go too
  number = clean;
  return true;
}

// The type's range matters as well as the form: "1e400" scans correctly but fails for a double,
// which is why IsNumber is false for it.
template <class T>
bool ParseFloating(std::string_view text, T& value) {
  std::string_view number;
  std::string clean;
  if (!ScanFloating(text, number, clean)) return false;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  return ec == std::errc() && ptr == number.data() + number.size();
}

// A scanned number without an exponent as a decimal: the integer part must fit in 96 bits; decimals beyond
// what fits (28, or fewer once the mantissa is full) are rounded half to even.
std::optional<Decimal> ParseDecimal(std::string_view text) {
  std::string_view number;
  std::string clean;
  if (!ScanFloating(text, number, clean) || number.find_first_of("eE") != std::string_view::npos) return std::nullopt;
  constexpr Decimal::Mantissa kMax = Decimal::kMaxMantissa;
  Decimal::Mantissa m = 0;
  // -1 means no decimal has been dropped yet. Afterwards it holds the first dropped digit, and
  // droppedMore tells whether a later one was not zero; the rounding needs no more than that.
  int scale = 0, dropped = -1;
  bool point = false, droppedMore = false;
  for (char c : number) {
    if (c == '-' || c == '.') {
      point = point || c == '.';
      continue;
    }
    const unsigned d = static_cast<unsigned>(c - '0');
    if (!point) {
      // m is at most 96 bits before this step, so ten times m plus a digit still fits in 128 bits
      // and the test below sees the true value.
      m = m * 10 + d;
      if (m > kMax) return std::nullopt;
    } else if (dropped < 0 && scale < Decimal::kMaxScale && m <= (kMax - d) / 10) {
      m = m * 10 + d;
      ++scale;
    } else if (dropped < 0) {
      // Once a digit is dropped, later ones are never appended, even a 0 that would fit, since
      // that would shift the digits' places.
      dropped = static_cast<int>(d);
    } else {
      droppedMore = droppedMore || d != 0;
    }
  }
  // Above half rounds up; exactly half goes to the even neighbour. With a dropped 5 and only zeros
  // after it, a mantissa ending in 2 stays and one ending in 3 becomes 4.
  if (dropped > 5 || (dropped == 5 && (droppedMore || (m & 1) != 0))) {
    if (m < kMax) {
      ++m;
    } else {  // the full mantissa rounds up with one decimal fewer (scale > 0: a decimal was dropped)
      // The largest mantissa ends in 335, so a tenth of it ends in 33.5; with the dropped digit
      // that rounds up to 34, which is the truncated 33 plus 1.
      m = m / 10 + 1;
      --scale;
    }
  }
  return Decimal::FromParts(m, scale, number.front() == '-');
}

}  // namespace

bool Extentions::ToBool(std::string_view value) {
  std::string_view s = TrimBlanks(value);
  if (s.size() != 4) return false;
  const char* word = "true";
  for (size_t i = 0; i < 4; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

uint8_t Extentions::ToByte(std::string_view value) { return ParseInteger<uint8_t>(value); }

uint8_t Extentions::ToByte(char16_t value) {
  if (value > 255) throw std::overflow_error("ToByte: character code above 255");
  return static_cast<uint8_t>(value);
}

int8_t Extentions::ToSByte(std::string_view value) { return ParseInteger<int8_t>(value); }
int16_t Extentions::ToShort(std::string_view value) { return ParseInteger<int16_t>(value); }
uint16_t Extentions::ToUShort(std::string_view value) { return ParseInteger<uint16_t>(value); }
int32_t Extentions::ToInt(std::string_view value) { return ParseInteger<int32_t>(value); }
uint32_t Extentions::ToUInt(std::string_view value) { return ParseInteger<uint32_t>(value); }
int64_t Extentions::ToLong(std::string_view value) { return ParseInteger<int64_t>(value); }
uint64_t Extentions::ToULong(std::string_view value) { return ParseInteger<uint64_t>(value); }

float Extentions::ToFloat(std::string_view value) {
  float f = 0;
  return ParseFloating(value, f) ? f : 0.0f;
}

double Extentions::ToDouble(std::string_view value) {
  double d = 0;
  return ParseFloating(value, d) ? d : 0.0;
}

Decimal Extentions::ToDecimal(std::string_view value) { return ParseDecimal(value).value_or(Decimal()); }

bool Extentions::IsNumber(std::string_view value) {
  double d = 0;
  return ParseFloating(value, d);
}

float Extentions::Round(float f, int digits, MidpointRounding mode) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Keeps the index inside the 16 entries of kPow10.
  digits = digits < 0 ? 0 : (digits > 15 ? 15 : digits);
  double v = f;
  // Doubles of 1e16 and above have no fraction left to round. NaN and infinity also fail this test
  // and come back unchanged.
  if (std::fabs(v) < 1e16) {
    double p = kPow10[digits];
    v *= p;
    // std::nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2,
    // while std::round gives 3.
    v = mode == MidpointRounding::ToEven ? std::nearbyint(v) : std::round(v);
    v /= p;
  }
  return static_cast<float>(v);
}

Extentions::Color32 Extentions::ToColor32(Color color) {
  auto channel = [](float c) {
    double v = std::nearbyint(static_cast<double>(c * 255.0f));
    // Written as a negated range test so that NaN, which fails every comparison, throws too. The
    // test follows the rounding: 0.5 gives 127.5 and then 128.
    if (!(v >= 0 && v <= 255)) throw std::overflow_error("ToColor32: channel outside 0 to 255");
    return static_cast<uint8_t>(v);
  };
  return Color32(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

Extentions::Color32 Extentions::ToRGBA32(uint32_t value) {
  // Each cast keeps the low 8 bits: 0x11223344 gives red 0x11, green 0x22, blue 0x33 and alpha
  // 0x44.
  return Color32(static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value));
}

Extentions::Color32 Extentions::ToARGB32(uint32_t value) {
  return Color32(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value),
                 static_cast<uint8_t>(value >> 24));
}

std::string Extentions::ToHexString(Color32 color) {
  // Alpha is left out, and red 255, green 10, blue 0 gives "FFA0".
  return TextFormat::Format("{0:X}{1:X}{2:X}", color.r, color.g, color.b);
}

bool Extentions::Play(engine::SkeletonAnimation* animation, const engine::AnimationData* clip) {
  if (!clip) {
    engine::LogError("[Extention]Play failed - AnimationClip is NULL.");
    return false;
  }
  if (!animation) return false;
  // The clip has to be known to the model first, because SetAnimation looks it up by name.
  animation->state().AddClip(*clip);
  return animation->state().SetAnimation(kClipTrack, clip->name, false) != nullptr;
}

bool Extentions::IsPlaying(const engine::SkeletonAnimation* animation, const engine::AnimationData* clip) {
  const engine::TrackEntry* entry = GetState(animation, clip);
  // A looping entry counts as playing whatever IsComplete reports.
  return entry && (entry->loop || !entry->IsComplete());
}

engine::TrackEntry* Extentions::GetState(const engine::SkeletonAnimation* animation,
                                         const engine::AnimationData* clip) {
  if (!animation || !clip || !animation->state().FindAnimation(clip->name)) return nullptr;
  engine::TrackEntry* entry = animation->state().GetCurrent(kClipTrack);
  // Clips are matched by name, not by address.
  return entry && entry->animationName() == clip->name ? entry : nullptr;
}

std::string Extentions::ByteToString(const std::vector<uint8_t>& strByte) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(strByte.size());
  size_t i = 0, n = strByte.size();
  while (i < n) {
    uint8_t b = strByte[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (no overlong forms, surrogates or codes
    // beyond U+10FFFF).
    int len = 0;
    // len stays 0 for a byte that cannot start a sequence, such as a stray 0x80.
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b == 0xE0) len = 3, lo = 0xA0;
    else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) len = 3;
    else if (b == 0xED) len = 3, hi = 0x9F;
    else if (b == 0xF0) len = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) len = 4;
    else if (b == 0xF4) len = 4, hi = 0x8F;
    size_t j = i + 1;
    for (int k = 1; k < len && j < n; ++k, ++j) {
      uint8_t c = strByte[j];
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
    }
    if (len > 0 && j - i == static_cast<size_t>(len)) out.append(reinterpret_cast<const char*>(&strByte[i]), len);
    else out += kReplacement;
    // A broken sequence is replaced as one unit, and the byte that broke it is read afresh: E2 82
    // 41 gives one U+FFFD and then "A".
    i = len > 0 ? j : i + 1;
  }
  return out;
}

engine::DateTime Extentions::ConvertFromUnixTimestamp(double timestamp) {
  using engine::DateTime;
  // Whole milliseconds within the calendar's range (from 0001-01-01 to 9999-12-31).
  const double minSeconds = -static_cast<double>(DateTime::UnixEpochTicks / DateTime::TicksPerSecond);
  const double maxSeconds = static_cast<double>((DateTime::MaxTicks - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
  // The negated form also catches NaN.
  if (!(timestamp >= minSeconds && timestamp <= maxSeconds))
    throw std::out_of_range("ConvertFromUnixTimestamp: timestamp out of range");
  return DateTime(DateTime::UnixEpochTicks, engine::DateTimeKind::Unspecified).AddSeconds(timestamp);
}

double Extentions::ConvertToUnixTimestamp(engine::DateTime date) {
  using engine::DateTime;
  // Floor, not truncation: half a second before 1970 gives -1, not 0.
  return std::floor(static_cast<double>(date.Ticks() - DateTime::UnixEpochTicks) /
                    static_cast<double>(DateTime::TicksPerSecond));
}
