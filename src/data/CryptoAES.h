// AES with 128-bit blocks in CBC mode with PKCS#7 padding (OpenSSL EVP). A key of 16, 24 or 32 bytes selects
// AES-128, -192 or -256; the IV is 16 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/rtDataEncodeDecode.h"

class CryptoAES {
 public:
  // count bytes of source from offset. An empty source, key or IV raises an argument error naming "Src Data",
  // "Key" or "Iv". A failure of the cipher writes "Decrypt Error : {0}" to the standard output and gives none.
  static std::optional<rtDataBytes> Decrypt(std::span<const uint8_t> source, int32_t offset, int32_t count,
                                            std::span<const uint8_t> key, std::span<const uint8_t> iv);
  // The same over a ciphertext held in two pieces, one after the other, without joining them first.
  static std::optional<rtDataBytes> Decrypt(std::span<const uint8_t> part1, std::span<const uint8_t> part2,
                                            std::span<const uint8_t> key, std::span<const uint8_t> iv);
  // Encryption for the table tool; the same argument errors, and "Encrypt Error : {0}" on a cipher failure.
  static std::optional<std::vector<uint8_t>> Encrypt(std::span<const uint8_t> source, std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv);
  // Bytes from the operating system's random source (OpenSSL RAND_bytes).
  static std::vector<uint8_t> RandomBytes(size_t n);
};
