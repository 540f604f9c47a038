/*
 * Drives GameData with server replies as JSON text and checks the record they leave behind.
 * StartJsonDecode builds a whole record from a login reply, EditItemInfo merges a partial reply
 * into an existing one, the SetAll calls replace one list, and Init makes a new player's record
 * from the design data. Most merge tests therefore log in first and compare against the values of
 * the login fixture. Uids made on the client come from a process-wide counter, which the fixture
 * sets back to 0 before each test.
 */
#include "player/GameData.h"
#include "player/GlobalFunction.h"

#include <fstream>
#include <sstream>

#include "DesignFixture.h"

using engine::DateTime;
using engine::DateTimeKind;
using namespace playertest;

namespace {

// Opened in binary mode so the text reaches the decoder byte for byte. A file that cannot be
// opened gives an empty string, which StartJsonDecode refuses, so Login then fails.
std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(ORBALT_SOURCE_DIR) + "/tests/player/fixtures/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GameDataTest : DesignTest {
  GameData data;
  void SetUp() override {
    DesignTest::SetUp();
    // The counter outlives a test; without this reset the exact uids expected below would depend
    // on which tests ran before.
    GlobalFunction::gItemCUID = 0;
  }
  // A failing ASSERT returns from Login alone, not from the test that called it, so the test goes
  // on with whatever was decoded.
  void Login() { ASSERT_TRUE(data.StartJsonDecode(ReadFixture("login_reply.json"))); }
  // Looks a currency up by its Goods row index and gives nullptr when there is none. The pointer
  // is borrowed from the list, and callers here use it unchecked, so the record must have been
  // decoded first.
  CItemInfo* Currency(int index) const {
    for (const auto& r : data.m_listCurrencyItem)
      if (r->m_nDataIndex == index) return r.get();
    return nullptr;
  }
};

