/*
 * Exercises the whole player state: the login reply that creates it, the smaller replies merged
 * into it later, and the actions that change it in play. Records hold what the server sent, and
 * items are built on top of them and share them, so many tests look at both sides. The usual path
 * is Init(true), then LoadData, then one action, followed by checks of the getters, the quest list
 * and the calls recorded by the links. A merge changes only records and item lists; equipment and
 * ability totals follow when the matching On... method is called.
 */
#include "player/PlayerGameInfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "PlayerGameInfoFixture.h"
#include "data/rtDataRows.h"
#include "player/ClientPrefs.h"
#include "net/TimeManager.h"
#include "net/WebNetwork.h"
#include "player/QuestManager.h"

namespace statetest {
namespace {

// Unique ids of the login's items.
enum : int64_t {
  // Unique ids are kept far from the design indexes, so that a lookup by the wrong kind of number
  // finds nothing.
  kUidUser = 5001, kUidUser2 = 5002,
  kUidSmallA = 5011, kUidSmallB = 5012, kUidMedium = 5013, kUidSmallGun = 5014, kUidMedium2 = 5015,
  kUidNormal = 5020, kUidPilot = 5101, kUidPilot2 = 5102, kUidShip = 5201, kUidRelic = 5401, kUidUnknown = 5999,
};

// One item record as the server writes it. The uid names this copy and the index names its design
// row.
JsonObject Item(const char* kind, int64_t uid, int index, int level = 0, double count = 1) {
  return JsonObject{{"ItemType", kind}, {"CUID", uid}, {"nDataIndex", index}, {"nLevel", level}, {"dCount", count}};
}

// Adds the two keys that a plain record lacks. Position -1 means that the weapon is in no slot.
JsonObject Weapon(const char* kind, int64_t uid, int index, int pos, bool base, int level = 0) {
  JsonObject w = Item(kind, uid, index, level);
  w["nEquipPos"] = pos;
  w["bBaseWeapon"] = base;
  return w;
}

// A weapon id of 0 means an empty slot. The last value is how many of the slot's skills are
// bought.
JsonObject Slot(int pos, int level, int64_t weapon, bool opened, int skills = 0) {
  return JsonObject{{"bySlotPos", pos}, {"nSlotLevel", level}, {"lEquipWeaponUID", weapon}, {"nSkillIndex", skills},
                    {"bOpened", opened}};
}

// The login reply's data: level 9, stage 34 of best 40, gold 1000, gem 50, rebirth points 20.
JsonObject LoginData() {
  JsonObject d;
  d["access_token"] = "tok-1";
  d["player_select_id"] = kPlayerRow;
  d["player_level"] = 9;
  d["spaceship_equip_id"] = kShip;
  d["character_equip_id"] = kPilot;
  d["user_weapon_uid"] = kUidUser;
  // Each slot is a case: 0 and 3 name their weapon, 1 is closed and empty, 5 is empty with all
  // three skills bought, and 7 has no design row. Positions 2, 4 and 6 have no record at all.
  d["slot_info"] = JsonObject::array({Slot(0, 4, kUidSmallA, true), Slot(1, 0, 0, false), Slot(3, 2, kUidMedium, true),
                                      Slot(5, 1, 0, true, 3), Slot(7, 1, 0, true)});
  d["cur_adventure_stage_level"] = 34;
  d["best_adventure_stage_level"] = 40;
  d["stage_clear_reweard_level"] = 33;
  d["tutorial_info"] = JsonObject::array({{{"ePhase", 0}, {"bDone", true}}, {{"ePhase", 3}, {"bDone", false}}});
  // No design row has the index 777.
  d["item"] = JsonObject::array({Item("CIIT_Base", kUidUnknown, 777)});
  d["item_character"] = JsonObject::array({Item("CIIT_Base", kUidPilot, kPilot, 1), Item("CIIT_Base", kUidPilot2, kPilot2)});
  d["item_spaceship"] = JsonObject::array({Item("CIIT_Base", kUidShip, kShip, 2)});
  d["item_weapon"] = JsonObject::array({
      Weapon("CIIT_UserWeapon", kUidUser, kUserGun, -1, true, 1),
      Weapon("CIIT_UserWeapon", kUidUser2, kUserGun2, -1, false),
      Weapon("CIIT_AutoWeapon", kUidSmallA, kSmallBase, 0, true, 2),
      Weapon("CIIT_AutoWeapon", kUidSmallB, kSmallBase, -1, true),
      Weapon("CIIT_AutoWeapon", kUidMedium, kMediumBase, 3, true),
      Weapon("CIIT_AutoWeapon", kUidSmallGun, kSmallGun, -1, false),
      Weapon("CIIT_AutoWeapon", kUidMedium2, kMediumBase, -1, false),
      Item("CIIT_Base", kUidNormal, kNormalGun),
  });
  d["item_artifact"] = JsonObject::array({Item("CIIT_Base", kUidRelic, kRelic, 2)});
  d["gold"] = 1000;
  d["gem"] = 50;
  d["rebirth_point"] = 20;
  // The laser was used 10 seconds before the start time, the volley is at level 0 and so not
  // learned, and the heal was used more than an hour ago. The fourth linked skill has no record.
  d["skill"] = JsonObject::array({
      {{"nSkillIndex", kLaser}, {"nSkillLevel", 1}, {"LastUseTime", "2017-03-05T09:06:53Z"}},
      {{"nSkillIndex", kVolley}, {"nSkillLevel", 0}, {"LastUseTime", "0001-01-01T00:00:00"}},
      {{"nSkillIndex", kHeal}, {"nSkillLevel", 1}, {"LastUseTime", "2017-03-05T08:00:00Z"}},
  });
  // Each chain stands at its first quest, whose index is chain * 10 + 1.
  d["quest_info"] = JsonObject::array({{{"nQuestListIndex", kKillChain}, {"nCurQuestIndex", 11}},
                                       {{"nQuestListIndex", kLevelChain}, {"nCurQuestIndex", 61}},
                                       {{"nQuestListIndex", kSlotChain}, {"nCurQuestIndex", 71}},
                                       {{"nQuestListIndex", kEnchantChain}, {"nCurQuestIndex", 51}}});
  d["next_show_ads_last_time"] = "2017-03-05T10:00:00Z";
  // Notice 8 counts as already had; the event test depends on it.
  d["event"] = JsonObject::array({8});
  return d;
}

struct PlayerStateTest : StateTest {
  RecordingLinks links;
  PlayerGameInfo* p = nullptr;

