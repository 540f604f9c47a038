/*
 * Pins down the byte format of the table coder. Encoding tests compare the raw bytes a coder has
 * gathered, and decoding tests feed hand-written bytes through Reader, which owns the buffer its
 * coder reads from. One overloaded call does both jobs, with E or D choosing the direction. Input
 * that runs out sets an error flag and decoding goes on, while a negative count or an enum value
 * too large for its type throws. The last test covers turning text into enum members and back.
 */
#include <gtest/gtest.h>

#include "data/CommDefine.h"
#include "data/dataStringToenum.h"
#include "data/rtDataEncodeDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr ENCODEDECODE E = ENCODEDECODE::Encode;
constexpr ENCODEDECODE D = ENCODEDECODE::Decode;

// The buffer holds slack past the bytes given, so the compiler sees no read past an object; the reader sees
// only the bytes given.
struct Reader {
  // The length is taken before the resize so that the 16 slack bytes stay outside what the decoder
  // may read. The address is taken after it, because growing a vector can move its storage.
  explicit Reader(Bytes b) : bytes(std::move(b)) {
    int32_t n = static_cast<int32_t>(bytes.size());
    bytes.resize(bytes.size() + 16, 0xAB);
    c.SetDecodeBuffer(bytes.data(), n);
  }
  Bytes bytes;
  rtDataEncodeDecode c;
};

TEST(Coder, PrimitivesAreLittleEndian) {
  rtDataEncodeDecode c;
  int32_t one = 1;
  int16_t s = -2;
  int64_t l = 0x0102030405060708;
  float f = 1.0f;
  double d = -2.5;
  c.EncodeDecode(E, one);
  c.EncodeDecode(E, s);
  c.EncodeDecode(E, l);
  c.EncodeDecode(E, f);
  c.EncodeDecode(E, d);
  // Low byte first: -2 as 16 bits is 0xFFFE, so FE FF; 1.0f is 0x3F800000, so 00 00 80 3F; -2.5 is
  // 0xC004000000000000, so six zeros, then 04 C0. No padding separates the values, 26 bytes in
  // all.
  Bytes want = {1, 0, 0, 0, 0xFE, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 4, 0xC0};
  EXPECT_EQ(c.m_dataEncoder.m_listBuffer, want);

  Reader r(want);
  int32_t a = 0;
  int16_t b = 0;
  int64_t x = 0;
  float y = 0;
  double z = 0;
  r.c.EncodeDecode(D, a);
  r.c.EncodeDecode(D, b);
  r.c.EncodeDecode(D, x);
  r.c.EncodeDecode(D, y);
  r.c.EncodeDecode(D, z);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(x, l);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(z, -2.5);
  EXPECT_FALSE(r.c.HasError());
}

// A string is a two-byte length and its bytes, so 1999 characters fill 2001. One of 2000 is
// refused: only a zero length is written, giving 2003, and the error flag is set.
TEST(Coder, StringLengthLimit) {
  rtDataEncodeDecode c;
  std::string s1999(1999, 'a'), s2000(2000, 'b'), empty;
  c.EncodeDecode(E, s1999);
  EXPECT_EQ(c.m_dataEncoder.GetFillBufferSize(), 2001);
  EXPECT_FALSE(c.HasError());
  c.EncodeDecode(E, s2000);
  EXPECT_EQ(c.m_dataEncoder.GetFillBufferSize(), 2003);
  EXPECT_EQ(c.m_dataEncoder.m_listBuffer[2001], 0);
  EXPECT_EQ(c.m_dataEncoder.m_listBuffer[2002], 0);
  EXPECT_TRUE(c.HasError());
  rtDataEncodeDecode c2;
  c2.EncodeDecode(E, empty);
  EXPECT_EQ(c2.m_dataEncoder.m_listBuffer, (Bytes{0, 0}));
}

// An int needs four bytes and three are there, so nothing is consumed. The next read starts at 0
// again and takes 1, 2 as 0x0201.
TEST(Coder, ShortReadsYieldZeroAndKeepThePosition) {
  Reader r({1, 2, 3});
  int32_t v = 7;
  r.c.EncodeDecode(D, v);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(r.c.HasError());
  EXPECT_EQ(r.c.m_dataDecoder.m_nPosRead, 0);
  int16_t s = 0;  // reads go on after an error
  r.c.EncodeDecode(D, s);
  EXPECT_EQ(s, 0x0201);
  EXPECT_EQ(r.c.m_dataDecoder.m_nPosRead, 2);
}

// The old content is cleared, and only the two length bytes are consumed. The next read therefore
// begins at 'a'.
TEST(Coder, StringLongerThanTheBufferReadsEmptyAndSkipsOnlyThePrefix) {
  Reader r({5, 0, 'a', 'b', 7, 0});  // 5 bytes announced, 4 there
  std::string s = "old";
  r.c.EncodeDecode(D, s);
  EXPECT_EQ(s, "");
  EXPECT_TRUE(r.c.HasError());
  int16_t next = 0;
  r.c.EncodeDecode(D, next);
  EXPECT_EQ(next, 'a' | ('b' << 8));
}

