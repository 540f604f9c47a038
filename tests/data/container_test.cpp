/*
 * Checks how an encrypted table container is taken apart. Files come from the writer's Seal or are
 * put together by hand, then damaged at known offsets and given to DecryptData. The outcome
 * depends on the damage: a wrong signature or a failing cipher gives false, lengths that leave the
 * file throw a bounds error, and an empty ciphertext, key or IV throws an argument error. Fixed
 * keys and splits keep the offsets and results the same on each run.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TableFileBuilder.h"
#include "data/rtDataException.h"
#include "data/rtDataMethod.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tabletest::kIv;
using tabletest::kKey;

Bytes SomePlain() {
  // 1000 is not a multiple of 16, so the last cipher block is partly padding and the ciphertext is
  // 1008 bytes long.
  Bytes p(1000);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7);
  return p;
}

void PutInt(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

TEST(Container, AnySplitOfTheCiphertextDecryptsAlike) {
  Bytes plain = SomePlain();
  rtDataMethod m;
  // The split is the number of ciphertext bytes stored ahead of the key. 0 and 1008 leave one part
  // empty, and 1, 15 and 500 cut through a 16-byte block.
  for (size_t a : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(500), size_t(1008)}) {
    rtDataBytes out;
    ASSERT_TRUE(m.DecryptData(rtDataFileWriter::Seal(plain, kKey, kIv, a), out)) << a;
    EXPECT_EQ(Bytes(out.begin(), out.end()), plain) << a;
  }
  rtDataBytes out;
  ASSERT_TRUE(m.DecryptData(rtDataFileWriter::Seal(plain), out));  // random key, IV and split
  EXPECT_EQ(Bytes(out.begin(), out.end()), plain);
  for (size_t keyBytes : {16, 24}) {
    Bytes key(keyBytes, 9);
    ASSERT_TRUE(m.DecryptData(rtDataFileWriter::Seal(plain, key, kIv, 40), out));
    EXPECT_EQ(Bytes(out.begin(), out.end()), plain);
  }
}

TEST(Container, OneWrongSignatureByteGivesFalse) {
  Bytes file = rtDataFileWriter::Seal(SomePlain(), kKey, kIv, 8);
  rtDataMethod m;
  // First, middle and last byte of the 32-byte signature. A mismatch is reported by false, not by
  // an exception.
  for (size_t i : {size_t(0), size_t(17), size_t(31)}) {
    Bytes f = file;
    f[i] ^= 1;
    rtDataBytes out;
    EXPECT_FALSE(m.DecryptData(f, out)) << i;
    EXPECT_FALSE(m.LoadFromBinary(f, 0, false));
  }
}

TEST(Container, LengthsOutsideTheFileRaiseBoundsErrors) {
  // With a split of 100 the fields start at: signature 0, A 32, T 36, part 1 40, K 140, key 144, V
  // 176, IV 180, part 2 196. Each cut below ends inside one of them or just before it; 139, for
  // instance, leaves part 1 one byte short.
  const Bytes file = rtDataFileWriter::Seal(SomePlain(), kKey, kIv, 100);
  rtDataMethod m;
  rtDataBytes out;
  // Every truncation inside the container.
  for (size_t n : {size_t(10), size_t(32), size_t(35), size_t(39), size_t(139), size_t(143), size_t(150),
                   size_t(179), size_t(195), file.size() - 1}) {
    Bytes f(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(m.DecryptData(f, out), rtDataBoundsException) << n;
  }
  struct Case {
    size_t at;
    int32_t value;
  };
  // A: negative or past the end; T below A; K and V negative or past the end.
  for (Case c : {Case{32, -1}, Case{32, 1 << 30}, Case{36, 50}, Case{140, -5}, Case{140, 1 << 28},
                 Case{176, -1}, Case{176, 100000}}) {
    Bytes f = file;
    PutInt(f, c.at, c.value);
    EXPECT_THROW(m.DecryptData(f, out), rtDataBoundsException) << c.at << " " << c.value;
  }
  Bytes extra = file;  // bytes after part 2 are not read
  extra.insert(extra.end(), 50, 0xEE);
  EXPECT_TRUE(m.DecryptData(extra, out));
}

TEST(Container, EmptyCiphertextKeyOrIvAreArgumentErrors) {
  rtDataMethod m;
  rtDataBytes out;
  Bytes sig(rtDataMethod::kSignature, rtDataMethod::kSignature + 32);
  // Builds a container field by field, so that lengths of zero can be written. The calls below
  // pass A = 0, so the whole ciphertext is in part2.
  auto make = [&](int32_t a, int32_t t, Bytes key, Bytes iv, Bytes part2) {
    Bytes f = sig;
    f.resize(40);
    PutInt(f, 32, a);
    PutInt(f, 36, t);
    Bytes k(4), v(4);
    PutInt(k, 0, static_cast<int32_t>(key.size()));
    PutInt(v, 0, static_cast<int32_t>(iv.size()));
    f.insert(f.end(), k.begin(), k.end());
    f.insert(f.end(), key.begin(), key.end());
    f.insert(f.end(), v.begin(), v.end());
    f.insert(f.end(), iv.begin(), iv.end());
    f.insert(f.end(), part2.begin(), part2.end());
    return f;
  };
  auto message = [&](const Bytes& f) {
    try {
      m.DecryptData(f, out);
    } catch (const rtDataArgumentException& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_NE(message(make(0, 0, kKey, kIv, {})).find("Src Data"), std::string::npos);
  EXPECT_NE(message(make(0, 16, {}, kIv, Bytes(16))).find("Key"), std::string::npos);
  EXPECT_NE(message(make(0, 16, kKey, {}, Bytes(16))).find("Iv"), std::string::npos);
}

TEST(Container, CipherFailuresPrintAndGiveFalse) {
  Bytes plain = SomePlain();
  rtDataMethod m;
  rtDataBytes out;
  Bytes file = rtDataFileWriter::Seal(plain, kKey, kIv, 0);
  struct Case {
    const char* what;
    Bytes f;
  };
  std::vector<Case> cases;
  {
    Bytes f = file;  // wrong key: the padding check fails
    // With A = 0 the key length is at 40, the key at 44 to 75 and the IV length at 76, so this
    // flips the first key byte.
    f[44] ^= 0xFF;
    cases.push_back({"key", f});
  }
  {
    // A 20-byte key: the ciphertext part (A = 0) stays, K and the key change.
    Bytes bad(file.begin(), file.begin() + 40);
    Bytes k(4);
    PutInt(k, 0, 20);
    bad.insert(bad.end(), k.begin(), k.end());
    bad.insert(bad.end(), 20, 1);
    bad.insert(bad.end(), file.begin() + 76, file.end());
    cases.push_back({"key length", bad});
  }
  {
    Bytes bad = rtDataFileWriter::Seal(plain, kKey, kIv, 0);
    // 1000 is 62 blocks and 8 bytes. The file still holds 1008, so the bounds check passes and the
    // cipher is what refuses.
    PutInt(bad, 36, 1000);  // T not a multiple of the block
    cases.push_back({"length", bad});
  }
  for (auto& c : cases) {
    testing::internal::CaptureStdout();
    bool ok = m.DecryptData(c.f, out);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok) << c.what;
    // rfind with position 0 can match only at the start, so the output has to begin with this
    // prefix.
    EXPECT_EQ(printed.rfind("Decrypt Error : ", 0), 0u) << c.what << ": " << printed;
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
