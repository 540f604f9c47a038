// The popup fixture with the assets and models the menus preview, a logged-in player state (a character,
// a ship, the three currencies) and the menu templates a test registers.
//
//   struct MyMenu : menutest::MenuFixture {
//     void RegisterMenus() override { RegisterTimeWarpTemplates(res); }
//   };
#pragma once

#include <string>

#include "battle/BattleTemplates.h"
#include "core/PlayerPoolManager.h"
#include "data/OrbaltDataManager.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/rtDataShop.h"
#include "ui/PopupFixture.h"

namespace menutest {

using uitest::kDt;

inline constexpr int kGemIndex = 1, kGoldIndex = 2;
// Rows of the design data.
inline constexpr int kGem = 1, kGold = 2, kRebirthPoint = 3, kAds = 9001;
inline constexpr int kPilot = 1001, kPilot2 = 1002, kShip = 2001, kShip2 = 2002, kBox = 4001;

// A player with a pilot and a ship and the goods given; the inventory tutorial done unless told otherwise.
inline std::string PlayerRecord(double gem, double gold = 100, double rebirthPoint = 0, const std::string& extra = "",
                                bool bInventoryTutorialDone = true) {
  return R"({"access_token": "t", "player_level": 10, "character_equip_id": 1001, "spaceship_equip_id": 2001,
    "gem": )" + std::to_string(gem) + R"(, "gold": )" + std::to_string(gold) + R"(, "rebirth_point": )" +
         std::to_string(rebirthPoint) + R"(,
    "item_character": [{"ItemType": "CIIT_Base", "CUID": 2, "nDataIndex": 1001, "nLevel": 0, "dCount": 1}],
    "item_spaceship": [{"ItemType": "CIIT_Base", "CUID": 3, "nDataIndex": 2001, "nLevel": 0, "dCount": 1}],
    "tutorial_info": [{"ePhase": 6, "bDone": )" + (bInventoryTutorialDone ? "true" : "false") + "}]" + extra + "}";
}

// One catalogue row as the server lists it.
inline std::string ShopRow(int id, int buyItem, int category, int payItem, double price, int tag = 0,
                           const std::string& description = "0") {
  return R"({"id": )" + std::to_string(id) + R"(, "BuyItemCount": 1, "PaymentItemCount": )" + std::to_string(price) +
         R"(, "ShopImageName": "0", "ShopItemDescription": ")" + description + R"(", "ViewName": "0",
         "ShopCategoryType": )" + std::to_string(category) + R"(, "TagType": )" + std::to_string(tag) +
         R"(, "MarketID": 0, "indexBonusItem": 0, "indexBuyItem": )" + std::to_string(buyItem) +
         R"(, "indexPaymentItem": )" + std::to_string(payItem) + "}";
}

struct MenuFixture : uitest::PopupFixture {
  PlayerGameInfo* state = nullptr;

  void RegisterOwnPopUps() override {
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    RegisterMenus();
  }
  virtual void RegisterMenus() {}

  void SetUp() override {
    PopupFixture::SetUp();
    state = PlayerGameInfo::Instance();
    state->Init(true);
    ASSERT_TRUE(state->LoadData(kPlayer));
    ASSERT_NE(state->GetEquipCharacterItem(), nullptr);
  }

  void TearDown() override {
    OrbaltDataManager::m_dicShop.Clear();
    PopupFixture::TearDown();
  }
  // The state again from a record of PlayerRecord, with the balance constants the menus' prices read.
  void LoadPlayer(const std::string& record) {
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    state->Init(true);
    ASSERT_TRUE(state->LoadData(record));
  }
  // Two pilots and two ships (the first of each owned), two boxes (the second hot), one video offer.
  static void SetCatalogue() {
    OrbaltDataManager::SetShopData(R"({"shop_info": [)" + ShopRow(1, kPilot, 2, kGem, 200) + "," +
                                   ShopRow(2, kPilot2, 2, kGem, 200) + "," + ShopRow(3, kShip, 3, kGem, 200) + "," +
                                   ShopRow(4, kShip2, 3, kGem, 200) + "," + ShopRow(5, kBox, 4, kGem, 30) + "," +
                                   ShopRow(6, kBox, 4, kGem, 60, 1, "$strKey_Shop_Title") + "," +
                                   ShopRow(7, kBox, 4, kAds, 1) + "]}");
  }
  static const rtDataShop* Offer(int id) { return OrbaltDataManager::m_dicShop.Find(id); }
  bool IsOpen(UI_ID id) const { return manager->IsPopupUIOpened(id); }

  static constexpr const char* kPlayer = R"({"access_token": "t", "spaceship_equip_id": 2001,
      "character_equip_id": 1001, "gold": 1000, "gem": 50, "rebirth_point": 0,
      "item_spaceship": [{"ItemType": "CIIT_Base", "CUID": 7, "nDataIndex": 2001, "nLevel": 0, "dCount": 1}],
      "item_character": [{"ItemType": "CIIT_Base", "CUID": 8, "nDataIndex": 1001, "nLevel": 0, "dCount": 1}]})";

  // Models lent by the player-model pool.
  static size_t ModelsLent() {
    PlayerPoolGroup* group = PlayerPoolManager::Instance()->poolGroup();
    return group ? group->m_listUseResource.size() : 0;
  }
  void Back() { manager->UpdateAndroidKey(AKR_Back); }
  static void Tap(engine::Component* c) { engine::Pointer::Tap(Obj(c)); }
  static std::string Loc(const char* key) { return OrbaltDataManager::ToLocalize(key); }
};

}  // namespace menutest
