/*
 * Turns numbers into text through one decimal form, so that rounding, padding and group marks work
 * the same for integers and floating values. FromFloating and FromInteger produce a Digits value;
 * AppendFloating and AppendIntegerDigits read the format and choose the general, fixed or custom
 * writer, while hexadecimal works on the raw bits instead. AppendFormat parses the items of a
 * composite text and lets FormatArg::AppendTo route each number back to AppendNumber. Output is
 * appended to the caller's string, and what already stands there is kept.
 */
#include "core/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// These limits hide binary noise: 0.1f widened to double is 0.10000000149..., and seven digits
// bring it back to 0.1.
constexpr int kDoublePrecision = 15;
constexpr int kFloatPrecision = 7;

// A magnitude as decimal digits: value = 0.d[0] d[1] ... d[n-1] x 10^scale, no trailing zeros; zero has
// n = 0.
struct Digits {
  // Room for the 20 digits of the largest uint64_t or the 17 of the longest floating request;
  // there is no terminating zero.
  char d[24];
  int n = 0;
  int scale = 0;
  bool negative = false;

  void StripTrailingZeros() {
    while (n > 0 && d[n - 1] == '0') --n;
    // Zero has a single form, n = 0 with scale = 0, and the writers recognise it by n.
    if (n == 0) scale = 0;
  }
  // Keeps the first `keep` digits, rounding half away from zero on the next one.
  void RoundAt(int keep) {
    if (keep >= n) return;
    // The rounding place lies so far left that even the first digit cannot round up: 0.04 without
    // decimals gives keep = -1 and becomes zero. With keep = 0 the first digit still decides
    // below, so 0.6 becomes 1.
    if (keep < 0) {
      n = 0;
      scale = 0;
      return;
    }
    bool up = d[keep] >= '5';
    n = keep;
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d[i] == '9') --i;
      // Only nines were kept, or no digit at all: 0.996 cut to two digits becomes the digit 1 with
      // scale 1, that is 1.00.
      if (i < 0) {
        d[0] = '1';
        n = 1;
        ++scale;
      } else {
        ++d[i];
        // The nines behind i have become zeros, which are not stored: 1.299 cut to three digits is
        // 1.3.
        n = i + 1;
      }
    }
    StripTrailingZeros();
  }
  // Digit at position i (0 = first), '0' outside the stored digits.
  char At(int i) const { return i >= 0 && i < n ? d[i] : '0'; }
};

// Finite floating value rounded to `precision` significant digits (1 to 17).
Digits FromFloating(double value, int precision) {
  Digits x;
  x.negative = std::signbit(value);
  double mag = std::fabs(value);
  if (mag == 0) return x;
  char buf[48];
  // Scientific form has one digit before the point, so precision - 1 decimals give `precision`
  // digits. 1234.5 at 15 digits is written 1.23450000000000e+03, which leaves the digits 12345 and
  // scale 4.
  auto r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, precision - 1);
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') x.d[x.n++] = *p;
  int exp = 0;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exp);
  x.scale = exp + 1;
  x.StripTrailingZeros();
  return x;
}

Digits FromInteger(uint64_t mag, bool negative) {
  Digits x;
  x.negative = negative;
  if (mag == 0) return x;
  auto r = std::to_chars(x.d, x.d + sizeof x.d, mag);
  x.n = static_cast<int>(r.ptr - x.d);
  // Taken before the zeros are stripped, since the scale has to count them: 1200 becomes the
  // digits 12 with scale 4.
  x.scale = x.n;
  x.StripTrailingZeros();
  return x;
}

bool IsDigitPlaceholder(char c) { return c == '0' || c == '#'; }

// Parses a standard format: a letter and an optional precision of up to two digits.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
  if (f.empty() || f.size() > 3) return false;
  char c = f[0];
  // Anything that does not start with a letter, such as "0.00", is left to the custom patterns.
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // -1 means that no precision was given, which differs from an explicit 0: "F" writes two
  // decimals, "F0" none.
  precision = -1;
  if (f.size() > 1) {
    int p = 0;
    auto r = std::from_chars(f.data() + 1, f.data() + f.size(), p);
    if (r.ec != std::errc() || r.ptr != f.data() + f.size()) return false;
    precision = p;
  }
  letter = c;
  return true;
}

void AppendSpecial(std::string& out, double value) {
  if (std::isnan(value)) out += "NaN";
  else out += value < 0 ? "-Infinity" : "Infinity";
}