  void SetUp() override {
    StateTest::SetUp();
    LoadDesign();
    // Fetched only after the design data is loaded, and given the recording links before any test
    // calls Init.
    p = PlayerGameInfo::Instance();
    ASSERT_NE(p, nullptr);
    p->SetLinks(&links);
  }
  // Init(true) clears the old state first, so a second Login in one test starts clean. The result
  // of LoadData is not checked here; tests that care call it themselves.
  void Login(const JsonObject& data = LoginData()) {
    p->Init(true);
    p->LoadData(data.dump());
  }
  // Keeps the order of the list, so tests also check where a weapon was inserted.
  static std::vector<int64_t> Uids(const std::vector<WeaponItemInfo*>& list) {
    std::vector<int64_t> uids;
    for (const WeaponItemInfo* w : list) uids.push_back(w->GetItemUID());
    return uids;
  }
  // Counts in the record list, not among the items: a record can stand there without an item, and
  // a wrong double entry would show as 2.
  size_t Records(int64_t uid) const {
    size_t n = 0;
    for (const CItemInfoPtr& r : p->GetGameData()->m_listItem) n += r->m_CUID == uid ? 1 : 0;
    return n;
  }
  // Returns null when the login gave no record for the chain.
  QuestInfo* Quest(int chain) const {
    for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
      if (q->GetQuestListIndex() == chain) return q;
    return nullptr;
  }
};

TEST_F(PlayerStateTest, CreatedAsAGuestWithThePlayerKey) {
  EXPECT_EQ(p->GetNickName(), "guest");
  EXPECT_EQ(p->GetUniqueID(), "guest");
  // There is no record before the first login, and the getters below have to cope with that: gold
  // is 0 and the token is empty.
  EXPECT_EQ(p->GetGameData(), nullptr);
  EXPECT_FALSE(p->m_bLoaded);
  EXPECT_EQ(p->GetPlayerKey(), e.platform().app.deviceUniqueIdentifier() + "orbalt");
  // Creating the player state is enough to give ClientPrefs its prefix; the test sets no key
  // source.
  EXPECT_EQ(ClientPrefs::ConvertKey("PadType"), p->GetPlayerKey() + "/PadType");
  EXPECT_EQ(p->GetGoldCount(), 0);
  EXPECT_EQ(p->GetAccessToken(), "");
  EXPECT_EQ(p->GetRankType(), RT_None);
  p->SetNickName("Ace");
  p->SetUniqueID("g-42");
  EXPECT_EQ(p->GetNickName(), "Ace");
  EXPECT_EQ(p->GetUniqueID(), "g-42");
}

TEST_F(PlayerStateTest, LoginBuildsItemsEquipmentSkillsQuestsAndStage) {
  Login();
  EXPECT_TRUE(p->m_bLoaded);
  // The whole list is compared, so the order counts too. The event file and the adverts come from
  // Init, as the next test shows by calling it alone.
  EXPECT_EQ(links.calls, (std::vector<std::string>{"event-load", "ads", "token-clock"})) << "no score: 34 < 40";
  EXPECT_EQ(p->GetAccessToken(), "tok-1");
  EXPECT_EQ(p->GetPlayerLevel(), 9);
  EXPECT_EQ(p->GetCurStageLevel(), 34);
  EXPECT_EQ(p->GetBestStageLevel(), 40);
  ASSERT_NE(p->GetCurStageData(), nullptr);
  EXPECT_EQ(p->GetCurStageData()->Index, 34);
  EXPECT_EQ(p->GetPlayerData(), OrbaltDataManager::GetMethod()->Get<rtDataPlayer>(kPlayerRow));

  // Currencies.
  EXPECT_EQ(p->GetGoldCount(), 1000);
  EXPECT_EQ(p->GetDiaCount(), 50);
  EXPECT_EQ(p->GetRebirthPointCount(), 20);
  ASSERT_NE(p->GetItemGoods(CommDefine::GoodsType::GT_Coin), nullptr);
  // The login has only a "gold" number and no goods record; the item for it is made from the
  // design row.
  EXPECT_EQ(p->GetItemGoods(CommDefine::GoodsType::GT_Coin)->GetItemIndex(), kGold);

  // A record without a design row stays in the record and gets no item.
  EXPECT_EQ(Records(kUidUnknown), 1u);
  // The cast picks the lookup by unique id; a plain index such as kPilot picks the lookup by
  // design row.
  EXPECT_EQ(p->GetItem(static_cast<int64_t>(kUidUnknown)), nullptr);
  // Three currencies, two characters, one ship, eight weapons and one artifact make 15. The record
  // without a row is not counted.
  EXPECT_EQ(p->GetItems().size(), 3u + 2 + 1 + 8 + 1);

  // Characters, ship, artifact.
  EXPECT_EQ(p->GetCharacterItems().size(), 2u);
  ASSERT_NE(p->GetEquipCharacterItem(), nullptr);
  EXPECT_EQ(p->GetEquipCharacterItem()->GetItemUID(), kUidPilot);
  EXPECT_FLOAT_EQ(p->GetEquipCharacterItem()->GetAbilityInfo().m_fUserDamage, 0.5f) << "level 1's enchant";
  ASSERT_NE(p->GetEquipSpaceShipItem(), nullptr);
  EXPECT_EQ(p->GetEquipSpaceShipItem()->GetItemUID(), kUidShip);
  ASSERT_EQ(p->GetArtifactItems().size(), 1u);
  EXPECT_EQ(p->GetArtifactItemInfo(kRelic), p->GetArtifactItems()[0]);
  EXPECT_EQ(p->GetArtifactItemInfo(kRelic2), nullptr);

  // Weapons: the user weapon by uid; slot 0 by uid, slot 1 (id 0) a base weapon of its size, slot 3 by uid,
  // slot 5 (large, no base weapon owned) and slot 7 (no size) stay empty.
  EXPECT_EQ(p->GetWeaponItems().size(), 8u);
  ASSERT_NE(p->GetEquipUserWeaponItem(), nullptr);
  EXPECT_EQ(p->GetEquipUserWeaponItem()->GetItemUID(), kUidUser);
  EXPECT_TRUE(p->GetEquipUserWeaponItem()->IsEquiped());
  EXPECT_EQ(Uids(p->GetUnEquipUserWeaponItems()), (std::vector<int64_t>{kUidUser2}));
  // Ordered by slot: positions 0, 1 and 3. The second small base weapon came with position -1 and
  // was put into slot 1, so it is missing from the unequipped list below. The plain weapon record
  // is in neither list.
  EXPECT_EQ(Uids(p->GetEquipAutoWeaponItems()), (std::vector<int64_t>{kUidSmallA, kUidSmallB, kUidMedium}));
  EXPECT_EQ(Uids(p->GetUnEquipAutoWeaponItems()), (std::vector<int64_t>{kUidSmallGun, kUidMedium2}));
  // Filling the empty slot also writes the weapon's id back into the slot record.
  EXPECT_EQ(p->GetSlotInfo(1)->m_lEquipWeaponUID, kUidSmallB);
  EXPECT_EQ(p->GetEquipAutoWeaponItem(1)->GetItemUID(), kUidSmallB);
  EXPECT_EQ(p->GetSlotInfo(5)->m_lEquipWeaponUID, 0);
  EXPECT_EQ(p->GetEquipAutoWeaponItem(5), nullptr);
  EXPECT_EQ(p->GetEquipAutoWeaponItem(-1), nullptr);
  WeaponItemInfo* slotted = p->GetEquipAutoWeaponItem(0);
  ASSERT_NE(slotted, nullptr);
  EXPECT_EQ(slotted->GetSlotLevel(), 4);
  // The weapon is at level 2, worth 2 * 0.1.
  EXPECT_FLOAT_EQ(slotted->GetAbilityInfo().m_fAllDamage, 0.2f) << "an equipped weapon counts its enchant";
  EXPECT_FLOAT_EQ(p->GetWeaponItem(static_cast<int64_t>(kUidSmallGun))->GetAbilityInfo().m_fAllDamage, 0)
      << "an unequipped one does not";
  EXPECT_EQ(p->GetWeaponItem(static_cast<int64_t>(kUidPilot)), nullptr) << "not a weapon";
  EXPECT_EQ(p->GetWeaponItemCount(kSmallBase), 2);
  EXPECT_EQ(p->GetWeaponItemCount(kNormalGun), 1);
  EXPECT_EQ(p->GetWeaponItem(static_cast<int64_t>(kUidNormal))->GetSlotPos(), -1) << "a plain weapon record";
  EXPECT_FALSE(p->IsNewWeaponItem()) << "loaded items are not new";

  // Slots.
  EXPECT_EQ(p->GetAutoWeaponSlotCount(), 5);
  EXPECT_EQ(p->GetSlotLevel(3), 2);
  EXPECT_EQ(p->GetSlotLevel(2), 0) << "no slot at position 2";
  EXPECT_EQ(p->GetSlotInfo(2), nullptr);

  // Skills: one per linked row with a record, in link order; the laser used 10 s ago has 20 s left.
  ASSERT_EQ(p->GetActiveSkillInfo().size(), 3u);
  EXPECT_EQ(p->GetActiveSkillInfo()[0]->GetSkillIndex(), kLaser);
  EXPECT_EQ(p->GetActiveSkillInfo()[1]->GetSkillIndex(), kVolley);
  EXPECT_EQ(p->GetActiveSkillInfo(kDamageUp), nullptr) << "no record, no skill";
  // Level 1 has a cool time of 30 seconds, of which 10 have passed.
  EXPECT_FLOAT_EQ(p->GetActiveSkillInfo(kLaser)->GetSkillCoolTimeRemain(), 20);
  EXPECT_EQ(p->GetSkillInfos().size(), 3u);

  // Quests and tutorial.
  EXPECT_EQ(QuestManager::Instance()->GetQuestInfoList().size(), 4u);
  EXPECT_EQ(p->GetQuestInfos().size(), 4u);
  // The login holds two phase records, one done and one not. A phase without a record counts as
  // not done.
  EXPECT_TRUE(p->GetTutorialCompleted(FTP_BaseControl));
  EXPECT_FALSE(p->GetTutorialCompleted(FTP_Level10));
  EXPECT_FALSE(p->GetTutorialCompleted(FTP_Weapon)) << "no record";
  EXPECT_TRUE(p->IsOnlyOneEventDone(8));
  EXPECT_FALSE(p->IsOnlyOneEventDone(9));
}

TEST_F(PlayerStateTest, InitKeepsAStateThatIsLoadedUnlessForced) {
  Login();
  // Does nothing on a loaded state: the 15 items stay and the event file is not read again.
  p->Init(false);
  EXPECT_EQ(p->GetItems().size(), 15u);
  EXPECT_EQ(links.Count("event-load"), 1u);

  // The raw pointer is kept to show that a forced Init empties the lists built from the record but
  // does not replace the record itself. The state still counts as loaded, so a caller has to run
  // LoadData next to get its items back.
  GameData* record = p->GetGameData();
  p->Init(true);
  EXPECT_TRUE(p->GetItems().empty());
  EXPECT_TRUE(p->GetWeaponItems().empty());
  EXPECT_TRUE(p->GetEquipAutoWeaponItems().empty());
  EXPECT_TRUE(p->GetUnEquipAutoWeaponItems().empty());
  EXPECT_TRUE(p->GetUnEquipUserWeaponItems().empty());
  EXPECT_TRUE(p->GetCharacterItems().empty());
  EXPECT_TRUE(p->GetSpaceShipItems().empty());
  EXPECT_TRUE(p->GetArtifactItems().empty());
  EXPECT_TRUE(p->GetActiveSkillInfo().empty());
  EXPECT_EQ(p->GetEquipUserWeaponItem(), nullptr);
  EXPECT_EQ(p->GetEquipCharacterItem(), nullptr);
  EXPECT_EQ(p->GetEquipSpaceShipItem(), nullptr);
  EXPECT_EQ(p->GetGameData(), record) << "the record stays";
  EXPECT_TRUE(p->m_bLoaded);
  EXPECT_EQ(links.Count("event-load"), 2u);
  EXPECT_EQ(links.Count("ads"), 2u);
}

TEST_F(PlayerStateTest, ReadingTheEventFileAgainAddsNoNoticeTwice) {
  links.eventFile = R"({"EventInfoItem": [{"id": 7, "LastView": "2017-03-06T00:00:00"}]})";
  p->Init(true);
  // The second Init decodes the same file into the list that already holds notice 7; the id
  // decides that it is not added again.
  p->Init(true);
  EXPECT_EQ(p->GetEventInfo().size(), 1u);
}

TEST_F(PlayerStateTest, ALoginWithoutAUsableRecordChangesNothing) {
  Login();
  JsonObject badItem = LoginData();
  // Entry 2 is the weapon of slot 0. An unknown item type there stops the decoding halfway, after
  // some keys have been read.
  badItem["item_weapon"][2]["ItemType"] = "Sword";  // ends the decode before the currencies
  JsonObject noToken = LoginData();
  noToken.erase("access_token");
  JsonObject emptyToken = LoginData();
  emptyToken["access_token"] = "";
  for (const std::string& data : {badItem.dump(), noToken.dump(), emptyToken.dump(), std::string(),
                                  std::string("[1]"), std::string("{\"access_token\": \"t\", \"gold\": \"x\"}")}) {
    SCOPED_TRACE(data.substr(0, 60));
    // Clears the items first, so any item found afterwards would come from the failed load. The
    // old token and level show that a failed decode does not touch the stored record.
    p->Init(true);
    EXPECT_FALSE(p->LoadData(data));
    EXPECT_TRUE(p->GetItems().empty()) << "nothing built";
    EXPECT_EQ(p->GetAccessToken(), "tok-1") << "the record of the last login stays";
    EXPECT_EQ(p->GetPlayerLevel(), 9);
  }
}

TEST_F(PlayerStateTest, ALoginOfTheTokenAloneLoadsDefaults) {
  p->Init(true);
  // Only the token is required. The missing stage and level fall back to 1, and without a player
  // id there is no player row to take the skills from.
  ASSERT_TRUE(p->LoadData(R"({"access_token": "t"})"));
  EXPECT_TRUE(p->m_bLoaded);
  EXPECT_EQ(p->GetPlayerLevel(), 1);
  EXPECT_EQ(p->GetPlayerData(), nullptr);
  EXPECT_TRUE(p->GetActiveSkillInfo().empty()) << "no player row, no skills";
  ASSERT_NE(p->GetCurStageData(), nullptr);
  EXPECT_EQ(p->GetCurStageData()->Index, 1);
}

TEST_F(PlayerStateTest, ALoginReplacesTheWholeState) {
  Login();
  JsonObject second = LoginData();
  second["player_level"] = 30;
  // The slots still name their automatic weapons, but none of those is owned any more and no base
  // weapon is left to fill in, so every slot stays empty.
  second["item_weapon"] = JsonObject::array({Weapon("CIIT_UserWeapon", kUidUser, kUserGun, -1, true)});
  Login(second);
  EXPECT_EQ(p->GetPlayerLevel(), 30);
  EXPECT_EQ(p->GetWeaponItems().size(), 1u);
  EXPECT_EQ(p->GetEquipUserWeaponItem()->GetItemUID(), kUidUser);
  EXPECT_TRUE(p->GetEquipAutoWeaponItems().empty());
}

// ---- merges ----

TEST_F(PlayerStateTest, MergeOfASecondCharacterOfAnOwnedRowRaisesItsCount) {
  Login();
  // A new unique id, but a character row that the player already has. Such items stack: the count
  // goes from 1 to 2.
  const JsonObject reply{{"item", JsonObject::array({Item("CIIT_Base", 9101, kPilot)})}};
  EXPECT_TRUE(p->EditItemInfo(reply.dump()));
  EXPECT_EQ(p->GetItem(kPilot)->GetItemCount(), 2);
  EXPECT_EQ(Records(9101), 1u) << "the record stands in the record list";
  EXPECT_EQ(p->GetItem(static_cast<int64_t>(9101)), nullptr) << "without an item of its own";
  EXPECT_EQ(p->GetCharacterItems().size(), 2u);
}

TEST_F(PlayerStateTest, MergeOfANewWeaponAddsANewItem) {
  Login();
  // A weapon does not stack, so although the player owns one of this row, the reply creates a
  // second item and marks it as new.
  const JsonObject reply{{"item", JsonObject::array({Weapon("CIIT_AutoWeapon", 9311, kSmallGun, -1, false)})}};
  EXPECT_TRUE(p->EditItemInfo(reply.dump()));
  WeaponItemInfo* added = p->GetWeaponItem(static_cast<int64_t>(9311));
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->IsNewItem());
  EXPECT_TRUE(p->IsNewWeaponItem());
  EXPECT_FALSE(p->IsNewCharacterItem());
  EXPECT_EQ(p->GetUnEquipAutoWeaponItems().back(), added);
  EXPECT_EQ(p->GetWeaponItems().back(), added);
  EXPECT_EQ(Records(9311), 1u) << "the record stands once";
  EXPECT_EQ(p->GetWeaponItemCount(kSmallGun), 2);
}

TEST_F(PlayerStateTest, MergeOfNewCharacterShipArtifactAndUserWeapon) {
  Login();
  // One reply with three kinds, each of which must reach its own list. The user weapon has the
  // same row as the equipped one and still becomes an item of its own.
  const JsonObject reply{{"item", JsonObject::array({Item("CIIT_Base", 9201, kShip2), Item("CIIT_Base", 9402, kRelic2),
                                                     Weapon("CIIT_UserWeapon", 9301, kUserGun, -1, false)})}};
  EXPECT_TRUE(p->EditItemInfo(reply.dump()));
  EXPECT_EQ(p->GetSpaceShipItems().size(), 2u);
  EXPECT_TRUE(p->IsNewSpaceShipItem());
  EXPECT_EQ(p->GetArtifactItems().size(), 2u);
  EXPECT_EQ(Uids(p->GetUnEquipUserWeaponItems()), (std::vector<int64_t>{kUidUser2, 9301}));
  EXPECT_EQ(p->GetEquipSpaceShipItem()->GetItemUID(), kUidShip) << "no equipped field changes";
}

TEST_F(PlayerStateTest, AGoodsRecordAddsOnTopOfTheCurrencyKey) {
  Login();
  // The key replaces the 1000 with 500, and then the goods record adds its 30, which gives 530.
  const JsonObject reply{{"gold", 500}, {"item", JsonObject::array({Item("CIIT_Base", 9002, kGold, 0, 30)})}};
  EXPECT_TRUE(p->EditItemInfo(reply.dump()));
  EXPECT_EQ(p->GetGoldCount(), 530);
  EXPECT_EQ(Records(9002), 1u);
}

TEST_F(PlayerStateTest, MergeChangesMatchingRecordsInPlace) {
  Login();
  // Held across the merge to show that the item object stays and sees the new level through the
  // record it shares.
  CharacterItemInfo* pilot = p->GetEquipCharacterItem();
  const JsonObject reply{{"player_level", 12},
                         {"character_equip_id", kPilot2},
                         {"cur_adventure_stage_level", 36},
                         {"item", JsonObject::array({Item("CIIT_Base", kUidPilot, kPilot, 2)})}};
  EXPECT_TRUE(p->EditItemInfo(reply.dump()));
  EXPECT_EQ(pilot->GetItemLevel(), 2) << "the item holds the merged record";
  EXPECT_EQ(p->GetPlayerLevel(), 12);
  EXPECT_EQ(p->GetCurStageLevel(), 36);
  EXPECT_EQ(p->GetEquipCharacterItem(), pilot) << "the merge resolves no equipment";
  // Only this call looks up the new equipped id that the merge has stored.
  p->OnEquipCharacterItem();
  EXPECT_EQ(p->GetEquipCharacterItem()->GetItemUID(), kUidPilot2);
}

TEST_F(PlayerStateTest, AFailedMergeAddsNothing) {
  Login();
  EXPECT_FALSE(p->EditItemInfo("not json"));
  // An empty text is an accepted reply that changes nothing, unlike a text that cannot be decoded.
  EXPECT_TRUE(p->EditItemInfo(""));
  EXPECT_EQ(p->GetItems().size(), 15u);
  EXPECT_EQ(p->GetGoldCount(), 1000);
}

TEST_F(PlayerStateTest, AddItemOfARowWithoutARecordAndOfCounts) {
  Login();
  // Goods stack on the existing item, so the returned pointer is the coin item and 1000 + 25 =
  // 1025.
  ItemInfo* gold = p->AddItem(design.Row<rtDataGoods>(kGold), 25);
  EXPECT_EQ(gold, p->GetItemGoods(CommDefine::GoodsType::GT_Coin));
  EXPECT_EQ(p->GetGoldCount(), 1025);
  // A count of 3 still makes one weapon with the count 1.
  ItemInfo* weapon = p->AddItem(OrbaltDataManager::GetMethod()->GetItem(kUserGun2), 3);
  ASSERT_NE(weapon, nullptr);
  EXPECT_NE(weapon->GetItemUID(), kUidUser2) << "a weapon is always a new item";
  EXPECT_EQ(weapon->GetItemCount(), 1);
  p->AddItem(kRelic2, 1);
  EXPECT_NE(p->GetArtifactItemInfo(kRelic2), nullptr);
  p->AddItem(4242, 1);  // no such row
  EXPECT_EQ(p->GetItemCount(4242), 0);
  // A record whose index has no design row cannot become an item.
  auto record = std::make_shared<CItemInfo>();
  record->m_nDataIndex = 4242;
  EXPECT_EQ(p->AddItem(record), nullptr);
  p->SubItem(gold, 5000);
  EXPECT_EQ(p->GetGoldCount(), 0) << "never below 0";
  // Gold starts from 0 here: 0 + 7 + 3 = 10. Gems go 50 + 5 - 100 and stop at 0, and rebirth
  // points go 20 + 2 - 1 = 21.
  p->AddItem(gold, 7);
  p->AddGold(3);
  p->AddDia(5);
  p->SubDia(100);
  p->AddRebirthPoint(2);
  p->SubRebirthPoint(1);
  EXPECT_EQ(p->GetGoldCount(), 10);
  EXPECT_EQ(p->GetDiaCount(), 0);
  EXPECT_EQ(p->GetRebirthPointCount(), 21);
}

TEST_F(PlayerStateTest, DelItemRefusesEquippedItems) {
  Login();
  const size_t items = p->GetItems().size();
  // One item for each way of being equipped; a refusal must leave the record in place as well as
  // the item.
  for (ItemInfo* equipped : std::initializer_list<ItemInfo*>{p->GetEquipCharacterItem(), p->GetEquipSpaceShipItem(),
                                                             p->GetEquipUserWeaponItem(), p->GetEquipAutoWeaponItem(3)}) {
    const int64_t uid = equipped->GetItemUID();
    EXPECT_FALSE(p->DelItem(equipped)) << uid;
    EXPECT_EQ(Records(uid), 1u) << uid;
  }
  EXPECT_EQ(p->GetItems().size(), items);
  // An item that the player does not own is refused like a null pointer.
  ItemInfo stranger;
  EXPECT_FALSE(p->DelItem(&stranger));
  EXPECT_FALSE(p->DelItem(static_cast<ItemInfo*>(nullptr)));

  // The three kinds removed here are kept in different lists. Each has to disappear from the
  // common list, from its own list and from the records, or a pointer to a deleted item would
  // remain.
  EXPECT_TRUE(p->DelItem(p->GetItem(static_cast<int64_t>(kUidPilot2))));
  EXPECT_TRUE(p->DelItem(p->GetItem(static_cast<int64_t>(kUidRelic))));
  EXPECT_TRUE(p->DelItem(p->GetItem(static_cast<int64_t>(kUidMedium2))));
  EXPECT_EQ(p->GetItems().size(), items - 3);
  EXPECT_EQ(p->GetCharacterItems().size(), 1u);
  EXPECT_TRUE(p->GetArtifactItems().empty());
  EXPECT_EQ(Uids(p->GetUnEquipAutoWeaponItems()), (std::vector<int64_t>{kUidSmallGun}));
  EXPECT_EQ(p->GetWeaponItems().size(), 7u);
  EXPECT_EQ(Records(kUidMedium2), 0u);
}

// ---- equipment ----

TEST_F(PlayerStateTest, ResyncAfterAnEquipReplyMovesOneWeaponOutAndOneIn) {
  Login();
  // Weapon A (slot 3) comes out, weapon B goes into slot 3.
  const JsonObject reply{
      {"item", JsonObject::array({Weapon("CIIT_AutoWeapon", kUidMedium, kMediumBase, -1, true),
                                  Weapon("CIIT_AutoWeapon", kUidMedium2, kMediumBase, 3, false)})},
      {"slot_info", JsonObject::array({Slot(3, 2, kUidMedium2, true)})}};
  // The merge changes positions in the records only, so for a moment the equipped list and the
  // records disagree.
  ASSERT_TRUE(p->EditItemInfo(reply.dump()));
  // Compares the lists with the records, moves what differs and returns the weapon that went in.
  // The weapon taken out is added at the end of the unequipped list.
  WeaponItemInfo* in = p->OnEquipAutoWeapon();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetItemUID(), kUidMedium2);
  EXPECT_TRUE(in->IsEquiped());
  EXPECT_EQ(in->GetSlotLevel(), 2) << "with slot 3's record";
  WeaponItemInfo* out = p->GetWeaponItem(static_cast<int64_t>(kUidMedium));
  EXPECT_FALSE(out->IsEquiped());
  EXPECT_EQ(Uids(p->GetEquipAutoWeaponItems()), (std::vector<int64_t>{kUidSmallA, kUidSmallB, kUidMedium2}));
  EXPECT_EQ(Uids(p->GetUnEquipAutoWeaponItems()), (std::vector<int64_t>{kUidSmallGun, kUidMedium}));
  EXPECT_EQ(p->GetEquipAutoWeaponItem(3), in);
  EXPECT_EQ(p->OnEquipAutoWeapon(), nullptr) << "nothing more to move";
}

