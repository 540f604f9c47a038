#include "core/Decimal.h"

namespace {

Decimal::Mantissa PowerOfTen(int n) {
  Decimal::Mantissa p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Magnitudes a / 10^sa against b / 10^sb; 10^28 times a 96-bit number may not fit in 128 bits, and a
// product that does not fit is greater than any 96-bit number.
std::strong_ordering CompareMagnitudes(Decimal::Mantissa a, int sa, Decimal::Mantissa b, int sb) {
  if (sa == sb) return a <=> b;
  if (sa > sb) return 0 <=> CompareMagnitudes(b, sb, a, sa);
  const Decimal::Mantissa p = PowerOfTen(sb - sa);
  const Decimal::Mantissa most = ~Decimal::Mantissa{0};
  if (a > most / p) return std::strong_ordering::greater;
  return a * p <=> b;
}

}  // namespace

Decimal Decimal::FromInteger(int64_t value) {
  Decimal d;
  d.m_negative = value < 0;
  const uint64_t bits = static_cast<uint64_t>(value);
  d.m_mantissa = d.m_negative ? uint64_t{0} - bits : bits;
  return d;
}

std::optional<Decimal> Decimal::FromParts(Mantissa mantissa, int scale, bool negative) {
  if (mantissa > kMaxMantissa || scale < 0 || scale > kMaxScale) return std::nullopt;
  Decimal d;
  d.m_mantissa = mantissa;
  d.m_scale = static_cast<uint8_t>(scale);
  d.m_negative = negative;
  return d;
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
  if (negative() != other.negative()) return negative() ? std::strong_ordering::less : std::strong_ordering::greater;
  std::strong_ordering m = CompareMagnitudes(m_mantissa, m_scale, other.m_mantissa, other.m_scale);
  return negative() ? 0 <=> m : m;
}
