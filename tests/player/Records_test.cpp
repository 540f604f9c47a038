/*
 * Checks how item, event, ranking and version records turn JSON into fields and back. Each test
 * fills a record by a decode, a static reader or plain assignment, then looks at its members or
 * compares the encoded text as a whole, so key order, indentation and number form count. The event
 * and ranking tests decode several times into one record, and there the order of calls matters,
 * because later input merges with or replaces what earlier input left.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "player/CEventInfo.h"
#include "player/CGameVersion.h"
#include "player/CItemInfo.h"
#include "player/CRankManager.h"

using engine::DateTime;
using engine::DateTimeKind;

namespace {

// Members are built top to bottom and destroyed in reverse, so the engine, which holds pointers to
// the log and the clock, starts after both and ends before them.
struct RecordsTest : ::testing::Test {
  engine::CaptureLog log;
  // The offset is 32400 seconds, so 14:30 UTC is 23:30 local time, still 5 March, and encoded
  // local dates end in "+09:00".
  engine::SimulatedClock clock{DateTime(2017, 3, 5, 14, 30, 0, 0, DateTimeKind::Utc).ToSystemTime(), 9 * 3600};
  engine::Engine e{engine::PlatformOptions{.log = &log, .clock = &clock}};
};

TEST_F(RecordsTest, ItemKindsFromTheirElements) {
  // A kind may be given as its exact name, a number or a string of digits. 200 has no name but
  // fits the range 0 to 255, so it passes, while 256 and -1 fall outside it. The kind in a failing
  // row is not compared.
  struct { const char* json; bool ok; CItemInfoType kind; } cases[] = {
      {R"({"ItemType": "CIIT_Base"})", true, CIIT_Base},
      {R"({"ItemType": "CIIT_UserWeapon"})", true, CIIT_UserWeapon},
      {R"({"ItemType": "CIIT_AutoWeapon"})", true, CIIT_AutoWeapon},
      {R"({"ItemType": 2})", true, CIIT_AutoWeapon},
      {R"({"ItemType": "1"})", true, CIIT_UserWeapon},
      {R"({"ItemType": "200"})", true, static_cast<CItemInfoType>(200)},
      {R"({"ItemType": "ciit_base"})", false, CIIT_Base},
      {R"({"ItemType": "256"})", false, CIIT_Base},
      {R"({"ItemType": "-1"})", false, CIIT_Base},
      {R"({"CUID": 5})", false, CIIT_Base},
      {R"(nope)", false, CIIT_Base},
  };
  for (const auto& c : cases) {
    if (c.ok) {
      EXPECT_EQ(CItemInfo::GetJsonItemType(std::string_view(c.json)), c.kind) << c.json;
    } else {
      EXPECT_THROW(CItemInfo::GetJsonItemType(std::string_view(c.json)), JsonConvertError) << c.json;
    }
  }
  // A missing "CUID" reads as 0, whereas a missing "ItemType" throws in the table above.
  EXPECT_EQ(CItemInfo::GetJsonItemCUID(std::string_view(R"({"CUID": "77"})")), 77);
  EXPECT_EQ(CItemInfo::GetJsonItemCUID(std::string_view(R"({})")), 0);

  // Kind 200 is no weapon: a plain record. A string holding the object reads as the object.
  EXPECT_EQ(CItemInfo::CreateFromJson(JsonObject::parse(R"({"ItemType": 200})"))->GetItemInfoType(), CIIT_Base);
  auto w = CItemInfo::CreateFromJson(JsonObject(R"({"ItemType": "CIIT_AutoWeapon", "CUID": 9, "nEquipPos": 3})"));
  // The cast to CWeaponItemInfo below is unchecked, so the test must stop here if the record is of
  // another kind.
  ASSERT_EQ(w->GetItemInfoType(), CIIT_AutoWeapon);
  EXPECT_EQ(w->m_CUID, 9);
  EXPECT_EQ(static_cast<CWeaponItemInfo&>(*w).m_nSlotPos, 3);
}

TEST_F(RecordsTest, ItemKindNamesAreValuesOfTheirOwn) {
  // All three names are held before the first is compared. If they shared one buffer, the earlier
  // two would read as the last one written.
  const auto unknown = CItemInfoTypeName(static_cast<CItemInfoType>(5));
  const auto other = CItemInfoTypeName(static_cast<CItemInfoType>(200));
  const auto named = CItemInfoTypeName(CIIT_AutoWeapon);
  EXPECT_EQ(std::string(unknown), "5");
  EXPECT_EQ(std::string(other), "200");
  EXPECT_EQ(std::string(named), "CIIT_AutoWeapon");
}

TEST_F(RecordsTest, ItemEncodingKeyOrder) {
  CUserWeaponItemInfo w;
  // This value is above 2^53, so passing it through a double would change its last digits. It has
  // to stay an integer all the way to the text.
  w.m_CUID = 20170305090703001;
  w.m_nDataIndex = 1001;
  w.m_nLevel = 3;
  w.m_dCount = 1;
  w.m_nSlotPos = -1;
  w.m_bBaseWeapon = true;
  // The keys common to all items come first and the weapon keys follow. A whole count is still
  // written as a floating number, 1.0, and m_nSlotPos goes out as "nEquipPos".
  EXPECT_EQ(w.StartJsonEncodeToString(),
            "{\n  \"ItemType\": \"CIIT_UserWeapon\",\n  \"CUID\": 20170305090703001,\n  \"nDataIndex\": 1001,\n"
            "  \"nLevel\": 3,\n  \"dCount\": 1.0,\n  \"nEquipPos\": -1,\n  \"bBaseWeapon\": true\n}");
  CItemInfo plain;
  plain.m_dCount = 2.5;
  EXPECT_EQ(plain.StartJsonEncodeToString(),
            "{\n  \"ItemType\": \"CIIT_Base\",\n  \"CUID\": 0,\n  \"nDataIndex\": 0,\n  \"nLevel\": 0,\n"
            "  \"dCount\": 2.5\n}");
  // Decoding reads no "ItemType" and a plain record has no weapon keys.
  ASSERT_TRUE(plain.StartJsonDecode(R"({"ItemType": "CIIT_AutoWeapon", "nEquipPos": 4, "nLevel": "2"})"));
  EXPECT_EQ(plain.GetItemInfoType(), CIIT_Base);
  EXPECT_EQ(plain.m_nLevel, 2);
}

TEST_F(RecordsTest, EventNoticesMergeById) {
  CEventInfo info;
  ASSERT_TRUE(info.StartJsonDecode(R"({"EventInfoItem": [
      {"id": 3, "image": "ev_a", "start_event": "2017-03-01T00:00:00Z", "end_event": "2017-03-31T00:00:00Z",
       "only_one": true, "url": "https://example.org/a", "button_text": "Go"},
      {"image": "no_id"}]})"));
  ASSERT_EQ(info.m_listHideOneDayEventInfoItem.size(), 2u);
  // This refers to the notice itself and not to its place in the list, so it stays usable when the
  // list grows below.
  const CEventInfoItem& a = *info.m_listHideOneDayEventInfoItem[0];
  EXPECT_EQ(a.m_nID, 3);
  EXPECT_EQ(a.m_strImage, "ev_a");
  EXPECT_TRUE(a.m_bOnlyOne);
  EXPECT_EQ(a.m_dateEndEvent, DateTime(2017, 3, 31, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(info.m_listHideOneDayEventInfoItem[1]->m_nID, 0);

  // The file's form: ids and hide-until times only. Read back into a record that has the server's list, it
  // adds no notice twice and changes only "LastView".
  info.SetHideOneDayNoticeInfo(3);
  // No notice has id 8 yet, so this call appends one, while the call for 3 changes the notice
  // already there.
  info.SetHideOneDayNoticeInfo(8);
  EXPECT_EQ(a.m_dateHideLimiteViewDay, DateTime(2017, 3, 6, 0, 0, 0, 0, DateTimeKind::Local));  // local 23:30 + 1 day
  const std::string file = info.StartJsonEncodeToString();
  // Image, url and the server's dates are left out. A notice never hidden carries the default
  // date, written without an offset.
  EXPECT_EQ(file,
            "{\n  \"EventInfoItem\": [\n    {\n      \"id\": 3,\n      \"LastView\": \"2017-03-06T00:00:00+09:00\"\n"
            "    },\n    {\n      \"id\": 0,\n      \"LastView\": \"0001-01-01T00:00:00\"\n    },\n    {\n"
            "      \"id\": 8,\n      \"LastView\": \"2017-03-06T00:00:00+09:00\"\n    }\n  ]\n}");
  CEventInfo fromServer;
  ASSERT_TRUE(fromServer.StartJsonDecode(R"({"EventInfoItem": "[{\"id\": 3, \"image\": \"ev_b\"}]"})"));
  ASSERT_TRUE(fromServer.StartJsonDecode(file));
  // The server list holds id 3. The first read of the file adds ids 0 and 8, which makes three,
  // and this second read finds all of them and adds none.
  ASSERT_TRUE(fromServer.StartJsonDecode(file));
  ASSERT_EQ(fromServer.m_listHideOneDayEventInfoItem.size(), 3u);
  EXPECT_EQ(fromServer.m_listHideOneDayEventInfoItem[0]->m_strImage, "ev_b");
  EXPECT_EQ(fromServer.m_listHideOneDayEventInfoItem[0]->m_dateHideLimiteViewDay, a.m_dateHideLimiteViewDay);
  // Without the list key the decode still succeeds and the notices stay.
  EXPECT_TRUE(fromServer.StartJsonDecode(R"({"other": 1})"));
  EXPECT_EQ(fromServer.m_listHideOneDayEventInfoItem.size(), 3u);
  // A notice that is no object ends the decode.
  EXPECT_FALSE(fromServer.StartJsonDecode(R"({"EventInfoItem": [null]})"));
}

TEST_F(RecordsTest, RankingRepliesReplaceOnlyWhatTheyCarry) {
  CRankManager rank;
  ASSERT_TRUE(rank.StartJsonDecode(R"({
      "rank_infos": {"rank_game_type": 1, "rank_week": 12, "rank_user_count": 40},
      "rank_my": "{\"nickname\": \"me\", \"level\": 7}",
      "rank_my_info": [{"nickname": "a", "level": 3}, {"nickname": "b", "level": 9}, {"nickname": "c", "level": 5}],
      "rank_reweard_info": [{"RankMin": 1, "RankMax": 3, "indexRewadItem1": 65537, "RewardItemCount1": 100}],
      "rank_reweard_result": [{"id": 1, "game_type": 1, "rank": 2, "RewardItemCount2": 4}]})"));
  EXPECT_EQ(rank.m_RankInfo.rank_week, 12);
  EXPECT_EQ(rank.m_MyRank.nickname, "me");
  ASSERT_EQ(rank.m_listRank.size(), 3u);
  // The list is ordered by level, highest first: levels 3, 9, 5 arrive as a, b, c and come out as
  // b, c, a.
  EXPECT_EQ(rank.m_listRank[0].nickname, "b");
  EXPECT_EQ(rank.m_listRank[2].nickname, "a");
  // Key and member names differ here: "RewardItemCount1" fills indexRewadItemCount1.
  EXPECT_EQ(rank.m_listRankReward[0].indexRewadItemCount1, 100);
  EXPECT_EQ(rank.m_listRankRewardResult[0].indexRewadItemCount2, 4);

  // An empty array empties its own list, and the parts whose keys are absent keep their values
  // from the first reply.
  ASSERT_TRUE(rank.StartJsonDecode(R"({"rank_reweard_result": []})"));
  EXPECT_TRUE(rank.m_listRankRewardResult.empty());
  EXPECT_EQ(rank.m_listRank.size(), 3u);
  EXPECT_EQ(rank.m_listRankReward.size(), 1u);
  EXPECT_EQ(rank.m_RankInfo.rank_game_type, 1);
  // A null object counts as absent, so the user count of 40 survives, unlike the list given as an
  // empty array.
  ASSERT_TRUE(rank.StartJsonDecode(R"({"rank_my_info": [], "rank_infos": null})"));
  EXPECT_TRUE(rank.m_listRank.empty());
  EXPECT_EQ(rank.m_RankInfo.rank_user_count, 40);

  CGameVersion v;
  ASSERT_TRUE(v.StartJsonDecode(R"({"store": 1, "version": "1.0.3"})"));
  EXPECT_EQ(v.m_strVersion, "1.0.3");
  // This record is only read from the server: its encoder adds no key, even with a version loaded.
  EXPECT_EQ(v.StartJsonEncodeToString(), "{}");
}

}  // namespace