TEST_F(PlayerStateTest, EquipAndUnequipInSlotsAndTheUserWeapon) {
  Login();
  // Slot 1 holds the second small base weapon at this point. Equipping pushes it out: its position
  // becomes -1 and it goes to the end of the unequipped list.
  EXPECT_EQ(p->OnEquipAutoWeapon(kUidSmallGun, 1)->GetItemUID(), kUidSmallGun);
  EXPECT_EQ(p->GetSlotInfo(1)->m_lEquipWeaponUID, kUidSmallGun);
  EXPECT_EQ(p->GetWeaponItem(static_cast<int64_t>(kUidSmallB))->GetSlotPos(), -1);
  EXPECT_EQ(p->GetUnEquipAutoWeaponItems().back()->GetItemUID(), kUidSmallB);
  // The fallback takes a base weapon that is free. The other small one is mounted in slot 0, so
  // only this one is left.
  EXPECT_EQ(p->OnEquipAutoWeapon(12345, 1)->GetItemUID(), kUidSmallB) << "an unknown uid takes a base weapon";
  p->OnUnEquipAutoWeapon(1);
  EXPECT_EQ(p->GetSlotInfo(1)->m_lEquipWeaponUID, 0);
  EXPECT_EQ(p->GetEquipAutoWeaponItem(1), nullptr);
  EXPECT_EQ(p->OnEquipAutoWeapon(kUidSmallB, 2), nullptr) << "no slot record at 2";
  EXPECT_EQ(p->OnEquipAutoBaseWeapon(7), nullptr) << "position 7 takes no size";

  // OnEquipUserWeapon takes no id; it reads the one in the record, so that has to be set first.
  p->GetGameData()->m_lEquipUserWeaponUID = kUidUser2;
  EXPECT_EQ(p->OnEquipUserWeapon()->GetItemUID(), kUidUser2);
  EXPECT_EQ(Uids(p->GetUnEquipUserWeaponItems()), (std::vector<int64_t>{kUidUser}));
  EXPECT_FALSE(p->GetWeaponItem(static_cast<int64_t>(kUidUser))->IsEquiped());
  // No weapon has this id. The old weapon is taken off all the same, and no user weapon is
  // equipped.
  p->GetGameData()->m_lEquipUserWeaponUID = 777;
  EXPECT_EQ(p->OnEquipUserWeapon(), nullptr);
  EXPECT_EQ(p->GetEquipUserWeaponItem(), nullptr);
}

