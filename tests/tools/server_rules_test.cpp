// The stand-in server's rules over a small catalogue: what each path changes in the stored record and
// what its reply carries, shaped so that the client credits nothing twice.
#include "engine/files.h"
#include "tools/server_fixture.h"

namespace servertest {
namespace {

// Returns the CUID of the first matching item in list order, or 0 when there is none. With mounted
// set, an item also needs an nEquipPos of 0 or more, and one without that key counts as not
// mounted.
int64_t CuidOf(const Json& record, int index, bool mounted = false) {
  for (auto& it : record["item"])
    if (it["nDataIndex"] == index && (!mounted || it.value("nEquipPos", -1) >= 0)) return it["CUID"];
  return 0;
}

// The gold is the client's new total after the stage, not the amount won: a clear with 1000 leaves
// 1000 in the record.
Json Clear(int stage, double gold) { return Json{{"stage_clear_num", stage}, {"gold", gold}, {"player_level", 1}}; }

// The stages are cleared in order because a clear is taken only for the current stage. Each
// success moves the current stage on by one, so the later steps depend on the earlier ones.
TEST_F(ServerTest, StageClearPaysOnceAndKeepsEveryStageKey) {
  Login();
  auto r = Post("stage/stageClear", Req(Clear(1, 1000.0)));
  ASSERT_EQ(r.result(), 1);
  EXPECT_EQ(r.data()["gem"], 0);
  EXPECT_EQ(r.data()["video_reward"], true);
  EXPECT_FALSE(r.data().contains("item"));  // no reward item
  Json rec = Record();
  EXPECT_EQ(rec["gold"], 1000.0);
  EXPECT_EQ(rec["cur_adventure_stage_level"], 2);
  EXPECT_EQ(rec["best_adventure_stage_level"], 2);

  // The video bonus: offered once after a clear, claimed once.
  EXPECT_EQ(Post("stage/updateVideoRewardItemIfno", Req()).result(), 2);
  // The stated 120 is below the 1000 gold that the clear added, so it stands as the bonus. The
  // offer itself pays nothing; only the claim raises the gold, from 1000 to 1120.
  auto offer = Post("stage/getVideoRewardItemIfno", Req({{"stage_clear_num", 0}, {"gold", 120.0}}));
  ASSERT_EQ(offer.result(), 1);
  EXPECT_EQ(offer.data()["gold"], 120.0);
  for (const char* key : {"gem", "gold", "video_reward"}) EXPECT_TRUE(offer.data().contains(key)) << key;
  EXPECT_FALSE(offer.data().contains("item"));
  auto claim = Post("stage/updateVideoRewardItemIfno", Req());
  ASSERT_EQ(claim.result(), 1);
  EXPECT_EQ(claim.data()["gold"], 120.0);
  EXPECT_EQ(Record()["gold"], 1120.0);
  // The claim used up the offer, so asking again gives the same code as asking before there was
  // one.
  EXPECT_EQ(Post("stage/updateVideoRewardItemIfno", Req()).result(), 2);

  // Stage 3 pays weapon 41: a new record, also in the stored list.
  ASSERT_EQ(Post("stage/stageClear", Req(Clear(2, 1200.0))).result(), 1);
  auto third = Post("stage/stageClear", Req(Clear(3, 1300.0)));
  ASSERT_EQ(third.result(), 1);
  // Here item is a single record, while the enchant and shop replies carry an array under the same
  // key.
  EXPECT_EQ(third.data()["item"]["nDataIndex"], 41);
  EXPECT_EQ(third.data()["item"]["ItemType"], "CIIT_AutoWeapon");
  // The reply and the record must name the same CUID, since later equip and enchant requests refer
  // to the weapon by it. The player holds no other item of row 41, so the first match is the new
  // one.
  EXPECT_EQ(CuidOf(Record(), 41), third.data()["item"]["CUID"]);
  // A reward of a row the player holds (not a weapon) travels as a fresh record of one, which the client
  // adds to what it holds; the stored record counts it once.
  Edit([](Json& r) {
    r["item"].push_back(Json{{"ItemType", "CIIT_Base"}, {"CUID", 900}, {"nDataIndex", 50}, {"nLevel", 0}, {"dCount", 2.0}});
  });
  // A second server with its own catalogue, in which stage 4 pays row 50, takes over the first
  // one's document. The player does not log in again: the token in the request is accepted because
  // it came along with the document. The clock is borrowed from srv, which outlives this local
  // server.
  server::Options o = TestOptions();
  o.catalog.stageRewards = {{4, 0, 50}};
  o.clock = &srv.clock();
  Json doc = srv.server().Document();
  testsupport::TestServer other(o);
  other.Restart(&doc);
  auto box = other.Post("stage/stageClear", Req(Clear(4, 1400.0)));
  ASSERT_EQ(box.result(), 1);
  // The client adds the record it receives to its own count, so sending the stored total would
  // count the two it already holds twice. The reply therefore says 1 under a new CUID, while the
  // store goes from 2 to 3.
  EXPECT_NE(box.data()["item"]["CUID"], 900);
  EXPECT_EQ(box.data()["item"]["dCount"], 1.0);
  Json stored = other.server().Player("player-1")["record"];
  ASSERT_NE(ItemOf(stored, 50), nullptr);
  EXPECT_EQ((*ItemOf(stored, 50))["dCount"], 3.0);
  // No stage beyond the best one can have been cleared.
  EXPECT_EQ(Post("stage/stageClear", Req(Clear(9, 1.0))).result(), 0);
}

TEST_F(ServerTest, StageFailAndUpdateTakeWhatTheClientAppliedLocally) {
  Login();
  // The report mixes values the server takes, such as the level and the opened flag, with ones it
  // must ignore: a weapon UID that was not equipped through it, and a slot position 9 that the
  // record does not have.
  Json slots = Json::array({Json{{"bySlotPos", 0}, {"nSlotLevel", 4}, {"lEquipWeaponUID", 999}, {"nSkillIndex", 1},
                                 {"bOpened", true}},
                            Json{{"bySlotPos", 9}, {"nSlotLevel", 1}}});
  Json skills = Json::array({Json{{"nSkillIndex", 200}, {"nSkillLevel", 2}, {"LastUseTime", "2026-03-02T11:00:00Z"}}});
  // The claimed position 302 and the reward flag differ on purpose from the stored 301 and false,
  // so the checks below can tell whether either was copied.
  Json quests = Json::array({Json{{"nQuestListIndex", 300}, {"nCurQuestIndex", 302}, {"dCurConditionCount", 6.0},
                                  {"bGetedReward", true}}});
  auto r = Post("stage/updateInfo", Req({{"quest_info", quests}, {"gold", 42.0}, {"player_level", 7},
                                         {"slot_info", slots}, {"skill_info", skills}}));
  ASSERT_EQ(r.result(), 1);
  Json rec = Record();
  EXPECT_EQ(rec["gold"], 42.0);
  EXPECT_EQ(rec["player_level"], 7);
  EXPECT_EQ(rec["slot_info"][0]["nSlotLevel"], 4);
  EXPECT_EQ(rec["slot_info"][0]["bOpened"], true);
  // Compared with 999 only, because the UID of the base weapon in the slot is given out by the
  // server.
  EXPECT_NE(rec["slot_info"][0]["lEquipWeaponUID"], 999);  // equipment moves only through the equip paths
  EXPECT_EQ(rec["slot_info"].size(), 7u);                   // and a report adds no slot
  EXPECT_EQ(rec["skill"][0]["nSkillLevel"], 2);
  EXPECT_EQ(rec["skill"][0]["LastUseTime"], "2026-03-02T11:00:00Z");
  // Counts are the client's; the chain's position and reward flag stay the server's.
  EXPECT_EQ(rec["quest_info"][0]["dCurConditionCount"], 6.0);
  EXPECT_EQ(rec["quest_info"][0]["nCurQuestIndex"], 301);
  EXPECT_EQ(rec["quest_info"][0]["bGetedReward"], false);

  auto fail = Post("stage/stageFail", Req({{"quest_info", Json::array()}, {"gold", 50.0}, {"player_level", 7}}));
  ASSERT_EQ(fail.result(), 1);
  for (const char* key : {"gem", "video_reward"}) EXPECT_TRUE(fail.data().contains(key)) << key;
  EXPECT_FALSE(fail.data().contains("item"));
  // A failed stage does not advance the player, and it opens no video bonus: the offer below gets
  // 2, as after a bonus already claimed.
  EXPECT_EQ(Record()["cur_adventure_stage_level"], 1);
  EXPECT_EQ(Post("stage/getVideoRewardItemIfno", Req({{"stage_clear_num", 0}, {"gold", 10.0}})).result(), 2);

  ASSERT_EQ(Post("game/onTutorial", Req({{"tutorial_info", Json::array({Json{{"ePhase", 4}, {"bDone", true}}})}}))
                .result(),
            1);
  EXPECT_EQ(Record()["tutorial_info"], Json::parse(R"([{"ePhase":4,"bDone":true}])"));
}

TEST_F(ServerTest, CurrencyIsCheckedWhereTheServerSpendsIt) {
  Login();
  // The amounts are set just under the prices so that each path fails for want of currency alone.
  // Two weapons of row 41 serve as target and material, and row 60 is an artifact the player
  // already holds.
  int64_t weapon41 = 0;
  Edit([&](Json& r) {
    r["item"].push_back(Json{{"ItemType", "CIIT_AutoWeapon"}, {"CUID", 500}, {"nDataIndex", 41}, {"nLevel", 0},
                             {"dCount", 1.0}, {"nEquipPos", -1}, {"bBaseWeapon", false}});
    r["item"].push_back(Json{{"ItemType", "CIIT_AutoWeapon"}, {"CUID", 501}, {"nDataIndex", 41}, {"nLevel", 0},
                             {"dCount", 1.0}, {"nEquipPos", -1}, {"bBaseWeapon", false}});
    r["item"].push_back(Json{{"ItemType", "CIIT_Base"}, {"CUID", 502}, {"nDataIndex", 60}, {"nLevel", 0}, {"dCount", 1.0}});
    r["gem"] = 4.0;
    r["rebirth_point"] = 1.0;
  });
  weapon41 = 500;
  struct Case {
    const char* path;
    Json request;
    int result;
  };
  // The code tells which currency is short: 200 for gems, 201 for gold and 202 for rebirth points.
  // Gold is judged by the total the request states, so 99 against the weapon's price of 100 is one
  // too few. Gems are judged by the stored 4, and the artifact level by the one stored point
  // against its price of 2.
  const Case cases[] = {
      {"shop/onBuyShopItem", Req({{"gold", 0.0}, {"item_index", 1}}), 200},
      {"enchant/onEnchantCharacter", Req({{"gold", 0.0}, {"item_index", 10}}), 200},
      {"enchant/onEnchantSpaceShip", Req({{"gold", 10.0}, {"item_index", 20}}), 201},
      {"enchant/onEnchantWeapon", Req({{"gold", 99.0}, {"item_uid", weapon41}, {"del_item_uid", 501}}), 201},
      {"artifact/buyArtifact", Req(), 202},
      {"artifact/levelupArtifact", Req({{"item_index", 60}}), 202},
      {"game/onGoldExchange", Req({{"gem", 0.0}, {"gold", 10.0}}), 200},
  };
  // Taken after the edit and compared as a whole document, so a change to any player or field
  // would show.
  Json before = srv.server().Document();
  for (auto& c : cases) EXPECT_EQ(Post(c.path, c.request).result(), c.result) << c.path;
  // A failed request changes nothing, the client's reported gold included.
  EXPECT_EQ(srv.server().Document(), before);

  // Now there is enough for every step below: two character levels at 5 gems for the first, 2
  // points for an artifact level and 20 for a new artifact.
  Edit([](Json& r) {
    r["gem"] = 100.0;
    r["rebirth_point"] = 30.0;
  });
  auto enchant = Post("enchant/onEnchantCharacter", Req({{"gold", 0.0}, {"item_index", 10}}));
  ASSERT_EQ(enchant.result(), 1);
  EXPECT_EQ(enchant.data()["gem"], 95.0);  // a merged reply: the new total
  EXPECT_EQ(enchant.data()["item"][0]["nLevel"], 1);
  EXPECT_FALSE(enchant.data().contains("gold"));  // unchanged currencies are not sent
  ASSERT_EQ(Post("enchant/onEnchantCharacter", Req({{"gold", 0.0}, {"item_index", 10}})).result(), 1);
  // The third try is refused for the level, not the price: row 10 ends at level 2 in this
  // catalogue, and the code is 500 instead of 200.
  EXPECT_EQ(Post("enchant/onEnchantCharacter", Req({{"gold", 0.0}, {"item_index", 10}})).result(), 500);

  auto level = Post("artifact/levelupArtifact", Req({{"item_index", 60}}));
  ASSERT_EQ(level.result(), 1);
  EXPECT_EQ(level.data()["rebirth_point"], 28.0);  // grade 0 costs 2 x (level + 1)
  auto buy = Post("artifact/buyArtifact", Req());
  // The price depends on how many artifacts are held. With one in hand it is 20, so 28 becomes 8,
  // and the purchase gives row 61, which the player does not have yet.
  ASSERT_EQ(buy.result(), 1);
  EXPECT_EQ(buy.data()["rebirth_point"], 8.0);  // the second artifact costs 20
  EXPECT_EQ(buy.data()["add_item"][0]["nDataIndex"], 61);
  EXPECT_EQ(buy.data()["item"], buy.data()["add_item"]);
  // The code is 610 and not 202, so it is not the 8 points left that are given as the reason.
  EXPECT_EQ(Post("artifact/buyArtifact", Req()).result(), 610);
  // Only an artifact that is held can be levelled, and row 99 is not.
  EXPECT_EQ(Post("artifact/levelupArtifact", Req({{"item_index", 99}})).result(), 611);
}

TEST_F(ServerTest, ShopPurchases) {
  Login();
  // Enough for both purchases in turn: the character costs 30 and leaves 10, then the box costs 5
  // and leaves 5.
  Edit([](Json& r) { r["gem"] = 40.0; });
  auto character = Post("shop/onBuyShopItem", Req({{"gold", 10.0}, {"item_index", 1}}));
  ASSERT_EQ(character.result(), 1);
  EXPECT_EQ(character.data()["gem"], 10.0);
  ASSERT_EQ(character.data()["item"].size(), 1u);
  EXPECT_EQ(character.data()["item"][0]["nDataIndex"], 11);
  // Only 10 gems are left against a price of 30, yet the answer is 900 and not 200: ownership is
  // checked before the price.
  EXPECT_EQ(Post("shop/onBuyShopItem", Req({{"gold", 10.0}, {"item_index", 1}})).result(), 900);

  auto box = Post("shop/onBuyShopItem", Req({{"gold", 10.0}, {"item_index", 2}}));
  ASSERT_EQ(box.result(), 1);
  EXPECT_EQ(box.data()["gem"], 5.0);
  ASSERT_EQ(box.data()["add_item"].size(), 2u);           // two draws, each a weapon of its own
  EXPECT_EQ(box.data()["item"], box.data()["add_item"]);  // merged as new records too
  // The draws are random and may repeat, so the test accepts either weapon of the box and checks
  // only that the type fits the row.
  for (auto& w : box.data()["add_item"]) {
    EXPECT_TRUE(w["nDataIndex"] == 41 || w["nDataIndex"] == 31);
    EXPECT_EQ(w["ItemType"], w["nDataIndex"] == 41 ? "CIIT_AutoWeapon" : "CIIT_UserWeapon");
  }
  // An unknown shop row is refused with 250 before anything is charged.
  EXPECT_EQ(Post("shop/onBuyShopItem", Req({{"gold", 10.0}, {"item_index", 77}})).result(), 250);
}

TEST_F(ServerTest, EquipmentFollowsTheSlots) {
  Json login = Login();
  // One item for each kind of equipment: 600 for a numbered slot, 601 for the user weapon and row
  // 21 as a spaceship. Both weapons start with nEquipPos -1, which means not mounted.
  Edit([](Json& r) {
    r["item"].push_back(Json{{"ItemType", "CIIT_AutoWeapon"}, {"CUID", 600}, {"nDataIndex", 41}, {"nLevel", 0},
                             {"dCount", 1.0}, {"nEquipPos", -1}, {"bBaseWeapon", false}});
    r["item"].push_back(Json{{"ItemType", "CIIT_UserWeapon"}, {"CUID", 601}, {"nDataIndex", 31}, {"nLevel", 0},
                             {"dCount", 1.0}, {"nEquipPos", -1}, {"bBaseWeapon", false}});
    r["item"].push_back(Json{{"ItemType", "CIIT_Base"}, {"CUID", 602}, {"nDataIndex", 21}, {"nLevel", 0}, {"dCount", 1.0}});
  });
  Json rec = Record();
  // Both UIDs are read before the first request, because a swap replaces the one stored in the
  // slot.
  int64_t base0 = rec["slot_info"][0]["lEquipWeaponUID"];
  int64_t base3 = rec["slot_info"][3]["lEquipWeaponUID"];

  // The request names no slot. The weapon being taken off decides where the new one goes, and
  // weapon 600 fits the slot of base0 but not slot 3.
  EXPECT_EQ(Post("equip/equipWeapon", Req({{"gold", 0.0}, {"equip_uid", 600}, {"unequip_uid", base3}})).result(), 510);
  auto swap = Post("equip/equipWeapon", Req({{"gold", 0.0}, {"equip_uid", 600}, {"unequip_uid", base0}}));
  ASSERT_EQ(swap.result(), 1);
  EXPECT_EQ(swap.data()["slot_info"][0]["lEquipWeaponUID"], 600);
  // Both sides of the swap are sent, first the weapon taken off and then the one put on, so the
  // client can update the two records together.
  ASSERT_EQ(swap.data()["item"].size(), 2u);
  EXPECT_EQ(swap.data()["item"][0]["CUID"], base0);
  EXPECT_EQ(swap.data()["item"][0]["nEquipPos"], -1);
  EXPECT_EQ(swap.data()["item"][1]["nEquipPos"], 0);

  // A base weapon can only be swapped for another weapon. Taking it off would leave the slot
  // empty, since it is itself what goes back into a slot.
  EXPECT_EQ(Post("equip/unequipWeapon", Req({{"gold", 0.0}, {"unequip_uid", base3}})).result(), 511);
  auto off = Post("equip/unequipWeapon", Req({{"gold", 0.0}, {"unequip_uid", 600}}));
  ASSERT_EQ(off.result(), 1);
  EXPECT_EQ(off.data()["slot_info"][0]["lEquipWeaponUID"], base0);  // the base weapon goes back
  EXPECT_EQ(Record()["slot_info"][0]["lEquipWeaponUID"], base0);

  // The user weapon lives in a field of its own instead of a slot. The whole reply is compared, so
  // extra keys such as slot_info or item would fail the test.
  auto user = Post("equip/equipWeapon", Req({{"gold", 0.0}, {"equip_uid", 601}, {"unequip_uid", login["user_weapon_uid"]}}));
  ASSERT_EQ(user.result(), 1);
  EXPECT_EQ(user.data(), Json::parse(R"({"user_weapon_uid":601})"));
  auto userOff = Post("equip/unequipWeapon", Req({{"gold", 0.0}, {"unequip_uid", 601}}));
  ASSERT_EQ(userOff.result(), 1);
  // As with the slots, taking the weapon off brings back the one the player had at login.
  EXPECT_EQ(userOff.data()["user_weapon_uid"], login["user_weapon_uid"]);

  auto ship = Post("equip/equipSpaceship", Req({{"gold", 0.0}, {"item_index", 21}}));
  ASSERT_EQ(ship.result(), 1);
  EXPECT_EQ(ship.data(), Json::parse(R"({"spaceship_equip_id":21})"));
  // The two refusals differ: row 11 is a character that this player does not hold, while row 21 is
  // held but is a spaceship.
  EXPECT_EQ(Post("equip/equipCharacter", Req({{"gold", 0.0}, {"item_index", 11}})).result(), 250);
  EXPECT_EQ(Post("equip/equipCharacter", Req({{"gold", 0.0}, {"item_index", 21}})).result(), 510);
}

TEST_F(ServerTest, WeaponEnchantAndDisassembly) {
  Login();
  // Builds a weapon record that is unmounted unless a position is given, and not a base weapon.
  auto weapon = [](int64_t cuid, int index, int pos = -1) {
    return Json{{"ItemType", "CIIT_AutoWeapon"}, {"CUID", cuid}, {"nDataIndex", index}, {"nLevel", 0},
                {"dCount", 1.0}, {"nEquipPos", pos}, {"bBaseWeapon", false}};
  };
  // Weapons 700 to 702 share a row, so one can be material for another. Weapon 703 is of a
  // different row. Weapon 704 has the right row but is mounted, which needs both its own nEquipPos
  // and the UID in slot 1 to agree.
  Edit([&](Json& r) {
    for (int64_t c : {700, 701, 702}) r["item"].push_back(weapon(c, 41));
    r["item"].push_back(weapon(703, 44));
    r["item"].push_back(weapon(704, 41, 1));
    r["slot_info"][1]["lEquipWeaponUID"] = 704;
    r["gold"] = 1000.0;
  });
  int64_t base0 = Record()["slot_info"][0]["lEquipWeaponUID"];
  struct Case {
    int64_t target, material;
    int result;
  };
  // In order: a weapon as its own material, material of another row, material that does not exist,
  // a target that does not exist, and material that is mounted. A missing target gives 250 while
  // missing material gives 501, and mounted material counts as missing.
  const Case refused[] = {{700, 700, 502}, {700, 703, 502}, {700, 999, 501}, {999, 701, 250}, {700, 704, 501}};
  for (auto& c : refused)
    EXPECT_EQ(Post("enchant/onEnchantWeapon", Req({{"gold", 1000.0}, {"item_uid", c.target}, {"del_item_uid", c.material}}))
                  .result(),
              c.result)
        << c.target << " " << c.material;
  // The price of 100 comes off the stated 1000, and weapon 701 is used up in the same step.
  auto ok = Post("enchant/onEnchantWeapon", Req({{"gold", 1000.0}, {"item_uid", 700}, {"del_item_uid", 701}}));
  ASSERT_EQ(ok.result(), 1);
  EXPECT_EQ(ok.data()["gold"], 900.0);
  EXPECT_EQ(ok.data()["item"][0]["nLevel"], 1);
  Json rec = Record();
  EXPECT_EQ(rec["gold"], 900.0);
  // The search goes by CUID because 702 and 704 are of the same row and must still be there.
  bool materialGone = true;
  for (auto& it : rec["item"])
    if (it["CUID"] == 701) materialGone = false;
  EXPECT_TRUE(materialGone);
  // Gold and material would both do, so 500 here means that row 41 goes no higher than level 1.
  // The refusal leaves 702 in place for the disassembly below.
  EXPECT_EQ(Post("enchant/onEnchantWeapon", Req({{"gold", 900.0}, {"item_uid", 700}, {"del_item_uid", 702}})).result(), 500);

  // The base weapon of a slot cannot be taken apart.
  EXPECT_EQ(Post("enchant/onDisassembleWeapon", Req({{"gold", 900.0}, {"item_uid", base0}})).result(), 510);
  double gems = Record()["gem"];
  auto dis = Post("enchant/onDisassembleWeapon", Req({{"gold", 900.0}, {"item_uid", 702}}));
  ASSERT_EQ(dis.result(), 1);
  // Unlike the enchant reply, where gem is the new total, this gem is the amount gained. Sending
  // the total here would make the client add the whole balance to its counter.
  EXPECT_EQ(dis.data()["gem"], 6);  // the reward (grade 2), which the client flies to its counter
  EXPECT_EQ(Record()["gem"], gems + 6);
  // The weapon is gone from the record, so a repeated request finds nothing and pays nothing.
  EXPECT_EQ(Post("enchant/onDisassembleWeapon", Req({{"gold", 900.0}, {"item_uid", 702}})).result(), 250);
}

TEST_F(ServerTest, QuestRewardsAdvanceTheChainOnce) {
  Login();
  // The count is reported first, then claimed, as the client does.
  auto claim = [&](int quest, double count) {
    Json quests = Json::array({Json{{"nQuestListIndex", 300}, {"nCurQuestIndex", quest},
                                    {"dCurConditionCount", count}, {"bGetedReward", false}}});
    EXPECT_EQ(Post("quest/updateQuest", Req({{"quest_info", quests}})).result(), 1);
    return Post("quest/rewardQuest", Req({{"quest_info", quests}, {"gold", 10.0}, {"nQuestListIndex", 300},
                                          {"nCurQuestIndex", quest}}));
  };
  // A count of 9 is too low for quest 301, and the 12 sent next is enough. The refused claim still
  // leaves the 9 stored, as the report before it succeeded.
  EXPECT_EQ(claim(301, 9).result(), 402);
  // Read after the refused claim, so the gem difference below is the reward of the successful one
  // alone.
  Json before = Record();
  auto first = claim(301, 12);
  ASSERT_EQ(first.result(), 1);
  // A currency reward is flown by the client and credited there: no total in the reply.
  EXPECT_FALSE(first.data().contains("gem"));
  EXPECT_FALSE(first.data().contains("item"));
  // Currency is sent as a goods record: row 1 with a count of 7 stands for the 7 gems that the
  // stored balance gains.
  ASSERT_EQ(first.data()["add_item"].size(), 1u);
  EXPECT_EQ(first.data()["add_item"][0]["nDataIndex"], 1);
  EXPECT_EQ(first.data()["add_item"][0]["dCount"], 7.0);
  Json rec = Record();
  EXPECT_EQ(rec["gem"], before["gem"].get<double>() + 7);
  EXPECT_EQ(rec["quest_info"][0]["nCurQuestIndex"], 302);
  // The count carries over to the next quest of the chain instead of starting again at 0.
  EXPECT_EQ(rec["quest_info"][0]["dCurConditionCount"], 12.0);
  EXPECT_EQ(claim(301, 12).result(), 401);  // that quest is behind the chain now

  // Quest 302 is the last of its chain. There is nothing to move on to, so the reward flag marks
  // it as paid, and claiming it again gives 403 instead of the 401 for a quest already passed.
  auto last = claim(302, 25);
  ASSERT_EQ(last.result(), 1);
  EXPECT_EQ(last.data()["item"], last.data()["add_item"]);  // an item reward is merged
  EXPECT_EQ(last.data()["item"][0]["nDataIndex"], 41);
  EXPECT_EQ(Record()["quest_info"][0]["bGetedReward"], true);
  EXPECT_EQ(claim(302, 25).result(), 403);
  // A list index that the catalogue lacks is told apart from the other refusals by its own code.
  EXPECT_EQ(Post("quest/rewardQuest", Req({{"quest_info", Json::array()}, {"gold", 1.0}, {"nQuestListIndex", 999},
                                           {"nCurQuestIndex", 1}}))
                .result(),
            400);
}

TEST_F(ServerTest, RebirthTimeWarpAndAdsRewards) {
  Login();
  // A new player cannot warp at all. The code differs from 622 for a stage too far ahead and 620
  // for stage 0, both checked further down.
  EXPECT_EQ(Post("stage/onTimeWarp", Req({{"stage_level", 1}})).result(), 621);
  // Level 4 is one below what a rebirth asks, so the first try fails. The other values are moved
  // off their starting point so that the reset can be seen, and the best stage of 26 is there for
  // the time warp.
  Edit([](Json& r) {
    r["player_level"] = 4;
    r["cur_adventure_stage_level"] = 6;
    r["best_adventure_stage_level"] = 26;
    r["gold"] = 500.0;
    r["slot_info"][1]["nSlotLevel"] = 3;
    r["skill"][0]["nSkillLevel"] = 2;
  });
  EXPECT_EQ(Post("game/onRebirth", Req()).result(), 600);
  Edit([](Json& r) { r["player_level"] = 5; });
  // The rebirth sets level, stage, gold, slot levels and skill levels back, and the reply carries
  // them all as new values for the client to take over.
  auto reb = Post("game/onRebirth", Req());
  ASSERT_EQ(reb.result(), 1);
  const Json& d = reb.data();
  EXPECT_EQ(d["player_level"], 1);
  EXPECT_EQ(d["cur_adventure_stage_level"], 1);
  EXPECT_EQ(d["rebirth_count"], 1);
  EXPECT_EQ(d["gold"], 0.0);
  EXPECT_EQ(d["slot_info"][1]["nSlotLevel"], 0);
  EXPECT_EQ(d["skill"][0]["nSkillLevel"], 0);
  EXPECT_EQ(d["rebirth_point"], 12.0);  // 5 + (6 - 2) x 1 for stage 6, and a bonus of 3
  ASSERT_EQ(d["add_item"].size(), 2u);  // the reward box, opened
  EXPECT_EQ(d["item"], d["add_item"]);
  // The best stage survives the reset. The time warp is measured against it, so losing it would
  // close the warp right after every rebirth.
  EXPECT_EQ(Record()["best_adventure_stage_level"], 26);

  // A fifth of 26 is 5.2, cut to 5: stage 6 is refused and stage 5 is the furthest allowed.
  EXPECT_EQ(Post("stage/onTimeWarp", Req({{"stage_level", 6}})).result(), 622);  // 26 x 0.2 = 5
  EXPECT_EQ(Post("stage/onTimeWarp", Req({{"stage_level", 0}})).result(), 620);
  auto warp = Post("stage/onTimeWarp", Req({{"stage_level", 5}}));
  ASSERT_EQ(warp.result(), 1);
  EXPECT_EQ(warp.data(), Json::parse(R"({"cur_adventure_stage_level":5})"));

  auto ads = Post("game/onAdsReward", Req({{"quest_info", Json::array()}, {"gold", 620.0}}));
  ASSERT_EQ(ads.result(), 1);
  // The two numbers mean different things: gem is the reward of 5, while gold is the total that
  // the client reported.
  EXPECT_EQ(ads.data()["gem"], 5);
  EXPECT_EQ(ads.data()["gold"], 620);
  Json rec = Record();
  EXPECT_EQ(rec["gold"], 620.0);
  // The stored time is the end of the cool-down, 300 s after the clock's present time, not the
  // moment of the claim.
  EXPECT_EQ(rec["next_show_ads_last_time"], server::DateText(1772452800 + 300));
}

TEST_F(ServerTest, SpecialContentsAndGoldExchange) {
  Login();
  Edit([](Json& r) { r["gem"] = 25.0; });
  struct Case {
    int index, type, result;
  };
  // The order matters. Row 9 with type 3, row 3 with the wrong type 2 and row 1 are refused with
  // 300 and start no cool-down, so content 3 can still be claimed. Its repeat then meets the
  // cool-down with 301. Content 2 is paid right after, which shows that each content waits on its
  // own.
  const Case cases[] = {{9, 3, 300}, {3, 2, 300}, {1, 1, 300}, {3, 3, 1}, {3, 3, 301}, {2, 2, 1}, {4 - 2, 2, 301}};
  for (auto& c : cases)
    EXPECT_EQ(Post("game/onSpecialContents", Req({{"data_index", c.index}, {"type", c.type}, {"data_value", 0}}))
                  .result(),
              c.result)
        << c.index << "/" << c.type;
  Json rec = Record();
  // The starting 25 and one payment of 4. The refused repeat added nothing.
  EXPECT_EQ(rec["gem"], 29.0);  // the gems of content 3, flown and credited by the client
  // Here the moment of the claim is stored, unlike the ads time, which holds the end of the wait.
  EXPECT_EQ(rec["sc_get_gem_time"], server::DateText(1772452800));
  // One second past the wait of 60 s, so content 3 pays again and the gems come to 33.
  srv.clock().Advance(61);
  EXPECT_EQ(Post("game/onSpecialContents", Req({{"data_index", 3}, {"type", 3}, {"data_value", 0}})).result(), 1);

  // The client has already taken off the price and states the result, 33 - 10 = 23. The server's
  // own sum must come to the same.
  auto ex = Post("game/onGoldExchange", Req({{"gem", 23.0}, {"gold", 5000.0}}));
  ASSERT_EQ(ex.result(), 1);
  rec = Record();
  EXPECT_EQ(rec["gem"], 23.0);  // 33 less the price of 10
  EXPECT_EQ(rec["gold"], 5000.0);
}

TEST_F(ServerTest, WeeklyRankingAndItsRewards) {
  Login("player-1", "Ann");
  EXPECT_EQ(Post("rank/playRank", Req()).result(), 600);  // a rebirth first
  Edit([](Json& r) { r["rebirth_count"] = 1; });
  // Every login overwrites the fixture's token, so each player's is kept aside and sent explicitly
  // from here on.
  std::string ann = token;
  Login("player-2", "Bob");
  std::string bob = token;
  Edit([](Json& r) { r["rebirth_count"] = 1; }, "player-2");

  auto info = Post("rank/getRankInfo", Json{{"token_key", ann}});
  ASSERT_EQ(info.result(), 1);
  for (const char* key : {"rank_infos", "rank_my", "rank_my_info", "rank_reweard_info"})
    EXPECT_TRUE(info.data().contains(key)) << key;
  // The list stays empty until playRank has been called, even though a rebirth already makes the
  // player eligible.
  EXPECT_TRUE(info.data()["rank_my_info"].empty());  // not joined yet: the client shows the invitation

  auto play = Post("rank/playRank", Json{{"token_key", ann}});
  ASSERT_EQ(play.result(), 1);
  // Joining starts the player again at level 1 like a rebirth, but without the points.
  EXPECT_EQ(play.data()["player_level"], 1);
  EXPECT_FALSE(play.data().contains("rebirth_point"));  // a ranked start gains no points
  EXPECT_EQ(play.data()["rank_my_info"].size(), 1u);
  ASSERT_EQ(Post("rank/playRank", Json{{"token_key", bob}}).result(), 1);
  // An ordinary stage report is enough to move Bob to level 9 on the board, ahead of Ann, who
  // joined first and is still at 1.
  ASSERT_EQ(Post("stage/updateInfo", Json{{"token_key", bob}, {"gold", 0.0}, {"player_level", 9}}).result(), 1);
  auto board = Post("rank/getRankInfo", Json{{"token_key", bob}});
  ASSERT_EQ(board.data()["rank_my_info"].size(), 2u);
  EXPECT_EQ(board.data()["rank_my_info"][0]["nickname"], "Bob");  // highest level first
  EXPECT_EQ(board.data()["rank_infos"]["rank_user_count"], 2);

  // A full week passes, so the ranking both joined is over and its results can be asked for. The
  // two then log in again and go on with their new tokens.
  srv.clock().Advance(7 * 86400);
  Login("player-1", "Ann");
  ann = token;
  Login("player-2", "Bob");
  bob = token;
  auto results = Post("rank/getRankRewradResult", Json{{"token_key", bob}});
  ASSERT_EQ(results.result(), 1);
  ASSERT_EQ(results.data()["rank_reweard_result"].size(), 1u);
  Json result = results.data()["rank_reweard_result"][0];
  // Bob led at level 9, so he is first and his result carries 50 gems. Its id is what the claim
  // below has to name.
  EXPECT_EQ(result["rank"], 1);
  EXPECT_EQ(result["RewardItemCount1"], 50);
  // Read after the new login and just before the claim, so the difference of 50 comes from the
  // claim alone.
  double gems = Record("player-2")["gem"];
  auto claim = Post("rank/rewardRankResult", Json{{"token_key", bob}, {"reward_id", result["id"]}});
  ASSERT_EQ(claim.result(), 1);
  // The gems come as the balance after the claim, which the client's merge reads; no goods record.
  EXPECT_EQ(claim.data()["gem"], gems + 50);
  EXPECT_EQ(Record("player-2")["gem"], gems + 50);
  ASSERT_EQ(claim.data()["add_item"].size(), 1u);
  EXPECT_EQ(claim.data()["item"], claim.data()["add_item"][0]) << "only the box's items are records";
  // add_item is one level deeper here than in the other replies: its single entry is the array of
  // the box's items, and item equals that inner array.
  EXPECT_EQ(claim.data()["add_item"][0][0]["nDataIndex"], 44);
  // A result pays once. The second claim with the same id gets 2, and the balance was checked
  // before it.
  EXPECT_EQ(Post("rank/rewardRankResult", Json{{"token_key", bob}, {"reward_id", result["id"]}}).result(), 2);
  // Ann's result is her own and does not depend on Bob's claim: level 1 against 9 puts her second.
  EXPECT_EQ(Post("rank/getRankRewradResult", Json{{"token_key", ann}}).data()["rank_reweard_result"][0]["rank"], 2);
}

}  // namespace
}  // namespace servertest
