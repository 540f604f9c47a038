/*
 * Checks the digest and cipher helpers against known answers and round trips, and how they report
 * bad input. The ciphers return an empty result when the work fails, except that AES encryption
 * throws when the source, key or IV is empty. The tests share no state and need no engine.
 */
#include "player/Security.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace SecurityTool;

namespace {

std::string Hex(std::span<const uint8_t> b) {
  std::string s;
  // Room for two digits and the closing zero.
  char buf[3];
  for (uint8_t c : b) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    s += buf;
  }
  return s;
}

TEST(Security, Md5) {
  EXPECT_EQ(Hex(Security::MakeMD5Hash("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hex(Security::MakeMD5Hash("")), "d41d8cd98f00b204e9800998ecf8427e");
  // The digest read as UTF-8: bytes that form no character become U+FFFD.
  const std::string s = Security::MakeMD5HashString("abc");
  EXPECT_EQ(s.substr(0, 3), "\xEF\xBF\xBD");  // 0x90 alone
  // E2 82 starts a three-byte character that never ends, and the pair gives one U+FFFD, not two.
  EXPECT_EQ(DecodeUtf8(AsBytes("a\xC3\xA9\xE2\x82")), "a\xC3\xA9\xEF\xBF\xBD");
  EXPECT_EQ(DecodeUtf8(AsBytes("\xF0\x9F\x98\x80\xFF")), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
  // ED may not be followed by A0, so no sequence forms and each of the three bytes is replaced
  // separately.
  EXPECT_EQ(DecodeUtf8(AsBytes("\xED\xA0\x80")), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // no surrogates
}

TEST(Security, TripleDesKnownAnswerAndPadding) {
  // openssl enc -des-ede -K 1ce0d934d9cee9f7fe1f38f5a3728fca -nosalt   (ECB, two keys, PKCS#7)
  const auto key = Security::MakeMD5Hash("orbalt-test-key");
  // Checked first, so that a cipher mismatch below cannot come from the key.
  ASSERT_EQ(Hex(key), "1ce0d934d9cee9f7fe1f38f5a3728fca");
  const std::string plain = "{\n  \"EventInfoItem\": []\n}";
  auto cipher = Security::Encrypt3DEString(AsBytes(plain), key);
  ASSERT_TRUE(cipher);
  // The 25 bytes of text are padded with 7 more to 32, four blocks of 8.
  EXPECT_EQ(Hex(*cipher), "b8dcb1930e1a3626c34f83cbbbc828f4c774735a30c7a3d1f9ecc4b2d36d1f29");
  auto back = Security::Decrypt3DEString(*cipher, key);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), plain);

  // Whole blocks always: 8 bytes in give 16 out, nothing in gives one block of padding.
  EXPECT_EQ(Security::Encrypt3DEString(AsBytes("12345678"), key)->size(), 16u);
  EXPECT_EQ(Security::Encrypt3DEString({}, key)->size(), 8u);

  // Damaged, cut short, wrong key, wrong key size.
  Bytes damaged = *cipher;
  // The last block ends in padding, so changing its final byte spoils the padding check.
  damaged.back() ^= 0x5A;
  EXPECT_FALSE(Security::Decrypt3DEString(damaged, key));
  EXPECT_FALSE(Security::Decrypt3DEString(std::span(*cipher).first(12), key));
  EXPECT_FALSE(Security::Decrypt3DEString({}, key));
  const auto other = Security::MakeMD5Hash("another key");
  auto wrong = Security::Decrypt3DEString(*cipher, other);
  // A wrong key can by chance give a valid padding byte, so a result is allowed as long as it is
  // not the original text.
  EXPECT_TRUE(!wrong || std::string(wrong->begin(), wrong->end()) != plain);
  EXPECT_FALSE(Security::Encrypt3DEString(AsBytes(plain), std::span(key).first(8)));
}

TEST(Security, AesCbc) {
  const std::string text = "0123456789abcdef-tail";
  const Bytes key(16, 0x11), iv(16, 0x22);
  // Offset 2 and length 10 pick "23456789ab", which 6 bytes of padding fill up to one block.
  auto c = Security::Encrypt(AsBytes(text), 2, 10, key, iv);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->size(), 16u);
  auto p = Security::Decrypt(*c, 0, static_cast<int>(c->size()), key, iv);
  ASSERT_TRUE(p);
  EXPECT_EQ(std::string(p->begin(), p->end()), text.substr(2, 10));

  // Returns the exception's text, or an empty string if nothing was thrown. The calls below supply
  // one more argument each time, which shows the order of the checks: source, key, IV.
  auto argumentName = [&](std::span<const uint8_t> src, std::span<const uint8_t> k, std::span<const uint8_t> v) {
    try {
      Security::Encrypt(src, 0, static_cast<int>(src.size()), k, v);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(argumentName({}, {}, {}), "Src Data");
  EXPECT_EQ(argumentName(AsBytes(text), {}, {}), "Key");
  EXPECT_EQ(argumentName(AsBytes(text), key, {}), "Iv");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(Security::Decrypt(AsBytes(text), 0, 16, key, iv));  // bad padding
  // 10 + 100 runs past the 21 bytes of text. Like the bad padding, this prints a message and
  // returns empty instead of throwing.
  EXPECT_FALSE(Security::Encrypt(AsBytes(text), 10, 100, key, iv));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Decrypt Error : "), std::string::npos);
  EXPECT_NE(out.find("Encrypt Error : "), std::string::npos);
}

}  // namespace