// The prefix counts bytes before replacement. The lone 0xFF becomes the three bytes of U+FFFD,
// while the valid sequence E2 82 AC passes unchanged, so six bytes grow to eight.
TEST(Coder, InvalidUtf8IsReplaced) {
  Reader r({6, 0, 'o', 0xFF, 'k', 0xE2, 0x82, 0xAC});
  std::string s;
  r.c.EncodeDecode(D, s);
  EXPECT_EQ(s, "o\xEF\xBF\xBDk\xE2\x82\xAC");
}

TEST(Coder, Arrays) {
  {
    Reader r({0, 0});
    std::vector<int32_t> v;
    r.c.EncodeDecode(D, v);
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(r.c.HasError());
  }
  {
    // As a signed 16-bit count this is -1, which throws instead of setting the flag.
    Reader r({0xFF, 0xFF});
    std::vector<float> v;
    EXPECT_THROW(r.c.EncodeDecode(D, v), rtDataException);
  }
  {
    Reader r({3, 0, 1, 0, 0, 0, 2, 0, 0, 0});  // the third element is missing
    std::vector<int32_t> v;
    r.c.EncodeDecode(D, v);
    // The announced size is kept, and the element that could not be read is 0.
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_TRUE(r.c.HasError());
  }
  rtDataEncodeDecode c;
  std::vector<int32_t> v = {5, -1};
  c.EncodeDecode(E, v);
  EXPECT_EQ(c.m_dataEncoder.m_listBuffer, (Bytes{2, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // One more than 32767, the largest signed 16-bit count.
  std::vector<int32_t> tooLong(32768, 1);
  c.EncodeDecode(E, tooLong);
  EXPECT_TRUE(c.HasError());
}

TEST(Coder, EnumerationsKeepUnknownValuesAndRefuseThoseOutsideTheirWidth) {
  struct Case {
    int32_t stored;
    bool ok;
  };
  for (Case k : {Case{9, true}, Case{255, true}, Case{256, false}, Case{-1, false}}) {
    Bytes b(4);
    std::memcpy(b.data(), &k.stored, 4);
    Reader r(b);
    CommDefine::ItemType t{};
    if (k.ok) {
      r.c.EncodeDecodeEnum(D, t);
      EXPECT_EQ(static_cast<int>(t), k.stored);
    } else {
      EXPECT_THROW(r.c.EncodeDecodeEnum(D, t), rtDataException) << k.stored;
    }
  }
  // 0xE8 + 3 * 256 = 1000, so this enum is wider than the one above, which refuses 256.
  Reader r({0xE8, 3, 0, 0});
  CommDefine::MonsterType m{};
  r.c.EncodeDecodeEnum(D, m);
  EXPECT_EQ(static_cast<int>(m), 1000);

  Reader a({2, 0, 1, 0, 0, 0, 24, 0, 0, 0});
  std::vector<CommDefine::AbilityType> kinds;
  a.c.EncodeDecodeEnum(D, kinds);
  EXPECT_EQ(kinds, (std::vector{CommDefine::AbilityType::AT_UserDamage, CommDefine::AbilityType::AT_LargeMonsterDamage}));

  rtDataEncodeDecode c;
  int notAnEnum = 0;
  try {
    c.EncodeDecodeEnum(E, notAnEnum);
    FAIL();
  } catch (const rtDataException& e) {
    EXPECT_STREQ(e.what(), "EncodeDecodeEnum 열거체가 아닌 값이 들어 왔습니다.");
  }
}

TEST(Coder, StringToEnum) {
  using G = CommDefine::WeaponGrade;
  // Names match without regard to case, and digits are taken as the value. 77 has no member but
  // fits and is kept; 300 does not fit and throws, as does an unknown name.
  EXPECT_EQ(dataStringToenum::GetStringToEnum<G>("wg_s"), G::WG_S);
  EXPECT_EQ(dataStringToenum::GetStringToEnum<G>("3"), G::WG_A);
  EXPECT_EQ(static_cast<int>(dataStringToenum::GetStringToEnum<G>("77")), 77);
  EXPECT_THROW(dataStringToenum::GetStringToEnum<G>("300"), rtDataException);
  EXPECT_THROW(dataStringToenum::GetStringToEnum<G>("WG_Z"), rtDataException);
  EXPECT_EQ(rtEnumName(CommDefine::AbilityType::AT_SpaeceShipHPUp), "AT_SpaeceShipHPUp");
  EXPECT_EQ(rtEnumInfo::Of<CommDefine::AbilityType>().members().size(), 25u);
  // A value without a member is printed as its number.
  EXPECT_EQ(rtEnumName(static_cast<rtDataEnum::TABLE>(102)), "102");
}

}  // namespace
