/*
 * Wraps OpenSSL's EVP calls for MD5, TripleDES and AES. Both ciphers go through Run, which handles
 * one complete input per call and keeps no state between calls; TripleDes and Aes first check and
 * prepare the key and pick the cipher. Failures come back as an empty optional, except that Aes
 * throws for an empty source, key or iv.
 */
#include "player/Security.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/utf8.h"

namespace SecurityTool {

namespace {

// Lets unique_ptr release the context on each early return in Run.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// One whole-input pass of a block cipher with PKCS#7 padding; none on any failure.
std::optional<Bytes> Run(const EVP_CIPHER* cipher, bool encrypt, std::span<const uint8_t> in, const uint8_t* key,
                         const uint8_t* iv) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !cipher) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1) return std::nullopt;
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Known only after the init call has set the cipher: 8 bytes for TripleDES, 16 for AES.
  const int block = EVP_CIPHER_CTX_get_block_size(ctx.get());
  // EVP takes lengths as int, so the input plus one block of padding must fit in one.
  if (in.size() > static_cast<size_t>(INT32_MAX) - static_cast<size_t>(block)) return std::nullopt;
  // Padding adds at most one block. Enciphering 20 bytes with AES reserves 36: the update writes
  // 16, the final call 16 more, and the resize trims the result to 32.
  Bytes out(in.size() + static_cast<size_t>(block));
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, in.data(), static_cast<int>(in.size())) != 1) return std::nullopt;
  // Writes the last block after the n1 bytes already there. On deciphering this is where wrong
  // padding shows up as a failure.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

std::optional<Bytes> TripleDes(bool encrypt, std::span<const uint8_t> bytes, std::span<const uint8_t> key) {
  uint8_t k[24];
  if (key.size() == 16) {
    std::copy(key.begin(), key.end(), k);
    // OpenSSL's three-key cipher reads 24 bytes, so the first 8 are repeated at the end to make
    // the order first, second, first.
    std::copy(key.begin(), key.begin() + 8, k + 16);
  } else if (key.size() == 24) {
    std::copy(key.begin(), key.end(), k);
  } else {
    return std::nullopt;
  }
  return Run(EVP_des_ede3_ecb(), encrypt, bytes, k, nullptr);
}

// The null for other sizes doubles as the key size check in Aes.
const EVP_CIPHER* AesCbc(size_t keySize) {
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

std::optional<Bytes> Aes(bool encrypt, std::span<const uint8_t> source, int offset, int count,
                         std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  if (source.empty()) throw std::invalid_argument("Src Data");
  if (key.empty()) throw std::invalid_argument("Key");
  if (iv.empty()) throw std::invalid_argument("Iv");
  // Stays null while all is well; otherwise it holds the first reason found, which is printed
  // below.
  const char* what = nullptr;
  // The signs are checked first and the sum is made in size_t, so two large ints cannot overflow
  // it.
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > source.size())
    what = "offset and count are outside the source";
  else if (!AesCbc(key.size()))
    what = "key size is not 16, 24 or 32 bytes";
  else if (iv.size() != 16)
    what = "iv size is not 16 bytes";
  std::optional<Bytes> out;
  if (!what) {
    out = Run(AesCbc(key.size()), encrypt, source.subspan(static_cast<size_t>(offset), static_cast<size_t>(count)),
              key.data(), iv.data());
    if (!out) what = encrypt ? "cipher failed" : "padding is invalid or the data is damaged";
  }
  if (what) {
    std::printf("%s : %s\n", encrypt ? "Encrypt Error" : "Decrypt Error", what);
    std::fflush(stdout);
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::string DecodeUtf8(std::span<const uint8_t> b) { return engine::SanitiseUtf8(b); }

std::array<uint8_t, 16> Security::MakeMD5Hash(std::string_view text) {
  std::array<uint8_t, 16> digest{};
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &n, EVP_md5(), nullptr);
  return digest;
}

std::string Security::MakeMD5HashString(std::string_view text) {
  const auto d = MakeMD5Hash(text);
  // Not reversible: an invalid byte is replaced by the three bytes of U+FFFD, so the string can be
  // longer than 16 bytes.
  return DecodeUtf8(d);
}

std::optional<Bytes> Security::Encrypt3DEString(std::span<const uint8_t> bytes, std::span<const uint8_t> key) {
  return TripleDes(true, bytes, key);
}

std::optional<Bytes> Security::Decrypt3DEString(std::span<const uint8_t> bytes, std::span<const uint8_t> key) {
  // Padded output is at least one 8-byte block, so an empty or, say, 12-byte input is refused
  // before the cipher runs.
  if (bytes.empty() || bytes.size() % 8 != 0) return std::nullopt;
  return TripleDes(false, bytes, key);
}

std::optional<Bytes> Security::Encrypt(std::span<const uint8_t> source, int offset, int count,
                                       std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  return Aes(true, source, offset, count, key, iv);
}

std::optional<Bytes> Security::Decrypt(std::span<const uint8_t> source, int offset, int count,
                                       std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  return Aes(false, source, offset, count, key, iv);
}

}  // namespace SecurityTool