TEST_F(PlayerStateTest, OpenSlotOfAWeaponsSizeClass) {
  Login();
  WeaponItemInfo* medium = p->GetWeaponItem(static_cast<int64_t>(kUidMedium2));
  WeaponItemInfo* small = p->GetWeaponItem(static_cast<int64_t>(kUidSmallGun));
  EXPECT_TRUE(p->IsOpenSlotWeaponType(medium)) << "slot 3 is open";
  // Slots 3 and 4 are the medium ones. With 3 closed and 4 without a record, nothing is open for
  // this weapon.
  p->GetSlotInfo(3)->m_bOpened = false;
  EXPECT_FALSE(p->IsOpenSlotWeaponType(medium));
  auto slot4 = std::make_shared<CSlotInfo>();
  slot4->m_bySlotPos = 4;
  slot4->m_bOpened = true;
  auto& slots = p->GetGameData()->m_listSlotInfo;
  // Inserted at the front, before slot 0, so a search that trusts the order of the records would
  // miss it.
  slots.insert(slots.begin(), slot4);
  EXPECT_TRUE(p->IsOpenSlotWeaponType(medium)) << "slot 4, whatever the order of the records";
  EXPECT_TRUE(p->IsOpenSlotWeaponType(p->GetEquipUserWeaponItem())) << "not an auto weapon";
  EXPECT_TRUE(p->IsOpenSlotWeaponType(small)) << "slot 0 is open";
  // Closes the last open small slot, since slot 1 came closed with the login.
  p->GetSlotInfo(0)->m_bOpened = false;
  EXPECT_FALSE(p->IsOpenSlotWeaponType(small)) << "slot 1 is closed and slot 2 has no record";
  EXPECT_FALSE(p->IsOpenSlotWeaponType(nullptr));
}

