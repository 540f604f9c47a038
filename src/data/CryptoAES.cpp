/*
 * Runs AES-CBC over whole buffers with one OpenSSL context per call. Start picks the cipher from
 * the key length and sets up the context, Update feeds the input, and the Final call deals with
 * the padding before the output is trimmed to the bytes written. Failures take two routes: empty
 * arguments and bad ranges raise exceptions that reach the caller, while a CipherError is caught
 * inside Decrypt or Encrypt, printed, and turned into nullopt.
 */
#include "data/CryptoAES.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "data/rtDataException.h"

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// A failure of the cipher itself.
struct CipherError {
  const char* message;
};

const EVP_CIPHER* CipherFor(size_t keyBytes) {
  switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: throw CipherError{"Specified key is not a valid size for this algorithm."};
  }
}

// Runs before the try blocks, so these exceptions are not turned into nullopt.
void CheckArguments(size_t source, size_t key, size_t iv) {
  if (source == 0) throw rtDataArgumentException("Value cannot be null. (Parameter 'Src Data')");
  if (key == 0) throw rtDataArgumentException("Value cannot be null. (Parameter 'Key')");
  if (iv == 0) throw rtDataArgumentException("Value cannot be null. (Parameter 'Iv')");
}

std::unique_ptr<EVP_CIPHER_CTX, CtxFree> Start(bool encrypt, std::span<const uint8_t> key,
                                               std::span<const uint8_t> iv) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  // OpenSSL receives the IV as a bare pointer and reads 16 bytes from it, so the length has to be
  // settled here.
  if (iv.size() != 16)
    throw CipherError{"Specified initialization vector (IV) does not match the block size for this algorithm."};
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    throw CipherError{"The cipher could not be initialised."};
  return ctx;
}

// written carries over from call to call, so a second piece lands right behind the first. The
// context keeps incomplete blocks, so pieces may split anywhere: decrypting 10 and then 22 bytes
// writes 0, then 16, and leaves the last block for the Final call.
void Update(EVP_CIPHER_CTX* ctx, uint8_t* out, int& written, std::span<const uint8_t> in) {
  // EVP counts in int: feed large inputs in pieces.
  constexpr size_t kPiece = size_t(1) << 30;
  for (size_t done = 0; done < in.size();) {
    size_t n = std::min(kPiece, in.size() - done);
    int len = 0;
    if (EVP_CipherUpdate(ctx, out + written, &len, in.data() + done, static_cast<int>(n)) != 1)
      throw CipherError{"The cipher failed."};
    written += len;
    done += n;
  }
}

}  // namespace

std::optional<rtDataBytes> CryptoAES::Decrypt(std::span<const uint8_t> source, int32_t offset, int32_t count,
                                              std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  CheckArguments(source.size(), key.size(), iv.size());
  // Both values are widened before the addition so that the sum cannot wrap as int32_t. A count of
  // 0 passes here, but the two-part overload then raises the Src Data error.
  if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > source.size())
    throw rtDataBoundsException("Offset and length were out of bounds for the array.");
  return Decrypt(source.subspan(static_cast<size_t>(offset), static_cast<size_t>(count)), {}, key, iv);
}

std::optional<rtDataBytes> CryptoAES::Decrypt(std::span<const uint8_t> part1, std::span<const uint8_t> part2,
                                              std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  const size_t total = part1.size() + part2.size();
  CheckArguments(total, key.size(), iv.size());
  try {
    if (total % 16 != 0) throw CipherError{"The input data is not a complete block."};
    // Keeps total + 16 within int, the type in which written counts.
    if (total > static_cast<size_t>(INT32_MAX) - 16) throw CipherError{"The input data is too large."};
    auto ctx = Start(false, key, iv);
    rtDataBytes out(total + 16);
    int written = 0;
    Update(ctx.get(), out.data(), written, part1);
    Update(ctx.get(), out.data(), written, part2);
    int last = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + written, &last) != 1)
      throw CipherError{"Padding is invalid and cannot be removed."};
    // A 20-byte text arrives as 32 bytes: the buffer starts at 48, Update yields 16, Final yields
    // 4, and the rest is cut off.
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
    return out;
  } catch (const CipherError& e) {
    std::printf("Decrypt Error : %s\n", e.message);
    std::fflush(stdout);
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> CryptoAES::Encrypt(std::span<const uint8_t> source,
                                                       std::span<const uint8_t> key, std::span<const uint8_t> iv) {
  CheckArguments(source.size(), key.size(), iv.size());
  try {
    auto ctx = Start(true, key, iv);
    // Padding adds 1 to 16 bytes, so 16 bytes of input give 32 and 20 also give 32; one spare
    // block is enough.
    std::vector<uint8_t> out(source.size() + 16);
    int written = 0;
    Update(ctx.get(), out.data(), written, source);
    int last = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &last) != 1) throw CipherError{"The cipher failed."};
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
    return out;
  } catch (const CipherError& e) {
    std::printf("Encrypt Error : %s\n", e.message);
    std::fflush(stdout);
    return std::nullopt;
  }
}

std::vector<uint8_t> CryptoAES::RandomBytes(size_t n) {
  std::vector<uint8_t> out(n);
  if (n && RAND_bytes(out.data(), static_cast<int>(n)) != 1)
    throw rtDataException("the random source failed");
  return out;
}
