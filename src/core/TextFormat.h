// The one number and text formatter of the game. Numbers are written in the invariant form (point as
// decimal mark, comma as group mark), whatever the machine's locale.
//
// Number formats:
// - Custom patterns of digit placeholders: '0' (a digit, zero-padded), '#' (a digit when significant),
//   '.' (the decimal point, written only when a decimal follows), ',' between integer placeholders (group
//   marks every three digits), other characters, quoted text ('..' or "..") and \x escapes as literals.
//   Examples: "0.##", "0", "#,#", "#,#.##", "00", "0000", "0.00". Rounding is half away from zero on the
//   value's first 15 significant digits (7 for a float), so 2.675 with "0.00" gives 2.68.
// - Standard formats: "G" / "Gn" (general), "Fn" (fixed), "Nn" (fixed with group marks), "Dn" (integer,
//   zero-padded to n digits), "Xn" / "xn" (hexadecimal, upper or lower case). n is optional.
// - No format: a double in the general form with 15 significant digits, a float with 7, integers plainly.
// The general form uses exponent notation ("1E+15", "1E-06": mantissa, "E", sign, at least two digits)
// when the decimal exponent is at least the precision or below -5, and writes no group marks.
// A value that rounds to zero is written without a minus sign. Not-a-number and infinities are written
// "NaN", "Infinity" and "-Infinity".
//
// Composite formats ("{0}", "{1:0.##}", "{0,5}", "{{" and "}}" for braces) take their values in order;
// a malformed item or one whose index has no value is copied unchanged. An alignment pads to at most
// kBuilderCapacity characters, what the shared text builders hold.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// One value for a composite format; text values are viewed, not copied.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Double, Text, Char, Bool };

  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : m_bits(static_cast<int>(sizeof(T) * 8)) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      m_kind = Kind::Signed;
      m_i = v;
    } else {
      m_kind = Kind::Unsigned;
      m_u = v;
    }
  }
  FormatArg(bool v) : m_kind(Kind::Bool), m_i(v ? 1 : 0) {}             // NOLINT
  FormatArg(char c) : m_kind(Kind::Char), m_i(c) {}                     // NOLINT
  FormatArg(float v) : m_kind(Kind::Float), m_d(v) {}                   // NOLINT
  FormatArg(double v) : m_kind(Kind::Double), m_d(v) {}                 // NOLINT
  FormatArg(const char* s) : m_kind(Kind::Text), m_text(s ? s : "") {}  // NOLINT
  FormatArg(std::string_view s) : m_kind(Kind::Text), m_text(s) {}      // NOLINT
  FormatArg(const std::string& s) : m_kind(Kind::Text), m_text(s) {}    // NOLINT

  // Appends the value written with a format ("" for the default form; text ignores the format).
  void AppendTo(std::string& out, std::string_view format) const;

 private:
  Kind m_kind = Kind::Signed;
  int m_bits = 64;
  int64_t m_i = 0;
  uint64_t m_u = 0;
  double m_d = 0;
  std::string_view m_text;
};

class TextFormat {
 public:
  // The capacity of the shared text builders; a wider alignment pads to this width.
  static constexpr int kBuilderCapacity = 1024;

  // ---- Numbers ----
  static void AppendNumber(std::string& out, double value, std::string_view format = {});
  static void AppendNumber(std::string& out, float value, std::string_view format = {});
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  static void AppendNumber(std::string& out, T value, std::string_view format = {}) {
    if constexpr (std::is_signed_v<T>)
      AppendSigned(out, static_cast<int64_t>(value), static_cast<int>(sizeof(T) * 8), format);
    else
      AppendUnsigned(out, static_cast<uint64_t>(value), static_cast<int>(sizeof(T) * 8), format);
  }

  template <class T>
  static std::string Number(T value, std::string_view format = {}) {
    std::string s;
    AppendNumber(s, value, format);
    return s;
  }

  // ---- Composite formats ----
  static void AppendFormat(std::string& out, std::string_view composite, std::initializer_list<FormatArg> args);
  static std::string Format(std::string_view composite, std::initializer_list<FormatArg> args) {
    std::string s;
    AppendFormat(s, composite, args);
    return s;
  }
  template <class... A>
  static std::string Format(std::string_view composite, const A&... args) {
    return Format(composite, {FormatArg(args)...});
  }
  template <class... A>
  static void AppendFormat(std::string& out, std::string_view composite, const A&... args) {
    AppendFormat(out, composite, {FormatArg(args)...});
  }

 private:
  // bits: the width of the caller's type (hexadecimal writes negative values in that width).
  static void AppendSigned(std::string& out, int64_t value, int bits, std::string_view format);
  static void AppendUnsigned(std::string& out, uint64_t value, int bits, std::string_view format);
};
