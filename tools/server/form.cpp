#include "server/form.h"

#include <array>
#include <cstdint>

namespace server {

namespace {

// Hex digit values, -1 for anything else.
constexpr std::array<int8_t, 256> kHex = [] {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<int8_t>(c);
  for (int c = 0; c < 6; ++c) t['a' + c] = t['A' + c] = static_cast<int8_t>(10 + c);
  return t;
}();

bool Hex(std::string_view s, size_t at, size_t digits, int& value) {
  if (at + digits > s.size()) return false;
  value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    const int v = kHex[static_cast<unsigned char>(s[i])];
    if (v < 0) return false;
    value = value * 16 + v;
  }
  return true;
}

// A code point as UTF-8 (nothing for a surrogate or one out of range); where the next byte goes.
char* PutUtf8(int code, char* w) {
  if (code < 0x80) {
    *w++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *w++ = static_cast<char>(0xC0 | (code >> 6));
    *w++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0xD800 || (code >= 0xE000 && code < 0x10000)) {
    *w++ = static_cast<char>(0xE0 | (code >> 12));
    *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code >= 0x10000 && code < 0x110000) {
    *w++ = static_cast<char>(0xF0 | (code >> 18));
    *w++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return w;
}

// Decoded text is never longer than its source ("%uXXXX", six bytes, gives at most three).
void Decode(std::string_view s, std::string& out) {
  out.resize(s.size());
  char* const begin = out.data();
  char* w = begin;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    int value = 0;
    if (c != '%' && c != '+') {
      *w++ = c;
    } else if (c == '+') {
      *w++ = ' ';
    } else if (i + 1 < s.size() && s[i + 1] == 'u' && Hex(s, i + 2, 4, value)) {
      w = PutUtf8(value, w);
      i += 5;
    } else if (i + 1 < s.size() && s[i + 1] != 'u' && Hex(s, i + 1, 2, value)) {
      *w++ = static_cast<char>(value);
      i += 2;
    } else {
      *w++ = c;
    }
  }
  out.resize(static_cast<size_t>(w - begin));
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Calls fn with each trimmed, non-empty piece between separators; stops when fn returns false.
template <class Fn>
void Pieces(std::string_view s, char separator, Fn&& fn) {
  size_t begin = 0;
  while (begin <= s.size()) {
    size_t end = s.find(separator, begin);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view piece = Trim(s.substr(begin, end - begin));
    if (!piece.empty() && !fn(piece)) return;
    begin = end + 1;
  }
}

}  // namespace

bool FormField(std::string_view body, std::string_view name, std::string& out) {
  bool found = false;
  std::string key;
  Pieces(body, '&', [&](std::string_view pair) {
    // The first piece is the key; the value is the last of the others.
    std::string_view first, last;
    Pieces(pair, '=', [&](std::string_view piece) {
      (first.empty() ? first : last) = piece;
      return true;
    });
    Decode(first, key);
    if (key != name) return true;
    Decode(last, out);
    found = true;
    return false;
  });
  return found;
}

}  // namespace server
