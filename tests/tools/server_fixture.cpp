/*
 * Builds a catalogue in code, so the HTTP tests need no design files, and gives them short ways to
 * act as a player. The options wrap that catalogue and start the fixture's server. Login stores
 * the token that Req later puts into requests, so it comes before any request that needs a player.
 * Edit reaches states that would take many requests, by changing the saved document and restarting
 * the server with it.
 */
#include "tools/server_fixture.h"

#include "engine/files.h"
#include "server/store.h"

namespace servertest {

server::Catalog TestCatalog() {
  using namespace server::design;
  server::Catalog c;
  // Sets the map key and the row's own index together so that they cannot differ. The returned
  // reference lets a caller fill in the fields that only its kind of item has.
  auto item = [&](int index, int type) -> server::CatalogItem& {
    server::CatalogItem& it = c.items[index];
    it.index = index;
    it.itemType = type;
    return it;
  };
  item(1, kItemGoods).goodsType = kGoodsGem;
  item(2, kItemGoods).goodsType = kGoodsCoin;
  item(3, kItemGoods).goodsType = kGoodsRebirthPoint;
  item(10, kItemCharacter).enchant = {{1, 1, 5}, {2, 1, 10}};
  item(11, kItemCharacter);
  item(20, kItemSpaceShip).enchant = {{1, 2, 50}};
  item(21, kItemSpaceShip);
  auto weapon = [&](int index, int detail, int size, int grade) -> server::CatalogItem& {
    server::CatalogItem& w = item(index, kItemWeapon);
    w.weaponDetail = detail;
    w.weaponSize = size;
    w.grade = grade;
    return w;
  };
  weapon(30, kWeaponUser, kSizeNone, 0);
  weapon(31, kWeaponUser, kSizeNone, 1);
  weapon(40, kWeaponAuto, kSizeSmall, 0);
  weapon(41, kWeaponAuto, kSizeSmall, 2).enchant = {{1, 2, 100}};
  weapon(42, kWeaponAuto, kSizeMedium, 0);
  weapon(43, kWeaponAuto, kSizeLarge, 0);
  weapon(44, kWeaponAuto, kSizeMedium, 1);
  server::CatalogItem& box = item(50, kItemRandomBox);
  box.boxDraws = 2;
  box.gacha = {{41, 1}, {31, 1}};
  item(60, kItemArtifact).grade = 0;
  item(61, kItemArtifact).grade = 1;

  c.playerIndex = 100;
  // These base items, like the box contents and the shop's goods, must name entries made above.
  c.baseCharacter = 10;
  c.baseSpaceShip = 20;
  c.baseUserWeapon = 30;
  c.baseSmallWeapon = 40;
  c.baseMediumWeapon = 42;
  c.baseLargeWeapon = 43;
  c.skills = {200, 201};
  c.questChains = {{300, 301}};
  c.quests[301] = {301, 302, 10, 1, 7};
  c.quests[302] = {302, 0, 20, 41, 1};
  c.rebirths = {{0, 5, 3, 50}, {1, 8, 4, 0}};
  c.specialContents = {{1, kScGoldExchange, 0, 0, 0, 10}, {2, kScAdsBuff, 600, 0, 0, 0}, {3, kScGetGem, 60, 1, 4, 0}};
  c.stageRewards = {{3, 0, 41}};
  server::ShopRow character;
  character.id = 1;
  character.buyItem = 11;
  character.buyCount = 1;
  character.paymentItem = 1;
  character.price = 30;
  character.category = kShopCharacter;
  server::ShopRow boxRow;
  boxRow.id = 2;
  boxRow.buyItem = 50;
  boxRow.buyCount = 1;
  boxRow.paymentItem = 1;
  boxRow.price = 5;
  boxRow.category = kShopRandomBox;
  boxRow.imageName = "box_icon";
  c.shop = {character, boxRow};
  c.rankBrackets = {{1, 1, 1, 50, 44, 1}, {2, 10, 1, 20, 0, 0}};
  // By the rule of list then gap, the costs run 10, 20, 25, 30.
  c.artifactBuyCost = {10, 20};
  c.artifactBuyCostGap = 5;
  c.artifactLevelUpCost = {2, 4};
  c.rebirthStage = {2, 10};
  c.rebirthPointAddRate = {1.0f};
  c.rebirthMinPoint = 5;
  c.disassembleGem = {3, 4, 6, 8, 10};
  c.showAdsCoolTime = 300;
  return c;
}

server::Options TestOptions() {
  server::Options o;
  o.catalog = TestCatalog();
  o.seed = 7;
  o.events = Json::array({Json{{"id", 1}, {"image", "event_1"}, {"button_text", "$strKey_UI_OK"}, {"url", ""},
                               {"start_event", "2026-01-01T00:00:00Z"}, {"end_event", "2027-01-01T00:00:00Z"},
                               {"only_one", false}}});
  return o;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed login
// returns a null Json and leaves the old token; a later login replaces it, so Req then speaks for
// the newest player.
Json ServerTest::Login(const std::string& uid, const std::string& nick) {
  auto r = srv.Post("auth/login", Json{{"uid", uid}, {"nickName", nick}, {"paltform", 1}, {"device", 1},
                                       {"device_model", "Headless"}});
  EXPECT_EQ(r.result(), 1) << r.body;
  if (r.result() != 1) return Json();
  token = r.data()["access_token"].get<std::string>();
  return r.data();
}

// Fields are copied after the token, so a token_key among them replaces the stored one.
Json ServerTest::Req(Json fields) const {
  Json j = Json::object();
  j["token_key"] = token;
  for (auto& [k, v] : fields.items()) j[k] = v;
  return j;
}

// The player must have logged in before, otherwise the lookups would create a bare entry for uid.
void ServerTest::Edit(const std::function<void(Json& record)>& edit, const std::string& uid) {
  Json doc = srv.server().Document();
  edit(doc["players"][uid]["record"]);
  srv.Restart(&doc);
}

// Gives the first match, or nullptr. The pointer leads into record, which must outlive it.
const Json* ServerTest::ItemOf(const Json& record, int index) const {
  for (auto& it : record["item"])
    if (it["nDataIndex"] == index) return &it;
  return nullptr;
}

}  // namespace servertest
