/*
 * Checks that records written by SerializerLib come back unchanged, and that input it cannot read
 * ends in a false return, or in an exception for a wrong data version. A test fills a record,
 * saves it by name through the engine's file layer and loads it into a second record. The event
 * tests use JSON, enciphered or plain; the last test uses the binary format with its version
 * header. The cipher key comes from the design data, so that data must be loaded before an
 * enciphered save or load can succeed.
 */
#include <cstdio>

#include "DesignFixture.h"
#include "player/CEventInfo.h"
#include "data/fileData.h"
#include "data/rtDataException.h"
#include "player/SerializerLib.h"

using namespace playertest;

namespace {

// Each byte gives two lowercase digits; the third char of buf is for the terminating NUL that
// snprintf writes.
std::string Hex(std::span<const uint8_t> b) {
  std::string s;
  char buf[3];
  for (uint8_t c : b) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    s += buf;
  }
  return s;
}

struct EventFileTest : DesignTest {
  engine::Files& files() { return e.platform().files; }
  std::string FileBytes() {
    std::string s;
    files().Read("event.bytes", s);
    return s;
  }
  // The items share one hide date and differ by id alone, the value a repeated load merges on.
  static CEventInfo Notices(std::initializer_list<int> ids) {
    CEventInfo info;
    for (int id : ids) {
      auto item = std::make_shared<CEventInfoItem>();
      item->m_nID = id;
      item->m_dateHideLimiteViewDay = engine::DateTime(2017, 3, 6, 0, 0, 0, 0, engine::DateTimeKind::Utc);
      info.m_listHideOneDayEventInfoItem.push_back(item);
    }
    return info;
  }
};

TEST_F(EventFileTest, KnownAnswerAndRoundTrip) {
  // The key is the MD5 digest of the design constant "MD5HashKey" ("orbalt-test-key" here); the bytes are
  // those of: openssl enc -des-ede -K 1ce0d934d9cee9f7fe1f38f5a3728fca -nosalt, over the indented JSON.
  CEventInfo empty;
  ASSERT_TRUE(SerializerLib::SaveToBinaryJson("event.bytes", empty, true));
  // Pins the cipher, the key and the JSON layout together: 64 hex digits are 32 bytes, or four
  // 8-byte blocks, and even one more space in the JSON would change them.
  EXPECT_EQ(Hex(SecurityTool::AsBytes(FileBytes())),
            "b8dcb1930e1a3626c34f83cbbbc828f4c774735a30c7a3d1f9ecc4b2d36d1f29");

  CEventInfo saved = Notices({3, 8});
  ASSERT_TRUE(SerializerLib::SaveToBinaryJson("event.bytes", saved, true));
  EXPECT_EQ(FileBytes().size() % 8, 0u);
  CEventInfo loaded;
  ASSERT_TRUE(SerializerLib::LoadToBinaryJson("event.bytes", loaded, true));
  ASSERT_EQ(loaded.m_listHideOneDayEventInfoItem.size(), 2u);
  EXPECT_EQ(loaded.m_listHideOneDayEventInfoItem[1]->m_nID, 8);
  EXPECT_EQ(loaded.m_listHideOneDayEventInfoItem[1]->m_dateHideLimiteViewDay,
            saved.m_listHideOneDayEventInfoItem[1]->m_dateHideLimiteViewDay);
  // Loading again merges by id: nothing twice.
  ASSERT_TRUE(SerializerLib::LoadToBinaryJson("event.bytes", loaded, true));
  EXPECT_EQ(loaded.m_listHideOneDayEventInfoItem.size(), 2u);

  // Unenciphered, the file is the plain JSON text.
  ASSERT_TRUE(SerializerLib::SaveToBinaryJson("plain.json", saved, false));
  std::string plain;
  files().Read("plain.json", plain);
  EXPECT_EQ(plain.rfind("{\n  \"EventInfoItem\": [", 0), 0u);
}

TEST_F(EventFileTest, MissingFile) {
  // Starts with one item so that a record left alone can be told from one that was emptied.
  CEventInfo info = Notices({1});
  EXPECT_FALSE(SerializerLib::LoadToBinaryJson("event.bytes", info, true));
  EXPECT_TRUE(log.Contains("File is null - Path :event.bytes"));
  EXPECT_EQ(info.m_listHideOneDayEventInfoItem.size(), 1u);
}

