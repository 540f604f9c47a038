// AES with 128-bit blocks in CBC mode with PKCS#7 padding (OpenSSL EVP). A key of 16, 24 or 32 bytes selects
// AES-128, -192 or -256; the IV is 16 bytes.
#pragma once

#include <cstdint>
#include <memory>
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
  // Decryption a piece at a time into the caller's memory, which has room for the whole ciphertext and one
  // block more: the bytes decrypted so far can be read while the rest is decrypted. The same argument errors
  // as Decrypt (raised by the constructor) and the same message on a cipher failure.
  class Stream {
   public:
    Stream(std::span<const uint8_t> part1, std::span<const uint8_t> part2, std::span<const uint8_t> key,
           std::span<const uint8_t> iv, uint8_t* out);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // Decrypts up to n more bytes of ciphertext; after the last, removes the padding. False on a failure.
    bool Step(size_t n);
    // True once everything is decrypted or the cipher failed.
    bool Done() const { return m_failed || m_finished; }
    bool Failed() const { return m_failed; }
    // The bytes of out that are final (all of the plain text once Done without failure).
    size_t Ready() const { return m_written; }

   private:
    bool Fail(const char* message);
    struct Ctx;
    std::unique_ptr<Ctx> m_ctx;
    std::span<const uint8_t> m_part1, m_part2;
    size_t m_fed = 0;
    uint8_t* m_out;
    size_t m_written = 0;
    bool m_failed = false;
    bool m_finished = false;
  };

  // Encryption for the table tool; the same argument errors, and "Encrypt Error : {0}" on a cipher failure.
  static std::optional<std::vector<uint8_t>> Encrypt(std::span<const uint8_t> source, std::span<const uint8_t> key,
                                                     std::span<const uint8_t> iv);
  // Bytes from the operating system's random source (OpenSSL RAND_bytes).
  static std::vector<uint8_t> RandomBytes(size_t n);
};
