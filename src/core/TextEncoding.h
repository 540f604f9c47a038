// A text encoding by name, as iconv knows them ("UTF-8", "EUC-KR", "ISO-8859-1", "UTF-16LE", ...), to and
// from the UTF-8 texts of the game.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TextEncoding {
 public:
  // Throws std::invalid_argument naming "e" when iconv knows no such encoding.
  explicit TextEncoding(std::string_view name);

  const std::string& name() const { return m_name; }
  // Bytes in this encoding as UTF-8; a byte that starts no valid sequence becomes U+FFFD.
  std::string ToUtf8(std::span<const uint8_t> bytes) const;
  // A UTF-8 text in this encoding; a character it cannot hold (or an invalid UTF-8 byte) becomes '?'.
  std::vector<uint8_t> FromUtf8(std::string_view text) const;

 private:
  std::string m_name;
};