// ---- stage, events, times, ranking, token ----

TEST_F(PlayerStateTest, AStageBeyondTheBestIsReportedToTheLeaderboard) {
  Login();
  // The best stage of the login is 40, so 35 sends nothing, while 41 and 60 each raise the best
  // and send a score. The row for 60 is 60 - 50 = 10, but the score sent is the level itself.
  EXPECT_EQ(p->OnChangeNextStage(35)->Index, 35);
  EXPECT_EQ(links.Count("score:"), 0u);
  EXPECT_EQ(p->OnChangeNextStage(41)->Index, 41);
  EXPECT_EQ(p->GetBestStageLevel(), 41);
  EXPECT_EQ(p->OnChangeNextStage(60)->Index, 10) << "levels cycle over the 50 stage rows";
  EXPECT_EQ(links.calls.back(), "score:60");
  EXPECT_EQ(links.Count("score:"), 2u);
  p->SetStageClearRewardLevel(60);
  EXPECT_EQ(p->GetStageClearRewardLevel(), 60);
}

TEST_F(PlayerStateTest, CurrentEventNotices) {
  Login();
  // Notices are judged by the server's time from the links and not by the engine clock, so the
  // test sets it to the very end time of notice 1.
  links.serverTime = engine::DateTime(2017, 3, 5, 12, 0, 0, 0, engine::DateTimeKind::Utc);
  p->SetEventInfo(R"({"EventInfoItem": [
      {"id": 1, "start_event": "2017-03-01T00:00:00Z", "end_event": "2017-03-05T12:00:00Z"},
      {"id": 2, "start_event": "2017-03-06T00:00:00Z", "end_event": "2017-03-09T00:00:00Z"},
      {"id": 8, "start_event": "2017-03-01T00:00:00Z", "end_event": "2017-03-09T00:00:00Z", "only_one": true},
      {"id": 9, "start_event": "2017-03-01T00:00:00Z", "end_event": "2017-03-09T00:00:00Z", "only_one": true}]})");
  EXPECT_EQ(links.Count("event-save"), 1u) << "the list is written to the event-notice file";
  ASSERT_EQ(p->GetEventInfo().size(), 4u);
  EXPECT_NE(p->GetEventInfo(1), nullptr) << "an end time equal to now is current";
  EXPECT_EQ(p->GetEventInfo(2), nullptr) << "not started";
  EXPECT_EQ(p->GetEventInfo(8), nullptr) << "a one-time notice already had";
  EXPECT_NE(p->GetEventInfo(9), nullptr);
  EXPECT_EQ(p->GetEventInfo(3), nullptr);
  p->SaveEventInfo();
  EXPECT_EQ(links.Count("event-save"), 2u);
}