// Integer digits written with group marks every three digits from the right.
void AppendGrouped(std::string& out, const Digits& x, int intDigits, bool grouping) {
  // pos counts from the units, so 1234567 gets its marks after positions 6 and 3.
  for (int pos = intDigits - 1; pos >= 0; --pos) {
    out += x.At(intDigits - 1 - pos);
    if (grouping && pos > 0 && pos % 3 == 0) out += ',';
  }
}

void AppendGeneral(std::string& out, Digits x, int precision) {
  if (x.n == 0) {
    out += '0';
    return;
  }
  if (x.negative) out += '-';
  // The exponent with d[0] as the units digit, one less than the scale, which puts d[0] behind the
  // point.
  int exp = x.scale - 1;
  if (exp >= precision || exp < -5) {
    out += x.d[0];
    if (x.n > 1) {
      out += '.';
      out.append(x.d + 1, static_cast<size_t>(x.n - 1));
    }
    out += 'E';
    out += exp < 0 ? '-' : '+';
    int e = exp < 0 ? -exp : exp;
    if (e < 10) out += '0';
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, e);
    out.append(buf, r.ptr);
    return;
  }
  if (x.scale <= 0) {
    out += "0.";
    // 0.05 is the digit 5 with scale -1, so one zero goes between the point and the digit.
    out.append(static_cast<size_t>(-x.scale), '0');
    out.append(x.d, static_cast<size_t>(x.n));
    return;
  }
  // At supplies the stripped zeros: the digits 12 with scale 4 give 1200.
  for (int i = 0; i < x.scale; ++i) out += x.At(i);
  if (x.n > x.scale) {
    out += '.';
    out.append(x.d + x.scale, static_cast<size_t>(x.n - x.scale));
  }
}

// "Fn" and "Nn": fixed decimals, with group marks for N.
void AppendFixed(std::string& out, Digits x, int decimals, bool grouping) {
  // Rounding can raise the scale (9.99 with one decimal becomes 10.0) or leave zero, so the sign
  // and the integer digits are worked out after it.
  x.RoundAt(x.scale + decimals);
  if (x.negative && x.n > 0) out += '-';
  if (x.scale > 0) AppendGrouped(out, x, x.scale, grouping);
  else out += '0';
  if (decimals > 0) {
    out += '.';
    for (int j = 0; j < decimals; ++j) out += x.At(x.scale + j);
  }
}

// Custom patterns of '0', '#', '.', ',' and literals.
void AppendCustom(std::string& out, Digits x, std::string_view pattern) {
  // First pass: the shape of the number.
  int intPh = 0, firstZero = -1, decPh = 0, lastZero = 0;
  bool point = false, grouping = false, commaPending = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      // Quoted text and escaped characters are skipped, so a '0' or '#' in them does not count as
      // a placeholder. An unclosed quote runs to the end of the pattern.
      size_t close = pattern.find(c, i + 1);
      i = close == std::string_view::npos ? pattern.size() : close;
    } else if (c == '\\') {
      ++i;
    } else if (c == '.' && !point) {
      point = true;
      commaPending = false;
    } else if (IsDigitPlaceholder(c)) {
      if (point) {
        ++decPh;
        if (c == '0') lastZero = decPh;
      } else {
        if (c == '0' && firstZero < 0) firstZero = intPh;
        // A comma takes effect only when another integer placeholder follows it; one just before
        // the point sets no marks.
        if (commaPending) grouping = true;
        ++intPh;
      }
    } else if (c == ',' && !point && intPh > 0) {
      commaPending = true;
    }
  }
  // The places from the first '0' to the units are written in any case: "#,##0" has four
  // placeholders with the first zero at index 3, hence at least one digit.
  int minInt = firstZero < 0 ? 0 : intPh - firstZero;

  x.RoundAt(x.scale + decPh);
  int intDigits = x.scale > 0 ? x.scale : 0;
  // Decimals to write: the significant ones, at least the zero placeholders.
  int decimals = x.n - x.scale;
  if (decimals > decPh) decimals = decPh;
  if (decimals < lastZero) decimals = lastZero;
  // n - scale is negative when an integer lost its trailing zeros: 1200 gives 2 - 4.
  if (decimals < 0) decimals = 0;

  if (x.negative && x.n > 0) out += '-';
  int totalInt = intDigits > minInt ? intDigits : minInt;
  auto emitIntPos = [&](int pos) {  // pos counted from the right, 0 = units
    out += pos < intDigits ? x.At(intDigits - 1 - pos) : '0';
    if (grouping && pos > 0 && pos % 3 == 0) out += ',';
  };
  int intIndex = 0, decIndex = 0;
  bool seenPoint = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t close = pattern.find(c, i + 1);
      size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '\\') {
      if (i + 1 < pattern.size()) out += pattern[++i];
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      // Without integer placeholders the integer digits stand before the point.
      if (intPh == 0)
        for (int pos = intDigits - 1; pos >= 0; --pos) emitIntPos(pos);
      if (decimals > 0) out += '.';
    } else if (c == '.') {
    } else if (IsDigitPlaceholder(c)) {
      if (!seenPoint) {
        // The first placeholder also writes the digits that have no placeholder of their own. For
        // 1234567 in "#,#" it writes positions 6 to 1, and the second one writes the units.
        int pos = intPh - 1 - intIndex;
        if (intIndex == 0)
          for (int p = totalInt - 1; p > pos; --p) emitIntPos(p);
        // A '#' to the left of the number lies at or beyond totalInt and writes nothing.
        if (pos < totalInt) emitIntPos(pos);
        ++intIndex;
      } else {
        if (decIndex < decimals) out += x.At(x.scale + decIndex);
        ++decIndex;
      }
    } else if (c == ',') {
    } else {
      out += c;
    }
  }
}

