// The stand-in server's catalogue taken from design tables: a small table file written with the library's
// encoder, loaded into a store of the server's own, and the login that it makes.
#include <filesystem>

#include <gtest/gtest.h>

#include "data/OrbaltDataManager.h"
#include "data/rtDataFileWriter.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/files.h"
#include "server/design_catalog.h"
#include "support/test_server.h"
#include "support/TempFolder.h"

namespace {

using T = rtDataEnum::TABLE;

// Collects rows in a store of its own and turns them into the bytes of a table file. Row and Key
// both allocate in m and note the pointer in rows, so File encodes exactly what was asked for, in
// that order. Links between rows are plain pointers, so the object has to stay alive until File
// has run.
class DesignTables {
 public:
  DesignTables() { m.Init(); }

  // The row type alone picks the table, through R::kTable, so an index has to be unique only
  // within its table: goods, gacha, enchant, rebirth and key rows all use index 1. The cast gives
  // null, and a failed expectation, when the allocated row is of another type.
  template <class R>
  R& Row(int index) {
    rtDataEnum::Error e;
    auto* r = dynamic_cast<R*>(m.Alloc(R::kTable, index, e));
    EXPECT_NE(r, nullptr) << index;
    rows.push_back(r);
    return *r;
  }
  // A setting is either a number or a bracketed list: number settings leave text empty, list
  // settings pass 0 as the value.
  rtDataKeyValue& Key(int index, const char* key, float value, const char* text = "") {
    auto& kv = Row<rtDataKeyValue>(index);
    kv.m_strKey = key;
    kv.m_fValue = value;
    kv.m_strValue = text;
    return kv;
  }
  // The copy is needed because a vector of rtData* does not convert to one of const rtData*. Rows
  // are read at this moment, so every field and link must be set before the call.
  std::vector<uint8_t> File() {
    std::vector<const rtData*> list(rows.begin(), rows.end());
    return rtDataFileWriter::Seal(rtDataFileWriter::EncodePlain(list));
  }