TEST_F(PlayerStateTest, AdAndSpecialContentTimes) {
  Login();
  const engine::DateTime now = engine::DateTime::UtcNow();
  p->SetShowAdsNextTime();  // "InGameShowAdsCoolTime" 59.9
  // The 59.9 seconds of the key are cut to whole seconds, not rounded.
  EXPECT_EQ(p->GetNextShowAdsLastTime(), now.AddSeconds(59));
  // Moves the clock so that the three times below cannot be mistaken for the start time.
  clock.Advance(2);
  p->SetSCPowerNowTime();
  p->SetSCGetGemNowTime();
  p->SetSCSkillCoolNowTime();
  EXPECT_EQ(p->GetSCPowerTime(), now.AddSeconds(2));
  EXPECT_EQ(p->GetSCGetGemTime(), now.AddSeconds(2));
  EXPECT_EQ(p->GetSCSkillCoolTime(), now.AddSeconds(2));
  p->SetFeverPoint(17);
  EXPECT_EQ(p->GetFeverPoint(), 17);
}

TEST_F(PlayerStateTest, RankingReplies) {
  Login();
  // The reply has no list of ranks and no list of rewards, so those two are empty from the start;
  // only the reward result has an entry to be cleared.
  p->SetRankInfo(R"({"rank_infos": {"rank_game_type": 2}, "rank_my": {"nickname": "me", "level": 9},
                     "rank_reweard_result": [{"id": 1, "rank": 3}]})");
  EXPECT_EQ(p->GetRankType(), RT_Competition);
  EXPECT_EQ(p->GetMyRank()->nickname, "me");
  EXPECT_EQ(p->GetRankRewardResultList().size(), 1u);
  p->ClearRankRewardResultInfo();
  EXPECT_TRUE(p->GetRankRewardResultList().empty());
  EXPECT_TRUE(p->GetRankList().empty());
  EXPECT_TRUE(p->GetRankRewardList().empty());
}