void AppendFloating(std::string& out, double value, int defaultPrecision, std::string_view format) {
  // Tested first, because FromFloating can only take apart the text of a finite value.
  if (!std::isfinite(value)) {
    AppendSpecial(out, value);
    return;
  }
  char letter;
  int precision;
  if (format.empty()) {
    AppendGeneral(out, FromFloating(value, defaultPrecision), defaultPrecision);
  } else if (ParseStandard(format, letter, precision)) {
    switch (letter) {
      case 'G':
      case 'g': {
        // "G0" counts as no precision, and 17 digits are enough to tell any two doubles apart.
        int p = precision <= 0 ? defaultPrecision : (precision > 17 ? 17 : precision);
        AppendGeneral(out, FromFloating(value, p), p);
        break;
      }
      case 'F':
      case 'f':
      case 'N':
      case 'n':
        AppendFixed(out, FromFloating(value, defaultPrecision), precision < 0 ? 2 : precision,
                    letter == 'N' || letter == 'n');
        break;
      // A letter with no meaning for floating values, such as D or X, falls back to the general
      // form.
      default: AppendGeneral(out, FromFloating(value, defaultPrecision), defaultPrecision); break;
    }
  } else {
    AppendCustom(out, FromFloating(value, defaultPrecision), format);
  }
}

void AppendHex(std::string& out, uint64_t value, int bits, int minDigits, bool upper) {
  // Cuts the sign extension to the caller's width, so an int32_t of -1 gives FFFFFFFF and not
  // sixteen F. Shifting by 64 would be undefined, hence the test.
  if (bits < 64) value &= (uint64_t{1} << bits) - 1;
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value, 16);
  int len = static_cast<int>(r.ptr - buf);
  for (int i = len; i < minDigits; ++i) out += '0';
  for (char* p = buf; p < r.ptr; ++p) out += upper && *p >= 'a' && *p <= 'f' ? static_cast<char>(*p - 'a' + 'A') : *p;
}

void AppendIntegerDigits(std::string& out, const Digits& x, uint64_t rawBits, int bits, std::string_view format) {
  char letter;
  int precision;
  if (format.empty()) {
    // 64 exceeds the 20 digits of the largest uint64_t, so an integer never gets an exponent here.
    AppendGeneral(out, x, 64);
  } else if (ParseStandard(format, letter, precision)) {
    switch (letter) {
      case 'D':
      case 'd':
        if (x.negative && x.n > 0) out += '-';
        // x.scale is the number of integer digits, stripped zeros included: -5 with "D3" gets two
        // zeros and gives -005. Zero has scale 0, so it consists of padding alone or of the single
        // '0' below.
        for (int i = x.scale; i < precision; ++i) out += '0';
        if (x.n == 0 && precision <= 0) out += '0';
        for (int i = 0; i < x.scale; ++i) out += x.At(i);
        break;
      case 'X':
      case 'x': AppendHex(out, rawBits, bits, precision, letter == 'X'); break;
      case 'F':
      case 'f':
      case 'N':
      case 'n': AppendFixed(out, x, precision < 0 ? 2 : precision, letter == 'N' || letter == 'n'); break;
      case 'G':
      case 'g':
        if (precision <= 0) {
          AppendGeneral(out, x, 64);
        } else {
          // "G2" rounds 12345 to the digits 12 with scale 5; exponent 4 is not below the
          // precision, so 1.2E+04 is written.
          Digits y = x;
          y.RoundAt(precision);
          AppendGeneral(out, y, precision);
        }
        break;
      default: AppendGeneral(out, x, 64); break;
    }
  } else {
    AppendCustom(out, x, format);
  }
}

}  // namespace