TEST_F(EventFileTest, BadFilesGiveAnEmptyRecordAndTheNextSaveIsGood) {
  CEventInfo saved = Notices({3, 8, 9});
  ASSERT_TRUE(SerializerLib::SaveToBinaryJson("event.bytes", saved, true));
  const std::string good = FileBytes();

  std::string flipped = good;
  // Changes one bit inside the last 8-byte block, so the length stays valid and the damage shows
  // only once the block is deciphered.
  flipped[flipped.size() - 3] ^= 0x40;
  const std::string other = [&] {
    // Same records under a different key: the length is right, but the result does not decipher to
    // the JSON.
    const SerializerLib::Key otherKey = SecurityTool::Security::MakeMD5Hash("other key");
    auto bytes = SerializerLib::GetBinaryDataJson(saved, &otherKey);
    return std::string(bytes->begin(), bytes->end());
  }();
  // The two cuts fail differently: dropping 5 bytes breaks the block length, while 16 bytes are
  // two whole blocks of an unfinished text.
  for (const std::string& bad : {good.substr(0, good.size() - 5), good.substr(0, 16), flipped, other,
                                 std::string("not enciphered at all"), std::string()}) {
    files().Write("event.bytes", bad);
    CEventInfo loaded;
    // Cleared in each round, so the log check below cannot pass on a line left by an earlier bad
    // file.
    log.Clear();
    EXPECT_FALSE(SerializerLib::LoadToBinaryJson("event.bytes", loaded, true));
    EXPECT_TRUE(loaded.m_listHideOneDayEventInfoItem.empty());
    EXPECT_FALSE(log.Lines().empty());
    // The game goes on; its next save writes a good file.
    ASSERT_TRUE(SerializerLib::SaveToBinaryJson("event.bytes", saved, true));
    CEventInfo again;
    ASSERT_TRUE(SerializerLib::LoadToBinaryJson("event.bytes", again, true));
    EXPECT_EQ(again.m_listHideOneDayEventInfoItem.size(), 3u);
  }
}

TEST_F(EventFileTest, NoKeyWithoutTheDesignConstant) {
  CEventInfo saved = Notices({3});
  ASSERT_TRUE(SerializerLib::SaveToBinaryJson("event.bytes", saved, true));
  OrbaltDataManager::Reset();  // no design data: no key
  EXPECT_FALSE(SerializerLib::GetCipherKey());
  EXPECT_TRUE(log.Contains("MD5HashKey"));
  EXPECT_FALSE(SerializerLib::SaveToBinaryJson("event.bytes", saved, true));
  CEventInfo loaded;
  EXPECT_FALSE(SerializerLib::LoadToBinaryJson("event.bytes", loaded, true));
  EXPECT_TRUE(loaded.m_listHideOneDayEventInfoItem.empty());
  // Reading the raw text needs no key, so the file that could not be deciphered above is still
  // found here.
  auto lines = SerializerLib::LoadToText("event.bytes");
  ASSERT_TRUE(lines);
  EXPECT_FALSE(SerializerLib::LoadToText("nothing.txt"));
}

}  // namespace

namespace {

struct Pair : Serializer {
  int32_t a = 0;
  std::string b;
  // One body serves both directions, so the order of the two calls is the file layout: a first,
  // then b.
  bool EncodeDecode(ENCODEDECODE d, rtDataEncodeDecode& c) override {
    c.EncodeDecode(d, a);
    c.EncodeDecode(d, b);
    return !c.HasError();
  }
};

TEST_F(EventFileTest, BinaryRecordFiles) {
  Pair out;
  out.a = 42;
  out.b = "forty-two";
  ASSERT_TRUE(SerializerLib::SaveToBinary("pair.bin", out, true));
  Pair in;
  ASSERT_TRUE(SerializerLib::LoadToBinary("pair.bin", in, true));
  EXPECT_EQ(in.a, 42);
  EXPECT_EQ(in.b, "forty-two");
  EXPECT_FALSE(SerializerLib::LoadToBinary("none.bin", in, false));
  EXPECT_TRUE(log.Contains("File is null - Path :none.bin"));

  // Another data version is refused with the library's error.
  rtDataEncodeDecode coder;
  // The content type is the expected one, which leaves the version as the reason for the refusal.
  // The buffer holds a header and no record, so the check has to come before Pair's own fields are
  // read.
  fileDataHeader header;
  header.m_strContentType = fileDataHeader::kContentType;
  header.m_biVersion = 1;
  header.EncodeDecode(ENCODEDECODE::Encode, coder);
  try {
    SerializerLib::LoadToBinary(in, coder.m_dataEncoder.m_listBuffer, false);
    ADD_FAILURE();
  } catch (const rtDataException& e) {
    EXPECT_STREQ(e.what(), "file version mismatched!! : file(1) : engine(201612261226)");
  }
}

}  // namespace
