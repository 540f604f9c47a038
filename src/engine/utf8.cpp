/*
 * Tests bytes for pure ASCII, and appends bytes to a string so that what is added is well-formed
 * UTF-8.
 */
#include "engine/utf8.h"

#include <cstring>

namespace engine {

bool IsAscii(const uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    // The mask holds the top bit of each of the eight bytes, so byte order does not matter.
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < n; ++i)
    if (p[i] & 0x80) return false;
  return true;
}

// Valid UTF-8 is copied; each maximal invalid subpart becomes U+FFFD.
void AppendUtf8Sanitised(std::string& out, const uint8_t* p, size_t n) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  out.reserve(out.size() + n);
  size_t i = 0;
  while (i < n) {
    uint8_t c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    size_t need = 0;
    // Bounds for the second byte only; the narrowed cases shut out overlong forms, surrogates and
    // values above U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out.append(kReplacement, 3);
      ++i;
      continue;
    }
    size_t j = 1;
    for (; j <= need && i + j < n; ++j) {
      uint8_t b = p[i + j];
      uint8_t l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
      if (b < l || b > h) break;
    }
    if (j == need + 1) {
      out.append(reinterpret_cast<const char*>(p + i), need + 1);
      i += need + 1;
    } else {
      out.append(kReplacement, 3);
      // Skips the lead and the continuation bytes accepted so far: E2 82 41 gives one replacement
      // and resumes at 41.
      i += j;
    }
  }
}

}  // namespace engine
