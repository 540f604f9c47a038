// Digest and cipher helpers over OpenSSL: MD5, TripleDES (ECB, PKCS#7) and AES (CBC, PKCS#7).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SecurityTool {

using Bytes = std::vector<uint8_t>;

class Security {
 public:
  // The MD5 digest of the text's bytes (UTF-8).
  static std::array<uint8_t, 16> MakeMD5Hash(std::string_view text);
  // The digest's 16 bytes read as UTF-8, invalid sequences becoming U+FFFD (not hexadecimal).
  static std::string MakeMD5HashString(std::string_view text);

  // TripleDES in ECB mode with PKCS#7 padding over the whole input. A 16-byte key is the two-key form
  // (bytes 0-7 are the first and third DES key, 8-15 the second); a 24-byte key the three-key form.
  // None for another key size, and on deciphering for input that is not whole blocks or whose padding is
  // wrong (a damaged text or another key).
  static std::optional<Bytes> Encrypt3DEString(std::span<const uint8_t> bytes, std::span<const uint8_t> key);
  static std::optional<Bytes> Decrypt3DEString(std::span<const uint8_t> bytes, std::span<const uint8_t> key);

  // AES (128-bit blocks, CBC, PKCS#7) over count bytes of source from offset; the key is 16, 24 or 32 bytes,
  // the iv 16. An empty source, key or iv throws std::invalid_argument naming "Src Data", "Key" or "Iv"
  // (checked in that order); any other failure writes "Encrypt Error : ..." ("Decrypt Error : ...") to the
  // standard output and gives none.
  static std::optional<Bytes> Encrypt(std::span<const uint8_t> source, int offset, int count,
                                      std::span<const uint8_t> key, std::span<const uint8_t> iv);
  static std::optional<Bytes> Decrypt(std::span<const uint8_t> source, int offset, int count,
                                      std::span<const uint8_t> key, std::span<const uint8_t> iv);
};

// Bytes as UTF-8 text: every invalid sequence becomes U+FFFD.
std::string DecodeUtf8(std::span<const uint8_t> bytes);

inline std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace SecurityTool