  rtDataMethod m;
  std::vector<rtData*> rows;
};

// Each row is allocated before another links to it. The references stay good while more rows are
// added, because the vector in DesignTables holds pointers and its growth does not move the rows.
void Build(DesignTables& t) {
  using ItemType = CommDefine::ItemType;
  auto& gem = t.Row<rtDataGoods>(1);
  gem.m_eItemType = ItemType::IT_Goods;
  gem.m_eGoodsType = CommDefine::GoodsType::GT_Gem;
  auto& gold = t.Row<rtDataGoods>(2);
  gold.m_eItemType = ItemType::IT_Goods;
  gold.m_eGoodsType = CommDefine::GoodsType::GT_Coin;
  auto& pilot = t.Row<rtDataCharacter>(10);
  pilot.m_eItemType = ItemType::IT_Character;
  // No player row links to character 11, which makes it the one character a new player lacks and
  // so the one the shop must offer.
  auto& other = t.Row<rtDataCharacter>(11);
  other.m_eItemType = ItemType::IT_Character;
  auto& ship = t.Row<rtDataSpaceShip>(20);
  ship.m_eItemType = ItemType::IT_SpaceShip;
  auto weapon = [&](int index, CommDefine::WeaponDetailType detail, CommDefine::WeaponType size) -> rtDataWeapon& {
    auto& w = t.Row<rtDataWeapon>(index);
    w.m_eItemType = ItemType::IT_Weapon;
    w.m_eWeaponDetailType = detail;
    w.m_eWeaponType = size;
    return w;
  };
  auto& user = weapon(30, CommDefine::WeaponDetailType::WDT_User, CommDefine::WeaponType::WT_None);
  auto& small = weapon(40, CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Small);
  auto& medium = weapon(42, CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Medium);
  auto& large = weapon(43, CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Larger);
  auto& box = t.Row<rtDataRandomBox>(50);
  box.m_eItemType = ItemType::IT_RandomBox;
  box.m_nItemCount = 3;
  // The box reaches its content in two steps, box 50 to gacha 1 to weapon 40; the catalogue is
  // expected to hold weapon 40 directly under item 50.
  auto& gacha = t.Row<rtDataGacha>(1);
  gacha.m_nGachaValue = 4;
  gacha.linkGachaItem.AppendLinkData(0, &small);
  box.linkGacha.AppendLinkData(0, &gacha);
  auto& enchant = t.Row<rtDataCharacterEnchant>(1);
  enchant.m_nLevel = 1;
  enchant.m_PaymentItemCount = 15;
  enchant.linkPaymentItem.AppendLinkData(0, &gem);
  pilot.listCharacterEnchant.AppendLinkData(0, &enchant);

  auto& skill = t.Row<rtDataSkill>(5);
  // Index 100 has to match the InGameFirstPlayerIndex key below, which names the player row that
  // the base items and skills are taken from.
  auto& player = t.Row<rtDataPlayer>(100);
  player.linkBaseCharacter.AppendLinkData(0, &pilot);
  player.linkBaseSpaceShip.AppendLinkData(0, &ship);
  player.linkBaseWeapon.AppendLinkData(0, &user);
  player.linkBaseSmallWeapon.AppendLinkData(0, &small);
  player.linkBaseMediumWeapon.AppendLinkData(0, &medium);
  player.linkBaseLargeWeapon.AppendLinkData(0, &large);
  player.linkActiveSkill.AppendLinkData(0, &skill);
  // Quest 302 is made first so that 301 can link to it; the order of play comes from the links,
  // not from the order of the rows. Having no next link, 302 ends the chain and is expected to
  // give next 0.
  auto& q2 = t.Row<rtDataQuest>(302);
  q2.m_dConditionCount = 20;
  auto& q1 = t.Row<rtDataQuest>(301);
  q1.m_dConditionCount = 10;
  q1.m_dRewardCount = 7;
  q1.linkNextQuest.AppendLinkData(0, &q2);
  q1.linkQuestRewardItem.AppendLinkData(0, &gem);
  auto& chain = t.Row<rtDataQuestList>(300);
  chain.linkFirstQuest.AppendLinkData(0, &q1);
  auto& rebirth = t.Row<rtDataRebirth>(1);
  rebirth.m_nUserMinLevel = 30;
  rebirth.linkRebirthRewardItem.AppendLinkData(0, &box);
  auto& special = t.Row<rtDataSpecialContents>(3);
  special.m_eSpecialContentsType = CommDefine::SpecialContentsType::SCT_GetGem;
  special.m_fCoolTime = 600;
  special.m_GetItemCount = 5;
  special.linkSpecialGetItem.AppendLinkData(0, &gem);
  t.Key(1, "InGameFirstPlayerIndex", 100);
  t.Key(2, "InGameArtifactBuyCost", 0, "[10:20:40]");
  t.Key(3, "InGameArtifactBuyCostGap", 30);
  t.Key(4, "InGameRebirthStage", 0, "[10:20:30]");
  t.Key(5, "InGameRebirthPointAddRate", 0, "[1:2:3]");
  t.Key(6, "InGameRebirthMinPoint", 5);
  // The fraction tells cutting from rounding: 59.9 must come out as 59, not 60.
  t.Key(7, "InGameShowAdsCoolTime", 59.9f);
}

// Goes the whole way from rows through file and loader to catalogue and login, so a value lost at
// any step shows up. The ASSERT checks guard the lookups and indexing that follow them.
TEST(DesignCatalog, TakesWhatTheRulesNeedFromTheTables) {
  DesignTables t;
  Build(t);
  testsupport::TempFolder tmp("orbalt-design-catalog");
  const std::string& dir = tmp.path();
  std::vector<uint8_t> file = t.File();
  // The view is given its size because the bytes are binary and may hold zeros, at which a plain C
  // string would end.
  ASSERT_TRUE(engine::WriteFileAtomic(dir + "/" + OrbaltDataManager::kMainFile,
                                      std::string_view(reinterpret_cast<const char*>(file.data()), file.size())));
  server::Catalog c;
  std::string why;
  ASSERT_TRUE(server::LoadDesignCatalog(dir, c, &why)) << why;
  EXPECT_FALSE(OrbaltDataManager::IsLoaded());  // the game's own store is left alone

  EXPECT_EQ(c.playerIndex, 100);
  EXPECT_EQ(c.baseCharacter, 10);
  EXPECT_EQ(c.baseSmallWeapon, 40);
  EXPECT_EQ(c.baseLargeWeapon, 43);
  EXPECT_EQ(c.baseUserWeapon, 30);
  EXPECT_EQ(c.skills, std::vector<int>{5});
  EXPECT_EQ(c.GoodsIndex(server::design::kGoodsGem), 1);
  ASSERT_NE(c.Item(10), nullptr);
  ASSERT_EQ(c.Item(10)->enchant.size(), 1u);
  EXPECT_EQ(c.Item(10)->enchant[0].paymentItem, 1);
  EXPECT_EQ(c.Item(10)->enchant[0].paymentCount, 15);
  // The table's WT_Medium has to arrive as the server's own size constant.
  EXPECT_EQ(c.Item(42)->weaponSize, server::design::kSizeMedium);
  EXPECT_EQ(c.Item(50)->boxDraws, 3);
  ASSERT_EQ(c.Item(50)->gacha.size(), 1u);
  EXPECT_EQ(c.Item(50)->gacha[0].item, 40);
  ASSERT_EQ(c.questChains.size(), 1u);
  EXPECT_EQ(c.questChains[0].firstQuest, 301);
  EXPECT_EQ(c.Quest(301)->next, 302);
  EXPECT_EQ(c.Quest(301)->rewardItem, 1);
  EXPECT_EQ(c.Quest(302)->next, 0);
  EXPECT_EQ(c.Rebirth(0)->minLevel, 30);  // no row for the count: the last row
  EXPECT_EQ(c.Special(3)->getCount, 5);
  EXPECT_EQ(c.ArtifactBuyCost(0), 10);
  // Past the end of the list each further purchase adds the gap: 10, 20, 40, then 70, 100 and 130
  // for count 5.
  EXPECT_EQ(c.ArtifactBuyCost(5), 130);
  // Below the first stage, 10, only the minimum of 5 is given. Stage 25 fits 5 + 10 x 1 + 5 x 2 =
  // 25, and stage 99 fits 5 + 10 x 1 + 10 x 2 = 35, with nothing added beyond the last stage, 30.
  EXPECT_EQ(c.RebirthPoint(9), 5);
  EXPECT_EQ(c.RebirthPoint(25), 25);
  EXPECT_EQ(c.RebirthPoint(99), 35);
  EXPECT_EQ(c.showAdsCoolTime, 59);
  // The server's own offers: the characters and spaceships a new player lacks, and the boxes, for gems.
  ASSERT_EQ(c.shop.size(), 2u);
  EXPECT_EQ(c.shop[0].buyItem, 11);
  EXPECT_EQ(c.shop[1].buyItem, 50);
  EXPECT_EQ(c.shop[1].paymentItem, 1);
  EXPECT_FALSE(c.rankBrackets.empty());

  // A login over that catalogue names rows the client finds.
  server::Options o;
  o.catalog = c;
  testsupport::TestServer srv(o);
  auto login = srv.Post("auth/login", server::Json{{"uid", "d"}, {"nickName", "D"}, {"paltform", 1}, {"device", 1},
                                                   {"device_model", "H"}});
  ASSERT_EQ(login.result(), 1);
  // The tables hold only four weapon rows, so eight entries mean that some row is handed out more
  // than once.
  EXPECT_EQ(login.data()["item_weapon"].size(), 8u);
  EXPECT_EQ(login.data()["skill"][0]["nSkillIndex"], 5);
}

// Two separate failures: a folder without tables, then a store that is set up but has no rows,
// passed straight to CatalogFromDesign. Each must return false and name in why what was not found.
TEST(DesignCatalog, MissingTablesOrRowsAreReported) {
  server::Catalog c;
  std::string why;
  EXPECT_FALSE(server::LoadDesignCatalog("/nonexistent-folder", c, &why));
  EXPECT_NE(why.find("TemplateData"), std::string::npos);
  rtDataMethod empty;
  empty.Init();
  EXPECT_FALSE(server::CatalogFromDesign(empty, c, &why));
  EXPECT_NE(why.find("InGameFirstPlayerIndex"), std::string::npos);
}

}  // namespace