TEST_F(PlayerStateTest, TokenRefresh) {
  Login();
  p->OnRefreshAccessToken(R"({"access_token": "tok-2"})");
  EXPECT_EQ(p->GetAccessToken(), "tok-2");
  // The first of the two calls came from the login. A new token has to start its age again.
  EXPECT_EQ(links.Count("token-clock"), 2u);
}

// ---- progress actions ----

TEST_F(PlayerStateTest, GoldTakenByEachProgressAction) {
  Login();
  // Brings the gold to exactly 100000, enough for every price below.
  p->AddGold(100000 - 1000);
  p->GetSlotInfo(1)->m_nSlotLevel = 4;
  // Skill index 1 points at the second entry, whose active level is 5, so the slot level is raised
  // to 5 to allow it.
  p->GetSlotInfo(0)->m_nSkillIndex = 1;  // the next slot skill (level 5) of slot 0
  p->GetSlotInfo(0)->m_nSlotLevel = 5;
  struct Case {
    const char* what;
    std::function<void()> act;
    double taken;
  };
  // The cases run in this order on one state, each measured by the gold before and after. A
  // level-up pays the price of the level it reaches: 100 * 1.1^9 = 235.8 agrees with 236, and 1000
  // * 1.12^4 = 1573.5 agrees with 1574. The skill pays for the level that its slot already has.
  const Case cases[] = {
      {"player level 9 -> 10 pays level 10's price", [&] { p->OnPlayerLevelUp(); }, 236},
      {"slot 1 level 4 -> 5 pays level 5's slot price", [&] { p->OnSlotLevelUp(1); }, 1574},
      {"slot 0 skill at slot level 5: its slot price x 2.5", [&] { EXPECT_TRUE(p->OnSlotBuySkill(0)); }, 1574 * 2.5},
      {"skill level: the caller's cost", [&] { p->OnSkillLevelUp(p->GetActiveSkillInfo(kLaser), 321); }, 321},
      {"slot level-up without a slot record", [&] { p->OnSlotLevelUp(2); }, 0},
      {"skill level-up without a skill", [&] { p->OnSkillLevelUp(nullptr, 50); }, 0},
  };
  for (const Case& c : cases) {
    const double before = p->GetGoldCount();
    c.act();
    EXPECT_DOUBLE_EQ(before - p->GetGoldCount(), c.taken) << c.what;
  }
  EXPECT_EQ(p->GetPlayerLevel(), 10);
  EXPECT_EQ(p->GetSlotLevel(1), 5);
  EXPECT_TRUE(p->GetSlotInfo(1)->m_bOpened) << "a level-up opens a closed slot";
  EXPECT_EQ(p->GetSlotInfo(0)->m_nSkillIndex, 2);
  EXPECT_EQ(p->GetActiveSkillInfo(kLaser)->GetSkillLevel(), 2);
  // The skill object and its record hold the level together, so the next save or merge starts from
  // the new one.
  EXPECT_EQ(p->GetGameData()->GetSkillInfo(kLaser)->m_nSkillLevel, 2) << "written into the record";
  // Both quests ask for a single step, so one level-up of each kind completes them.
  EXPECT_TRUE(Quest(kLevelChain)->IsDone());
  EXPECT_TRUE(Quest(kSlotChain)->IsDone());
}

TEST_F(PlayerStateTest, GoldNeverFallsBelowZero) {
  Login();
  // Leaves 10 gold, less than the price of 236. The level-up does not compare the two: it takes
  // what is there and still raises the level.
  p->SubGold(990);
  p->OnPlayerLevelUp();
  EXPECT_EQ(p->GetGoldCount(), 0);
  EXPECT_EQ(p->GetPlayerLevel(), 10);
}

TEST_F(PlayerStateTest, SlotSkillsThatCannotBeBought) {
  Login();
  p->AddGold(100000);
  // Taken after the addition, so that the check below sees the purchases alone.
  const double gold = p->GetGoldCount();
  // Slot 0: level 4, skill index 0 -> the first entry (level 1) can be bought; then the second needs 5.
  EXPECT_TRUE(p->OnSlotBuySkill(0));
  EXPECT_FALSE(p->OnSlotBuySkill(0)) << "slot level 4 is below the next entry's level 5";
  EXPECT_EQ(p->GetSlotInfo(0)->m_nSkillIndex, 1);
  // Two attempts but one payment: the refused one took nothing. Slot level 4 costs about 1000 *
  // 1.12^3 = 1405 before the factor of 2.5.
  EXPECT_DOUBLE_EQ(gold - p->GetGoldCount(), 2.5 * GlobalFunction::CalAutoWeaponSlotLevelCost(4, 0));
  EXPECT_FALSE(p->OnSlotBuySkill(5)) << "every entry bought";
  EXPECT_FALSE(p->OnSlotBuySkill(1)) << "a closed slot";
  EXPECT_FALSE(p->OnSlotBuySkill(2)) << "no slot record";
  EXPECT_FALSE(p->OnSlotBuySkill(7)) << "no slot row";
  // A refused purchase must not move the index past the three entries.
  EXPECT_EQ(p->GetSlotInfo(5)->m_nSkillIndex, 3);
}

TEST_F(PlayerStateTest, SkillCoolDownsResetTogether) {
  Login();
  // Starts the laser's cool time, so there is something to reset.
  p->GetActiveSkillInfo(kLaser)->OnUseSkill();
  p->SetInitSkillCoolTime();
  EXPECT_FLOAT_EQ(p->GetActiveSkillInfo(kLaser)->GetSkillCoolTimeRemain(), 0);
  EXPECT_TRUE(p->GetActiveSkillInfo(kLaser)->IsUsable());
  EXPECT_TRUE(p->GetActiveSkillInfo(kHeal)->IsUsable());
  // A reset clears the waiting time only; the volley is still at level 0.
  EXPECT_FALSE(p->GetActiveSkillInfo(kVolley)->IsUsable()) << "not learned";
}

TEST_F(PlayerStateTest, UpdatesAfterEnchantReplies) {
  Login();
  // A character enchant reply raised the pilot to level 2.
  ASSERT_TRUE(p->EditItemInfo(JsonObject{{"item", JsonObject::array({Item("CIIT_Base", kUidPilot, kPilot, 2)})}}.dump()));
  CharacterItemInfo* pilot = p->GetEquipCharacterItem();
  // The total still holds level 1's 0.5, because it is computed once and not on each call.
  // OnItemEnchantUp reads the row of the merged level, worth 2 * 0.5 = 1.0.
  EXPECT_FLOAT_EQ(pilot->GetAbilityInfo().m_fUserDamage, 0.5f) << "not yet recomputed";
  p->OnItemEnchantUp(pilot);
  EXPECT_FLOAT_EQ(pilot->GetAbilityInfo().m_fUserDamage, 1.0f);
  p->OnItemEnchantUp(p->GetEquipUserWeaponItem());  // not a character or ship: nothing
  p->OnItemEnchantUp(nullptr);

  // A weapon enchant reply raised slot 0's weapon to level 3.
  ASSERT_TRUE(p->EditItemInfo(
      JsonObject{{"item", JsonObject::array({Weapon("CIIT_AutoWeapon", kUidSmallA, kSmallBase, 0, true, 3)})}}.dump()));
  // Does more than the call for characters: besides recomputing the values (3 * 0.1) it counts one
  // step for the enchant quest and sends the quest state with the access token.
  p->OnWeaponEnchantUp(kUidSmallA);
  EXPECT_FLOAT_EQ(p->GetEquipAutoWeaponItem(0)->GetAbilityInfo().m_fAllDamage, 0.3f);
  EXPECT_DOUBLE_EQ(Quest(kEnchantChain)->GetQuestCurConditionCount(), 1);
  EXPECT_EQ(links.calls.back(), "quest:tok-1");
  p->OnWeaponEnchantUp(424242);
  EXPECT_EQ(links.Count("quest:"), 1u) << "an unknown weapon: nothing";
}

