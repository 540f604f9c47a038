/*
 * Parses an enumeration's member list, given as source text, into names and values, and answers
 * lookups in both directions from it. The constructor fills the list once and the queries only
 * read it, scanning in declaration order. Where several members share a value, or names differ
 * only in case, the first declared is found.
 */
#include "data/rtDataEnumInfo.h"

#include <charconv>
#include <limits>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

rtEnumInfo::rtEnumInfo(const char* name, int width, bool isSigned, const char* members)
    : m_name(name), m_width(width), m_signed(isSigned) {
  std::string_view rest(members);
  int64_t next = 0;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = Trim(rest.substr(0, comma));
    // The last item has no comma, so the rest becomes empty and ends the loop; a trailing comma
    // leaves only a blank item, skipped below.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    Member m;
    m.name = std::string(Trim(item.substr(0, eq)));
    m.value = next;
    if (eq != std::string_view::npos) {
      std::string_view num = Trim(item.substr(eq + 1));
      int64_t v = 0;
      // Reads decimal digits with an optional minus sign, so initialisers in the member list must
      // be plain decimal numbers.
      std::from_chars(num.data(), num.data() + num.size(), v);
      m.value = v;
    }
    // A member without '=' continues from the one before, as in C++: "A = 5, B, C = 9" gives 5, 6
    // and 9.
    next = m.value + 1;
    m_members.push_back(std::move(m));
  }
}

const std::string* rtEnumInfo::NameOf(int64_t value) const {
  for (const Member& m : m_members)
    if (m.value == value) return &m.name;
  return nullptr;
}

std::optional<int64_t> rtEnumInfo::ValueOf(std::string_view name, bool ignoreCase) const {
  for (const Member& m : m_members)
    if (m.name == name) return m.value;
  // Runs only after the exact pass has failed over the whole list, so an earlier member differing
  // in case cannot hide an exact match.
  if (ignoreCase)
    for (const Member& m : m_members)
      if (EqualsIgnoreCase(m.name, name)) return m.value;
  return std::nullopt;
}

bool rtEnumInfo::Fits(int64_t value) const {
  switch (m_width) {
    case 1:
      return m_signed ? value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max()
                      : value >= 0 && value <= std::numeric_limits<uint8_t>::max();
    case 2:
      return m_signed ? value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max()
                      : value >= 0 && value <= std::numeric_limits<uint16_t>::max();
    case 4:
      return m_signed ? value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()
                      : value >= 0 && value <= std::numeric_limits<uint32_t>::max();
    default:
      return true;
  }
}

std::string rtEnumInfo::Describe(int64_t value) const {
  if (const std::string* n = NameOf(value)) return *n;
  return std::to_string(value);
}