void TextFormat::AppendNumber(std::string& out, double value, std::string_view format) {
  AppendFloating(out, value, kDoublePrecision, format);
}

void TextFormat::AppendNumber(std::string& out, float value, std::string_view format) {
  AppendFloating(out, static_cast<double>(value), kFloatPrecision, format);
}

void TextFormat::AppendSigned(std::string& out, int64_t value, int bits, std::string_view format) {
  // Negates in unsigned arithmetic, as -INT64_MIN does not fit an int64_t. The value itself goes
  // along as raw bits for hexadecimal.
  uint64_t mag = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  AppendIntegerDigits(out, FromInteger(mag, value < 0), static_cast<uint64_t>(value), bits, format);
}

void TextFormat::AppendUnsigned(std::string& out, uint64_t value, int bits, std::string_view format) {
  AppendIntegerDigits(out, FromInteger(value, false), value, bits, format);
}

void FormatArg::AppendTo(std::string& out, std::string_view format) const {
  switch (m_kind) {
    case Kind::Signed:
      // Narrower arguments are widened to 32 bits: an int16_t of -1 with "X" gives FFFFFFFF here,
      // but FFFF through a direct AppendNumber.
      if (m_bits <= 32) TextFormat::AppendNumber(out, static_cast<int32_t>(m_i), format);
      else TextFormat::AppendNumber(out, m_i, format);
      break;
    case Kind::Unsigned:
      if (m_bits <= 32) TextFormat::AppendNumber(out, static_cast<uint32_t>(m_u), format);
      else TextFormat::AppendNumber(out, m_u, format);
      break;
    // The cast selects the float overload and with it seven digits instead of 15.
    case Kind::Float: TextFormat::AppendNumber(out, static_cast<float>(m_d), format); break;
    case Kind::Double: TextFormat::AppendNumber(out, m_d, format); break;
    case Kind::Text: out.append(m_text); break;
    case Kind::Char: out += static_cast<char>(m_i); break;
    case Kind::Bool: out += m_i ? "True" : "False"; break;
  }
}

void TextFormat::AppendFormat(std::string& out, std::string_view composite, std::initializer_list<FormatArg> args) {
  const FormatArg* argv = args.begin();
  const size_t argc = args.size();
  size_t i = 0;
  while (i < composite.size()) {
    char c = composite[i];
    if (c == '}') {
      out += '}';
      i += (i + 1 < composite.size() && composite[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < composite.size() && composite[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // An item: {index[,alignment][:format]}
    size_t close = composite.find('}', i + 1);
    // Without a closing brace the rest of the text is copied as it is.
    if (close == std::string_view::npos) {
      out.append(composite.substr(i));
      break;
    }
    std::string_view item = composite.substr(i + 1, close - i - 1);
    std::string_view format;
    // The format is split off before the comma is looked for, because it may hold commas itself:
    // "{0:#,#}" has no alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      format = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int alignment = 0;
    bool ok = true;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view a = item.substr(comma + 1);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
      auto r = std::from_chars(a.data(), a.data() + a.size(), alignment);
      // The number has to use up the whole text, so "5x" makes the item malformed.
      ok = !a.empty() && r.ec == std::errc() && r.ptr == a.data() + a.size();
      item = item.substr(0, comma);
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    size_t index = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), index);
    ok = ok && !item.empty() && r.ec == std::errc() && r.ptr == item.data() + item.size() && index < argc;
    if (!ok) {
      out.append(composite.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    size_t start = out.size();
    argv[index].AppendTo(out, format);
    // Clamped before the sign is dropped, so the negation cannot overflow.
    alignment = std::clamp(alignment, -TextFormat::kBuilderCapacity, TextFormat::kBuilderCapacity);
    size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    // Measures only this item, and in bytes, so a non-ASCII character counts more than once.
    size_t written = out.size() - start;
    if (written < width) {
      // "{0,5}" puts three spaces before 42, "{0,-5}" puts them after it.
      if (alignment > 0) out.insert(start, width - written, ' ');
      else out.append(width - written, ' ');
    }
    i = close + 1;
  }
}
