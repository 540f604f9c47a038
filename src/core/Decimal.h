// A 128-bit decimal number: a 96-bit whole number with a sign and a scale of 0 to 28 decimals
// (value = ±mantissa / 10^scale), 28 to 29 significant digits without binary rounding. Values compare by
// what they are worth, whatever their scale: 1.0 equals 1.00, and -0 equals 0.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

class Decimal {
 public:
  using Mantissa = unsigned __int128;
  static constexpr Mantissa kMaxMantissa = (Mantissa{1} << 96) - 1;
  static constexpr int kMaxScale = 28;

  constexpr Decimal() = default;
  // A whole number.
  static Decimal FromInteger(int64_t value);
  // None when the mantissa needs more than 96 bits or the scale lies outside 0 to 28.
  static std::optional<Decimal> FromParts(Mantissa mantissa, int scale, bool negative);

  Mantissa mantissa() const { return m_mantissa; }
  int scale() const { return m_scale; }
  bool negative() const { return m_negative && m_mantissa != 0; }

  std::strong_ordering operator<=>(const Decimal& other) const;
  bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

 private:
  Mantissa m_mantissa = 0;
  uint8_t m_scale = 0;
  bool m_negative = false;
};