TEST_F(PlayerStateTest, DisassemblyReportsWhetherTheWeaponWasRemoved) {
  Login();
  // The result is true only if the weapon is really gone, so a caller can tell a refusal from a
  // removal.
  EXPECT_FALSE(p->OnWeaponDisassemble(424242)) << "no such weapon";
  EXPECT_FALSE(p->OnWeaponDisassemble(kUidMedium)) << "mounted in slot 3: stays";
  EXPECT_NE(p->GetWeaponItem(static_cast<int64_t>(kUidMedium)), nullptr);
  EXPECT_FALSE(p->OnWeaponDisassemble(kUidUser)) << "the equipped user weapon: stays";
  EXPECT_TRUE(p->OnWeaponDisassemble(kUidSmallGun));
  EXPECT_EQ(p->GetWeaponItem(static_cast<int64_t>(kUidSmallGun)), nullptr);
  // The record goes with the item; otherwise the weapon would still be counted in the stored
  // state.
  EXPECT_EQ(Records(kUidSmallGun), 0u);
  EXPECT_FALSE(p->OnWeaponDisassemble(kUidPilot)) << "not a weapon";
}

TEST_F(PlayerStateTest, ArtifactLevelUpMergesOnlyForAnOwnedArtifact) {
  Login();
  const JsonObject reply{{"rebirth_point", 5}, {"item", JsonObject::array({Item("CIIT_Base", kUidRelic, kRelic, 4)})}};
  // The ownership check comes before the merge, so even the rebirth points in the reply are
  // ignored.
  p->OnArtifactLevelUp(kRelic2, reply.dump());
  EXPECT_EQ(p->GetRebirthPointCount(), 20) << "not owned: the reply is not merged";
  p->OnArtifactLevelUp(kRelic, reply.dump());
  EXPECT_EQ(p->GetRebirthPointCount(), 5);
  EXPECT_EQ(p->GetArtifactItemInfo(kRelic)->GetItemLevel(), 4);
  EXPECT_FLOAT_EQ(p->GetArtifactItemInfo(kRelic)->GetAbilityInfo().m_fGetGold, 0.5f) << "0.1 x (level + 1)";
}

TEST_F(PlayerStateTest, RebirthReply) {
  Login();
  // Puts the laser into its cool time, so that its being usable at the end can only come from the
  // rebirth.
  p->GetActiveSkillInfo(kLaser)->OnUseSkill();
  FakeUnit unit;
  const JsonObject reply{{"player_level", 1},          {"cur_adventure_stage_level", 1}, {"rebirth_count", 1},
                         {"rebirth_point", 12},        {"gold", 0},
                         {"skill", JsonObject::array({{{"nSkillIndex", kLaser}, {"nSkillLevel", 2}}})}};
  p->OnRebirthStart(GlobalFunction::GetRebirthData(0), &unit, reply.dump());
  // The difference between the new and the old points: 12 - 20 = -8.
  EXPECT_DOUBLE_EQ(p->m_dTempRebirthPoint, -8) << "points can go down";
  // Follows the slot records and not the mounted weapons, so the empty slots 5 and 7 are reported
  // to the unit as well.
  EXPECT_EQ(unit.deleted, (std::vector<int>{0, 1, 3, 5, 7})) << "each slot in record order";
  EXPECT_EQ(unit.levels, (std::vector<int>{1}));
  SkillInfo* laser = p->GetActiveSkillInfo(kLaser);
  EXPECT_EQ(laser->GetSkillLevel(), 2);
  // The skill reads its level row again after the merge; level 1 would still give 30.
  EXPECT_FLOAT_EQ(laser->m_fSkillCoolTime, 12.5f) << "the merged level's row";
  EXPECT_TRUE(laser->IsUsable());
  EXPECT_LT(laser->GetSkillCoolTimeRemain(), 30.0f);
  EXPECT_EQ(p->GetRebirthCount(), 1);
  EXPECT_EQ(p->GetCurStageData()->Index, 1);
  EXPECT_EQ(links.Count("score:"), 0u) << "a rebirth lowers the stage: nothing reported";
}

TEST_F(PlayerStateTest, TutorialPhases) {
  Login();
  p->SetTutorialComplete(FTP_Level10);  // has a record: marked, nothing sent
  EXPECT_TRUE(p->GetTutorialCompleted(FTP_Level10));
  EXPECT_EQ(links.Count("tutorial:"), 0u);
  p->SetTutorialComplete(FTP_Weapon);  // no record: appended and the whole list sent once
  EXPECT_TRUE(p->GetTutorialCompleted(FTP_Weapon));
  // The 3 is the length of the list sent: two records from the login and the one just added.
  EXPECT_EQ(links.calls.back(), "tutorial:tok-1:3");
  // The phase is already done, so a second call sends nothing.
  p->SetTutorialComplete(FTP_Weapon);
  EXPECT_EQ(links.Count("tutorial:"), 1u);
}

TEST_F(PlayerStateTest, DefaultLinksReachTheRequestHubAndTheServerClock) {
  // A null pointer puts the default links back, so the calls below reach the real request hub.
  p->SetLinks(nullptr);
  Login();
  WebNetwork* hub = WebNetwork::Instance();
  p->SetTutorialComplete(FTP_Artifact);
  EXPECT_TRUE(hub->IsDoingNetworkDataPacket(NDPT_Tutorial)) << "\"game/onTutorial\" started";
  // The phase is marked in the record whether or not the request was accepted.
  p->SetTutorialComplete(FTP_Rebirth);  // refused while one is pending; the record holds the change
  EXPECT_TRUE(p->GetTutorialCompleted(FTP_Rebirth));
  // Quest requests are tracked apart from tutorial requests, so the pending one does not block
  // this one.
  p->OnWeaponEnchantUp(kUidSmallA);
  EXPECT_TRUE(hub->IsDoingNetworkDataPacket(NDPT_Quest)) << "\"quest/updateQuest\" started";
  EXPECT_EQ(PlayerGameInfoLinks::Default().GetCurUtcTimeZone(), TimeManager::Instance()->GetCurUtcTimeZone());
}

}  // namespace
}  // namespace statetest