TEST_F(GameDataTest, DefaultsOfAFreshRecord) {
  EXPECT_EQ(data.m_nPlayerLevel, 1);
  EXPECT_EQ(data.m_nCurAdventureStageLevel, 1);
  EXPECT_EQ(data.m_nBestAdventureStageLevel, 1);
  EXPECT_EQ(data.m_dateNextShowAdsLastTime, DateTime(2016, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(data.m_dateSCPowerTime, DateTime::MinValue());
  // An empty text counts as a failure, but a quiet one: no warning is logged.
  EXPECT_FALSE(data.StartJsonDecode(""));
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(GameDataTest, WholeLoginReply) {
  Login();
  EXPECT_EQ(Warnings(), 0u);
  EXPECT_EQ(data.m_strAccessToken, "tok-7f3a");
  EXPECT_EQ(data.m_nPlayerIndex, 1);
  ASSERT_NE(data.m_dataPlayer, nullptr);
  EXPECT_EQ(data.m_dataPlayer->Index, kPlayerRow);
  EXPECT_EQ(data.m_nPlayerLevel, 12);
  EXPECT_EQ(data.m_nEquipSpaceShipIndex, 201);
  EXPECT_EQ(data.m_nEquipCharacterIndex, 101);
  EXPECT_EQ(data.m_lEquipUserWeaponUID, 20170305000010);
  EXPECT_EQ(data.m_nCurAdventureStageLevel, 34);
  EXPECT_EQ(data.m_nBestAdventureStageLevel, 40);
  EXPECT_EQ(data.m_nStageClearRewardLevel, 33);
  EXPECT_EQ(data.m_nRebirthCount, 2);
  EXPECT_EQ(data.m_nFeverPoint, 0);
  EXPECT_EQ(data.m_dateNextShowAdsLastTime, DateTime(2017, 3, 5, 10, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(data.m_dateSCPowerTime, DateTime(2017, 3, 4, 8, 0, 0));
  EXPECT_EQ(data.m_dateSCPowerTime.Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(data.m_dateSCGetGemTime, DateTime(2017, 3, 4, 8, 30, 0, 500, DateTimeKind::Utc));
  EXPECT_EQ(data.m_dateSCSkillCoolTime, DateTime::MinValue());

  // Slots from a string holding the array.
  ASSERT_EQ(data.m_listSlotInfo.size(), 3u);
  // GetSlotInfo searches by slot position, not by list index: the list has three entries, yet
  // position 3 is found and position 6 gives nullptr.
  const CSlotInfo& s3 = *data.GetSlotInfo(3);
  EXPECT_EQ(s3.m_nSlotLevel, 3);
  EXPECT_EQ(s3.m_lEquipWeaponUID, 12);
  EXPECT_EQ(s3.m_nSkillIndex, 1);
  EXPECT_TRUE(s3.m_bOpened);
  EXPECT_EQ(data.GetSlotInfo(0)->m_nSkillIndex, 2);
  EXPECT_EQ(data.GetSlotInfo(6), nullptr);

  // Tutorial: a missing "ePhase" is phase 0.
  ASSERT_EQ(data.m_listTutorialInfo.size(), 3u);
  EXPECT_EQ(data.m_listTutorialInfo[1]->m_ePhase, FTP_BaseControl);
  EXPECT_TRUE(data.m_listTutorialInfo[1]->m_bDone);
  EXPECT_EQ(data.m_listTutorialInfo[2]->m_ePhase, FTP_Stage1Clear);

  // Items in key order, each of its kind, then one currency record per Goods row in table order.
  std::vector<int64_t> uids;
  for (const auto& r : data.m_listItem) uids.push_back(r->m_CUID);
  // Eight items come from the reply and four are the currency records appended after them, which
  // is why the currencies start at index 8.
  ASSERT_EQ(data.m_listItem.size(), 8u + 4u);
  EXPECT_EQ(std::vector<int64_t>(uids.begin(), uids.begin() + 8),
            (std::vector<int64_t>{1, 2, 3, 20170305000010, 11, 12, 13, 20}));
  EXPECT_EQ(data.m_listItem[3]->GetItemInfoType(), CIIT_UserWeapon);
  EXPECT_EQ(data.m_listItem[4]->GetItemInfoType(), CIIT_AutoWeapon);
  // A dynamic_cast to a reference throws if the record was built as another kind, so this line
  // checks the type as well.
  const auto& w12 = dynamic_cast<const CAutoWeaponItemInfo&>(*data.m_listItem[5]);
  EXPECT_EQ(w12.m_nSlotPos, 3);
  EXPECT_FALSE(w12.m_bBaseWeapon);
  EXPECT_EQ(w12.m_nLevel, 3);
  EXPECT_EQ(data.m_listItem[6]->GetItemInfoType(), CIIT_Base);  // no weapon keys on a plain record
  EXPECT_EQ(data.m_listItem[2]->m_nLevel, 2);
  ASSERT_EQ(data.m_listCurrencyItem.size(), 4u);
  // Both lists hold the same objects, not copies: a count changed through one list is seen through
  // the other.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(data.m_listCurrencyItem[i], data.m_listItem[8 + i]);
  EXPECT_EQ(Currency(kGem)->m_dCount, 50);
  EXPECT_EQ(Currency(kGold)->m_dCount, 1234.5);
  EXPECT_EQ(Currency(kRebirth)->m_dCount, 7);
  EXPECT_EQ(Currency(kTicket)->m_dCount, 0);
  EXPECT_EQ(Currency(kGold)->m_nLevel, 0);
  // Client-made uids: the clock's 2017-03-05 09:07:03 as plain numbers, then the counter in four digits.
  EXPECT_EQ(Currency(kGem)->m_CUID, 2017359730001);
  // The four currencies are made in table order, so the counter runs from 0001 for the gem to 0004
  // for the ticket.
  EXPECT_EQ(Currency(kTicket)->m_CUID, 2017359730004);

  ASSERT_EQ(data.m_listSkill.size(), 2u);
  EXPECT_EQ(data.GetSkillInfo(1)->m_nSkillLevel, 3);
  EXPECT_EQ(data.GetSkillInfo(1)->m_dateLastUseTime, DateTime(2017, 3, 5, 9, 0, 0, 0, DateTimeKind::Utc));
  ASSERT_EQ(data.m_listQuestInfo.size(), 1u);
  EXPECT_EQ(data.m_listQuestInfo[0]->m_nCurQuestIndex, 7001);
  EXPECT_EQ(data.m_listQuestInfo[0]->m_dCurConditionCount, 12.5);
  EXPECT_EQ(data.m_listOnlyOneEvent, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(data.GetItemInfo(13)->m_nDataIndex, 320);
}

TEST_F(GameDataTest, AWholeDecodeGivesFreshCurrencyUidsAndEndsAtAMalformedElement) {
  Login();
  const int64_t first = Currency(kGold)->m_CUID;
  GameData again;
  ASSERT_TRUE(again.StartJsonDecode(ReadFixture("login_reply.json")));
  // The counter runs on from one GameData to the next, so even with the same clock digits the
  // second decode cannot repeat a uid.
  EXPECT_NE(again.m_listCurrencyItem[1]->m_CUID, first);

  // Without lists every list is empty, the currencies are 0; scalars keep their defaults.
  GameData bare;
  ASSERT_TRUE(bare.StartJsonDecode(R"({"player_select_id": 77})"));
  EXPECT_TRUE(bare.m_listSlotInfo.empty());
  EXPECT_EQ(bare.m_dataPlayer, nullptr);
  // The four currency records are made even when the reply has no "item" list.
  EXPECT_EQ(bare.m_listItem.size(), 4u);
  EXPECT_EQ(bare.m_nPlayerLevel, 1);

  // An item whose kind is malformed ends the decode there: what came before stays, the rest keeps defaults.
  GameData broken;
  EXPECT_FALSE(broken.StartJsonDecode(R"({"player_level": 5, "slot_info": [{"bySlotPos": 2}],
      "item": [{"ItemType": "CIIT_Base", "CUID": 1}, {"ItemType": "Sword", "CUID": 2}],
      "skill": [{"nSkillIndex": 1}]})"));
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_EQ(broken.m_nPlayerLevel, 5);
  EXPECT_EQ(broken.m_listSlotInfo.size(), 1u);
  // The item before the bad one is kept. Currencies are made and skills are read after the items,
  // so both lists stay empty, while the level and the slot were already in.
  ASSERT_EQ(broken.m_listItem.size(), 1u);
  EXPECT_TRUE(broken.m_listCurrencyItem.empty());
  EXPECT_TRUE(broken.m_listSkill.empty());

  GameData notJson;
  // Here the element itself has the wrong type, a string that holds no object, and this too fails
  // the decode.
  EXPECT_FALSE(notJson.StartJsonDecode(R"({"slot_info": ["not an object"]})"));
  EXPECT_TRUE(notJson.m_listSlotInfo.empty());
}

TEST_F(GameDataTest, MergeUpdatesInPlaceAndAddsNewRecords) {
  Login();
  // Kept to show later that the merge updates this very object instead of putting a new one in its
  // place.
  CItemInfo* pilot = data.GetItemInfo(2);
  // Gives a pointer to GameData's own list of newly added items, or nullptr when the merge fails.
  // The next merge empties that list, so a caller has to use it before merging again.
  const auto* added = data.EditItemInfo(R"({
      "player_level": 13, "spaceship_equip_id": "201", "cur_adventure_stage_level": 35, "rebirth_count": 3,
      "access_token": "ignored", "best_adventure_stage_level": 99, "event": [9],
      "item": [
        {"ItemType": "CIIT_AutoWeapon", "CUID": 2, "nLevel": 2, "nEquipPos": 5},
        {"ItemType": "CIIT_AutoWeapon", "CUID": 500, "nDataIndex": 313, "nLevel": 0, "dCount": 1, "nEquipPos": 5},
        "{\"ItemType\": \"CIIT_Base\", \"CUID\": 501, \"nDataIndex\": 2, \"dCount\": 100}",
        {"CUID": 500, "nLevel": 1}
      ],
      "gold": 2000, "gem": "60"})");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(data.m_nPlayerLevel, 13);
  EXPECT_EQ(data.m_nCurAdventureStageLevel, 35);
  EXPECT_EQ(data.m_nRebirthCount, 3);
  // A merge takes only some of the keys: the access token, the best stage level and the event list
  // in this text are passed over and keep their login values.
  EXPECT_EQ(data.m_strAccessToken, "tok-7f3a");
  EXPECT_EQ(data.m_nBestAdventureStageLevel, 40);
  EXPECT_EQ(data.m_listOnlyOneEvent.size(), 2u);

  // In place, keeping its kind (the weapon keys are not read into a plain record).
  EXPECT_EQ(data.GetItemInfo(2), pilot);
  EXPECT_EQ(pilot->GetItemInfoType(), CIIT_Base);
  EXPECT_EQ(pilot->m_nLevel, 2);
  EXPECT_EQ(pilot->m_nDataIndex, 101);

  // New records once each, in element order; the second element for 500 went into the new record.
  ASSERT_EQ(added->size(), 2u);
  EXPECT_EQ((*added)[0]->m_CUID, 500);
  EXPECT_EQ((*added)[0]->GetItemInfoType(), CIIT_AutoWeapon);
  // The second element for 500 has no "ItemType"; it still finds the record by uid and raises its
  // level from 0 to 1.
  EXPECT_EQ((*added)[0]->m_nLevel, 1);
  // This element arrived as a string holding the JSON object and is read like the others.
  EXPECT_EQ((*added)[1]->m_dCount, 100);
  // Twelve records after login plus 500 and 501; the update of uid 2 adds nothing.
  EXPECT_EQ(data.m_listItem.size(), 14u);
  EXPECT_EQ(data.m_listItem.back(), (*added)[1]);

  // Gold came as a number and gem as a string, and both are accepted. The rebirth currency is not
  // in the text and keeps its 7.
  EXPECT_EQ(Currency(kGold)->m_dCount, 2000);
  EXPECT_EQ(Currency(kGem)->m_dCount, 60);
  EXPECT_EQ(Currency(kRebirth)->m_dCount, 7);

  // The next merge empties the list; an empty text changes nothing.
  const auto* none = data.EditItemInfo("");
  // An empty list and nullptr mean different things: nothing new was added, as here, or the merge
  // failed.
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(GameDataTest, SlotMergeTakesEachElementOnItsOwn) {
  Login();
  const auto* r = data.EditItemInfo(R"({"slot_info": [
      {"bySlotPos": 1, "nSlotLevel": 4, "lEquipWeaponUID": 99, "bOpened": true},
      {"nSlotLevel": 8},
      {"bySlotPos": 0, "nSlotLevel": 6},
      {"bySlotPos": 6, "nSlotLevel": 1},
      {"bySlotPos": 3, "nSlotLevel": 9, "nSkillIndex": "x"}]})");
  // Neither the skipped elements nor the malformed last one fail the merge, unlike an item whose
  // kind is malformed.
  ASSERT_NE(r, nullptr);
  const CSlotInfo& s0 = *data.GetSlotInfo(0);
  const CSlotInfo& s1 = *data.GetSlotInfo(1);
  // Slot 1 takes its element; the element without a position is skipped, never applied to slot 0 or 1.
  EXPECT_EQ(s1.m_nSlotLevel, 4);
  EXPECT_EQ(s1.m_lEquipWeaponUID, 99);
  EXPECT_TRUE(s1.m_bOpened);
  EXPECT_EQ(log.Count("slot_info: an element without bySlotPos is skipped"), 1u);
  // Slot 0 takes the level of its own element only: nothing of slot 1's element carries over.
  EXPECT_EQ(s0.m_nSlotLevel, 6);
  // Keys that an element leaves out keep the slot's present values, here weapon 11 and skill 2
  // from the login.
  EXPECT_EQ(s0.m_lEquipWeaponUID, 11);
  EXPECT_EQ(s0.m_nSkillIndex, 2);
  EXPECT_TRUE(s0.m_bOpened);
  // No slot at 6: nothing added. A half-read element changes nothing.
  EXPECT_EQ(data.m_listSlotInfo.size(), 3u);
  // The level 9 stood before the bad "nSkillIndex", yet it is not stored: an element has to be
  // read whole before it reaches the slot.
  EXPECT_EQ(data.GetSlotInfo(3)->m_nSlotLevel, 3);
  EXPECT_EQ(Warnings(), 1u);
}

TEST_F(GameDataTest, SkillMergeAndFailedMerges) {
  Login();
  ASSERT_NE(data.EditItemInfo(R"({"skill": [{"nSkillIndex": 2, "nSkillLevel": 4}, {"nSkillIndex": 9, "nSkillLevel": 1}]})"),
            nullptr);
  EXPECT_EQ(data.GetSkillInfo(2)->m_nSkillLevel, 4);
  // The merge updates known skills and adds none: index 9 has no record and is dropped.
  EXPECT_EQ(data.m_listSkill.size(), 2u);

  // A text that is no object changes nothing and reports the failure.
  EXPECT_EQ(data.EditItemInfo("[1, 2]"), nullptr);
  EXPECT_EQ(data.EditItemInfo("{oops"), nullptr);

  // A malformed element ends the merge there: before it merged, nothing after it read.
  const size_t before = data.m_listItem.size();
  EXPECT_EQ(data.EditItemInfo(R"({"player_level": 20,
      "item": [{"ItemType": "CIIT_Base", "CUID": 700, "nDataIndex": 2}, {"ItemType": "?", "CUID": 701},
               {"ItemType": "CIIT_Base", "CUID": 702}],
      "gold": 1})"),
            nullptr);
  // There is no rollback: the level was set before the bad item was met and stays set although the
  // call failed.
  EXPECT_EQ(data.m_nPlayerLevel, 20);
  EXPECT_EQ(data.m_listItem.size(), before + 1);
  // After a failure the list of new items still holds 700, which was added before the bad element;
  // the nullptr result does not mean that nothing changed.
  EXPECT_EQ(data.m_listTempNewItem.size(), 1u);
  // "gold" is handled after the items, so it was not reached.
  EXPECT_EQ(Currency(kGold)->m_dCount, 1234.5);
  EXPECT_EQ(Warnings(), 3u);

  data.OnRefreshAccessToken(R"({"access_token": "tok-new"})");
  EXPECT_EQ(data.m_strAccessToken, "tok-new");
  // A reply without the token keeps the one already held instead of blanking it.
  data.OnRefreshAccessToken(R"({"other": 1})");
  EXPECT_EQ(data.m_strAccessToken, "tok-new");
}

TEST_F(GameDataTest, SubRecordsEncodeInWireOrder) {
  // These comparisons fix key names, key order, indentation and number format at once, so
  // reordering the fields of a record breaks them.
  CSlotInfo slot;
  slot.m_bySlotPos = 3;
  slot.m_nSlotLevel = 4;
  slot.m_lEquipWeaponUID = 20170305000012;
  slot.m_nSkillIndex = 1;
  slot.m_bOpened = true;
  EXPECT_EQ(slot.StartJsonEncodeToString(),
            "{\n  \"bySlotPos\": 3,\n  \"nSlotLevel\": 4,\n  \"lEquipWeaponUID\": 20170305000012,\n"
            "  \"nSkillIndex\": 1,\n  \"bOpened\": true\n}");
  CSkillInfo skill;
  skill.m_nSkillIndex = 2;
  skill.m_nSkillLevel = 5;
  skill.m_dateLastUseTime = DateTime(2017, 3, 5, 9, 7, 3, 0, DateTimeKind::Utc);
  EXPECT_EQ(skill.StartJsonEncodeToString(),
            "{\n  \"nSkillIndex\": 2,\n  \"nSkillLevel\": 5,\n  \"LastUseTime\": \"2017-03-05T09:07:03Z\"\n}");
  CQueestinfo quest;
  quest.m_nQuestListIndex = 70;
  quest.m_nCurQuestIndex = 7001;
  quest.m_dCurConditionCount = 3;
  // A double is written with a decimal point even when it is whole, 3.0, while the integers beside
  // it are not.
  EXPECT_EQ(quest.StartJsonEncodeToString(),
            "{\n  \"nQuestListIndex\": 70,\n  \"nCurQuestIndex\": 7001,\n  \"dCurConditionCount\": 3.0,\n"
            "  \"bGetedReward\": false\n}");
  CTutorialInfo tutorial;
  tutorial.m_ePhase = FTP_Timewarp;
  tutorial.m_bDone = true;
  EXPECT_EQ(tutorial.StartJsonEncodeToString(), "{\n  \"ePhase\": 10,\n  \"bDone\": true\n}");
  // Decoding a tutorial record without "ePhase" gives phase 0 whatever it held.
  ASSERT_TRUE(tutorial.StartJsonDecode(R"({"bDone": false})"));
  EXPECT_EQ(tutorial.m_ePhase, FTP_BaseControl);
  // The player record is only ever decoded.
  Login();
  // Encoding gives an empty object even after a full login, so a record cannot be copied by
  // encoding and decoding it.
  EXPECT_EQ(data.StartJsonEncodeToString(), "{}");
}

TEST_F(GameDataTest, ListsAgainAndANewPlayersRecord) {
  Login();
  // Replaces the list where a merge would update it: the two skills from the login are gone and
  // one is left. The array is again given as a string.
  ASSERT_TRUE(data.SetAllSkillJsonDecode(R"({"skill": "[{\"nSkillIndex\": 5}]"})"));
  ASSERT_EQ(data.m_listSkill.size(), 1u);
  EXPECT_EQ(data.m_listSkill[0]->m_nSkillIndex, 5);
  // A missing key is a success with an empty list, whereas a text that is no JSON gives false.
  ASSERT_TRUE(data.SetAllQuestInfoJsonDecode(R"({})"));
  EXPECT_TRUE(data.m_listQuestInfo.empty());
  EXPECT_FALSE(data.SetAllTutorialInfoJsonDecode("nope"));

  GameData fresh;
  // Works from the design data instead of a reply, so the fixture must have loaded that data
  // already.
  fresh.Init();
  ASSERT_NE(fresh.m_dataPlayer, nullptr);
  EXPECT_EQ(fresh.m_nPlayerIndex, 1);  // "InGameFirstPlayerIndex" 1.9 truncated
  EXPECT_EQ(fresh.m_nEquipSpaceShipIndex, kShip);
  EXPECT_EQ(fresh.m_nEquipCharacterIndex, kPilot);
  ASSERT_EQ(fresh.m_listSlotInfo.size(), 7u);
  // ship, pilot, seven base auto weapons, the user weapon, four currencies
  ASSERT_EQ(fresh.m_listItem.size(), 2u + 7u + 1u + 4u);
  // Items 0 and 1 are the ship and the pilot, so the auto weapons take 2 to 8, the user weapon 9
  // and the currencies 10 to 13.
  const auto& small = dynamic_cast<const CAutoWeaponItemInfo&>(*fresh.m_listItem[2]);
  EXPECT_EQ(small.m_nDataIndex, kSmallGun);
  EXPECT_TRUE(small.m_bBaseWeapon);
  EXPECT_EQ(small.m_nSlotPos, 0);
  // The link is held on both sides: the weapon stores its slot position and the slot stores the
  // weapon's uid.
  EXPECT_EQ(fresh.GetSlotInfo(0)->m_lEquipWeaponUID, small.m_CUID);
  EXPECT_EQ(fresh.m_listItem[7]->m_nDataIndex, kLargeGun);
  const auto& user = dynamic_cast<const CUserWeaponItemInfo&>(*fresh.m_listItem[9]);
  EXPECT_EQ(user.m_nDataIndex, kUserGun);
  EXPECT_EQ(fresh.m_lEquipUserWeaponUID, user.m_CUID);
  EXPECT_EQ(fresh.m_listSkill.size(), 2u);
  ASSERT_EQ(fresh.m_listQuestInfo.size(), 1u);
  EXPECT_EQ(fresh.m_listQuestInfo[0]->m_nCurQuestIndex, 7001);
  EXPECT_EQ(fresh.m_listTutorialInfo.size(), 11u);
  // An index without a design row yields nullptr.
  EXPECT_EQ(fresh.CreateInitItem(9999, 1), nullptr);
}

}  // namespace
