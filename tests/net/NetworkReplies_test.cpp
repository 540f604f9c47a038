// The reply records: what each reads, kinds of items, lists, and malformed data.
#include "net/NetworkReplies.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

// CUID 5000000000 is above 2^32 (4294967296), so it comes back intact only through a 64-bit read.
// The kind is given by name here and in kGem, by number in kDrone, and both spellings must decode.
constexpr const char* kSword =
    R"({"ItemType": "CIIT_UserWeapon", "CUID": 5000000000, "nDataIndex": 301, "nLevel": 2, "dCount": 1,
        "nEquipPos": -1, "bBaseWeapon": true})";
constexpr const char* kGem = R"({"ItemType": "CIIT_Base", "CUID": 7, "nDataIndex": 2, "nLevel": 0, "dCount": 50})";
// Leaves out nLevel and dCount: an item still decodes without them.
constexpr const char* kDrone = R"({"ItemType": 2, "CUID": 8, "nDataIndex": 410, "nEquipPos": 3})";

// The engine keeps the address of log, so log is declared first and outlives it.
struct ReplyTest : ::testing::Test {
  engine::CaptureLog log;
  engine::Engine eng{engine::PlatformOptions{.log = &log}};
};

// Makes a JSON string value holding the text, without parsing it; dump() then adds the outer
// quotes and escapes the inner ones, so {"CUID": 8} becomes "{\"CUID\": 8}".
std::string Quoted(const std::string& json) { return JsonObject(json).dump(); }

}  // namespace

TEST_F(ReplyTest, StageReplyReadsItsKeysAndTheItemKind) {
  packetRecvStageClear r;
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"gem": 3, "gold": 1250.5, "video_reward": true, "item": )") + kSword +
                                "}"));
  EXPECT_EQ(r.nGem, 3);
  EXPECT_EQ(r.dGold, 1250.5);
  EXPECT_TRUE(r.bStageClearVideoReward);
  // ItemType picks the class that is built; the cast gives null for any other kind, so it is
  // asserted before the fields are read.
  auto* w = dynamic_cast<CUserWeaponItemInfo*>(r.rewardItemInfo.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_CUID, 5000000000);
  EXPECT_EQ(w->m_nDataIndex, 301);
  EXPECT_TRUE(w->m_bBaseWeapon);
}

TEST_F(ReplyTest, StageReplyItemAsTextReadsLikeTheObject) {
  packetRecvStageClear r;
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"item": )") + Quoted(kDrone) + "}"));
  auto* d = dynamic_cast<CAutoWeaponItemInfo*>(r.rewardItemInfo.get());
  ASSERT_NE(d, nullptr);
  // The key nEquipPos ends up in m_nSlotPos for this kind.
  EXPECT_EQ(d->m_nSlotPos, 3);
}

TEST_F(ReplyTest, StageReplyWithoutItemKeepsTheFieldsItDoesNotCarry) {
  // The record itself keeps what it had (the hub resets it before each reply).
  packetRecvStageClear r;
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"gem": 3, "item": )") + kGem + "}"));
  // Kept to compare by pointer: equality below means the very same object stayed, not an equal one
  // decoded again.
  CItemInfoPtr first = r.rewardItemInfo;
  for (const char* next : {R"({"gem": 1, "gold": 2, "video_reward": false})", R"({"item": null})", R"({"item": ""})"}) {
    ASSERT_TRUE(r.StartJsonDecode(next)) << next;
    EXPECT_EQ(r.rewardItemInfo, first) << next;
  }
  r.Reset();
  EXPECT_EQ(r.rewardItemInfo, nullptr);
  EXPECT_EQ(r.nGem, 0);
  EXPECT_EQ(r.dGold, 0);
  EXPECT_FALSE(r.bStageClearVideoReward);
}

// The cases go from a single field, through the item's kind and values, to the outer document. A
// missing ItemType fails the decode, while a missing item does not.
TEST_F(ReplyTest, MalformedValuesFailTheDecode) {
  struct Case {
    const char* text;
  } cases[] = {
      {R"({"gem": "many"})"},
      {R"({"item": {"ItemType": "Sword", "CUID": 1}})"},
      {R"({"item": {"CUID": 1}})"},
      {R"({"item": {"ItemType": 1, "CUID": "x"}})"},
      {R"({"item": 5})"},
      {R"({"item": "not json"})"},
      {"[]"},
      {"{"},
  };
  for (const Case& c : cases) {
    // A new record for each case, so no earlier decode can influence the result.
    packetRecvStageClear r;
    EXPECT_FALSE(r.StartJsonDecode(c.text)) << c.text;
  }
  // A present but malformed item leaves none behind.
  packetRecvStageClear r;
  // A good item is read first, so the null found after the failed decode shows that the old item
  // was dropped, unlike a reply without the key, which keeps it.
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"item": )") + kGem + "}"));
  EXPECT_FALSE(r.StartJsonDecode(R"({"item": {"ItemType": "Sword"}})"));
  EXPECT_EQ(r.rewardItemInfo, nullptr);
  EXPECT_TRUE(log.Contains("Unable to parse jsonObject"));
  // Empty data is no record.
  EXPECT_FALSE(r.StartJsonDecode(""));
}

TEST_F(ReplyTest, AdRewardReply) {
  packetRecvBaseReward r;
  ASSERT_TRUE(r.StartJsonDecode(R"({"gem": 10, "gold": "120"})"));
  EXPECT_EQ(r.nGem, 10);
  EXPECT_EQ(r.nGold, 120);
  // 1.5e20 is beyond a signed 64-bit integer (about 9.2e18), and the decode fails instead of
  // storing a wrapped or clipped amount.
  EXPECT_FALSE(r.StartJsonDecode(R"({"gem": 1.5e20})"));
  // Gold past 2^31 is an amount like any other, as a number or as its text.
  for (const char* reply : {R"({"gold": 5000000000})", R"({"gold": "5000000000"})", R"({"gold": 5e9})"}) {
    SCOPED_TRACE(reply);
    // Without this, the 5000000000 of the previous form could pass for the result of the next one.
    r.Reset();
    ASSERT_TRUE(r.StartJsonDecode(reply));
    EXPECT_EQ(r.nGold, 5000000000LL);
  }
}

TEST_F(ReplyTest, RewardReplyStartsFromNothingEachTime) {
  GDReceiveReawrdInfo r;
  const std::string two = std::string(R"({"gold": 500, "gem": 2, "add_item": [)") + kGem + "," + kSword + "]}";
  ASSERT_TRUE(r.StartJsonDecode(two));
  // Decoded twice on purpose: a list that was appended to would hold 4 items, not 2.
  ASSERT_TRUE(r.StartJsonDecode(two));
  ASSERT_EQ(r.m_listRewardItem.size(), 2u);
  EXPECT_EQ(r.m_listRewardItem[0]->GetItemInfoType(), CIIT_Base);
  EXPECT_EQ(r.m_listRewardItem[1]->GetItemInfoType(), CIIT_UserWeapon);
  // Absent keys go back to zero and an empty list here, whereas packetRecvStageClear keeps its old
  // values.
  ASSERT_TRUE(r.StartJsonDecode(R"({"gem": 4})"));
  EXPECT_EQ(r.m_nRewardGold, 0);
  EXPECT_EQ(r.m_nRewardGem, 4);
  EXPECT_TRUE(r.m_listRewardItem.empty());
  // The list may come as the text of the array.
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"add_item": )") + Quoted(std::string("[") + kDrone + "]") + "}"));
  ASSERT_EQ(r.m_listRewardItem.size(), 1u);
  EXPECT_EQ(r.m_listRewardItem[0]->GetItemInfoType(), CIIT_AutoWeapon);
  // An element with a malformed value fails the reply.
  EXPECT_FALSE(r.StartJsonDecode(R"({"add_item": [{"ItemType": 0, "dCount": "lots"}]})"));
}

TEST_F(ReplyTest, OneRewardHoldsTheLastElement) {
  GDReceiveOneReawrdInfo r;
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"add_item": [)") + kGem + "," + kDrone + "," + kSword + "]}"));
  ASSERT_NE(r.rewardItem, nullptr);
  // The data indexes in order are 2, 410 and 301, so 301 can only be the last element.
  EXPECT_EQ(r.rewardItem->m_nDataIndex, 301);
  GDReceiveOneReawrdInfo fresh;
  ASSERT_TRUE(fresh.StartJsonDecode(R"({"add_item": []})"));
  EXPECT_EQ(fresh.rewardItem, nullptr);
  ASSERT_TRUE(r.StartJsonDecode(R"({"other": 1})"));
  EXPECT_NE(r.rewardItem, nullptr);  // without the key it keeps its value
}

TEST_F(ReplyTest, PayReplyReadsCountsAndItems) {
  GDReceivePayItemInfo r;
  ASSERT_TRUE(r.StartJsonDecode(R"({"buy_count": 100, "bonus_count": 10})"));
  EXPECT_EQ(r.m_nBuyCount, 100);
  EXPECT_EQ(r.m_nBonusCount, 10);
  EXPECT_TRUE(r.m_listRewardItem.empty());
  // This record takes its list from "item", not from "add_item" as the reward replies do.
  ASSERT_TRUE(r.StartJsonDecode(std::string(R"({"item": [)") + kGem + "]}"));
  EXPECT_EQ(r.m_listRewardItem.size(), 1u);
}

TEST_F(ReplyTest, RankRewardReadsOneListPerElement) {
  GDRankReawrdInfo r;
  // The outer array holds a list of two, an empty list and the text of a list of one, giving sizes
  // 2, 0 and 1. The empty one keeps its place, so later positions do not shift.
  const std::string text = std::string(R"({"gem": 30, "add_item": [[)") + kGem + "," + kSword + "], [], " +
                           Quoted(std::string("[") + kDrone + "]") + "]}";
  ASSERT_TRUE(r.StartJsonDecode(text));
  // The second decode must still give 3 lists, not 6.
  ASSERT_TRUE(r.StartJsonDecode(text));
  EXPECT_EQ(r.m_nRewardGem, 30);
  ASSERT_EQ(r.m_listRewardItem.size(), 3u);
  EXPECT_EQ(r.m_listRewardItem[0].size(), 2u);
  EXPECT_EQ(r.m_listRewardItem[1].size(), 0u);
  EXPECT_EQ(r.m_listRewardItem[2].size(), 1u);
  // An element has to be a list or the text of one; a bare item or null fails the whole reply.
  EXPECT_FALSE(r.StartJsonDecode(R"({"add_item": [{"ItemType": 0}]})"));
  EXPECT_FALSE(r.StartJsonDecode(R"({"add_item": [null]})"));
}
